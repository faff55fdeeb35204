"""Reading and writing WAV files bit-exactly: 32-bit float and 16-bit integer PCM.

Float samples are returned exactly as stored (no conversion through another sample format),
so two renders can be compared bit for bit.
"""

import struct

FORMAT_PCM = 1
FORMAT_FLOAT = 3
FORMAT_EXTENSIBLE = 0xFFFE


class Audio:
    def __init__(self, rate, channels, frames, encoding):
        self.rate = rate
        self.channels = channels
        self.frames = frames          # frames[f][c]
        self.encoding = encoding      # "float32" or "int16"

    def channel(self, c):
        return [frame[c] for frame in self.frames]


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF/WAVE file")
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == FORMAT_EXTENSIBLE and len(body) >= 26:
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    code, channels, rate, _, block_align, bits = fmt
    if code == FORMAT_FLOAT and bits == 32:
        encoding, letter = "float32", "f"
    elif code == FORMAT_PCM and bits == 16:
        encoding, letter = "int16", "h"
    else:
        raise ValueError(f"{path}: format {code} with {bits} bits is not read here")
    count = len(samples) // block_align
    values = struct.unpack(f"<{count * channels}{letter}", samples[:count * block_align])
    if encoding == "int16":
        values = [v / 32768.0 for v in values]
    frames = [values[i * channels:(i + 1) * channels] for i in range(count)]
    return Audio(rate, channels, frames, encoding)


def write_float(path, rate, frames):
    """frames: a list of tuples, one float per channel."""
    channels = len(frames[0])
    data = b"".join(struct.pack(f"<{channels}f", *frame) for frame in frames)
    fmt = struct.pack("<HHIIHHH", FORMAT_FLOAT, channels, rate, rate * 4 * channels, 4 * channels, 32, 0)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt +
            b"fact" + struct.pack("<II", 4, len(frames)) + b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def f32(x):
    """x rounded to single precision, as the plug-in's arithmetic rounds each result."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def compare(a, b, frames):
    """Largest absolute difference over the first `frames` frames, the number of samples that
    differ at all and the first frame where they do."""
    worst, differing, first = 0.0, 0, None
    for f in range(frames):
        for c in range(len(a[f])):
            d = abs(a[f][c] - b[f][c])
            if a[f][c] != b[f][c]:
                differing += 1
                if first is None:
                    first = f
            worst = max(worst, d)
    return worst, differing, first
