#!/usr/bin/env bash
# SHELFWISE in a real terminal under an injected clock (faketime): the alarm
# of Menu.sys rings at its minute over the screen saver, in its window with
# the time and the text; its key lets the saver go on, the next key brings
# the main screen back, and the alarm mark has gone from the clock line.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_alarm.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"
command -v faketime >/dev/null || e2e_fail "faketime is not installed"

e2e_baseline

menu="$E2E_TMP/menu"
drive="$E2E_TMP/drive"
mkdir -p "$menu" "$drive/DOCS"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
# The saver after 3 idle seconds, 50 ms a step; the alarm at 10:01 today.
printf '3 50\r\n7 15 14 11 1 0 4\r\n1 12 20 2026 10 1 Time for tea\r\nZZZ\r\n' > "$menu/Menu.sys"

e2e_start "$menu" "DOS_DRIVES=C=$drive" "ASAN_OPTIONS=verify_asan_link_order=0" \
  -- faketime -f "@2026-12-20 10:00:55" ./shelfwise
e2e_wait_text "Enter Execute"
e2e_row 6 | grep -qF $'\u266b' || e2e_fail "no alarm mark: $(e2e_row 6)"

e2e_wait_text "Alarm Clock  10:01:0"
e2e_row 23 | grep -qF "Time for tea" || e2e_fail "the alarm text: $(e2e_row 23)"
e2e_row 25 | grep -qF "Press any key to continue..." || e2e_fail "the key line: $(e2e_row 25)"
# Over the saver's dark screen: no frame, no pane above the window.
[ -z "$(e2e_capture | sed -n 1,20p | tr -d ' \nZ')" ] || e2e_fail "not over the saver"

# The alarm's key: the saver goes on.
e2e_keys x
e2e_wait_gone "Alarm Clock"
sleep 0.5
[ -z "$(e2e_capture | tr -d ' \nZ')" ] || e2e_fail "the saver did not go on"

# The next key ends the saver and does nothing else.
e2e_keys Tab
e2e_wait_text "S H E L F W I S E"
e2e_row 4 | grep -qF "Copy selected files" || e2e_fail "the key that ended the saver acted"
sleep 0.5
e2e_row 6 | grep -qF $'\u266b' && e2e_fail "the alarm mark stayed: $(e2e_row 6)"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
