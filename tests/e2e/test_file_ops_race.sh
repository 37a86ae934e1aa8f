#!/usr/bin/env bash
# SHELFWISE's Delete and Copy of large directory trees in a real terminal
# while a shell in the background swaps directories of the tree for
# symbolic links to a directory outside the drive: each is renamed away
# (outside the drive, on the same file system) and a link to the outside
# directory put under its name. All of them land between the command's
# walk of the tree and the end of its act: some the moment it begins to act
# on the host (its plan made), ahead of it; the others the moment it is
# seen at work inside them. Where exactly each lands relative to what the
# command is doing is left to chance, and whatever it is:
# - nothing reached through a link is touched: the outside directory is
#   byte for byte what it was, and a Copy's target holds nothing of it;
# - what was renamed away holds nothing it did not hold, unchanged;
# - the rest of the tree is deleted, or copied, in full;
# - every message the command shows says that a name changed meanwhile;
# - the program goes on running, its screen shows no crash, and it ends
#   normally with the terminal as it was found.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_file_ops_race.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

swapper_pid=
stop_swapper() { if [ -n "$swapper_pid" ]; then kill "$swapper_pid" 2>/dev/null || true; fi; }
trap 'stop_swapper; e2e_cleanup' EXIT

e2e_baseline

# The shape of every directory of the trees (and of the outside directory):
# TOPS directories, each with 3 files and SUBS subdirectories of 3 files
# (S9 the last of them in name order).
TOPS=300
SUBS=10
printf -v last 'D%03d' $((TOPS - 1))

# fill DIR LABEL TOP...: below DIR, each TOP ("." for DIR itself) made a
# top directory of the shape, each file holding its own path below LABEL
# (so that a file that strayed says where it came from).
fill() {
  local dir=$1 label=$2
  shift 2
  local script='BEGIN { for (i = 1; i < ARGC; i++) {
                  top = ARGV[i] == "." ? "" : ARGV[i] "/"
                  for (f = 0; f < 3; f++) put(top "F" f ".TXT")
                  for (s = 0; s < subs; s++) {
                    if (dirs) print dir "/" top "S" s
                    for (f = 0; f < 3; f++) put(top "S" s "/F" f ".TXT")
                  } } }
                function put(path) {
                  if (dirs) return
                  file = dir "/" path
                  print label "/" path > file
                  close(file)
                }'
  mkdir -p "$dir"
  awk -v dir="$dir" -v label="$label" -v subs="$SUBS" -v dirs=1 "$script" "$@" |
    xargs -r mkdir -p
  awk -v dir="$dir" -v label="$label" -v subs="$SUBS" -v dirs=0 "$script" "$@"
}

# make_tree DIR LABEL: TOPS directories D000, D001, ... filled.
make_tree() {
  local i name tops=()
  for ((i = 0; i < TOPS; i++)); do
    printf -v name 'D%03d' "$i"
    tops+=("$name")
  done
  fill "$1" "$2" "${tops[@]}"
}

# inventory DIR: every entry below DIR, one a line starting with its path:
# its type and mode, a link's target, a file's size and checksum (not a
# directory's size, which some file systems change as entries go). Equal
# inventories are equal trees, byte for byte.
inventory() {
  (
    cd "$1"
    find . -mindepth 1 -type d -printf '%P d %m\n'
    find . -mindepth 1 ! -type d -printf '%P %y %m %s %l\n'
    find . -type f -printf '%P\0' | xargs -0 -r md5sum | awk '{print $2, "md5:" $1}'
  ) | LC_ALL=C sort
}

# drop_swapped LIST: the inventory lines of stdin, less those of the places
# in LIST and what lies below them.
drop_swapped() {
  awk 'NR == FNR { swapped[$1] = 1; next }
       { p = $1
         for (;;) {
           if (p in swapped) next
           if (index(p, "/") == 0) break
           sub(/\/[^\/]*$/, "", p)
         }
         print }' "$1" -
}

# The outside directory, with the names the tree has, so that a path looked
# up again through a link finds files there to act on.
outside="$E2E_TMP/outside"
fill "$outside" OUTSIDE .
cp -a "$outside" "$E2E_TMP/outside.orig"
outside_inventory=$(inventory "$outside")

check_outside() {
  diff -r --no-dereference "$E2E_TMP/outside.orig" "$outside" >&2 ||
    e2e_fail "$1 changed the directory outside the drive"
  [ "$(inventory "$outside")" = "$outside_inventory" ] ||
    e2e_fail "$1 changed the directory outside the drive (an entry vanished or its mode changed)"
}

# The directories to swap, below the tree's top: every 30th top directory,
# half of them whole and half one subdirectory of it. Those of "ahead" are
# swapped at once when the act begins, each before the command gets to it;
# each of "chase" the moment the command is seen inside it, so that it
# lands while the command works there.
ahead=() chase=()
for ((i = 0; i < TOPS; i += 30)); do
  printf -v name 'D%03d' "$i"
  (((i / 30) % 2 == 0)) || name+="/S$(((i / 30) % SUBS))"
  if (((i / 60) % 2 == 0)); then ahead+=("$name"); else chase+=("$name"); fi
done

# swap TOP AWAY LIST REL: REL renamed to AWAY and a link to the outside
# directory put in its place; REL is written to LIST when it was renamed.
# One already gone (the command got there first) is left.
swap() {
  if mv -T -- "$1/$4" "$2/${4//\//-}" 2>/dev/null; then
    echo "$4" >> "$3"
    ln -s -- "$outside" "$1/$4" 2>/dev/null || true
  fi
}

# until_seen PATH...: until one of the PATHs is there (or, written !PATH,
# gone), or the file $E2E_TMP/stop is there (false then). Test builtins
# only, so that what follows comes within microseconds.
until_seen() {
  local path
  while [ ! -e "$E2E_TMP/stop" ]; do
    for path in "$@"; do
      case $path in
        !*) [ -e "${path#!}" ] || return 0 ;;
        *) [ ! -e "$path" ] || return 0 ;;
      esac
    done
  done
  return 1
}

# swapper TOP AWAY LIST BEGUN AHEAD_ORDER CHASE_ORDER SEEN_TOP SEEN_SUB: in
# the background. Once BEGUN is seen (paths split by :) (on the host: the command's act has
# begun, so its plan is made), the targets of "ahead" swapped (in the order
# forward or reverse), then each of "chase" (in its order) once the command
# is seen inside it: SEEN_TOP (for a top directory) or SEEN_SUB (for a
# subdirectory) is the path to wait for, with @ for the target. The file
# $E2E_TMP/stop ends every wait.
swapper() {
  local top=$1 away=$2 list=$3 begun=$4 rel seen
  local -a first second
  ordered first "$5" "${ahead[@]}"
  ordered second "$6" "${chase[@]}"
  local -a begun_paths
  IFS=: read -r -a begun_paths <<< "$begun"
  until_seen "${begun_paths[@]}" || return 0
  for rel in "${first[@]}"; do swap "$top" "$away" "$list" "$rel"; done
  for rel in "${second[@]}"; do
    seen=$7
    [ "${rel#*/}" = "$rel" ] || seen=$8
    until_seen "${seen//@/$rel}" || return 0
    swap "$top" "$away" "$list" "$rel"
  done
}

# ordered ARRAY ORDER ITEM...: ARRAY set to the items, forward or reversed.
ordered() {
  local -n into=$1
  local order=$2 i
  shift 2
  into=()
  if [ "$order" = reverse ]; then
    for ((i = $#; i >= 1; i--)); do into+=("${!i}"); done
  else
    into=("$@")
  fi
}

# run_swapper ARGUMENTS: the swapper started; end_swapper
# waits for it once the command ended.
run_swapper() {
  rm -f "$E2E_TMP/stop"
  swapper "$@" &
  swapper_pid=$!
}
end_swapper() {
  touch "$E2E_TMP/stop"
  wait "$swapper_pid"
  swapper_pid=
}

# answer_until_done TITLE LOG [SECONDS]: F11 (a key of no command) to every
# error box and every question whether to go on, until the command's frame
# (titled TITLE) has closed and the main screen's foot shows again; each
# error box's message goes to LOG.
answer_until_done() {
  local title=$1 log=$2 limit=${3:-50} end done=0 screen message wait_end
  end=$((SECONDS + limit))
  : > "$log"
  while :; do
    [ $SECONDS -le $end ] || e2e_fail "the command did not end within ${limit}s"
    screen=$(e2e_capture)
    if grep -qF -e "Press any key to continue" -e "Esc stops, any other key goes on" <<< "$screen"; then
      done=0
      if grep -qF "Press any key to continue" <<< "$screen"; then
        message=$(sed -n 23p <<< "$screen" | sed 's/^[^[:alnum:]]*//; s/[^[:alnum:]]*$//')
        echo "$message" >> "$log"
      fi
      e2e_keys F11
      # Until the program took the key (the screen changes), for a while.
      wait_end=$((SECONDS + 2))
      while [ $SECONDS -le $wait_end ] && [ "$(e2e_capture)" = "$screen" ]; do sleep 0.01; done
      continue
    fi
    if grep -qF "$title" <<< "$screen" || ! grep -qF "Change Windows" <<< "$screen"; then
      done=0
    else
      # Twice in a row: not a moment between two boxes.
      done=$((done + 1))
      [ $done -lt 2 ] || break
    fi
    sleep 0.02
  done
}

# check_running WHAT: the program is still there and its screen shows no
# crash.
check_running() {
  local screen
  screen=$(e2e_capture)
  if grep -qE 'EXIT=|Sanitizer|runtime error|Segmentation|Aborted' <<< "$screen"; then
    e2e_fail "the program did not survive $1"
  fi
  [ -n "$(e2e_program_pid)" ] || e2e_fail "the program is gone after $1"
}

# quit: Esc, a normal end, the terminal sane.
quit() {
  e2e_keys Escape
  local code
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "exit code $code"
  e2e_check_sane
}

# check_messages LOG VERB [HOLDERS]: every message shown said that a name of
# the tree changed while it was VERB, or that one of HOLDERS (directories
# that hold a place swapped) is not empty: a swap is a rename and then a
# link, and a Delete that comes to the place between the two finds it gone,
# as if removed, and the directory holding it then holds the link it has not
# walked, which it leaves.
check_messages() {
  local bad line name
  bad=$(grep -vE "^(D[0-9]{3}|S[0-9]+|F[0-9]\.TXT) changed while it was $2\$" "$1" || true)
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    name=$(sed -n 's/^The \(.*\) Directory is not empty, Cannot remove$/\1/p' <<< "$line")
    if [ -z "$name" ] || ! grep -qxF -- "$name" <<< "${3:-}"; then
      e2e_fail "other messages than \"... changed while it was $2\": $line"
    fi
  done <<< "$bad"
}

# start_in DRIVE [D=...]: the program on drive C = DRIVE, from its MENU.
start_in() {
  local drive=$1 extra=${2:-}
  mkdir -p "$drive/MENU"
  ln -s "$E2E_BUILD/menu/shelfwise" "$drive/MENU/shelfwise"
  cp "$E2E_BUILD/menu/Menu.sys" "$drive/MENU/Menu.sys"
  e2e_start "$drive/MENU" "DOS_DRIVES=C=$drive$extra" -- ./shelfwise
  e2e_wait_text "MENU" 30
  # Silent: each error box would beep for a quarter of a second.
  e2e_keys C-s
  e2e_wait_text "Sound  OFF"
  e2e_wait_gone "Sound  OFF"
}

# --- Delete ---------------------------------------------------------------
drive="$E2E_TMP/del"
tree="$drive/TREE"
away="$E2E_TMP/del-away"
swapped="$E2E_TMP/del-swapped"
mkdir -p "$away"
: > "$swapped"
make_tree "$tree" TREE
cp -a "$tree" "$E2E_TMP/tree.orig"
start_in "$drive"

# C:\TREE in the tree pane (C:\, C:\MENU, C:\TREE), as test_file_ops.sh
# deletes C:\OLD.
e2e_wait_text "D000"
e2e_keys Home
e2e_keys Down
e2e_keys Down
e2e_text d
e2e_wait_text "Delete the directory C:\\TREE (Y/N)?"
e2e_text y
e2e_wait_text "TREE holds files or directories"
# The removal goes from the end of the tree back, the last file of each
# directory first: the act has begun once the tree's last file is gone (or
# its first, for a removal in the other order), and the command is inside a
# target once the target's last file is gone.
run_swapper "$tree" "$away" "$swapped" "!$tree/$last/S9/F2.TXT:!$tree/D000/F0.TXT" forward reverse \
  "!$tree/@/S9/F2.TXT" "!$tree/@/F2.TXT"
e2e_text y
answer_until_done "Delete Directory" "$E2E_TMP/del-messages"
end_swapper
check_running "the Delete"

check_outside "the Delete"
[ -s "$swapped" ] || e2e_fail "no directory was swapped while the Delete ran"
# What was renamed away may have lost entries, and only those: a directory
# the Delete had open when it was renamed is still the directory it walked,
# and what the Delete removes through that handle are the very files it
# walked (which it was asked to delete). It never gains, loses its own
# name or changes a byte: whatever is left of it is what it held.
emptied=0
while read -r rel; do
  moved="$away/${rel//\//-}"
  [ -d "$moved" ] && [ ! -L "$moved" ] || e2e_fail "the renamed $rel is gone"
  inventory "$moved" > "$E2E_TMP/moved.inventory"
  inventory "$E2E_TMP/tree.orig/$rel" > "$E2E_TMP/held.inventory"
  gained=$(LC_ALL=C comm -23 "$E2E_TMP/moved.inventory" "$E2E_TMP/held.inventory")
  [ -z "$gained" ] || e2e_fail "the renamed $rel changed: $(head -3 <<< "$gained")"
  cmp -s "$E2E_TMP/moved.inventory" "$E2E_TMP/held.inventory" || emptied=$((emptied + 1))
done < "$swapped"
# Of the tree nothing is left but the links put in it, at the places
# swapped, and the directories holding them (a file left would be one of a
# directory that was not swapped).
left=$(find "$tree" -mindepth 1 ! -type d ! -type l)
[ -z "$left" ] || e2e_fail "the Delete left files of the tree: $(head -3 <<< "$left")"
while IFS= read -r -d '' entry; do
  rel=${entry#"$tree"/}
  if [ -L "$entry" ]; then
    grep -qxF -- "$rel" "$swapped" || e2e_fail "a link $rel that was not put there"
    [ "$(readlink "$entry")" = "$outside" ] || e2e_fail "the link $rel was changed"
  else
    grep -q "^$rel/" "$swapped" || e2e_fail "the Delete left the directory $rel, which held no link"
  fi
done < <(find "$tree" -mindepth 1 -print0)
# The directories holding a place swapped, by their last name.
holders=$(sed -n 's|^\(.*/\)*\([^/]*\)/[^/]*$|\2|p' "$swapped"; echo TREE)
check_messages "$E2E_TMP/del-messages" deleted "$holders"
[ -s "$E2E_TMP/del-messages" ] || e2e_fail "the Delete said nothing of the directories swapped"
del_swaps=$(wc -l < "$swapped")
del_messages=$(grep -c 'changed while' "$E2E_TMP/del-messages" || true)
del_not_empty=$(grep -c 'not empty' "$E2E_TMP/del-messages" || true)
quit

# --- Copy -----------------------------------------------------------------
drive="$E2E_TMP/cpy"
src="$drive/SRC"
dest="$E2E_TMP/dest"
away="$E2E_TMP/cpy-away"
swapped="$E2E_TMP/cpy-swapped"
mkdir -p "$away" "$dest"
: > "$swapped"
make_tree "$src" SRC
cp -a "$src" "$E2E_TMP/src.orig"
start_in "$drive" ";D=$dest"

e2e_wait_text "D000"
e2e_keys Home
e2e_keys Down
e2e_keys Down
e2e_text c
e2e_wait_text "Select The Destination Drive"
e2e_text d
e2e_wait_text "Highlight the destination directory"
e2e_keys Enter
e2e_wait_text "Copy its subdirectories too (Y/N)?"
# The copy goes from the start of the tree on, each directory made before
# what it holds: the act has begun once the target's top is there, and the
# command is inside a directory once its copy is there.
run_swapper "$src" "$away" "$swapped" "$dest/SRC" reverse forward "$dest/SRC/@" "$dest/SRC/@"
e2e_text y
answer_until_done "Copy Directory" "$E2E_TMP/cpy-messages"
end_swapper
check_running "the Copy"

check_outside "the Copy"
[ -s "$swapped" ] || e2e_fail "no directory was swapped while the Copy ran"
target="$dest/SRC"
[ -d "$target" ] || e2e_fail "no $target"
# The target: nothing of the outside directory, no link (the plan was made
# before any swap, of directories and files only), nothing the source did
# not hold, and all it held outside the places swapped.
strays=$(grep -rl OUTSIDE "$target" || true)
[ -z "$strays" ] || e2e_fail "the Copy brought files of the outside directory: $(head -3 <<< "$strays")"
links=$(find "$target" -type l)
[ -z "$links" ] || e2e_fail "the Copy made links: $(head -3 <<< "$links")"
inventory "$E2E_TMP/src.orig" > "$E2E_TMP/src.inventory"
inventory "$target" > "$E2E_TMP/target.inventory"
extra=$(LC_ALL=C comm -23 "$E2E_TMP/target.inventory" "$E2E_TMP/src.inventory")
[ -z "$extra" ] || e2e_fail "the target holds what the source did not: $(head -3 <<< "$extra")"
missing=$(drop_swapped "$swapped" < "$E2E_TMP/src.inventory" |
  LC_ALL=C comm -23 - "$E2E_TMP/target.inventory")
[ -z "$missing" ] || e2e_fail "not copied: $(head -3 <<< "$missing")"
copied=$(grep -c ' md5:' "$E2E_TMP/target.inventory" || true)
# Reading changes nothing: what was renamed away is whole, and so is the
# source apart from the places swapped (links now).
while read -r rel; do
  diff -r --no-dereference "$E2E_TMP/src.orig/$rel" "$away/${rel//\//-}" >&2 ||
    e2e_fail "the Copy changed the renamed $rel"
  [ "$(readlink "$src/$rel")" = "$outside" ] || e2e_fail "the link at $rel changed"
done < "$swapped"
[ "$(drop_swapped "$swapped" < "$E2E_TMP/src.inventory")" = \
  "$(inventory "$src" | drop_swapped "$swapped")" ] || e2e_fail "the Copy changed its source"
check_messages "$E2E_TMP/cpy-messages" copied
cpy_swaps=$(wc -l < "$swapped")
cpy_messages=$(grep -c 'changed while' "$E2E_TMP/cpy-messages" || true)
quit

echo "Delete: $del_swaps directories swapped ($emptied emptied in part after their rename)," \
  "$del_messages \"changed while it was deleted\", $del_not_empty \"not empty\";" \
  "Copy: $cpy_swaps swapped, $cpy_messages \"changed while it was copied\", $copied files copied"
echo "PASS"
