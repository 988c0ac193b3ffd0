#!/usr/bin/env bash
# The editing keys end to end on a virtual X display (Xvfb, Qt's xcb
# platform), typed as a user types them: an OSC and a VCA placed from the
# palette and wired with the digit keys, the wire undone and redone, the OSC
# copied and pasted, the copy deleted and brought back, F1's help window;
# then Save As through the real dialog, and the saved patch read.
#
#   editing-keys-test.sh PROGRAM
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then exec "$(dirname "$0")/on-xvfb.sh" "$0" --inside "$@"; fi
program=$2
work=$(mktemp -d)
fail() { echo "editing keys test: $*" >&2; [ -s "$work/log" ] && sed "s/^/  program: /" "$work/log" >&2; exit 1; }

. "$(dirname "$0")/x-session.sh"
start_editor "editing keys test" "new patch"
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.2; }
keys() { xdotool windowfocus --sync "$window" key --delay 60 "$@"; sleep 0.2; }
module_button() { click $((left + 676)) $((top + 24 + 32 * $1)); }  # type 1..11 in the first column

module_button 1                       # OSC at (0, 0)
keys Right Right Right Right
module_button 4                       # VCA at (4, 0)
keys Left Left Left Left 1 Right Right Right Right 6   # OSC output 0 into VCA input 0
keys ctrl+z ctrl+y                    # the wire goes and comes back
keys Left Left Left Left ctrl+c Down Down Down Down ctrl+v   # a copy of the OSC at (0, 4)
keys Delete ctrl+z                    # the copy goes and comes back
keys F1
wait_for 30 window_named '^Varnotek Help$' || fail "F1 opened no help window"

keys ctrl+shift+s
wait_for 30 window_named '^Save As$' || fail "no Save As dialog"
sleep 0.3
xdotool type --delay 20 "$work/keys"
xdotool key Return
wait_for 30 test -f "$work/keys.pch" || fail "nothing saved"
saved=$(grep -E '^(\{\{\{MODULE|INPUT)' "$work/keys.pch" | tr '\n' ' ')
# Modules come row by row, each with its wires: the VCA's input follows it.
expected='{{{MODULE 0,0,OSC {{{MODULE 4,0,VCA INPUT 0,0,0,0 {{{MODULE 0,4,OSC '
[ "$saved" = "$expected" ] || fail "saved: $saved"
echo "editing keys test passed"
