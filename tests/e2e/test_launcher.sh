#!/usr/bin/env bash
# SHELFWISE starting programs in a real terminal: F6 shows the highlighted
# file in LUMAPAGE and Esc comes back to the same screen; option dOs runs a
# command through the shell in the highlighted directory, on a cleared
# screen, leaves its output to be read under the rescan line and comes back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_launcher.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"
[ -x "$E2E_BUILD/menu/LUMAPG20.EXE" ] || e2e_fail "no $E2E_BUILD/menu/LUMAPG20.EXE"

e2e_baseline

drive="$E2E_TMP/drive"
menu="$drive/MENU"
mkdir -p "$menu" "$drive/DOCS"
printf 'first line of the readme\r\n' > "$drive/DOCS/README.TXT"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
ln -s "$E2E_BUILD/menu/LUMAPG20.EXE" "$menu/LUMAPG20.EXE"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"

# The screen without its clock line.
screen() { e2e_capture | sed 6d; }

e2e_start "$menu" "DOS_DRIVES=C=$drive" "COMSPEC=/bin/sh" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "Enter Execute"
e2e_wait_text "C:\\*.*"
e2e_keys Down
e2e_wait_text "C:\\DOCS\\*.*"
e2e_keys Right
e2e_wait_text "Space  tag/untag hilighted file"
e2e_wait_text "README  .TXT"
before=$(screen)

e2e_keys F6
e2e_wait_text "L U M A P A G E"
e2e_wait_text "first line of the readme"
e2e_capture | grep -qF "README.TXT" || e2e_fail "the viewer's status line names the file"
e2e_keys Escape
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "README  .TXT"
sleep 0.3
[ "$(screen)" = "$before" ] || e2e_fail "the screen after the viewer differs: $(diff <(echo "$before") <(screen))"

# The command runs in the highlighted directory: ls there lists README.TXT.
e2e_text "o"
e2e_wait_text "DOS Command"
e2e_row 23 | grep -qF "C:\\DOCS >" || e2e_fail "prompt: $(e2e_row 23)"
e2e_text "ls; ls > listing"
e2e_keys Enter
e2e_wait_text "Press R to rescan drive or Enter to continue"
# The command's output stays to be read under the line.
e2e_capture | grep -qxF "README.TXT" || e2e_fail "the output of ls is not shown"
[ "$(cat "$drive/DOCS/listing")" = "$(printf 'README.TXT\nlisting')" ] \
  || e2e_fail "ls ran elsewhere: $(cat "$drive/DOCS/listing" 2>&1)"
# The question is the program's again: the keypad's Enter answers it.
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{keypad_flag}')" = 1 ] \
  || e2e_fail "keypad application mode is off at the rescan line"
e2e_keys KPEnter
e2e_wait_gone "Press R to rescan"
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "LISTING"

# The command gets the terminal as it was found: normal screen, no keypad
# application mode; the program's screen takes both back afterwards.
e2e_text "o"
e2e_wait_text "DOS Command"
e2e_text "sleep 2; echo SLEPT"
e2e_keys Enter
sleep 0.7
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{keypad_flag}')" = "0 0" ] \
  || e2e_fail "the command runs with the program's terminal modes"
e2e_wait_text "Press R to rescan drive or Enter to continue"
e2e_keys Enter
e2e_wait_gone "Press R to rescan"
e2e_wait_text "S H E L F W I S E"
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{keypad_flag}')" = "1 1" ] \
  || e2e_fail "the program's terminal modes are not back after the command"

# Two commands in a row: the second starts on a cleared screen, with nothing
# of the first one's output or of its rescan line; its own output stays
# under the one rescan line.
for n in FIRST SECOND; do
  e2e_text "o"
  e2e_wait_text "DOS Command"
  e2e_text "echo $n-OUT''PUT"
  e2e_keys Enter
  e2e_wait_text "Press R to rescan drive or Enter to continue"
  e2e_wait_text "$n-OUTPUT"
  shown=$(e2e_capture)
  [ "$(printf '%s\n' "$shown" | sed -n 1p)" = "$n-OUTPUT" ] \
    || e2e_fail "the output of command $n is not on the first row"
  [ "$(printf '%s\n' "$shown" | grep -c "Press R to rescan")" = 1 ] \
    || e2e_fail "more than one rescan line"
  [ "$n" = FIRST ] || ! printf '%s\n' "$shown" | grep -qF "FIRST-OUTPUT" \
    || e2e_fail "the first command's output is still shown under the second"
  e2e_keys Enter
  e2e_wait_gone "Press R to rescan"
  e2e_wait_text "S H E L F W I S E"
done

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
