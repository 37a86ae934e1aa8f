#!/usr/bin/env bash
# The calendar in a real terminal: Alt+F2 from the main screen opens it on
# this year, Up and PgDn step the year, Space shows the other half-year, and
# Esc gives the main screen back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_calendar.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

menu="$E2E_TMP/menu"
drive="$E2E_TMP/drive"
mkdir -p "$menu" "$drive/DOCS"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"

# The title row spells the year with a blank between its digits.
spaced() { sed 's/./& /g; s/ $//' <<<"$1"; }
year=$(date +%Y)
month=$((10#$(date +%m)))

e2e_start "$menu" "DOS_DRIVES=C=$drive" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"

e2e_keys M-F2
e2e_wait_text "Space-Toggle Months"
e2e_row 1 | grep -qF "$(spaced "$year")" || e2e_fail "title of $year"
if [ "$month" -le 6 ]; then first=January other=July; else first=July other=January; fi
e2e_row 4 | grep -qF "$first" || e2e_fail "the half-year of this month starts with $first"
e2e_row 5 | grep -qF "  S  M  T  W  T  F  S" || e2e_fail "day header"
e2e_row 25 | grep -qF "Esc-Quit   ↑ +1   ↓ -1   PgUp +10   PgDn -10   F3-Print   Space-Toggle Months" \
  || e2e_fail "key line"

e2e_keys Up
e2e_wait_text "$(spaced $((year + 1)))"
e2e_keys NPage
e2e_wait_text "$(spaced $((year - 9)))"
e2e_keys Space
e2e_wait_text "$other"
e2e_row 4 | grep -qF "$other" || e2e_fail "Space shows the other half-year"

e2e_keys Escape
e2e_wait_text "Enter Execute"
e2e_wait_gone "Space-Toggle Months"
e2e_row 25 | grep -qF "F1-Help  F2-Locate" || e2e_fail "key line of the main screen"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
