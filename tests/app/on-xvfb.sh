#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. Xvfb takes a display
# number drawn at random and writes it to us once it accepts connections
# (-displayfd), so there is no wait that a loaded machine could outlast and
# no cookie file to lock; a number another server holds makes it end, and
# another number is drawn.
#
# Why at random: a server that ends just as another takes its number removes
# the socket file the new one has made. Left to choose, every Xvfb takes the
# lowest free number, the one a server beside it (the suite runs two tests at
# once) has just given up. Should it happen all the same, the display is
# tried once before the command runs, and a display that cannot be reached is
# started again; a command that loses its display later says so with status
# 75 and is run again.
#
#   on-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d)
xvfb=""
stop_xvfb() { [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; xvfb=""; }
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb() {
  for _ in $(seq 20); do
    : >"$work/display"
    Xvfb ":$((100 + RANDOM % 900))" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
      3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 300); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      display=":$(head -1 "$work/display")"
      return 0
    fi
    kill -0 "$xvfb" 2>/dev/null && { echo "on-xvfb: Xvfb gave no display in 30 s" >&2; exit 1; }
    xvfb=""
  done
  echo "on-xvfb: Xvfb ended: $(cat "$work/xvfb.log")" >&2
  exit 1
}
start_reachable_xvfb() {
  for attempt in 1 2 3; do
    start_xvfb
    DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    echo "on-xvfb: display $display cannot be reached (attempt $attempt)" >&2
    stop_xvfb
  done
  exit 1
}
# The race can also strike after that first try: a command that finds its
# display gone exits with 75 (EX_TEMPFAIL) and runs once more on a new one.
for run in 1 2; do
  start_reachable_xvfb
  status=0
  DISPLAY=$display "$@" || status=$?
  [ "$status" = 75 ] && [ "$run" = 1 ] || break
  echo "on-xvfb: the command lost display $display; once more on a new one" >&2
  stop_xvfb
done
exit "$status"
