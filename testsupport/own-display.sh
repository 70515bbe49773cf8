#!/usr/bin/env bash
# Runs a test program on an X display of its own whose keyboard has the given layout, so that it
# presses the real keys of that layout and shares neither pointer nor keyboard with other programs.
#
#   own-display.sh LAYOUT PROGRAM [ARGUMENTS...]
#
# LAYOUT is an XKB layout name ("ch" is the Swiss German keyboard), or - for the server's own
# keyboard when only the screen has to be the program's alone. The display is stopped
# whatever happens; the exit status is the program's, or 1 when the display could not be set up.
set -uo pipefail

if (($# < 2)); then
  echo "usage: $0 LAYOUT PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
layout=$1
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/kob-display-XXXXXX") || exit 1
xvfb_pid=""
program_pid=""
stop_display() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_display EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server picks a free number and tells it on a pipe. Without -noreset it would go back to its
# default keyboard as soon as setxkbmap, its only client so far, disconnects.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1600x1200x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
number=$(head -n1 "$work/display")
if [[ -z "$number" ]]; then
  cat "$work/xvfb.log" >&2
  echo "$0: Xvfb did not start" >&2
  exit 1
fi
if [[ "$layout" != - ]] && ! setxkbmap -display ":$number" -layout "$layout"; then
  echo "$0: the keyboard layout $layout could not be set" >&2
  exit 1
fi

# In the background, so that a signal to this script stops the program and the display at once.
DISPLAY=":$number" "$@" &
program_pid=$!
wait "$program_pid"
status=$?
program_pid=""
exit "$status"
