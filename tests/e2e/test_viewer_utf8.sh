#!/usr/bin/env bash
# LUMAPAGE on UTF-8 text in a real terminal: in a UTF-8 locale a file that
# reads as UTF-8 starts in UTF-8 mode, its wide characters in two cells (the
# frame stays in column 80), a combining mark over its letter; Ctrl+Q U
# shows the bytes as CP437 again, and back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_viewer_utf8.sh BUILD_DIR}"

e2e_baseline

file="$E2E_TMP/notes.txt"
printf 'Caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac\nre\xcc\x81sume\xcc\x81 \xf0\x9f\x98\x80 end\n' > "$file"
mixed="$E2E_TMP/mixed.txt"
printf 'bad \x80 byte, good \xe2\x82\xac\n' > "$mixed"

inner() { e2e_row "$1" | sed 's/^│//; s/.$//; s/ *$//'; }

e2e_start "$E2E_TMP" "DOS_DRIVES=C=/" "LC_ALL=C.UTF-8" -- "$E2E_BUILD/lumapage" "$file"
e2e_wait_text "NOTES.TXT"
[ "$(inner 3)" = "Café — 日本" ] || e2e_fail "row 3: $(inner 3)"
[ "$(inner 4)" = "$(printf 're\xcc\x81sume\xcc\x81 \xf0\x9f\x98\x80 end')" ] || e2e_fail "row 4: $(inner 4)"
# Every row still ends with the frame in column 80: the wide characters
# took two cells each, the marks none.
for r in 3 4; do
  e2e_row "$r" | grep -qE '[▲▓░▼]$' || e2e_fail "row $r does not end with the scroll bar: $(e2e_row "$r")"
done

e2e_keys C-q u
e2e_wait_text "Caf├⌐"
[ "$(inner 3)" = "Caf├⌐ ΓÇö µùÑµ£¼" ] || e2e_fail "CP437 row 3: $(inner 3)"
e2e_keys C-q u
e2e_wait_text "Café — 日本"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# A byte that starts no character: the file starts in CP437; in UTF-8 mode
# the byte shows as its CP437 glyph beside the characters.
e2e_start "$E2E_TMP" "DOS_DRIVES=C=/" "LC_ALL=C.UTF-8" -- "$E2E_BUILD/lumapage" "$mixed"
e2e_wait_text "MIXED.TXT"
[ "$(inner 3)" = "bad Ç byte, good Γé¼" ] || e2e_fail "mixed, CP437: $(inner 3)"
e2e_keys C-q u
e2e_wait_text "good €"
[ "$(inner 3)" = "bad Ç byte, good €" ] || e2e_fail "mixed, UTF-8: $(inner 3)"
e2e_keys Escape
e2e_wait_exit >/dev/null

# In a locale of another character set the file starts as today, in CP437.
e2e_start "$E2E_TMP" "DOS_DRIVES=C=/" "LC_ALL=C" -- "$E2E_BUILD/lumapage" "$file"
e2e_wait_text "NOTES.TXT"
[ "$(inner 3)" = "Caf├⌐ ΓÇö µùÑµ£¼" ] || e2e_fail "C locale row 3: $(inner 3)"
e2e_keys Escape
e2e_wait_exit >/dev/null
echo "PASS"
