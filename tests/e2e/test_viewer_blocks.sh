#!/usr/bin/env bash
# LUMAPAGE's blocks in a real terminal: a block printed to a printer that
# takes nothing shows "** Working **" until Esc, which ends the printout and
# the printer's command; a block written to a FIFO is refused at once; Esc
# then leaves with exit code 0 and the terminal intact.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_viewer_blocks.sh BUILD_DIR}"
viewer="$E2E_BUILD/lumapage"
[ -x "$viewer" ] || e2e_fail "no $viewer"

e2e_baseline

# Far more than a pipe holds.
seq 1 20000 | sed 's/^/Line /; s/$/\r/' > "$E2E_TMP/BIG.TXT"
mkfifo "$E2E_TMP/PIPE"
pid_file="$E2E_TMP/printer.pid"

e2e_start "$E2E_TMP" "DOS_DRIVES=C=$E2E_TMP" \
  "DOS_PRINTER=|echo \$\$ > '$pid_file'; exec sleep 1000" -- "$viewer" 'C:\BIG.TXT'
e2e_wait_text "Row: 1 "

# The whole file as the block, then printed.
e2e_keys C-k b C-PageDown
e2e_wait_text "Row: 19981 "
e2e_keys C-k k C-k p
e2e_wait_text "** Working **"
for _ in $(seq 1 100); do
  [ -s "$pid_file" ] && break
  sleep 0.05
done
[ -s "$pid_file" ] || e2e_fail "the printer's command did not start"
e2e_keys Escape
e2e_wait_gone "** Working **"
printer_pid=$(cat "$pid_file")
for _ in $(seq 1 100); do
  kill -0 "$printer_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$printer_pid" 2>/dev/null; then e2e_fail "the printer's command still runs"; fi

e2e_keys C-k w
e2e_wait_text "File to write to:"
e2e_text "PIPE"
e2e_keys Enter
e2e_wait_text "File exists. Overwrite it?"
# Refused at once: a FIFO without a reader is never opened for writing.
t0=$(date +%s%N)
e2e_text "y"
e2e_wait_text "Unable to open file" 2
elapsed_ms=$((($(date +%s%N) - t0) / 1000000))
[ "$elapsed_ms" -lt 1500 ] || e2e_fail "the FIFO was refused after $elapsed_ms ms, not at once"
e2e_keys x
e2e_wait_gone "Unable to open file"

e2e_keys Escape
code=$(e2e_wait_exit)
[ "$code" = 0 ] || e2e_fail "exit code $code"
e2e_check_sane
echo "PASS"
