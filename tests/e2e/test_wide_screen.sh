#!/usr/bin/env bash
# Both programs in a terminal larger than 80 x 25: LUMAPAGE's window takes
# every row and column and follows a resize; DOS_SCREEN=80x25 keeps the
# design's screen at the top left; SHELFWISE's panes take the extra rows and
# show the host names of aliased files in their own column.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_wide_screen.sh BUILD_DIR}"
viewer="$E2E_BUILD/menu/LUMAPG20.EXE"
[ -x "$viewer" ] || e2e_fail "no $viewer"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

E2E_SIZE=120x40 e2e_baseline

drive="$E2E_TMP/drive"
menu="$drive/MENU"
mkdir -p "$drive/DOCS" "$menu"
for i in $(seq 1 300); do printf 'Line %d\r\n' "$i"; done > "$drive/DOCS/LINES.TXT"
for i in $(seq 1 11); do echo "report $i" > "$drive/DOCS/Quarterly report $i.txt"; done
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"

# The viewer at 120 x 40: 36 text rows, the numbers at the right edge.
E2E_SIZE=120x40 e2e_start "$drive" "DOS_DRIVES=C=$drive" -- "$viewer" 'C:\DOCS\LINES.TXT'
e2e_wait_text "L U M A P A G E   2.0"
[ "$(e2e_row 1 | cut -c 98-120)" = "Row: 1      Col: 1" ] || e2e_fail "status line: $(e2e_row 1)"
e2e_row 38 | grep -qE '^│Line 36 +▼$' || e2e_fail "last text row: $(e2e_row 38)"
e2e_row 39 | grep -qE '^╘◄▓░+►╛$' || e2e_fail "bottom frame: $(e2e_row 39)"
e2e_row 40 | grep -qE '^ Esc Quit +F1 Help +F3 New File$' || e2e_fail "key line: $(e2e_row 40)"
e2e_keys PageDown
e2e_wait_text "Row: 36 "
# Made smaller and larger, it is drawn anew at the new size.
e2e_tmux resize-window -t "$E2E_SESSION" -x 100 -y 30
e2e_wait_text "│Line 61 "
e2e_row 28 | grep -qE '^│Line 61 +▼$' || e2e_fail "after the resize: $(e2e_row 28)"
e2e_row 30 | grep -qE '^ Esc Quit +F1 Help +F3 New File$' || e2e_fail "key line: $(e2e_row 30)"
e2e_tmux resize-window -t "$E2E_SESSION" -x 120 -y 40
e2e_wait_text "│Line 71 "
e2e_row 38 | grep -qE '^│Line 71 +▼$' || e2e_fail "larger again: $(e2e_row 38)"
e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# DOS_SCREEN=80x25: the design's screen at the top left, nothing beyond it.
E2E_SIZE=120x40 e2e_start "$drive" "DOS_DRIVES=C=$drive" DOS_SCREEN=80x25 -- "$viewer" \
  'C:\DOCS\LINES.TXT'
e2e_wait_text "L U M A P A G E   2.0"
e2e_row 1 | grep -qE '^ LINES\.TXT .*Row: 1 +Col: 1$' || e2e_fail "status line: $(e2e_row 1)"
e2e_row 25 | grep -qE '^ Esc Quit +F1 Help +F3 New File$' || e2e_fail "key line: $(e2e_row 25)"
[ -z "$(e2e_row 26)" ] || e2e_fail "row 26 shows: $(e2e_row 26)"
e2e_keys Escape
e2e_wait_exit >/dev/null

# The file manager at 120 x 40: the host names beside the aliases.
E2E_SIZE=120x40 e2e_start "$menu" "DOS_DRIVES=C=$drive" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_row 8 | grep -qF "Time   Host name" || e2e_fail "heading: $(e2e_row 8)"
e2e_row 40 | grep -qF "F1-Help  F2-Locate" || e2e_fail "key line: $(e2e_row 40)"
# From the root, where the tree starts, down to DOCS.
e2e_wait_text "└─MENU"
e2e_keys Down
e2e_wait_text "C:\DOCS\*.*"
e2e_keys Right
e2e_wait_text "QUARTE~7.TXT"
e2e_capture | grep -qE 'QUARTE~9\.TXT .* Quarterly report 7\.txt +║' \
  || e2e_fail "no host name beside the alias: $(e2e_capture)"
e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
