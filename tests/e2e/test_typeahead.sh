#!/usr/bin/env bash
# SHELFWISE with keys that arrive together (a paste, a slow link): every key
# of a burst is handled, in its order, although the keyboard is flushed after
# each key.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_typeahead.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

drive="$E2E_TMP/drive"
menu="$drive/MENU"
mkdir -p "$menu" "$drive/MANY"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"
# F01.TXT to F15.TXT, each as many bytes long as its number: the tagged
# bytes tell which files were tagged.
for i in $(seq 1 15); do head -c "$i" /dev/zero > "$drive/MANY/$(printf 'F%02d.TXT' "$i")"; done

e2e_start "$menu" "DOS_DRIVES=C=$drive" -- ./shelfwise
e2e_wait_text "└─MENU"
e2e_keys Down
e2e_wait_text "C:\\MANY\\*.*"
e2e_wait_text "120 Bytes in 15 Files"
e2e_keys Right
e2e_wait_text "Space  tag/untag hilighted file"

# Ten Downs and four Spaces in one write: the Spaces tag F11 to F14 (each
# Space moves on), 11 + 12 + 13 + 14 bytes.
e2e_keys Down Down Down Down Down Down Down Down Down Down Space Space Space Space
e2e_wait_text "50 Bytes in 4 Tagged Files"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
