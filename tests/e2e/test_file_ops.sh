#!/usr/bin/env bash
# SHELFWISE's file operations in a real terminal, checked on the host files:
# a tagged group copied to another drive, a file renamed, a directory
# deleted with everything in it; then copies of a large file killed (-9)
# midway, after which the target is absent or whole and the next start
# removes the temporary file the killed copy left.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_file_ops.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

# wait_host COMMAND...: until the command succeeds (the program works on
# its own time; the screen alone does not say the disk is done).
wait_host() {
  local end=$((SECONDS + E2E_STEP_TIMEOUT))
  while [ $SECONDS -le $end ]; do
    "$@" && return 0
    sleep 0.1
  done
  e2e_fail "host check '$*' did not come true"
}

no_temporary() { [ -z "$(find "$1" -name '.swcopy-*')" ]; }
same() { cmp -s "$1" "$2" || e2e_fail "$2 differs from $1"; }

drive="$E2E_TMP/drive"
other="$E2E_TMP/other"
menu="$drive/MENU"
mkdir -p "$menu" "$drive/DOCS" "$drive/OLD/SUB" "$other"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"
printf 'first file\n' > "$drive/DOCS/A.TXT"
head -c 300000 /dev/urandom > "$drive/DOCS/B.TXT"
printf 'third file\n' > "$drive/DOCS/C.TXT"
cp -a "$drive/DOCS" "$E2E_TMP/docs.orig"
printf 'x\n' > "$drive/OLD/X.TXT"
printf 'y\n' > "$drive/OLD/SUB/Y.TXT"
printf 'h\n' > "$drive/OLD/.hidden"

e2e_start "$menu" "DOS_DRIVES=C=$drive;D=$other" -- ./shelfwise
e2e_wait_text "MENU"

# Copy: A and B tagged in C:\DOCS, to the root of D.
e2e_keys Down
e2e_keys Right
e2e_wait_text "Space  tag/untag"
e2e_keys Space
e2e_keys Space
e2e_text c
e2e_wait_text "Select The Destination Drive"
e2e_text d
e2e_wait_text "Highlight the destination directory"
e2e_keys Enter
e2e_wait_text "(T)agged files"
e2e_text t
e2e_wait_text "Press F2 to begin"
e2e_keys F2
wait_host test -f "$other/B.TXT"
e2e_wait_gone "Press F2 to begin"
same "$E2E_TMP/docs.orig/A.TXT" "$other/A.TXT"
same "$E2E_TMP/docs.orig/B.TXT" "$other/B.TXT"
[ ! -e "$other/C.TXT" ] || e2e_fail "the untagged C.TXT was copied"
diff -r "$E2E_TMP/docs.orig" "$drive/DOCS" >&2 || e2e_fail "the sources changed"
no_temporary "$other" || e2e_fail "a temporary file was left on D"

# Rename: C.TXT, highlighted alone, becomes NEW.TXT.
e2e_keys Home
e2e_keys Down
e2e_keys Down
e2e_text r
e2e_wait_text "(T)agged files"
e2e_text h
e2e_wait_text "Rename C.TXT to"
e2e_text new.txt
e2e_keys Enter
wait_host test -f "$drive/DOCS/NEW.TXT"
[ ! -e "$drive/DOCS/C.TXT" ] || e2e_fail "C.TXT is still there"
same "$E2E_TMP/docs.orig/C.TXT" "$drive/DOCS/NEW.TXT"

# Delete: C:\OLD with its subdirectory and hidden file, from the tree of C
# (the copy gave the panes back to the source's drive).
e2e_keys Left
e2e_wait_text "SUB"
e2e_keys Home
e2e_keys Down
e2e_keys Down
e2e_keys Down
e2e_text d
e2e_wait_text "Delete the directory C:\\OLD (Y/N)?"
e2e_text y
e2e_wait_text "OLD holds files or directories"
e2e_text y
wait_host test ! -e "$drive/OLD"
e2e_wait_gone "SUB"
same "$E2E_TMP/docs.orig/A.TXT" "$drive/DOCS/A.TXT"
[ -x "$menu/shelfwise" ] || e2e_fail "the menu directory was touched"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# Kills in the middle of a copy of a large file to another file system (in
# memory when /dev/shm has room, so that the copy takes long enough to be
# caught and the disk is spared).
big_root=$E2E_TMP
avail=$(df -Pk /dev/shm 2>/dev/null | awk 'NR==2 {print $4}')
if [ -n "$avail" ] && [ "$avail" -gt $((4 * 1024 * 1024)) ]; then
  big_root=$(mktemp -d /dev/shm/e2e-file-ops.XXXXXX)
  trap 'rm -rf "$big_root"; e2e_cleanup' EXIT
fi
kdrive="$E2E_TMP/kdrive"
kmenu="$kdrive/MENU"
target="$big_root/target"
mkdir -p "$kmenu" "$target"
ln -s "$E2E_BUILD/menu/shelfwise" "$kmenu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$kmenu/Menu.sys"
# 2 GB with a pattern at both ends, the rest a hole (read back as zeros).
big="$kdrive/BIG.DAT"
printf 'start of the big file' > "$big"
truncate -s $((2 << 30)) "$big"
printf 'end of the big file' | dd of="$big" bs=1 seek=$(((2 << 30) - 19)) conv=notrunc status=none

kstart() {
  e2e_start "$kmenu" "DOS_DRIVES=C=$kdrive;D=$target" -- ./shelfwise
  e2e_wait_text "MENU"
}

rounds=5 midway=0 whole=0
for ((round = 1; round <= rounds; round++)); do
  kstart
  e2e_keys Right
  e2e_wait_text "BIG"
  e2e_text c
  e2e_wait_text "Select The Destination Drive"
  e2e_text d
  e2e_wait_text "Highlight the destination directory"
  e2e_keys Enter
  e2e_wait_text "Press F2 to begin"
  pid=$(e2e_program_pid)
  e2e_keys F2
  # As soon as the copy has bytes under its temporary name.
  end=$((SECONDS + E2E_STEP_TIMEOUT))
  until [ -n "$(find "$target" -name '.swcopy-*' -size +0 2>/dev/null)" ] || [ -e "$target/BIG.DAT" ]; do
    [ $SECONDS -le $end ] || e2e_fail "the copy did not start"
    sleep 0.01
  done
  kill -KILL "$pid"
  e2e_wait_exit >/dev/null
  if [ -e "$target/BIG.DAT" ]; then
    # Done before the kill came: then it is whole.
    same "$big" "$target/BIG.DAT"
    whole=$((whole + 1))
    rm -f "$target/BIG.DAT"
  else
    [ -n "$(find "$target" -name '.swcopy-*')" ] || e2e_fail "round $round: no temporary file"
    midway=$((midway + 1))
  fi
  # The next start removes what the killed copy left, and its journal.
  kstart
  wait_host no_temporary "$target"
  no_temporary "$kmenu" || e2e_fail "round $round: journal left"
  [ ! -e "$target/BIG.DAT" ] || e2e_fail "round $round: a target appeared"
  e2e_keys Escape
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "exit code $code"
done
[ "$midway" -gt 0 ] || e2e_fail "no copy was caught midway in $rounds rounds"
echo "kills: $rounds, caught midway $midway (target absent, leftover removed at the next start), finished first $whole (target whole)"
echo "PASS"
