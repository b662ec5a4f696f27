#!/usr/bin/env python3
"""Draws the project's pictures at build time, so that no binary picture is kept in the sources.

  pictures.py program-icon OUT.ico
      the program icon of trayicon.exe: a printer, at 16x16, 32x32 and 48x48.
"""
import struct
import sys


def ico_image(size, pixel):
    """One icon image: a 32-bit BITMAPINFOHEADER DIB with its AND mask, from pixel(x, y) -> RGBA."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):  # DIB rows go bottom-up
        row = bytearray()
        for x in range(size):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        bits = bytearray(mask_stride)
        for x in range(size):
            if pixel(x, y)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + b''.join(rows) + bytes(mask)


def write_ico(path, images):
    """images: list of (size, pixel function)."""
    blobs = [(size, ico_image(size, pixel)) for size, pixel in images]
    out = bytearray(struct.pack('<HHH', 0, 1, len(blobs)))
    offset = 6 + 16 * len(blobs)
    for size, blob in blobs:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, blob in blobs:
        out += blob
    with open(path, 'wb') as f:
        f.write(out)


def printer_pixel(size, body, paper, light):
    """A printer seen from the front: paper sheet on top, body, output slot and a status light."""
    def pixel(x, y):
        u, v = x / size, y / size
        if 0.25 <= u < 0.75 and 0.06 <= v < 0.40:
            return paper + (255,)
        if 0.06 <= u < 0.94 and 0.38 <= v < 0.82:
            if 0.72 <= u < 0.86 and 0.48 <= v < 0.58:
                return light + (255,)
            if 0.20 <= u < 0.80 and 0.66 <= v < 0.72:
                return (30, 30, 30, 255)
            return body + (255,)
        return (0, 0, 0, 0)
    return pixel


def main(argv):
    if len(argv) == 3 and argv[1] == 'program-icon':
        write_ico(argv[2], [(s, printer_pixel(s, (70, 90, 120), (250, 250, 250), (40, 200, 60)))
                            for s in (16, 32, 48)])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
