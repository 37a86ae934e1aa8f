#!/usr/bin/env bash
# SHELFWISE's panes in a real terminal: the drive of a fixture is walked and
# drawn as a tree, its cache file written; the file pane follows the tree,
# takes the focus, sorts by size, tags, inverts the tags and filters; the
# marker lines stay when the focus goes back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_panes.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

drive="$E2E_TMP/drive"
menu="$drive/MENU"
mkdir -p "$menu" "$drive/DOS/BIN" "$drive/UTIL"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"  # the default configuration
printf 'a' > "$drive/UTIL/A.BAK"
printf '%022d' 0 > "$drive/UTIL/B.BAK"
printf '%0333d' 0 > "$drive/UTIL/C.TXT"
printf '%04444d' 0 > "$drive/UTIL/BIG.DAT"

# One key, then the text it brings (the keyboard is flushed after every key).
key() {
  e2e_keys "$1"
  [ -z "${2:-}" ] || e2e_wait_text "$2"
}
row_has() { e2e_row "$1" | grep -qF -- "$2" || e2e_fail "row $1 lacks \"$2\": $(e2e_row "$1")"; }
row_lacks() { ! e2e_row "$1" | grep -qF -- "$2" || e2e_fail "row $1 still has \"$2\""; }

e2e_start "$menu" "DOS_DRIVES=C=$drive" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "└─UTIL"
row_has 10 "C:\\"
row_has 11 "├─DOS"
row_has 12 "│ └─BIN"
row_has 13 "├─MENU"
row_has 14 "└─UTIL"
[ -f "$menu/DRIVEC.LOG" ] || e2e_fail "no tree cache"
# Line 1: the count, then the host directory drive C maps.
[ "$(head -1 "$menu/DRIVEC.LOG")" = "6 $(realpath "$drive")"$'\r' ] || e2e_fail "cache count: $(head -1 "$menu/DRIVEC.LOG")"
grep -qF $'C:\\DOS\\BIN\r' "$menu/DRIVEC.LOG" || e2e_fail "cache paths"

# The file pane follows the highlight once the keys rest.
for _ in 1 2 3 4; do e2e_keys Down; sleep 0.05; done
e2e_wait_text "C:\\UTIL\\*.*"
e2e_wait_text "4,800 Bytes in 4 Files"
row_has 10 "A       .BAK         1"
row_has 11 "B       .BAK        22"
row_has 12 "BIG     .DAT      4444"

key Right "Space  tag/untag hilighted file"
row_has 14 "└─UTIL ═"
row_has 14 "►"
row_has 25 "F8-Tag"

# Size, descending.
key F5 "F3 - Change File Sort Order"
key s "(A)scending"
key d
e2e_wait_gone "(A)scending"
row_has 10 "BIG     .DAT"
row_has 13 "A       .BAK"

# Tag the first, then invert.
key Space "4,444 Bytes in 1 Tagged File"
row_has 10 "►"
key T "Tag Files"
key i "356 Bytes in 3 Tagged Files"
row_lacks 10 "►"
row_has 11 "►"

# A filter: only the BAK files are listed.
key f "Enter new filespec"
for _ in 1 2 3; do e2e_keys BSpace; sleep 0.05; done
e2e_text "*.bak"
key Enter "C:\\UTIL\\*.BAK"
e2e_wait_gone "BIG     .DAT"
row_has 10 "B       .BAK"
row_has 11 "A       .BAK"

# Back to the tree: the highlighted file stays marked.
key Left "F8-Info"
row_has 10 "  B       .BAK        22"
row_lacks 23 "tag/untag"

key Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
