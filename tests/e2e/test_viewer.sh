#!/usr/bin/env bash
# LUMAPAGE in a real terminal: a file opened by its DOS name and by a host
# path, paged, shown as hexadecimal rows, the help screen, Esc leaving with
# exit code 0 and the terminal intact; names in UTF-8 and relative host
# names; a /proc file; the name prompt; a missing file.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_viewer.sh BUILD_DIR}"
viewer="$E2E_BUILD/menu/LUMAPG20.EXE"
[ -x "$viewer" ] || e2e_fail "no $viewer"

e2e_baseline

drive="$E2E_TMP/drive"
mkdir -p "$drive/DOCS"
for i in $(seq 1 100); do printf 'Line %d\r\n' "$i"; done > "$drive/DOCS/LINES.TXT"

# By its DOS name, as the file manager starts it.
e2e_start "$drive" "DOS_DRIVES=C=$drive" -- "$viewer" 'C:\DOCS\LINES.TXT'
e2e_wait_text "L U M A P A G E   2.0"
e2e_row 1 | grep -qE '^ LINES\.TXT .*Row: 1 +Col: 1' || e2e_fail "status line"
e2e_row 3 | grep -qF "Line 1 " || e2e_fail "first line"
e2e_row 25 | grep -qE 'Esc Quit +F1 Help +F3 New File' || e2e_fail "key line"

e2e_keys PageDown
e2e_wait_text "Row: 21 "
e2e_row 3 | grep -qF "Line 21 " || e2e_fail "page down"
e2e_keys C-PageDown
e2e_wait_text "Row: 81 "
e2e_row 22 | grep -qF "Line 100 " || e2e_fail "end of file"

# Hexadecimal rows and back: line 81 starts at 2C7h, in the row of 2C0h,
# which line 80 holds.
e2e_keys BSpace
e2e_wait_text "0002C0   6E 65 20 38 30 0D 0A 4C 69 6E 65 20 38 31"
e2e_keys BSpace
e2e_wait_text "Row: 80 "

e2e_keys F1
e2e_wait_text "L U M A P A G E    2.0     H e l p"
e2e_wait_text "Cursor Movement Commands"
e2e_keys x
e2e_wait_gone "H e l p"
e2e_row 3 | grep -qF "Line 80 " || e2e_fail "view after help"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# By a host path, run on its own.
e2e_start "$E2E_TMP" "DOS_DRIVES=C=/" -- "$E2E_BUILD/lumapage" "$drive/DOCS/LINES.TXT"
e2e_wait_text "LINES.TXT"
e2e_keys Down Down
e2e_wait_text "Row: 3 "
e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# Names as the screen shows them and as the host has them, and a file whose
# size the host gives as 0 although it holds text.
printf 'accented\r\n' > "$drive/DOCS/café.txt"
printf 'long name\r\n' > "$drive/DOCS/notes_long_name.txt"
view_name() {
  e2e_start "$1" "DOS_DRIVES=C=$drive;D=/proc" -- "$E2E_BUILD/lumapage" "$2"
  e2e_wait_text "$3"
  e2e_keys Escape
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "exit code $code for $2"
}
view_name "$drive" 'C:\DOCS\CAFÉ.TXT' accented
view_name "$drive" 'DOCS/café.txt' accented
view_name "$drive/DOCS" notes_long_name.txt 'long name'
view_name "$drive" /proc/version 'Linux version'
e2e_check_sane

# Without an argument it asks; a missing file ends after two messages.
e2e_start "$drive" "DOS_DRIVES=C=$drive" -- "$viewer"
e2e_wait_text "Enter the name of the file to view:"
e2e_text 'docs\nothere.txt'
e2e_keys Enter
e2e_wait_text "Unable to open file,   Press any key to continue..."
e2e_keys x
e2e_wait_text 'DOCS\NOTHERE.TXT File not found'
e2e_wait_text "Press any key to continue..."
e2e_keys x
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# Ended by a signal, it still gives the terminal back.
e2e_start "$drive" "DOS_DRIVES=C=$drive" -- "$viewer" 'DOCS\LINES.TXT'
e2e_wait_text "L U M A P A G E   2.0"
kill -TERM "$(e2e_program_pid)"
e2e_wait_exit >/dev/null
e2e_check_sane
echo "PASS"
