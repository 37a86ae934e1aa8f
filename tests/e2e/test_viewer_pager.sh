#!/usr/bin/env bash
# LUMAPAGE as a pager in a real terminal: standard input through a pipe,
# keys from the terminal; the text as it arrives, colour sequences and
# overstrikes left out; Esc while the writer still writes; man, git and
# PAGER starting it as their pager.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_viewer_pager.sh BUILD_DIR}"

e2e_baseline
viewer="$E2E_BUILD/lumapage"

# A long pipe: Ctrl+PgDn reaches the end that has come so far, and again
# once more has come, until the last line is in the window: 100000 lines
# and the empty one after the last LF, 21 rows from line 99981.
e2e_start "$E2E_TMP" "DOS_DRIVES=C=/" -- sh -c "seq 1 100000 | '$viewer'"
e2e_wait_text "(standard input)"
e2e_row 1 | grep -qE 'Row: 1 +Col: 1' || e2e_fail "status line"
[ "$(e2e_row 3)" = "│1$(printf '%77s' '')▲" ] || e2e_fail "first row: $(e2e_row 3)"
end=$((SECONDS + 20))
until e2e_row 1 | grep -qF "Row: 99981 "; do
  [ $SECONDS -le $end ] || e2e_fail "Ctrl+PgDn does not reach the end"
  e2e_keys C-PageDown
  sleep 0.3
done
e2e_row 22 | grep -qE '^│100000 ' || e2e_fail "the last line"
e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# A writer that never ends: Esc quits at once, the writer is not waited for.
e2e_start "$E2E_TMP" -- sh -c "yes 'more and more' | '$viewer' -"
e2e_wait_text "more and more"
e2e_keys Escape
code=$(e2e_wait_exit 5)
[ "$code" = 0 ] || e2e_fail "exit code $code with the writer still writing"

# Colours and overstrikes as grep, git and man send them: each character once.
printf '\033[1;31mred\033[0m plain \033[32mgreen\033[m\nb\bbo\bol\bld and _\bu_\bn_\bd_\be_\br\n' \
  > "$E2E_TMP/styled.txt"
e2e_start "$E2E_TMP" -- sh -c "cat styled.txt | '$viewer' /dev/stdin"
e2e_wait_text "(standard input)"
[ "$(e2e_row 3 | sed 's/^.//; s/.$//; s/ *$//')" = "red plain green" ] || e2e_fail "colour sequences: $(e2e_row 3)"
[ "$(e2e_row 4 | sed 's/^.//; s/.$//; s/ *$//')" = "bold and under" ] || e2e_fail "overstrikes: $(e2e_row 4)"
e2e_keys Escape
e2e_wait_exit >/dev/null

# Standard input that is a file is shown as that file: nothing left out.
e2e_start "$E2E_TMP" -- sh -c "'$viewer' - < styled.txt"
e2e_wait_text "(standard input)"
e2e_row 3 | grep -qF '←[1;31mred' || e2e_fail "a file as standard input: $(e2e_row 3)"
e2e_keys Escape
e2e_wait_exit >/dev/null

# man with the viewer as its pager: no backspace glyph (◘) and no ^H.
if command -v man >/dev/null && man -w ls >/dev/null 2>&1; then
  e2e_start "$E2E_TMP" "PATH=$E2E_BUILD:$PATH" -- man -P lumapage ls
  e2e_wait_text "ls - list directory contents"
  e2e_capture | grep -qF '◘' && e2e_fail "man: a backspace is shown"
  e2e_capture | grep -qF '^H' && e2e_fail "man: ^H is shown"
  e2e_row 5 | grep -qE '^│NAME +' || e2e_fail "man: NAME heading: $(e2e_row 5)"
  e2e_keys Escape
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "man: exit code $code"
else
  echo "man or the ls page is missing: man skipped"
fi

# git log through core.pager, and PAGER.
if command -v git >/dev/null; then
  repo="$E2E_TMP/repo"
  git init -q "$repo"
  git -C "$repo" -c user.name=Tester -c user.email=t@example.org commit -q --allow-empty -m "first change"
  e2e_start "$repo" "PATH=$E2E_BUILD:$PATH" -- git -c color.ui=always -c core.pager=lumapage log
  e2e_wait_text "first change"
  e2e_capture | grep -qF '←' && e2e_fail "git: an escape is shown"
  e2e_row 3 | grep -qE '^│commit [0-9a-f]{40}' || e2e_fail "git: $(e2e_row 3)"
  e2e_keys Escape
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || e2e_fail "git: exit code $code"
else
  echo "git is missing: git skipped"
fi
e2e_start "$E2E_TMP" "PAGER=$viewer" -- sh -c 'printf "paged text\n" | $PAGER'
e2e_wait_text "paged text"
e2e_keys Escape
e2e_wait_exit >/dev/null
e2e_check_sane
echo "PASS"
