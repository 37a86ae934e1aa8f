#!/usr/bin/env bash
# LUMAPAGE on a log that a writer appends to while it is shown: F follows the
# end line by line, the Row and the slider moving with it, until a key;
# Ctrl+PgDn then reaches what came after.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_viewer_follow.sh BUILD_DIR}"

e2e_baseline

log="$E2E_TMP/app.log"
seq -f 'event %g ok' 1 30 > "$log"
e2e_start "$E2E_TMP" "DOS_DRIVES=C=/" -- "$E2E_BUILD/lumapage" "$log"
e2e_wait_text "APP.LOG"
e2e_keys f
e2e_wait_text "Row: 11 "
slider_before=$(e2e_capture | grep -n '▓$' | head -1 | cut -d: -f1)

# The writer: a line every 20 ms, 60 lines.
( for i in $(seq 31 90); do echo "event $i ok" >> "$log"; sleep 0.02; done ) &
writer=$!
e2e_wait_text "event 90 ok"
wait "$writer"
e2e_row 1 | grep -qE 'Row: 71 ' || e2e_fail "following: $(e2e_row 1)"
e2e_row 22 | grep -qF "event 90 ok" || e2e_fail "the last line: $(e2e_row 22)"
slider_after=$(e2e_capture | grep -n '▓$' | head -1 | cut -d: -f1)
[ "$slider_after" -gt "$slider_before" ] || e2e_fail "the slider did not move down: $slider_before -> $slider_after"

# A key ends following: what comes next waits for Ctrl+PgDn.
e2e_keys x
sleep 0.3
seq -f 'event %g ok' 91 95 >> "$log"
sleep 0.6
e2e_row 1 | grep -qE 'Row: 71 ' || e2e_fail "still following after the key: $(e2e_row 1)"
e2e_keys C-PageDown
e2e_wait_text "Row: 76 "
e2e_row 22 | grep -qF "event 95 ok" || e2e_fail "Ctrl+PgDn: $(e2e_row 22)"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
