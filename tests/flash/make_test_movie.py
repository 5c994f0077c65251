#!/usr/bin/env python3
"""Writes a small Flash movie for the movie tests and the sample manual.

The movie is an uncompressed SWF (signature "FWS"): a stage colour, a filled red square
shown on the first frame, and a green square added on the second frame, so a test can
tell that a frame was drawn and where. Usage: make_test_movie.py OUT.swf [--damaged]
(--damaged writes a file whose header promises more than it holds).
"""
import struct
import sys

STAGE_W, STAGE_H = 200, 150          # pixels
TWIPS = 20                           # twips per pixel
STAGE_RGB = (0x30, 0x60, 0xC0)       # blue stage
RED, GREEN = (0xE0, 0x20, 0x20), (0x20, 0xC0, 0x40)


class Bits:
    """Big-endian bit writer for the SWF's packed records."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, nbits):
        for i in range(nbits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc = self.n = 0

    def signed(self, value, nbits):
        self.put(value & ((1 << nbits) - 1), nbits)

    def flush(self):
        if self.n:
            self.put(0, 8 - self.n)
        return bytes(self.out)


def sbits_needed(*values):
    n = 1
    for v in values:
        while not (-(1 << (n - 1)) <= v < (1 << (n - 1))):
            n += 1
    return n


def rect(xmin, xmax, ymin, ymax):
    b = Bits()
    n = sbits_needed(xmin, xmax, ymin, ymax)
    b.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.signed(v, n)
    return b.flush()


def tag(code, body):
    if len(body) < 63:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 63, len(body)) + body


def square_shape(shape_id, size_px, rgb):
    s = size_px * TWIPS
    body = struct.pack("<H", shape_id) + rect(0, s, 0, s)
    body += bytes([1, 0x00]) + bytes(rgb)  # one solid fill
    body += bytes([0])                     # no line styles
    b = Bits()
    b.put(1, 4)  # fill index bits
    b.put(0, 4)  # line index bits
    # Style change: select fill 1, move to (0, 0).
    b.put(0, 1); b.put(0, 1); b.put(0, 1); b.put(1, 1); b.put(0, 1); b.put(1, 1)
    n = sbits_needed(0)
    b.put(n, 5); b.signed(0, n); b.signed(0, n)
    b.put(1, 1)
    # Four straight edges around the square (vertical or horizontal lines).
    n = sbits_needed(s, -s)
    for vertical, delta in ((False, s), (True, s), (False, -s), (True, -s)):
        b.put(1, 1); b.put(1, 1); b.put(n - 2, 4); b.put(0, 1)
        b.put(1 if vertical else 0, 1)
        b.signed(delta, n)
    b.put(0, 6)  # end of shape
    return tag(2, body + b.flush())


def place(depth, char_id, x_px, y_px):
    b = Bits()
    b.put(0, 1)  # no scale
    b.put(0, 1)  # no rotate
    tx, ty = x_px * TWIPS, y_px * TWIPS
    n = sbits_needed(tx, ty)
    b.put(n, 5); b.signed(tx, n); b.signed(ty, n)
    return tag(26, bytes([0x06]) + struct.pack("<HH", depth, char_id) + b.flush())


def movie():
    tags = tag(9, bytes(STAGE_RGB))
    tags += square_shape(1, 60, RED) + place(1, 1, 20, 20) + tag(1, b"")
    tags += square_shape(2, 40, GREEN) + place(2, 2, 120, 80) + tag(1, b"")
    tags += tag(0, b"")
    header = rect(0, STAGE_W * TWIPS, 0, STAGE_H * TWIPS) + struct.pack("<HH", 2 << 8, 2)
    body = header + tags
    return b"FWS" + bytes([6]) + struct.pack("<I", 8 + len(body)) + body


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    data = movie()
    if "--damaged" in sys.argv[2:]:
        data = data[:8] + data[8:20]  # the length still promises the whole movie
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
