#!/usr/bin/env bash
# The command line of the programs: --help and --version (and their short
# forms -h and -V) answered without a terminal, an unknown option refused with the usage on standard error, "--"
# ending the options, and a terminal that cannot be drawn on (TERM=dumb, a
# type the terminal database does not know) refused with one line before
# anything is sent to it.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_command_line.sh BUILD_DIR}"
programs=("$E2E_BUILD/menu/shelfwise" "$E2E_BUILD/menu/LUMAPG20.EXE" "$E2E_BUILD/menu/QUILLW20.EXE")
for p in "${programs[@]}"; do [ -x "$p" ] || e2e_fail "no $p"; done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$E2E_BUILD/CMakeCache.txt")
[ -n "$version" ] || e2e_fail "no project version in the build's cache"

# run PROGRAM ARGS...: with no terminal at all (a session of its own, no
# standard input); sets $code, and the files $out and $err.
out="$E2E_TMP/out"
err="$E2E_TMP/err"
run() {
  code=0
  setsid -w "$@" </dev/null >"$out" 2>"$err" || code=$?
}

for p in "${programs[@]}"; do
  name=$(basename "$p")
  run "$p" --help
  [ "$code" = 0 ] || e2e_fail "$name --help: exit code $code"
  [ ! -s "$err" ] || e2e_fail "$name --help wrote to standard error: $(cat "$err")"
  grep -q '^Usage: ' "$out" || e2e_fail "$name --help: no usage line"
  for var in DOS_DRIVES DOS_PRINTER COMSPEC DOS_HIDE_DOTFILES DOS_SCREEN; do
    grep -qw "$var" "$out" || e2e_fail "$name --help does not name $var"
  done
  help=$(cat "$out")
  [ "$name" = QUILLW20.EXE ] || grep -qw NO_COLOR "$out" || e2e_fail "$name --help does not name NO_COLOR"
  if [ "$name" = shelfwise ]; then
    for keys in "F9 .*Alt+F2" "F10 .*Alt+F3" "Ctrl+J .*Ctrl+Enter"; do
      grep -q "^  $keys" "$out" || e2e_fail "shelfwise --help does not name $keys"
    done
  fi
  run "$p" -h
  [ "$code" = 0 ] && [ "$(cat "$out")" = "$help" ] || e2e_fail "$name -h is not --help (exit code $code)"

  for option in --version -V; do
    run "$p" "$option"
    [ "$code" = 0 ] || e2e_fail "$name $option: exit code $code"
    grep -qxE "[^ ]+ $version" "$out" || e2e_fail "$name $option: '$(cat "$out")', not version $version"
  done

  # The first option decides, wherever it stands.
  for args in "--no-such-option" "C:\\X.TXT --no-such-option --help"; do
    # shellcheck disable=SC2086
    run "$p" $args
    [ "$code" = 2 ] || e2e_fail "$name $args: exit code $code, not 2"
    [ ! -s "$out" ] || e2e_fail "$name $args wrote to standard output"
    head -1 "$err" | grep -qF -- "--no-such-option" || e2e_fail "$name $args: the option is not named"
    [ "$(sed 1d "$err")" = "$help" ] || e2e_fail "$name $args: the usage is not on standard error"
  done
done

# A file really named --help is a name after "--" and as ./--help.
printf 'Named like an option\r\n' > "$E2E_TMP/--help"
e2e_baseline
for args in "-- --help" "./--help"; do
  # shellcheck disable=SC2086
  e2e_start "$E2E_TMP" "DOS_DRIVES=C=$E2E_TMP" -- "$E2E_BUILD/menu/LUMAPG20.EXE" $args
  e2e_wait_text "Named like an option"
  e2e_keys Escape
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "lumapage $args: exit code $code"
  e2e_check_sane
done

# Terminals that cannot be used: one line on standard error, exit code 1,
# nothing drawn, the terminal as it was. The sanitizers run without their
# list of the terminal library's own leaks, so that a leak on this way out
# shows too.
for term in dumb no-such-terminal-type; do
  for p in "$E2E_BUILD/menu/shelfwise" "$E2E_BUILD/menu/LUMAPG20.EXE"; do
    name=$(basename "$p")
    e2e_start "$E2E_TMP" "TERM=$term" "LSAN_OPTIONS=" -- sh -c 'exec "$1" 2>"$2"' sh "$p" "$err"
    code=$(e2e_wait_exit)
    [ "$code" = 1 ] || e2e_fail "$name with TERM=$term: exit code $code, not 1"
    [ "$(wc -l <"$err")" = 1 ] || e2e_fail "$name with TERM=$term: not one line: $(cat "$err")"
    [ "$(e2e_capture | sed '/^EXIT=/,$d' | tr -d ' \n')" = "" ] || e2e_fail "$name with TERM=$term drew on the terminal"
    e2e_check_sane
  done
done
# DOS_DRIVES entries that cannot be used: each named on standard error in
# one line, and the program goes on with the others (here D, and C mapped to
# the start directory, which no usable entry holds).
mkdir -p "$E2E_TMP/drived" "$E2E_TMP/start"
printf 'On drive D\r\n' > "$E2E_TMP/drived/ON_D.TXT"
ln -s "$E2E_BUILD/menu/shelfwise" "$E2E_TMP/start/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$E2E_TMP/start/Menu.sys"
bad=("C=" "CC=/x" "E=$E2E_TMP/no-such-dir" "F=$E2E_TMP/drived/ON_D.TXT")
drives="$(IFS=';'; echo "${bad[*]}");D=$E2E_TMP/drived"
for p in shelfwise LUMAPG20.EXE; do
  if [ "$p" = shelfwise ]; then
    e2e_start "$E2E_TMP/start" "DOS_DRIVES=$drives" -- sh -c 'exec ./shelfwise 2>"$1"' sh "$err"
    e2e_wait_text "Enter Execute"
    e2e_keys F4
    e2e_wait_text "Select The Drive"
    e2e_keys d
    e2e_wait_text "ON_D    .TXT"
  else
    e2e_start "$E2E_TMP" "DOS_DRIVES=$drives" -- sh -c 'exec "$1" "D:\ON_D.TXT" 2>"$2"' sh \
      "$E2E_BUILD/menu/LUMAPG20.EXE" "$err"
    e2e_wait_text "On drive D"
  fi
  e2e_keys Escape
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "$p with unusable drives: exit code $code"
  e2e_check_sane
  [ "$(wc -l <"$err")" = "${#bad[@]}" ] || e2e_fail "$p: not one line per unusable entry: $(cat "$err")"
  for entry in "${bad[@]}"; do
    grep -qF "DOS_DRIVES entry \"$entry\" is not used: " "$err" || e2e_fail "$p: $entry is not named: $(cat "$err")"
  done
done
echo "PASS"
