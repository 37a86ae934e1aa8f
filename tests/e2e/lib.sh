#!/usr/bin/env bash
# Helpers for runs of the real programs in a terminal: a detached tmux
# session of exactly 80 x 25 on a server of its own, keys sent to it, the
# pane read back as text or with its colours, and the terminal checked after
# the program ended. Source it, then call e2e_init with the build directory.
#
# The program runs as: sh -c 'PROGRAM; echo "EXIT=$?"; stty -a; ...', so
# that its exit code and the terminal modes it left behind can be read from
# the pane afterwards.

E2E_SESSION=e2e
E2E_STEP_TIMEOUT=${E2E_STEP_TIMEOUT:-10}

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_SOCKET:-}" ] && e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    echo "--- pane:" >&2
    e2e_capture >&2 || true
  fi
  exit 1
}

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  if [ -n "${E2E_SOCKET:-}" ]; then tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true; fi
  if [ -n "${E2E_TMP:-}" ]; then rm -rf "$E2E_TMP"; fi
}

# e2e_init BUILD_DIR: checks the build, makes a scratch directory ($E2E_TMP)
# and a tmux socket of this run; both go at exit.
e2e_init() {
  E2E_BUILD=$(cd "${1:?build directory}" && pwd) || e2e_fail "no build directory $1"
  command -v tmux >/dev/null || e2e_fail "tmux is not installed"
  E2E_SOCKET="e2e-$$-$RANDOM"
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  trap 'exit 2' INT TERM HUP
}

# e2e_start CWD [VAR=VALUE ...] -- PROGRAM [ARGS ...]: starts the program
# in a new session at 80 x 25, or at $E2E_SIZE (COLSxROWS) where set (the
# previous session, if any, is ended).
e2e_start() {
  local cwd=$1
  shift
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    envs+=("$1")
    shift
  done
  [ "${1:-}" = "--" ] && shift
  [ $# -gt 0 ] || e2e_fail "e2e_start: no program"
  local want=${E2E_SIZE:-80x25}
  e2e_tmux kill-session -t "$E2E_SESSION" 2>/dev/null || true
  local script='"$@"; echo "EXIT=$?"; stty -a; echo "STTY-END"; sleep 60'
  local cmd
  cmd=$(printf '%q ' env TERM=tmux-256color "${envs[@]}" sh -c "$script" sh "$@")
  e2e_tmux -u start-server \; set -s exit-empty off \; set -s extended-keys on \; set -s escape-time 0 \
    \; set -g status off \; set -g default-terminal tmux-256color \
    \; new-session -d -s "$E2E_SESSION" -x "${want%x*}" -y "${want#*x}" -c "$cwd" "$cmd" \
    || e2e_fail "cannot start tmux"
  local size
  size=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_width}x#{pane_height}')
  [ "$size" = "$want" ] || e2e_fail "pane is $size, not $want"
}

# e2e_baseline: the terminal modes of a fresh pane, for e2e_check_sane.
e2e_baseline() {
  e2e_start "$E2E_TMP" -- true
  e2e_wait_text "STTY-END"
  E2E_BASELINE=$(e2e_capture | sed -n '/^EXIT=/,/^STTY-END/p' | sed 1d)
}

e2e_capture() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }
# The pane with its colours and attributes as escape sequences.
e2e_capture_colour() { e2e_tmux capture-pane -p -e -t "$E2E_SESSION"; }
# One row (1-25) of the pane.
e2e_row() { e2e_capture | sed -n "${1}p"; }

# e2e_wait_text TEXT [SECONDS]: until the pane shows TEXT (fixed string).
e2e_wait_text() {
  local text=$1 limit=${2:-$E2E_STEP_TIMEOUT}
  local end=$((SECONDS + limit))
  while [ $SECONDS -le $end ]; do
    e2e_capture | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  e2e_fail "\"$text\" did not appear within ${limit}s"
}

# e2e_wait_gone TEXT [SECONDS]: until the pane no longer shows TEXT.
e2e_wait_gone() {
  local text=$1 limit=${2:-$E2E_STEP_TIMEOUT}
  local end=$((SECONDS + limit))
  while [ $SECONDS -le $end ]; do
    e2e_capture | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  e2e_fail "\"$text\" still there after ${limit}s"
}

# e2e_keys KEY ...: tmux key names (Up, F1, M-x, C-Enter, Escape, ...).
e2e_keys() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }
# e2e_text TEXT: the characters as they are.
e2e_text() { e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"; }
# e2e_hex XX ...: raw bytes, as a terminal would send them.
e2e_hex() { e2e_tmux send-keys -t "$E2E_SESSION" -H "$@"; }

# The pid of the program run in the pane (the child of the pane's shell).
e2e_program_pid() {
  local shell_pid
  shell_pid=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$shell_pid" | head -1
}

# e2e_wait_exit [SECONDS]: waits for the program's end; prints its exit code.
e2e_wait_exit() {
  e2e_wait_text "STTY-END" "${1:-$E2E_STEP_TIMEOUT}"
  e2e_capture | sed -n 's/^EXIT=\([0-9]*\).*/\1/p' | tail -1
}

# e2e_check_sane: after the program ended, the terminal is as it was found:
# the modes of e2e_baseline (which the script takes first), the normal
# screen, the cursor shown, no mouse reports, the normal cursor keys.
e2e_check_sane() {
  local after
  after=$(e2e_capture | sed -n '/^EXIT=/,/^STTY-END/p' | sed 1d)
  [ -n "$after" ] || e2e_fail "no stty output after the program"
  [ -n "${E2E_BASELINE:-}" ] || e2e_fail "e2e_check_sane without e2e_baseline taken first"
  [ "$after" = "$E2E_BASELINE" ] || {
    diff <(echo "$E2E_BASELINE") <(echo "$after") >&2
    e2e_fail "terminal modes differ from a fresh terminal"
  }
  echo "$after" | grep -qE '(^| )icanon( |$)' || e2e_fail "line editing (icanon) is off"
  echo "$after" | grep -qE '(^| )echo( |$)' || e2e_fail "echo is off"
  local flags
  flags=$(e2e_tmux display -p -t "$E2E_SESSION" \
    '#{alternate_on} #{cursor_flag} #{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag} #{keypad_cursor_flag}#{keypad_flag}')
  [ "$flags" = "0 1 0000 00" ] || e2e_fail "terminal state after exit: '$flags' (want '0 1 0000 00': normal screen, cursor, no mouse, no keypad mode)"
}
