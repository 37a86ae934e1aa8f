#!/usr/bin/env bash
# SHELFWISE in a real terminal: started from a menu directory with a known
# Menu.sys on a fixture drive, its main screen in the Menu.sys colours, the
# option bar moved, and Esc leaving with exit code 0 and the terminal intact.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_shelfwise.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

menu="$E2E_TMP/menu"
drive="$E2E_TMP/drive"
mkdir -p "$menu" "$drive/DOCS" "$drive/SRC/LIB"
echo hello > "$drive/DOCS/README.TXT"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"  # the default, whose colours are checked below

start() {
  e2e_start "$menu" "DOS_DRIVES=C=$drive" "$@" -- ./shelfwise
  e2e_wait_text "S H E L F W I S E"
  e2e_wait_text "Enter Execute"
}

start
e2e_row 3 | grep -qF "Copy   Delete   Rename   Move   New   Space   Filter   Print   dOs   Esc" \
  || e2e_fail "option bar"
e2e_row 4 | grep -qF "Copy selected files or a directory to any drive" || e2e_fail "description"
e2e_row 25 | grep -qF "F1-Help  F2-Locate  F3-Attributes  F4-Drive  F5-Sort  F6-View  F7-Edit  F8-Info" \
  || e2e_fail "key line"
e2e_row 6 | grep -qE "Tab Select .* [0-9]+:[0-9]{2}:[0-9]{2} [ap]\.m\. .*Enter Execute" || e2e_fail "date line"

# Colours of Menu.sys on the wire: the option bar in colour 3 on 5 (yellow on
# blue), its highlight in colour 2 on 7 (white on red), the pattern light grey on black.
row3=$(e2e_capture_colour | sed -n 3p)
grep -qF $'\e[38;5;231m\e[48;5;124m Copy ' <<<"$row3" || e2e_fail "highlighted Copy: $row3"
grep -qF $'\e[38;5;227m\e[48;5;19m' <<<"$row3" || e2e_fail "options yellow on blue: $row3"
grep -qF $'\e[38;5;248m\e[48;5;16m' <<<"$(e2e_capture_colour | sed -n 1p)" || e2e_fail "pattern colours"

# The option bar follows Tab and Shift+Tab (one key at a time: the keyboard
# is flushed after every key).
e2e_keys Tab
e2e_wait_text "Delete selected files or a directory"
grep -qF $'\e[48;5;124m Delete ' <<<"$(e2e_capture_colour | sed -n 3p)" || e2e_fail "Delete highlighted"
e2e_keys BTab
e2e_wait_text "Copy selected files"
e2e_keys BTab
e2e_wait_text "Exit SHELFWISE"

# Right moves the focus to the file pane.
e2e_keys Right
e2e_wait_text "Space  tag/untag hilighted file"
e2e_row 25 | grep -qF "F8-Tag" || e2e_fail "key line of the file pane"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# NO_COLOR: no colours on the wire, the highlighted option and the tree line
# in reverse video, the lines beside them not.
start NO_COLOR=1
e2e_wait_text ":\\*.*"
colour=$(e2e_capture_colour)
! grep -qE $'\e\\[[0-9;]*(38|48);5;' <<<"$colour" || e2e_fail "colours under NO_COLOR: $(sed -n 3p <<<"$colour" | cat -v)"
grep -qE $'\e\\[([0-9;]*;)?7m(\e\\[[0-9;]*m)* Copy ' <<<"$(sed -n 3p <<<"$colour")" \
  || e2e_fail "the highlighted option is not in reverse video: $(sed -n 3p <<<"$colour" | cat -v)"
grep -qE $'\e\\[([0-9;]*;)?7m(\e\\[[0-9;]*m)* {1,3}[A-Z]:\\\\' <<<"$(sed -n 10p <<<"$colour")" \
  || e2e_fail "the tree line is not in reverse video: $(sed -n 10p <<<"$colour" | cat -v)"
! grep -qE $'\e\\[([0-9;]*;)?7m' <<<"$(sed -n 11p <<<"$colour")" \
  || e2e_fail "the next tree line is in reverse video too: $(sed -n 11p <<<"$colour" | cat -v)"
e2e_keys Escape
e2e_wait_exit >/dev/null
e2e_check_sane

# Ended by a signal, it still gives the terminal back.
start
kill -TERM "$(e2e_program_pid)"
e2e_wait_exit >/dev/null
e2e_check_sane
echo "PASS"
