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

# Starts the program (Qt's xcb platform) on ARGS and waits for its main
# window titled for PATCH-NAME: sets $pid, $window, and $top and $left, the
# client area's corner (554 pixels high, below the menu bar). A lost
# display (see on-xvfb.sh) ends the script with 75, to be run again.
start_editor() {  # TEST-NAME PATCH-NAME ARGS...
  local name=$1 title=$2; shift 2
  QT_QPA_PLATFORM=xcb "$program" "$@" >"$work/log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
  window=""
  wait_for 60 main_window_shown "^Varnotek 1\.01 - www\.varnotek\.org - $title\$" && window=$found
  if [ -z "$window" ] && grep -q "cannot open the display" "$work/log"; then echo "$name: display lost" >&2; exit 75; fi
  [ -n "$window" ] || fail "no main window titled for $title"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  top=$((Y + HEIGHT - 554))
  left=$X
}
