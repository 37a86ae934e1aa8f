#!/usr/bin/env bash
# The installed programs (cmake --install into a prefix) started through the
# launcher: the user's menu directory in the XDG config directory with the
# user's Menu.sys, the tree caches in the XDG cache directory, the earlier
# per-user directory taken over once, and nothing written under the prefix,
# though root may write there. As nobody with HOME=/nonexistent (when the run
# is root) the launcher starts from a private directory under $TMPDIR, and
# one that something else holds the name of is not used.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_install.sh BUILD_DIR}"
command -v cmake >/dev/null || e2e_fail "no cmake"

prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >/dev/null || e2e_fail "cmake --install failed"
menu_dir=$(cd "$prefix/lib"*/shelfwise/menu && pwd) || e2e_fail "no installed menu directory"
for f in bin/shelfwise bin/lumapage bin/shelfwise-keys; do
  [ -x "$prefix/$f" ] || e2e_fail "not installed: $f"
done
for f in shelfwise LUMAPG20.EXE QUILLW20.EXE Menu.sys; do
  [ -e "$menu_dir/$f" ] || e2e_fail "not installed: $menu_dir/$f"
done
for page in shelfwise lumapage shelfwise-keys; do
  f="$prefix/share/man/man1/$page.1"
  [ -f "$f" ] || e2e_fail "no manual page $page(1)"
  if command -v man >/dev/null; then
    text=$(MANWIDTH=80 man -l "$f" 2>/dev/null) || e2e_fail "man cannot show $page(1)"
    printf '%s\n' "$text" | grep -q "^EXIT STATUS" || e2e_fail "$page(1) has no exit status"
  fi
done
"$prefix/bin/shelfwise-keys" --version | grep -q "^shelfwise-keys " || e2e_fail "shelfwise-keys --version"

# Everything under the prefix, each with what a write would change.
listing() { find "$prefix" -printf '%p %y %s %m %u %T@ %l\n' | sort; }
installed=$(listing)

# Drive C holds everything of the test, the menu directories included, as
# C=/ holds a home.
mkdir -p "$E2E_TMP/work/DOCS"

# run_launcher [VAR=VALUE ...] [-- WRAPPER ...]: the installed launcher in
# tmux with a clean XDG environment, until the first screen, then Esc.
run_launcher() {
  local envs=("DOS_DRIVES=C=$E2E_TMP" XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_DATA_HOME=
    XDG_RUNTIME_DIR= TMPDIR= SHELFWISE_MENU=)
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    envs+=("$1")
    shift
  done
  [ "${1:-}" = "--" ] && shift
  e2e_start "$E2E_TMP" "${envs[@]}" -- "$@" "$prefix/bin/shelfwise"
  e2e_wait_text "S H E L F W I S E"
  e2e_wait_text "C:\\*.*"
  e2e_wait_text "PREFIX"
  e2e_keys Escape
  local code
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "exit code $code"
  [ "$(listing)" = "$installed" ] \
    || e2e_fail "written under the prefix: $(diff <(echo "$installed") <(listing))"
}

# The user of an earlier version: a per-user menu directory of their own.
home="$E2E_TMP/home"
earlier="$home/.local/share/shelfwise/menu"
mkdir -p "$earlier"
printf '120\r\n7 15 14 11 1 0 4\r\n1\r\nMY OWN SAVER\r\n' > "$earlier/Menu.sys"
ln -s "$menu_dir/shelfwise" "$earlier/shelfwise"
ln -s "$menu_dir/LUMAPG20.EXE" "$earlier/LUMAPG20.EXE"
printf '2\r\nC:\\\r\nC:\\\r\n' > "$earlier/DRIVED.LOG"
mine=$(cat "$earlier/Menu.sys")

run_launcher "HOME=$home"
config="$home/.config/shelfwise"
cache="$home/.cache/shelfwise"
[ "$(cat "$config/Menu.sys")" = "$mine" ] || e2e_fail "the earlier Menu.sys was not kept"
[ ! -e "$earlier" ] || e2e_fail "the earlier directory is still there: $(ls -A "$earlier")"
[ -f "$cache/DRIVED.LOG" ] || e2e_fail "the earlier tree cache did not come along"
for f in shelfwise LUMAPG20.EXE QUILLW20.EXE; do
  [ "$(readlink "$config/$f")" = "$menu_dir/$f" ] || e2e_fail "$config/$f does not point at the program"
done
[ -f "$cache/DRIVEC.LOG" ] || e2e_fail "no tree cache in $cache"
grep -qF 'C:\WORK\DOCS' "$cache/DRIVEC.LOG" || e2e_fail "the cache does not hold the walked tree"
[ -z "$(find "$config" -name 'DRIVE*')" ] || e2e_fail "tree caches in the menu directory: $(ls "$config")"

# Once only: a later directory of the earlier place is not taken, and the
# user's edited Menu.sys stays as it is.
mkdir -p "$earlier"
printf '60\r\n7 15 14 11 1 0 4\r\n1\r\nANOTHER\r\n' > "$earlier/Menu.sys"
printf '90\r\n7 15 14 11 1 0 4\r\n1\r\nEDITED\r\n' > "$config/Menu.sys"
edited=$(cat "$config/Menu.sys")
run_launcher "HOME=$home"
[ "$(cat "$config/Menu.sys")" = "$edited" ] || e2e_fail "the user's Menu.sys was replaced"
[ -f "$earlier/Menu.sys" ] || e2e_fail "a second earlier directory was taken over"

# XDG_CONFIG_HOME and XDG_CACHE_HOME name the places; a relative one does
# not count (the home's places are used).
rm -r "$earlier"
run_launcher "HOME=$home" "XDG_CONFIG_HOME=$E2E_TMP/xdg-config" "XDG_CACHE_HOME=$E2E_TMP/xdg-cache"
cmp -s "$E2E_TMP/xdg-config/shelfwise/Menu.sys" "$menu_dir/Menu.sys" \
  || e2e_fail "no copy of the installed Menu.sys in XDG_CONFIG_HOME"
[ -f "$E2E_TMP/xdg-cache/shelfwise/DRIVEC.LOG" ] || e2e_fail "no tree cache in XDG_CACHE_HOME"
rm -f "$cache/DRIVEC.LOG"
run_launcher "HOME=$home" "XDG_CONFIG_HOME=relative/config" "XDG_CACHE_HOME=relative/cache"
[ ! -e "$E2E_TMP/relative" ] || e2e_fail "a relative XDG directory was used"
[ -f "$cache/DRIVEC.LOG" ] || e2e_fail "a relative XDG_CACHE_HOME did not fall back to the home's"

# Without a home, as nobody: only possible as root.
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "SKIP: the run as nobody needs root and setpriv"
  echo "PASS"
  exit 0
fi
uid=$(id -u nobody)
gid=$(id -g nobody)
as_nobody=(setpriv "--reuid=$uid" "--regid=$gid" --clear-groups)
chmod 755 "$E2E_TMP"
tmpdir="$E2E_TMP/tmp"
mkdir -m 1777 "$tmpdir"
run_launcher HOME=/nonexistent "TMPDIR=$tmpdir" -- "${as_nobody[@]}"
own="$tmpdir/shelfwise-$uid"
[ "$(stat -c '%a %u' "$own")" = "700 $uid" ] || e2e_fail "$own: $(stat -c '%a %u' "$own")"
[ -f "$own/menu/Menu.sys" ] || e2e_fail "no Menu.sys in $own/menu"
[ -f "$own/cache/DRIVEC.LOG" ] || e2e_fail "no tree cache in $own/cache"

# The name taken by a link to a directory nobody may write into, and by a
# directory of another user: neither is used, nor written through.
rm -rf "$own"
trap_dir="$E2E_TMP/trap"
mkdir -m 777 "$trap_dir"
for taken in link other; do
  if [ "$taken" = link ]; then
    ln -s "$trap_dir" "$own"
  else
    mkdir -m 777 "$own"
  fi
  run_launcher HOME=/nonexistent "TMPDIR=$tmpdir" -- "${as_nobody[@]}"
  [ -z "$(ls -A "$trap_dir")" ] || e2e_fail "written through the link: $(ls -A "$trap_dir")"
  [ -z "$(ls -A "$own/")" ] || e2e_fail "written into a directory of another user"
  fresh=$(find "$tmpdir" -maxdepth 1 -name "shelfwise-$uid.*" -user "$uid" -perm 700 | head -1)
  [ -n "$fresh" ] && [ -f "$fresh/cache/DRIVEC.LOG" ] || e2e_fail "no fresh private directory ($taken)"
  rm -rf "$own" "$fresh"
done

# $XDG_RUNTIME_DIR, when it is the user's own, comes first.
runtime="$E2E_TMP/run"
mkdir -m 700 "$runtime"
chown "$uid:$gid" "$runtime"
run_launcher HOME=/nonexistent "TMPDIR=$tmpdir" "XDG_RUNTIME_DIR=$runtime" -- "${as_nobody[@]}"
[ -f "$runtime/shelfwise/cache/DRIVEC.LOG" ] || e2e_fail "XDG_RUNTIME_DIR was not used"
[ ! -e "$own" ] || e2e_fail "TMPDIR was used though XDG_RUNTIME_DIR is there"
echo "PASS"
