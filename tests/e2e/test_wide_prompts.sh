#!/usr/bin/env bash
# SHELFWISE at 120 x 40: a prompt stands on the last five rows, under the
# panes that took the rows between, its 80 columns centred as the title box
# and the rest of its rows the background pattern; the message box takes
# the same rows.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_wide_prompts.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

E2E_SIZE=120x40 e2e_baseline

drive="$E2E_TMP/drive"
menu="$drive/MENU"
mkdir -p "$menu"
echo "quarterly" > "$drive/REPORT.TXT"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"

# Columns FROM to TO of a row, counted in characters (the pane is UTF-8).
cols() {
  local LC_ALL=C.UTF-8 line
  line=$(e2e_row "$1")
  printf '%s\n' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}

E2E_SIZE=120x40 e2e_start "$menu" "DOS_DRIVES=C=$drive" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "└─MENU"
e2e_keys Right
e2e_wait_text "REPORT  .TXT"
e2e_keys c
e2e_wait_text "Select The Destination Drive"
e2e_capture > "$E2E_TMP/prompt.txt"
# The frame on rows 36 to 39 and its key line on row 40, in columns 21 to 100.
cols 36 21 100 | grep -qE '^╔═+ Select The Destination Drive ═+╗$' \
  || e2e_fail "frame top: $(e2e_row 36)"
cols 37 21 100 | grep -qE '^║ {78}║$' || e2e_fail "frame row 37: $(e2e_row 37)"
cols 38 21 100 | grep -qE '^║ +C +║$' || e2e_fail "drive bar: $(e2e_row 38)"
cols 39 21 100 | grep -qE '^╚═{78}╝$' || e2e_fail "frame bottom: $(e2e_row 39)"
cols 40 21 100 | grep -qE '^  Esc-Quit +Enter-Accept +$' || e2e_fail "key line: $(e2e_row 40)"
# Beside it the pattern, nothing of the lines it stands over; above it the panes.
for row in 36 37 38 39 40; do
  cols $row 1 20 | grep -qE '^░{20}$' || e2e_fail "left of the frame: $(e2e_row $row)"
  cols $row 101 120 | grep -qE '^░{20}$' || e2e_fail "right of the frame: $(e2e_row $row)"
done
e2e_row 35 | grep -qE '^░ │ +║ +║░$' || e2e_fail "the panes above it: $(e2e_row 35)"
grep -q "Select The Destination Drive" <(head -n 35 "$E2E_TMP/prompt.txt") \
  && e2e_fail "the prompt above the bottom rows: $(cat "$E2E_TMP/prompt.txt")"
e2e_keys Escape
e2e_wait_text "F1-Help  F2-Locate"
e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
