#!/usr/bin/env bash
# End to end on a virtual X display (Xvfb, Qt's xcb platform): starts the
# program on an example patch given on the command line, opens the drum
# window, sets a step with a click, saves with File > Save Patch As through
# the real file dialog typed into, and compares the saved file with the
# example changed by that one step. Ends with File > Exit, the drum window
# still open.
#
#   end-to-end-test.sh PROGRAM EXAMPLE.pch
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then exec "$(dirname "$0")/on-xvfb.sh" "$0" --inside "$@"; fi
program=$2
example=$3
work=$(mktemp -d)
fail() { echo "end-to-end test: $*" >&2; [ -s "$work/log" ] && sed "s/^/  program: /" "$work/log" >&2; exit 1; }
cp "$example" "$work/drums.pch"

# More than one patch is refused with the usage line and status 2.
status=0
QT_QPA_PLATFORM=xcb "$program" "$work/drums.pch" "$work/drums.pch" 2>"$work/usage" || status=$?
if grep -q "cannot open the display" "$work/usage"; then echo "end-to-end test: display lost" >&2; exit 75; fi
[ "$status" -eq 2 ] && grep -qx 'Usage: varnotek .*\[PATCH.pch\]' "$work/usage" || fail "two patches: status $status, $(cat "$work/usage")"

# Without a sound device a box named "Error" says so before the main window.
. "$(dirname "$0")/x-session.sh"
start_editor "end-to-end test" "drums\.pch" "$work/drums.pch"
xdotool windowfocus --sync "$window"
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.2; }

click $((left + 104)) $((top + 40))   # the DRM at (4, 0)
click $((left + 56)) $((top + 420))   # Edit / Show
wait_for 30 window_named '^Varnotek 1\.01 - EditWindow$' || fail "no drum window"
drums=$found
eval "$(xdotool getwindowgeometry --shell "$drums")"
click $((X + 24 + 8)) $((Y + 48 + 8))  # track 0, step 1: x 24, on the lower line

# The keys reach the main window: its menu, then the dialog's name field.
xdotool windowfocus --sync "$window" key --delay 50 alt+f a
wait_for 30 window_named '^Save As$' || fail "no Save As dialog"
sleep 0.3
xdotool type --delay 20 "$work/saved"
xdotool key Return
wait_for 30 test -f "$work/saved.pch" || fail "nothing saved as saved.pch (the extension is added)"

# The example with track 0, step 1 set, and the name it was saved under.
sed -e 's/^TRACK 0,0 1,0,/TRACK 0,0 1,1,/' -e "s|^NAME .*|NAME saved.pch|" "$example" >"$work/expected.pch"
diff "$work/expected.pch" "$work/saved.pch" >&2 || fail "the saved patch differs from the expected one"
cmp -s "$example" "$work/drums.pch" || fail "the opened file was changed"

xdotool windowfocus --sync "$window" key alt+f x
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 30 program_ended || fail "File > Exit did not end the program"
wait "$pid" || fail "the program ended with status $? (log: $(cat "$work/log"))"
echo "end-to-end test passed"
