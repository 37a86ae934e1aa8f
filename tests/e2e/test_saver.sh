#!/usr/bin/env bash
# SHELFWISE in a real terminal meets its screen saver under an injected clock
# (faketime) that crosses midnight while the user is away: the screen goes
# dark with the saver's text running through it, a key brings the main
# screen back whole, and that key does nothing else.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_saver.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"
command -v faketime >/dev/null || e2e_fail "faketime is not installed"

e2e_baseline

menu="$E2E_TMP/menu"
drive="$E2E_TMP/drive"
mkdir -p "$menu" "$drive/DOCS"
echo hello > "$drive/DOCS/README.TXT"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
# The saver after 4 idle seconds, 50 ms a step; no alarm.
printf '4 50\r\n7 15 14 11 1 0 4\r\n1\r\nGOOD NIGHT\r\n' > "$menu/Menu.sys"

# The sanitizer runtime need not come first when faketime is preloaded.
e2e_start "$menu" "DOS_DRIVES=C=$drive" "ASAN_OPTIONS=verify_asan_link_order=0" \
  -- faketime -f "@2026-12-20 23:59:57" ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "Enter Execute"
e2e_row 6 | grep -qF "11:59:5" || e2e_fail "the injected clock: $(e2e_row 6)"
sleep 1
before=$(e2e_capture)

# Dark, but for letters of the text.
e2e_wait_gone "S H E L F W I S E"
end=$((SECONDS + E2E_STEP_TIMEOUT))
letters=""
while [ $SECONDS -le $end ]; do
  letters=$(e2e_capture | tr -d ' \n')
  [ -n "$letters" ] && break
  sleep 0.1
done
[ -n "$letters" ] || e2e_fail "no text on the dark screen"
[ -z "$(tr -d 'GODNIHT' <<<"$letters")" ] || e2e_fail "not the saver's text: $letters"
# The text moves on.
first=$(e2e_capture)
sleep 0.5
[ "$first" != "$(e2e_capture)" ] || e2e_fail "the text does not move"

# Tab ends the saver and does not move the option bar.
e2e_keys Tab
e2e_wait_text "S H E L F W I S E"
after=$(e2e_capture)
diff <(sed 6d <<<"$before") <(sed 6d <<<"$after") >&2 || e2e_fail "the main screen did not come back whole"
e2e_row 4 | grep -qF "Copy selected files" || e2e_fail "the key that ended the saver acted: $(e2e_row 4)"
e2e_row 6 | grep -qF "12:00:" || e2e_fail "the clock line after midnight: $(e2e_row 6)"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
