#!/usr/bin/env bash
# The Debian package of the build (cpack -G DEB): it depends on the package
# of every library the programs link, installs, runs as a user without a
# home (nobody, HOME=/nonexistent) and removes cleanly, leaving none of its
# files. Needs dpkg and root; skipped with a line otherwise, and when a
# package of the name is installed already (it is not replaced).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_deb.sh BUILD_DIR}"

skip() {
  echo "SKIP: $*"
  echo "PASS"
  exit 0
}
command -v dpkg >/dev/null && command -v dpkg-deb >/dev/null || skip "no dpkg"
[ "$(id -u)" = 0 ] || skip "installing a package needs root"
command -v cpack >/dev/null || skip "no cpack"
command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 || skip "no setpriv or no user nobody"
if dpkg-query -W -f='${Status}' shelfwise 2>/dev/null | grep -q 'installed'; then
  skip "a shelfwise package is installed already"
fi

cpack --config "$E2E_BUILD/CPackConfig.cmake" -G DEB -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 \
  || e2e_fail "cpack failed: $(tail -20 "$E2E_TMP/cpack.log")"
deb=$(find "$E2E_TMP/package" -maxdepth 1 -name 'shelfwise_*.deb' | head -1)
[ -n "$deb" ] || e2e_fail "cpack made no .deb: $(ls "$E2E_TMP/package")"

# Every library a program links comes from a package it depends on.
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() { printf '%s\n' "$depends" | tr ',' '\n' | awk '{ print $1 }' | grep -qxF "$1"; }
for name in libncursesw6 libtinfo6; do
  depends_on "$name" || e2e_fail "no $name in: $depends"
done
mkdir "$E2E_TMP/contents"
dpkg-deb -x "$deb" "$E2E_TMP/contents"
for program in "$E2E_TMP/contents/usr/bin/lumapage" "$E2E_TMP/contents"/usr/lib*/shelfwise/menu/*.EXE; do
  for lib in $(ldd "$program" | awk '$3 ~ /^\// { print $3 }'); do
    owner=$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || owner=$(dpkg -S "$lib" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || continue  # a library of no package: nothing to depend on
    depends_on "$owner" \
      || e2e_fail "$(basename "$program") links $lib of $owner, which is not in: $depends"
  done
done

installed=0
remove() {
  if [ "$installed" = 1 ]; then dpkg -r shelfwise >/dev/null 2>&1 || true; fi
  e2e_cleanup
}
trap remove EXIT
mv "$deb" "$E2E_TMP/shelfwise.deb"
deb="$E2E_TMP/shelfwise.deb"
dpkg -i "$deb" >"$E2E_TMP/dpkg.log" 2>&1 || {
  installed=1
  e2e_fail "dpkg -i failed: $(cat "$E2E_TMP/dpkg.log")"
}
installed=1
files=$(dpkg -L shelfwise)
for f in /usr/bin/shelfwise /usr/bin/lumapage /usr/bin/shelfwise-keys /usr/share/man/man1/shelfwise.1; do
  printf '%s\n' "$files" | grep -qx "$f" || e2e_fail "the package does not hold $f"
done
/usr/bin/lumapage --version | grep -q '^lumapage ' || e2e_fail "lumapage --version"

# As a user without a home, on a small drive that holds its directories.
rm -rf "$E2E_TMP/contents" "$E2E_TMP/package"
chmod 755 "$E2E_TMP"
mkdir -p "$E2E_TMP/PACKAGED" "$E2E_TMP/tmp"
chmod 1777 "$E2E_TMP/tmp"
e2e_start "$E2E_TMP" "DOS_DRIVES=C=$E2E_TMP" HOME=/nonexistent "TMPDIR=$E2E_TMP/tmp" \
  XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_RUNTIME_DIR= -- \
  setpriv "--reuid=$(id -u nobody)" "--regid=$(id -g nobody)" --clear-groups /usr/bin/shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "PACKAGED"
e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
[ -f "$E2E_TMP/tmp/shelfwise-$(id -u nobody)/cache/DRIVEC.LOG" ] || e2e_fail "no tree cache of nobody's"

dpkg -r shelfwise >"$E2E_TMP/dpkg.log" 2>&1 || e2e_fail "dpkg -r failed: $(cat "$E2E_TMP/dpkg.log")"
installed=0
! dpkg-query -W -f='${Status}' shelfwise 2>/dev/null | grep -q 'ok installed' || e2e_fail "still installed"
# Nothing of it stays but the directories it shares with other packages.
while read -r f; do
  case $f in
    */shelfwise | */shelfwise/*) [ ! -e "$f" ] && [ ! -L "$f" ] || e2e_fail "left behind: $f" ;;
    *) [ -d "$f" ] || [ ! -e "$f" ] || e2e_fail "left behind: $f" ;;
  esac
done <<<"$files"
[ ! -e /usr/lib/shelfwise ] || e2e_fail "left behind: /usr/lib/shelfwise"
echo "PASS"
