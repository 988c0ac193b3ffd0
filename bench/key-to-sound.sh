#!/usr/bin/env bash
# From a key press to its sound, through the real editor on a JACK server
# of its own (dummy driver, no sound card) under Xvfb: an oscillator's
# output is begun; the key "8" completes the wire into the OUT's centre
# input, and a second JACK client finds the first frame that sounds. A
# measurement, not a test: it prints the time.
#
#   bench/key-to-sound.sh BUILD_DIR [PERIOD]
set -euo pipefail
build=$(cd "$1" && pwd) period=${2:-128}
work=$(mktemp -d)
export JACK_DEFAULT_SERVER=varnotek-keys-$$ DISPLAY=:$((200 + $$ % 300)) XDG_CONFIG_HOME=$work
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p "$period" >"$work/jackd.log" 2>&1 &
pids+=($!)
Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 &
pids+=($!)
jack_wait -w -t 10 >/dev/null
sleep 1
cat >"$work/two.pch" <<'PATCH'
FILETYPE PCH
PROGRAM VARNOTEK
VERSION 1.01
NAME two.pch
{{{PATCH
PATCHSIZE 40,24
{{{MODULE 0,0,OSC
CONTROLLERS 20437,0,0,30000,0,0
MODE 256
}}}MODULE
{{{MODULE 4,0,OUT
CONTROLLERS 26000,26000,26000,26000,26000,26000
}}}MODULE
}}}PATCH
PATCH
QT_QPA_PLATFORM=xcb "$build/varnotek" --audio jack "$work/two.pch" >"$work/editor.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -q '^varnotek:out_right$' && break; sleep 0.1; done
window=$(xdotool search --sync --onlyvisible --name "Varnotek" | head -1)
xdotool windowfocus --sync "$window" key --delay 60 1 Right Right Right Right
sleep 0.5
"$build/tests/audio/jack-capture" 88200 "$work/capture.raw" 2>"$work/capture.log" &
capture=$!
sleep 0.5
# The key goes through XTest from a process already connected, the time
# taken just before; jack_get_time counts on CLOCK_MONOTONIC_RAW.
pressed=$(python3 - <<'PY'
import ctypes, time
x11, xtest = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
x11.XStringToKeysym.restype = ctypes.c_ulong
code = x11.XKeysymToKeycode(display, ctypes.c_ulong(x11.XStringToKeysym(b"8")))
pressed = time.clock_gettime(time.CLOCK_MONOTONIC_RAW)
xtest.XTestFakeKeyEvent(display, code, 1, 0)
x11.XFlush(display)
xtest.XTestFakeKeyEvent(display, code, 0, 0)
x11.XCloseDisplay(display)
print(int(pressed * 1e6))
PY
)
wait "$capture"
first=$(sed -n 's/^jack-capture: first frame at \([0-9]*\) us$/\1/p' "$work/capture.log")
python3 - "$work/capture.raw" "$first" "$pressed" "$period" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
words = struct.unpack("<%dI" % (len(data) // 4), data)
onset = next((i for i, w in enumerate(words) if w), None)
if onset is None:
    sys.exit("the wire was never heard")
heard = int(sys.argv[2]) + onset * 1e6 / 44100
period = int(sys.argv[4])
print("key to its frame in the graph: %.1f ms; with the dummy driver's playback latency (2 periods): %.1f ms"
      % ((heard - int(sys.argv[3])) / 1000, (heard - int(sys.argv[3])) / 1000 + 2000 * period / 44100))
PY
