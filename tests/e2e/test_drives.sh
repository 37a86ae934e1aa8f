#!/usr/bin/env bash
# SHELFWISE's drive commands in a real terminal: the branch figures of the
# root, the drive change to another drive and its free-space line, and the
# disk space of a drive.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_drives.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

drive="$E2E_TMP/drive"
other="$E2E_TMP/other"
menu="$drive/MENU"
mkdir -p "$menu" "$drive/DOCS/OLD" "$other"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"
printf '%01000d' 0 > "$drive/DOCS/a file.txt"
printf '%0234d' 0 > "$drive/DOCS/OLD/.hidden"

row_has() { e2e_row "$1" | grep -qF -- "$2" || e2e_fail "row $1 lacks \"$2\": $(e2e_row "$1")"; }

# D is a small tmpfs of the program's own (a user and mount namespace, as
# `unshare -Urm` makes, as any user): nobody else writes to it, so the disk
# space window must show df's figures exactly. df runs beside the program,
# in the same namespace, just before it starts.
unshare -Urm true 2>/dev/null || e2e_fail "no user and mount namespace here (unshare -Urm)"
start_in_namespace='mount -t tmpfs -o size=4m none "$1" && mkdir "$1/GAMES" &&
  printf "%0100000d" 0 > "$1/GAMES/big.dat" &&
  df -B1 --output=size,used,avail "$1" | tail -1 > "$2" && shift 2 && exec "$@"'
e2e_start "$menu" "DOS_DRIVES=C=$drive;D=$other" -- \
  unshare -Urm sh -c "$start_in_namespace" sh "$other" "$E2E_TMP/df" ./shelfwise
e2e_wait_text "└─MENU"
row_has 22 "Bytes Free"

e2e_keys F8
e2e_wait_text "Directory Information"
# As the file pane lists them: files, and links to files (the link to the
# program among them) with their target's size.
dirs=$(find "$drive" -mindepth 1 -type d | wc -l)
files=$(find "$drive" -mindepth 1 -xtype f | wc -l)
bytes=$(find "$drive" -mindepth 1 -xtype f -print0 | xargs -0 stat -L -c %s | awk '{s += $1} END {printf "%.0f", s}')
row_has 14 "Current directory    : C:\\"
row_has 15 "Subdirectories       : $dirs "
row_has 16 "Total Files          : $files "
grouped=$(echo "$bytes" | rev | sed 's/[0-9]\{3\}/&,/g; s/,$//' | rev)
row_has 17 "Branch Size          : $grouped Bytes "
e2e_keys Space
e2e_wait_gone "Directory Information"

e2e_keys F4
e2e_wait_text "Select The Drive To Change To"
e2e_text d
e2e_wait_text "└─GAMES"
row_has 10 "D:\\"
row_has 22 "Bytes Free"

e2e_text s
e2e_wait_text "Check available disk space on which drive ?"
e2e_text d
e2e_wait_text 'Drive  "D"  Disk Space'
grouped() { echo "$1" | rev | sed 's/[0-9]\{3\}/&,/g; s/,$//' | rev; }
read -r size used avail < "$E2E_TMP/df" || e2e_fail "no df figures of D"
[ "$size" -gt 0 ] || e2e_fail "df gives no size for D: $size"
row_has 14 " $(grouped "$size") Bytes Total"
row_has 15 " $(grouped $((size - avail))) Bytes Used "
row_has 17 " $(grouped "$avail") Bytes Free "
e2e_keys Space
e2e_wait_gone "Disk Space"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
