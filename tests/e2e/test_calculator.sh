#!/usr/bin/env bash
# The calculator in a real terminal: Alt+F3 opens it over the main screen,
# typed keys, the keypad and a mouse click compute, and Esc gives back the
# main screen as it was.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_calculator.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

drive="$E2E_TMP/drive"
menu="$drive/MENU"
mkdir -p "$menu" "$drive/DOCS"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"

# The display's number: the last word inside the display's frame on row 10
# (the memory mark and the operator stand left of it).
display() { e2e_row 10 | sed 's/^[^│]*│\([^│]*\)│.*/\1/' | awk '{print $NF}'; }
wait_display() {
  local want=$1 end=$((SECONDS + E2E_STEP_TIMEOUT))
  while [ $SECONDS -le $end ]; do
    [ "$(display)" = "$want" ] && return 0
    sleep 0.1
  done
  e2e_fail "display shows '$(display)', not '$want'"
}
# The pane without the clock line (row 6).
without_clock() { e2e_capture | sed 6d; }

e2e_start "$menu" "DOS_DRIVES=C=$drive" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "└─MENU"
e2e_wait_text "Bytes Free"
before=$(without_clock)

e2e_keys M-F3
e2e_wait_text "T A L L Y P A D"
e2e_wait_text "Returns Pi  (3.1415926536)"
wait_display 0

e2e_text "12*3.5="
wait_display 42
e2e_text "/7="
wait_display 6
# Rounded to what fits, not cut: 2/3 shows ...667.
e2e_text "c2/3="
wait_display 0.6666666667
# The keypad: 4 * 9 Enter.
e2e_keys KP4 KP* KP9 KPEnter
wait_display 36
e2e_keys Tab
wait_display -36
e2e_text "cp"
wait_display 3.1415926536
# A click on the " 9 " button (columns 21 to 23 of row 15), as SGR mouse
# reports: a new number after pi.
e2e_hex 1b 5b 3c 30 3b 32 32 3b 31 35 4d
e2e_hex 1b 5b 3c 30 3b 32 32 3b 31 35 6d
wait_display 9
# The keypad's 5 with NumLock off, as xterm sends it in both keypad modes.
e2e_text "c"
e2e_hex 1b 4f 45
e2e_keys KP*
e2e_hex 1b 5b 45
e2e_keys KPEnter
wait_display 25
# An error: Esc clears it, the calculator stays.
e2e_text "/0="
wait_display Error
e2e_keys Escape
wait_display 0
e2e_row 25 | grep -qF "T A L L Y P A D" || e2e_fail "the calculator closed on the Esc that cleared"

e2e_keys Escape
e2e_wait_gone "T A L L Y P A D"
after=$(without_clock)
[ "$before" = "$after" ] || {
  diff <(echo "$before") <(echo "$after") >&2
  e2e_fail "the main screen differs after the calculator"
}

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
