#!/usr/bin/env bash
# The help screens of SHELFWISE in a real terminal: F1 opens them, a quick
# key and the wheel move the highlight with its page, and Esc gives the main
# screen back as it was.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_help.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

menu="$E2E_TMP/menu"
drive="$E2E_TMP/drive"
mkdir -p "$menu" "$drive"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"

e2e_start "$menu" "DOS_DRIVES=C=$drive" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "Enter Execute"
e2e_wait_text "Bytes Free"

# Row 6 holds the running clock; every other row must come back unchanged.
without_clock() { e2e_capture | sed 6d; }
before=$(without_clock)

e2e_keys F1
e2e_wait_text "S W - H E L P"
e2e_wait_text "Press any hilighted key for quick Help"
e2e_row 8 | grep -qF "Conventions" || e2e_fail "page 1 title"
e2e_row 9 | grep -qF "1) The left side of the screen contains the directories" || e2e_fail "page 1"

e2e_text "c"
e2e_wait_text "Copying  Directories"
e2e_row 21 | grep -qF "5) Press F2 to begin or ESC to abort." || e2e_fail "page 2"

e2e_keys F5
e2e_wait_text "File sort order"

# The wheel turned down: Sort Order to Viewing Files, which shares its page.
e2e_hex 1b 5b 3c 36 35 3b 31 30 3b 31 35 4d
e2e_wait_text "Editing or Viewing Files"

e2e_keys Escape
e2e_wait_gone "S W - H E L P"
after=$(without_clock)
[ "$after" = "$before" ] || e2e_fail "main screen not restored: $(diff <(echo "$before") <(echo "$after"))"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
