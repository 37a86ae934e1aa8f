#!/usr/bin/env bash
# Files whose host names are no plain ASCII (café.txt, Übersicht 2026.md,
# Москва.txt, 日本語/ノート.txt, a file in répertoire) in a real terminal:
# F6 opens each in the real viewer, F7 gives the editor's stand-in the DOS
# path as UTF-8 text and the user's editor the host file, the DOS command
# reads each by the name F2 inserts (shown a cell a letter), and Ctrl+Enter
# runs a program of such a name in such a directory.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_foreign_names.sh BUILD_DIR}"
for p in shelfwise LUMAPG20.EXE QUILLW20.EXE; do
  [ -x "$E2E_BUILD/menu/$p" ] || e2e_fail "no $E2E_BUILD/menu/$p"
done

drive="$E2E_TMP/drive"
menu="$drive/MENU"
mkdir -p "$menu" "$drive/日本語" "$drive/répertoire"
for p in shelfwise LUMAPG20.EXE QUILLW20.EXE; do ln -s "$E2E_BUILD/menu/$p" "$menu/$p"; done
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"
printf 'text of the cafe\n' > "$drive/café.txt"
printf 'text of the overview\n' > "$drive/Übersicht 2026.md"
printf 'text of moscow\n' > "$drive/Москва.txt"
printf 'text of the note\n' > "$drive/日本語/ノート.txt"
printf 'text of the notes\n' > "$drive/répertoire/notes.txt"
# The program of Ctrl+Enter records its name and where it ran.
printf '#!/bin/sh\n{ printf "[%%s]\\n" "$0"; pwd; } > "%s"\n' "$E2E_TMP/ran" > "$drive/日本語/Москва.sh"
chmod 755 "$drive/日本語/Москва.sh"
# The user's editor records the bytes of its arguments.
printf '#!/bin/sh\nfor a in "$@"; do printf "[%%s]\\n" "$a"; done > "%s"\n' "$E2E_TMP/edited" \
  > "$E2E_TMP/editor"
chmod 755 "$E2E_TMP/editor"

e2e_start "$menu" "DOS_DRIVES=C=$drive" "COMSPEC=/bin/sh" "VISUAL=$E2E_TMP/editor" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "C:\\*.*"

# to_dir HEADING: the tree's highlight down from the root until the file
# pane, which follows it after a pause, lists HEADING.
to_dir() {
  e2e_keys Home
  e2e_wait_text "C:\\*.*"
  local i
  for i in 1 2 3 4 5 6; do
    if e2e_capture | grep -qF -- "$1"; then return 0; fi
    e2e_keys Down
    sleep 0.5
  done
  e2e_wait_text "$1"
}

# in_files N: to the file pane, the highlight on its entry N (from 0).
in_files() {
  e2e_keys Right
  e2e_wait_text "Space  tag/untag hilighted file"
  e2e_keys Home
  local i
  for ((i = 0; i < $1; i++)); do e2e_keys Down; done
  sleep 0.2
}

back_to_tree() {
  e2e_keys Left
  e2e_wait_gone "Space  tag/untag hilighted file"
}

# The files as the file pane orders them: heading, entry, DOS path as the
# screen shows it, host path, a line of the file, the host name as the
# DOS command's prompt shows it (a cell a letter, ? where CP437 has none).
cases=(
  "C:\\*.*|0|C:\\CAFÉ.TXT|$drive/café.txt|text of the cafe|'café.txt'"
  "C:\\*.*|1|C:\\______~1.TXT|$drive/Москва.txt|text of moscow|'??????.txt'"
  "C:\\*.*|2|C:\\ÜBERSI~1.MD|$drive/Übersicht 2026.md|text of the overview|'Übersicht 2026.md'"
  "C:\\RÉPERT~1\\*.*|0|C:\\RÉPERT~1\\NOTES.TXT|$drive/répertoire/notes.txt|text of the notes|notes.txt"
  "C:\\___~1\\*.*|1|C:\\___~1\\___~1.TXT|$drive/日本語/ノート.txt|text of the note|'???.txt'"
)

for c in "${cases[@]}"; do
  IFS='|' read -r heading entry dos host line shown <<< "$c"
  to_dir "$heading"
  in_files "$entry"

  # The real viewer opens the file.
  e2e_keys F6
  e2e_wait_text "L U M A P A G E"
  e2e_wait_text "$line"
  e2e_row 1 | grep -qF "${dos##*\\}" || e2e_fail "viewer status line for $dos: $(e2e_row 1)"
  e2e_keys Escape
  e2e_wait_text "S H E L F W I S E"

  # The editor's stand-in finds the host file.
  rm -f "$E2E_TMP/edited"
  e2e_keys F7
  end=$((SECONDS + E2E_STEP_TIMEOUT))
  while [ ! -s "$E2E_TMP/edited" ] && [ $SECONDS -le $end ]; do sleep 0.1; done
  # Keys typed while the file manager takes the screen back are dropped.
  sleep 0.5
  e2e_wait_text "S H E L F W I S E"
  [ "$(cat "$E2E_TMP/edited" 2>/dev/null)" = "[$host]" ] \
    || e2e_fail "the editor was given $(cat "$E2E_TMP/edited" 2>&1) for $dos"

  # The DOS command reads it by the name F2 inserts.
  e2e_text "o"
  e2e_wait_text "DOS Command"
  e2e_text "cat"
  e2e_keys F2
  e2e_wait_text ">cat $shown "
  e2e_keys Enter
  e2e_wait_text "Press R to rescan drive or Enter to continue"
  [ "$(e2e_row 1)" = "$line" ] || e2e_fail "cat of $dos showed: $(e2e_capture)"
  e2e_keys Enter
  e2e_wait_gone "Press R to rescan"
  e2e_wait_text "S H E L F W I S E"
  back_to_tree
done

# Ctrl+Enter on Москва.sh in 日本語: run there by its host name.
to_dir "C:\\___~1\\*.*"
in_files 0
e2e_keys C-Enter
e2e_wait_text "DOS Command"
e2e_keys Enter
e2e_wait_text "Press R to rescan drive or Enter to continue"
[ "$(cat "$E2E_TMP/ran" 2>&1)" = "$(printf '[./Москва.sh]\n%s' "$drive/日本語")" ] \
  || e2e_fail "Ctrl+Enter ran: $(cat "$E2E_TMP/ran" 2>&1)"
e2e_keys Enter
e2e_wait_gone "Press R to rescan"
e2e_wait_text "S H E L F W I S E"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
echo "PASS"
