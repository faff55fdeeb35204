#!/usr/bin/python3
"""Writes a generated drum loop: a stereo 32-bit float WAV, the same bits on every run.

    python3 scripts/make_demo_loop.py OUT.wav [--seconds 4] [--rate 44100]

Two bars at 120 bpm (4 s): kick on every beat, snare on beats 2 and 4 (a little left), closed
hi-hats on the eighths (a little right), an open hat before each bar line and a bass line
under it all whose filter sweeps open over the loop. Levels span about 50 dB, from the hats'
tails to the kick's peak at -2 dBFS, so the shaper's whole staircase gets used. Everything is
computed from integer noise and plain arithmetic: no randomness from the system, no files read.
"""

import argparse
import math
import struct
import sys

BPM = 120.0
PEAK = 0.8  # -1.9 dBFS


class Noise:
    """A 32-bit linear congruential generator: reproducible white noise in -1 .. 1."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state / 2147483648.0) - 1.0


def add(buf, start, samples, gain_l, gain_r):
    left, right = buf
    for i, v in enumerate(samples):
        j = start + i
        if j >= len(left):
            break
        left[j] += v * gain_l
        right[j] += v * gain_r


def kick(rate):
    n = int(0.35 * rate)
    out, phase = [], 0.0
    for i in range(n):
        t = i / rate
        freq = 48.0 + 110.0 * math.exp(-t / 0.035)  # pitch drop from 158 Hz to 48 Hz
        phase += 2.0 * math.pi * freq / rate
        click = math.exp(-t / 0.002) * 0.4
        out.append(math.sin(phase) * math.exp(-t / 0.12) + click * math.sin(phase * 7.0))
    return out


def snare(rate, noise):
    n = int(0.22 * rate)
    out, low = [], 0.0
    for i in range(n):
        t = i / rate
        x = noise.next()
        low += 0.35 * (x - low)  # one-pole low-pass; the snare keeps its body
        tone = math.sin(2.0 * math.pi * 185.0 * t) * math.exp(-t / 0.05)
        out.append(0.55 * tone + 0.7 * low * math.exp(-t / 0.07))
    return out


def hat(rate, noise, length):
    n = int(length * rate)
    out, prev = [], 0.0
    for i in range(n):
        t = i / rate
        x = noise.next()
        high, prev = x - prev, x  # first difference: a bright, thin noise
        out.append(0.5 * high * math.exp(-t / (length / 5.0)))
    return out


def bass(rate, frames, beat):
    # A saw through a two-pole low-pass that opens from 150 Hz to 2.4 kHz over the loop.
    notes = [41.2, 41.2, 49.0, 36.7]  # E1, E1, G1, D1, one per beat, repeating
    out = [0.0] * frames
    phase, low, band = 0.0, 0.0, 0.0
    for i in range(frames):
        k = int(i // beat)
        freq = notes[k % len(notes)]
        pos = (i - k * beat) / beat
        env = math.exp(-pos * 2.5) if pos < 0.9 else math.exp(-2.25) * (1.0 - pos) * 10.0
        phase += freq / rate
        phase -= math.floor(phase)
        saw = 2.0 * phase - 1.0
        cutoff = 150.0 * (16.0 ** (i / frames))
        f = 2.0 * math.sin(math.pi * cutoff / rate)
        low += f * band
        high = saw - low - 0.5 * band
        band += f * high
        out[i] = low * env
    return out


def make_loop(seconds, rate):
    frames = int(round(seconds * rate))
    beat = 60.0 / BPM * rate
    left, right = [0.0] * frames, [0.0] * frames
    buf = (left, right)
    noise = Noise(20240611)
    k, s, bass_line = kick(rate), snare(rate, noise), bass(rate, frames, beat)
    add(buf, 0, bass_line, 0.30, 0.30)
    beats = int(math.ceil(frames / beat))
    for b in range(beats):
        at = int(round(b * beat))
        add(buf, at, k, 0.9, 0.9)
        if b % 2 == 1:
            add(buf, at, s, 0.6, 0.42)
        for half in (0, 1):
            hat_at = int(round((b + 0.5 * half) * beat))
            if b % 4 == 3 and half == 1:
                add(buf, hat_at, hat(rate, noise, 0.25), 0.16, 0.24)  # open hat into the bar line
            else:
                add(buf, hat_at, hat(rate, noise, 0.045), 0.12 + 0.04 * half, 0.2)
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    scale = PEAK / peak if peak > 0 else 1.0
    return [v * scale for v in left], [v * scale for v in right]


def write_float_wav(path, rate, left, right):
    frames = len(left)
    data = bytearray()
    for l, r in zip(left, right):
        data += struct.pack("<ff", l, r)
    fmt = struct.pack("<HHIIHHH", 3, 2, rate, rate * 8, 8, 32, 0)  # IEEE float, stereo, 32-bit, no extension
    fact = struct.pack("<I", frames)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact +
            b"data" + struct.pack("<I", len(data)) + bytes(data))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--rate", type=int, default=44100)
    args = parser.parse_args()
    if not (0.01 <= args.seconds <= 60.0) or not (8000 <= args.rate <= 192000):
        parser.error("--seconds must lie in 0.01 .. 60 and --rate in 8000 .. 192000")
    left, right = make_loop(args.seconds, args.rate)
    write_float_wav(args.out, args.rate, left, right)
    print(f"wrote {args.out}: {len(left)} frames, {args.seconds:g} s at {args.rate} Hz, stereo float")
    return 0


if __name__ == "__main__":
    sys.exit(main())
