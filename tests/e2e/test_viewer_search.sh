#!/usr/bin/env bash
# LUMAPAGE's search and go to line in a real terminal: Ctrl+Q F with its two
# prompts, Ctrl+L for the next hit, Ctrl+J L to a line, a string that is not
# there, and Esc leaving with exit code 0 and the terminal intact.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_viewer_search.sh BUILD_DIR}"
viewer="$E2E_BUILD/lumapage"
[ -x "$viewer" ] || e2e_fail "no $viewer"

e2e_baseline

file="$E2E_TMP/WORDS.TXT"
for i in $(seq 1 200); do
  case $i in
    57 | 140) printf 'Line %d with a needle in it\r\n' "$i" ;;
    *) printf 'Line %d\r\n' "$i" ;;
  esac
done > "$file"

e2e_start "$E2E_TMP" "DOS_DRIVES=C=$E2E_TMP" -- "$viewer" "$file"
e2e_wait_text "Row: 1 "

e2e_keys C-q f
e2e_wait_text "Search for:"
e2e_text "NEEDLE"
e2e_keys Enter
e2e_wait_text "Options:"
e2e_text "u"
e2e_keys Enter
e2e_wait_text "Row: 57 "
e2e_row 3 | grep -qF "Line 57 with a needle in it" || e2e_fail "the hit is not the top line"

e2e_keys C-l
e2e_wait_text "Row: 140 "

e2e_keys C-j l
e2e_wait_text "Line number:"
e2e_text "20"
e2e_keys Enter
e2e_wait_text "Row: 20 "
e2e_row 3 | grep -qF "Line 20 " || e2e_fail "go to line"

e2e_keys C-q f
e2e_wait_text "Search for:"
e2e_text "absent"
e2e_keys Enter
e2e_wait_text "Options:"
e2e_keys Enter
e2e_wait_text "Search string not found"
e2e_keys Space
e2e_wait_text "Row: 20 "
e2e_row 3 | grep -qF "Line 20 " || e2e_fail "the window moved after a failed search"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
