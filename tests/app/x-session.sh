# What the scripts that drive the program on a virtual display share:
# finding windows by name, bounded waits, and the main window once the
# start-up box (no sound device here) is answered. Sourced; needs $pid.

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
window_named() { found=$(find_window "$1"); [ -n "$found" ]; }
# Waits are bounded in seconds, not in tries: on a loaded machine each try
# (an xdotool search) can take a good part of a second.
wait_for() {  # SECONDS COMMAND...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$deadline" ] || return 1; sleep 0.1; done
}
main_window_shown() {  # TITLE-PATTERN
  found=""
  kill -0 "$pid" 2>/dev/null || return 0  # ended: nothing more to wait for
  box=$(find_window '^Error$')
  if [ -n "$box" ]; then xdotool windowfocus --sync "$box" key Return; sleep 0.3; fi
  window_named "$1"
}
