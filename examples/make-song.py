#!/usr/bin/env python3
"""Writes song.mid, the short song the MIDI examples play:

    python3 examples/make-song.py examples/song.mid

Format 1 at 480 ticks a quarter note, three tracks: the tempo track (120
beats a minute for four bars, then 96 for two), a melody on channel 1 in
eighths with the mod wheel rising and falling (note on and its release as
note on at velocity 0, all under one running status), and three-note chords
on channel 2 (note off by status 0x81, running status too), so that four
voices sound at once. Six bars: 8 s + 5 s, the song ends at frame 573300.
"""
import struct
import sys

PPQN = 480
BAR = 4 * PPQN
EIGHTH = PPQN // 2


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events):
    """events: (tick, bytes) in time order. A channel message leaves out its
    status when it repeats the one before (running status); a meta event or
    a sysex ends the run, as the format has it."""
    body = b""
    now = 0
    running = None
    for tick, data in events:
        if data[0] < 0xF0:
            if data[0] == running:
                data = data[1:]
            running = data[0] if data[0] >= 0x80 else running
        else:
            running = None
        body += var_len(tick - now) + data
        now = tick
    return b"MTrk" + struct.pack(">I", len(body)) + body


def meta(kind, data):
    return bytes([0xFF, kind]) + var_len(len(data)) + data


def tempo_track():
    return track([
        (0, meta(0x03, b"song")),
        (0, meta(0x58, bytes([4, 2, 24, 8]))),  # 4/4
        (0, meta(0x51, struct.pack(">I", 500000)[1:])),  # 120 a minute
        (0, bytes([0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7])),  # a sysex the player skips
        (4 * BAR, meta(0x51, struct.pack(">I", 625000)[1:])),  # 96 a minute
        (6 * BAR, meta(0x2F, b"")),
    ])


# Eight eighths a bar, over the chords of chord_track.
MELODY = [
    [69, 72, 76, 72, 69, 72, 76, 79],
    [77, 76, 72, 69, 65, 69, 72, 77],
    [76, 74, 72, 67, 64, 67, 72, 76],
    [74, 71, 67, 71, 74, 76, 74, 71],
    [69, 71, 72, 74, 76, 77, 79, 81],
    [81, 76, 72, 69, 64, 69, 57, 69],
]
CHORDS = [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62], [57, 60, 64], [52, 57, 60]]


def melody_track():
    events = []
    for bar, notes in enumerate(MELODY):
        start = bar * BAR
        for step, note in enumerate(notes):
            at = start + step * EIGHTH
            if bar in (2, 3):  # the mod wheel up through bar 3, down through bar 4
                events.append((at, bytes([0xB0, 1, (step + 1) * 12 if bar == 2 else 96 - step * 12])))
            events.append((at, bytes([0x90, note, 100 - 4 * (step % 2)])))
            events.append((at + EIGHTH - 40, bytes([0x90, note, 0])))  # velocity 0: released
    events.sort(key=lambda event: event[0])  # stable
    events.append((6 * BAR, meta(0x2F, b"")))
    return track(events)


def chord_track():
    events = [(0, bytes([0xC1, 0]))]  # a program change the MID modules ignore
    for bar, chord in enumerate(CHORDS):
        events += [(bar * BAR, bytes([0x91, note, 80])) for note in chord]
        events += [((bar + 1) * BAR - 60, bytes([0x81, note, 64])) for note in chord]
    events.append((6 * BAR, meta(0x2F, b"")))
    return track(events)


def song():
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 3, PPQN)
    return header + tempo_track() + melody_track() + chord_track()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make-song.py OUT.mid")
    with open(sys.argv[1], "wb") as out:
        out.write(song())
