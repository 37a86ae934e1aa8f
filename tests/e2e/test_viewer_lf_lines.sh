#!/usr/bin/env bash
# LUMAPAGE in a real terminal on a text file of this system, whose lines end
# with LF alone: the window's rows are the file's first lines, with no glyph
# for the line ends, and Ctrl+PgDn counts the lines as they are.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_viewer_lf_lines.sh BUILD_DIR}"

e2e_baseline

file="$E2E_TMP/notes.txt"
{
  echo "# a list in the way of the host's own text files"
  for i in $(seq 1 59); do
    if [ $((i % 7)) = 0 ]; then echo; else echo "entry $i	value $((i * 11))/tcp"; fi
  done
} > "$file"
lines=$(wc -l < "$file")

e2e_start "$E2E_TMP" "DOS_DRIVES=C=/" -- "$E2E_BUILD/lumapage" "$file"
e2e_wait_text "NOTES.TXT"
e2e_row 1 | grep -qE 'Row: 1 +Col: 1' || e2e_fail "status line"
# The window's 20 rows (3-22) inside the frame, against the file's first
# 20 lines with their tabs expanded.
shown=$(for r in $(seq 3 22); do e2e_row "$r" | sed 's/^.//; s/.$//; s/ *$//'; done)
want=$(head -n 20 "$file" | expand | cut -c 1-78 | sed 's/ *$//')
[ "$shown" = "$want" ] || {
  diff <(echo "$want") <(echo "$shown") >&2
  e2e_fail "the first rows are not the first lines"
}
e2e_capture | grep -qF '◙' && e2e_fail "a line end is drawn"

# At the end: the total is wc's count and one more, the empty line after
# the last LF, which the bottom row shows under the file's last line.
e2e_keys C-PageDown
e2e_wait_text "Row: $((lines + 1 - 20)) "
e2e_row 22 | grep -qF "entry 59" || e2e_fail "the last line"
[ -z "$(e2e_row 23 | sed 's/^.//; s/.$//; s/ *$//')" ] || e2e_fail "the empty line after the last LF"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
