#!/usr/bin/env bash
# termcheck in a real terminal (tmux): decoded keys and mouse reports, the
# VGA colours on the wire, the notice of a small terminal, and the terminal
# given back as it was after a normal exit, a SIGTERM and a crash signal.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: test_terminal.sh BUILD_DIR}"
TERMCHECK="$E2E_BUILD/termcheck"
[ -x "$TERMCHECK" ] || e2e_fail "no $TERMCHECK"

e2e_baseline

start_termcheck() {
  e2e_start "$E2E_TMP" -- "$TERMCHECK"
  e2e_wait_text "TERMCHECK"
  e2e_wait_text "colours "
}

# expect KEYS... -- TEXT: sends the keys and waits for the event line.
expect_event() {
  local keys=()
  while [ "$1" != "--" ]; do
    keys+=("$1")
    shift
  done
  e2e_keys "${keys[@]}"
  e2e_wait_text "$2"
}

start_termcheck
e2e_row 14 | grep -q "colours vga-256" || e2e_fail "tmux-256color should give the VGA colours"
e2e_row 14 | grep -q "mouse yes" || e2e_fail "tmux takes the SGR mouse"

# Keys as tmux sends them.
expect_event Up -- "#1 key 4800h"
expect_event F1 -- "#2 key 3B00h"
expect_event M-x -- "#3 key 2D00h"
expect_event C-Enter -- "#4 key 1C0Ah"    # with extended-keys tmux sends CSI 13;5u
expect_event C-Left -- "#5 key 7300h"
expect_event PageDown -- "#6 key 5100h"
expect_event BTab -- "#7 key 0F00h"
expect_event C-c -- "#8 key 2E03h"        # a key, not SIGINT
e2e_text "é"
e2e_wait_text "#9 key 0082h"

# Raw bytes: an SGR mouse press and release, a kitty-style Ctrl+Enter.
e2e_hex 1b 5b 3c 30 3b 31 30 3b 35 4d
e2e_wait_text "#10 mouse col 10 row 5 buttons 1 wheel 0"
e2e_hex 1b 5b 3c 30 3b 31 30 3b 35 6d
e2e_wait_text "#11 mouse col 10 row 5 buttons 0 wheel 0"
e2e_hex 1b 5b 31 33 3b 35 75
e2e_wait_text "#12 key 1C0Ah"

# A lone Esc is the Esc key once the short wait passed.
e2e_keys Escape
e2e_wait_text "#13 key 011Bh"
expect_event Down -- "#14 key 5000h"

# The keypad's Enter is Enter, not the line feed of Ctrl+Enter: the program
# runs in keypad application mode (smkx), which tmux then honours.
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{keypad_flag}')" = 1 ] || e2e_fail "keypad application mode is off"
expect_event KPEnter -- "#15 key 1C0Dh"
expect_event KP5 -- "#16 key 0635h"

# Colours on the wire: the title is white (231) on blue (19).
colours=$(e2e_capture_colour | head -1)
echo "$colours" | grep -q "38;5;231" || e2e_fail "title foreground is not VGA white (231): $(echo "$colours" | cat -v)"
echo "$colours" | grep -q "48;5;19" || e2e_fail "title background is not VGA blue (19): $(echo "$colours" | cat -v)"

# A terminal too small shows the notice, and the screen comes back.
e2e_tmux resize-window -t "$E2E_SESSION" -x 60 -y 20
e2e_wait_text "The screen needs a terminal of 80 x 25."
e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_text "TERMCHECK"
e2e_wait_text "resize"

# Stopped (SIGTSTP): the normal screen while stopped, the program's screen
# again once continued.
pid=$(e2e_program_pid)
[ -n "$pid" ] || e2e_fail "no termcheck process"
kill -TSTP "$pid"
for _ in $(seq 50); do
  [ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on}')" = 0 ] && break
  sleep 0.1
done
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on}')" = 0 ] || e2e_fail "still on the alternate screen while stopped"
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{keypad_flag}')" = 0 ] || e2e_fail "keypad application mode left on while stopped"
kill -CONT "$pid"
e2e_wait_text "TERMCHECK"
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on}')" = 1 ] || e2e_fail "not back on the alternate screen"
[ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{keypad_flag}')" = 1 ] || e2e_fail "keypad application mode not back on"
expect_event Up -- "key 4800h"

# Esc twice quits with 0, the terminal as it was.
e2e_keys Escape
sleep 0.2
e2e_keys Escape
code=$(e2e_wait_exit) || exit 1
[ "$code" = "0" ] || e2e_fail "exit code $code after Esc Esc"
e2e_check_sane

# Killed: SIGTERM and a crash signal give the terminal back too.
for sig in TERM SEGV; do
  start_termcheck
  pid=$(e2e_program_pid)
  [ -n "$pid" ] || e2e_fail "no termcheck process"
  kill -s "$sig" "$pid"
  code=$(e2e_wait_exit) || exit 1
  [ "$code" -gt 128 ] || e2e_fail "SIG$sig: exit code $code"
  e2e_check_sane
done

echo "PASS: test_terminal"
