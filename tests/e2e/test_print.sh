#!/usr/bin/env bash
# SHELFWISE's Print option in a real terminal: the chooser in the prompt
# frame, the file list and the tree printed to a printer file (DOS_PRINTER),
# which gets the lines as the panes show them, in the PC's bytes, each ended
# with CR LF; a printer command that takes nothing stopped with Esc, Esc.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_print.sh BUILD_DIR}"
[ -x "$E2E_BUILD/menu/shelfwise" ] || e2e_fail "no $E2E_BUILD/menu/shelfwise"

e2e_baseline

drive="$E2E_TMP/drive"
menu="$drive/MENU"
printer="$E2E_TMP/lpt1.txt"
mkdir -p "$menu" "$drive/DOCS"
ln -s "$E2E_BUILD/menu/shelfwise" "$menu/shelfwise"
cp "$E2E_BUILD/menu/Menu.sys" "$menu/Menu.sys"
printf 'hello\n' > "$drive/A.TXT"
printf '%01234d' 0 > "$drive/BIG.DAT"
TZ=UTC touch -d '2020-06-15 14:30' "$drive/A.TXT" "$drive/BIG.DAT"

# Waits until the printer file holds $1 bytes.
wait_printed() {
  local end=$((SECONDS + E2E_STEP_TIMEOUT))
  while [ $SECONDS -le $end ]; do
    [ "$(stat -c %s "$printer" 2>/dev/null || echo 0)" -ge "$1" ] && return 0
    sleep 0.1
  done
  e2e_fail "printer file has $(stat -c %s "$printer" 2>/dev/null || echo no) bytes, not $1"
}
# The printer file holds exactly the bytes of $1 (compared as hex: the
# shell would drop the last line end and cannot hold every byte).
printed_is() {
  [ "$(od -An -tx1 "$printer")" = "$(printf '%s' "$1" | od -An -tx1)" ] \
    || e2e_fail "printed: $(od -c "$printer")"
}

e2e_start "$menu" "TZ=UTC" "DOS_DRIVES=C=$drive" "DOS_PRINTER=$printer" -- ./shelfwise
e2e_wait_text "S H E L F W I S E"
e2e_wait_text "└─MENU"
e2e_wait_text "BIG     .DAT"

e2e_keys p
e2e_wait_text "Print Utility"
e2e_row 23 | grep -qF "<D>irectory listing     <T>ree listing" || e2e_fail "chooser: $(e2e_row 23)"
e2e_keys d
list=$'A       .TXT         6   06/15/20    2:30p\r\nBIG     .DAT      1234   06/15/20    2:30p\r\n'
wait_printed ${#list}
e2e_wait_gone "Print Utility"
printed_is "$list"

# The tree: its drawing characters as the PC's bytes (C3 C4 is ├─).
e2e_keys p
e2e_wait_text "Print Utility"
e2e_keys t
tree=$'C:\\                       \r\n\xC3\xC4DOCS\r\n\xC0\xC4MENU\r\n'
wait_printed $((${#list} + ${#tree}))
e2e_wait_gone "Print Utility"
printed_is "$list$tree"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane

# A printer that takes nothing (a command that never reads) does not hold
# the program: Esc, Esc during the stall stops the printout and ends the
# command.
seq 1 200000 > "$drive/HUGE.TXT"
# The printer's command tells its pid, so that only it is looked for.
pid_file="$E2E_TMP/printer.pid"
e2e_start "$menu" "DOS_DRIVES=C=$drive" "DOS_PRINTER=|echo \$\$ > '$pid_file'; exec sleep 4321" \
  -- ./shelfwise
e2e_wait_text "HUGE    .TXT"
e2e_keys Right
e2e_wait_text "Space  tag/untag hilighted file"
e2e_keys Down
sleep 0.1
e2e_keys Down
sleep 0.1
e2e_keys p
e2e_wait_text "<F>ile  HUGE.TXT"
e2e_keys f
e2e_wait_text "  <F>ile  HUGE.TXT  "
for _ in $(seq 1 100); do
  [ -s "$pid_file" ] && break
  sleep 0.05
done
[ -s "$pid_file" ] || e2e_fail "no printer command"
printer_pid=$(cat "$pid_file")
kill -0 "$printer_pid" 2>/dev/null || e2e_fail "the printer command ended by itself"
e2e_keys Escape
e2e_wait_text "Press Esc to abort or Enter to continue"
e2e_keys Escape
e2e_wait_gone "Print Utility"
for _ in $(seq 1 100); do
  kill -0 "$printer_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$printer_pid" 2>/dev/null; then e2e_fail "the printer command still runs"; fi
e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
