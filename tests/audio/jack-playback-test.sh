#!/usr/bin/env bash
# varnotek-render --play through a JACK server of its own on the dummy
# driver (no sound card needed), recorded by a second client:
#   at 44100 every sounding frame is the offline render's, bit for bit;
#   a server that stops is told once, and playing goes on silently;
#   at 48000 a 440 Hz sine still plays at 440 Hz, and cleanly;
#   a note sent to varnotek:midi_in plays in tune, from its frame of the period.
#
#   jack-playback-test.sh VARNOTEK_RENDER JACK_CAPTURE DATA_DIR [VARNOTEK]
#
# Given the editor, it also plays a note from its MIDI input, in tune.
set -euo pipefail
render=$1 capture=$2 data=$3 editor=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export JACK_DEFAULT_SERVER=varnotek-test-$$
server=
fail() { echo "$*" >&2; exit 1; }
stop_server() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  server=
}
trap 'stop_server; rm -rf "$work"' EXIT

start_server() {  # RATE [PERIOD]
  stop_server
  # Synchronous (-S), with a long client timeout: on a busy machine the
  # server waits for a late client instead of playing what it had, so the
  # capture holds every cycle. The ring itself still runs in real time.
  jackd --no-realtime -S -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r "$1" -p "${2:-128}" >"$work/jackd.log" 2>&1 &
  server=$!
  jack_wait -w -t 10 >/dev/null || { cat "$work/jackd.log" >&2; fail "the JACK server did not start"; }
}

# Waits until the player's ports are there: it plays.
wait_for_player() {
  for _ in $(seq 200); do jack_lsp 2>/dev/null | grep -q '^varnotek:out_right$' && return 0; sleep 0.1; done
  cat "$work/play.log" >&2
  fail "varnotek-render --play never joined the server"
}

# PATCH FRAMES [CAPTURE OPTIONS]: plays the patch and records FRAMES frames of it;
# the player is stopped as a user stops it, whatever the machine's load.
play_and_capture() {
  "$render" --play --audio jack "$1" 2>"$work/play.log" &
  local player=$! status=0
  "$capture" ${3:-} "$2" "$work/capture.raw" || { kill "$player" 2>/dev/null; cat "$work/play.log" >&2; fail "capture failed"; }
  # Connected at start to the first two playback ports, as well as to ours.
  jack_lsp -c >"$work/connections" 2>/dev/null || true
  for channel in left:1 right:2; do
    grep -A2 "^varnotek:out_${channel%:*}\$" "$work/connections" | grep -qx "   system:playback_${channel#*:}" ||
      { kill "$player"; fail "varnotek:out_${channel%:*} not connected to system:playback_${channel#*:}"; }
  done
  kill -INT "$player"
  wait "$player" || status=$?
  [ "$status" -eq 130 ] || { cat "$work/play.log" >&2; fail "varnotek-render --play exited with $status"; }
}

start_server 44100
play_and_capture "$data/never-silent.pch" 88200 --exact
"$render" -q --frames 441000 "$data/never-silent.pch" "$work/render.raw"
python3 "$here/jack-check.py" same "$work/capture.raw" "$work/render.raw"

# Note 69 at frame 17 of a period: the gate, wired straight out on the
# right, rises a frame later (the block order) and a whole number of
# periods on; the left plays the note through an oscillator.
play_and_capture "$data/midi-note.pch" 88200 "--note 69"
python3 "$here/jack-check.py" onset "$work/capture.raw" 18 128
python3 "$here/jack-check.py" pitch "$work/capture.raw" 44100 440.1

if [ -n "$editor" ]; then
  # Long periods: the editor's playback thread shares the machine with
  # whatever else runs, and a late refill would break the sine.
  start_server 44100 1024
  XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$editor" --audio jack "$data/midi-note.pch" \
    >"$work/editor.log" 2>&1 &
  player=$!
  "$capture" --note 69 88200 "$work/capture.raw" || { kill "$player"; cat "$work/editor.log" >&2; fail "capture failed"; }
  # The server first: an editor killed while it is a client leaves the
  # server waiting for it.
  stop_server
  kill "$player"
  wait "$player" || true
  python3 "$here/jack-check.py" pitch "$work/capture.raw" 44100 440.1
fi

# A server that stops is told once; the player goes on silently to its end.
start_server 44100
"$render" --play --audio jack "$data/sine-440.pch" 2>"$work/play.log" &
player=$!
wait_for_player
stop_server
for _ in $(seq 100); do grep -q "The JACK server has stopped" "$work/play.log" && break; sleep 0.1; done
sleep 0.5  # time to tell it twice, were it to
kill -INT "$player"
status=0
wait "$player" || status=$?
[ "$status" -eq 130 ] || fail "varnotek-render --play exited with $status after the server stopped"
[ "$(grep -c "The JACK server has stopped" "$work/play.log")" -eq 1 ] || fail "not told once: $(cat "$work/play.log")"

start_server 48000
play_and_capture "$data/sine-440.pch" 96000
python3 "$here/jack-check.py" pitch "$work/capture.raw" 48000 440.1
