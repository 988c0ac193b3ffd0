#!/usr/bin/env python3
"""Checks a capture of varnotek's JACK output (16-bit stereo raw).

  jack-check.py same CAPTURE RENDER   every sounding frame captured is the
                                      offline render's, in order, from
                                      wherever the capture began
  jack-check.py pitch CAPTURE RATE HZ the left channel is a sine of HZ
                                      (within 0.1%) at RATE, clean (THD+N
                                      below -60 dB, printed)
  jack-check.py onset CAPTURE FRAME PERIOD
                                      the right channel starts sounding at
                                      FRAME of a period of PERIOD frames
"""
import math
import struct
import sys


def frames(path):
    data = open(path, "rb").read()
    words = struct.unpack("<%dI" % (len(data) // 4), data)
    return [w for w in words if w != 0]


def same(capture_path, render_path):
    captured, rendered = frames(capture_path), frames(render_path)
    if len(captured) < 44100:
        sys.exit("only %d sounding frames were captured" % len(captured))
    # The capture began at some frame of the render; the patch repeats
    # itself, so the earliest place that holds the whole capture is it.
    head = captured[:64]
    starts = [i for i, w in enumerate(rendered[:-64]) if w == head[0] and rendered[i:i + 64] == head]
    start = next((i for i in starts if rendered[i:i + len(captured)] == captured), None)
    if start is None:
        if not starts:
            sys.exit("the capture's first frames are not in the render")
        expected = rendered[starts[0]:starts[0] + len(captured)]
        first = next(i for i, (a, b) in enumerate(zip(captured, expected)) if a != b)
        sys.exit("captured frame %d differs from rendered frame %d" % (first, starts[0] + first))
    print("%d frames equal the render's from frame %d" % (len(captured), start))


def onset(capture_path, frame, period):
    data = open(capture_path, "rb").read()
    right = struct.unpack("<%dh" % (len(data) // 2), data)[1::2]
    first = next((i for i, v in enumerate(right) if v != 0), None)
    if first is None:
        sys.exit("the right channel never sounds")
    print("sounds from frame %d, %d periods after frame %d" % (first, (first - frame) // period, frame))
    if first < frame or (first - frame) % period != 0:
        sys.exit("not at frame %d of a period" % frame)


def residual_db(x, rate, hz):
    w = 2 * math.pi * hz / rate
    s = [math.sin(w * n) for n in range(len(x))]
    c = [math.cos(w * n) for n in range(len(x))]
    ss, cc, sc = sum(v * v for v in s), sum(v * v for v in c), sum(a * b for a, b in zip(s, c))
    xs, xc = sum(a * b for a, b in zip(x, s)), sum(a * b for a, b in zip(x, c))
    det = ss * cc - sc * sc
    a, b = (xs * cc - xc * sc) / det, (xc * ss - xs * sc) / det
    mean = sum(x) / len(x)
    residual = sum((v - a * p - b * q - mean) ** 2 for v, p, q in zip(x, s, c))
    return 10 * math.log10(residual / ((a * a + b * b) / 2 * len(x)))


def pitch(capture_path, rate, hz):
    data = open(capture_path, "rb").read()
    left = struct.unpack("<%dh" % (len(data) // 2), data)[0::2]
    # The last half: the resampler's start and any leading silence are over.
    x = left[len(left) // 2:]
    ups = [i + x[i] / (x[i] - x[i + 1]) for i in range(len(x) - 1) if x[i] < 0 <= x[i + 1]]
    if len(ups) < 10:
        sys.exit("no sine in the capture")
    measured = (len(ups) - 1) * rate / (ups[-1] - ups[0])
    # THD+N: what is left after the best sine is taken away, its frequency
    # refined around the zero crossings' estimate.
    # A golden-section search: -90 dB needs the frequency within 1e-5 Hz.
    low, high = measured - 0.05, measured + 0.05
    golden = (math.sqrt(5) - 1) / 2
    while high - low > 1e-6:
        a, b = high - golden * (high - low), low + golden * (high - low)
        if residual_db(x, rate, a) < residual_db(x, rate, b):
            high = b
        else:
            low = a
    measured = (low + high) / 2
    thdn = residual_db(x, rate, measured)
    print("sine at %.3f Hz (expected %.3f), THD+N %.1f dB" % (measured, hz, thdn))
    if abs(measured / hz - 1) > 0.001:
        sys.exit("out of tune")
    # The engine's own sine measures about -90 dB; a converter that drops or
    # repeats frames gives worse than -30 dB.
    if thdn > -60:
        sys.exit("the sine is not clean")
    return thdn


if __name__ == "__main__":
    if sys.argv[1] == "same":
        same(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "onset":
        onset(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        pitch(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
