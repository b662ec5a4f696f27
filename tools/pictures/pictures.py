#!/usr/bin/env python3
"""Draws the project's pictures at build time, so that no binary picture is kept in the sources.

  pictures.py program-icon OUT.ico
      the program icon of trayicon.exe: a printer, at 16x16, 32x32 and 48x48.
  pictures.py kit-pictures OUTDIR
      the sample driver's bitmap module pictures, all 16x16: tray icons tray700.ico (printer ready),
      tray701.ico (attention: yellow mark) and tray702.ico (error: red cross), and menu bitmaps
      entryNNN.bmp for the sample menu entries (920 and 922 to 927; 921 has no picture).
"""
import os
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


def write_bmp(path, size, pixel):
    """A 24-bit bottom-up BMP file from pixel(x, y) -> RGB."""
    stride = (size * 3 + 3) // 4 * 4
    rows = bytearray()
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            r, g, b = pixel(x, y)[:3]
            row += bytes((b, g, r))
        rows += row + bytes(stride - len(row))
    info = struct.pack('<IiiHHIIiiII', 40, size, size, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    with open(path, 'wb') as f:
        f.write(header + info + bytes(rows))


# Colours of the kit's pictures.
MENU_GREY = (240, 240, 240)
BLACK = (30, 30, 30)
WHITE = (250, 250, 250)
BLUE = (40, 80, 190)
CYAN = (0, 170, 220)
MAGENTA = (210, 30, 140)
YELLOW = (250, 210, 0)
RED = (220, 30, 30)
GREEN = (40, 170, 60)
STEEL = (110, 120, 135)


def with_mark(base, mark):
    """A 16x16 icon pixel function: mark(x, y) (RGBA or None) drawn over base(x, y)."""
    def pixel(x, y):
        over = mark(x, y)
        return over if over is not None else base(x, y)
    return pixel


def attention_mark(x, y):
    """A yellow warning triangle with a black bar in the lower right corner."""
    if 8 <= y <= 15:
        half = (y - 8) // 2 + 1          # the triangle widens downwards from its tip at x = 11.5
        if 12 - half <= x <= 11 + half:
            if x in (11, 12) and (10 <= y <= 12 or y == 14):
                return BLACK + (255,)
            return YELLOW + (255,)
    return None


def error_mark(x, y):
    """A red square with a white diagonal cross in the lower right corner."""
    if 8 <= x <= 15 and 8 <= y <= 15:
        u, v = x - 8, y - 8
        if 1 <= u <= 6 and (u == v or u == 7 - v):
            return WHITE + (255,)
        return RED + (255,)
    return None


def book(x, y):
    """Online guide: a blue book with white pages."""
    if 2 <= x <= 13 and 2 <= y <= 13:
        if x <= 3:
            return BLUE
        if 5 <= x <= 12 and 4 <= y <= 11 and y % 2 == 0:
            return STEEL
        return WHITE if x >= 5 else BLUE
    return MENU_GREY


def ink_cartridges(x, y):
    """Order ink: four cartridges, cyan, magenta, yellow and black."""
    colours = (CYAN, MAGENTA, YELLOW, BLACK)
    if 3 <= y <= 13 and 1 <= x <= 14 and (x - 1) % 4 != 3:
        return colours[(x - 1) // 4] if y >= 5 or (x - 1) % 4 == 1 else STEEL
    return MENU_GREY


def update_arrow(x, y):
    """Driver update: a green arrow pointing down onto a tray."""
    if 6 <= x <= 9 and 1 <= y <= 7:
        return GREEN
    if 8 <= y <= 11 and abs(x - 7.5) <= 12 - y:
        return GREEN
    if y >= 13 and 2 <= x <= 13:
        return STEEL
    return MENU_GREY


def nozzle_pattern(x, y):
    """Nozzle check: the staircase test pattern in four inks."""
    colours = (BLACK, CYAN, MAGENTA, YELLOW)
    band = x // 4
    if 1 <= y <= 14 and x % 4 != 3 and (y + band) % 3 != 0:
        return colours[band]
    return WHITE


def head_with_drops(clock):
    """Head cleaning: a grey print head over blue drops; with clock, a small clock face too."""
    def pixel(x, y):
        if 2 <= x <= 13 and 1 <= y <= 5:
            return STEEL
        if y >= 7 and x in (4, 8) and (y - 7) % 4 < 2:
            return CYAN
        if clock:
            dx, dy = x - 12, y - 11
            if dx * dx + dy * dy <= 9:
                if (dx == 0 and -2 <= dy <= 0) or (dy == 0 and 0 <= dx <= 2):
                    return BLACK
                return WHITE if dx * dx + dy * dy < 7 else RED
        elif y >= 7 and x == 12 and (y - 9) % 4 < 2:
            return CYAN
        return MENU_GREY
    return pixel


def alignment(x, y):
    """Print head alignment: ruled lines, the middle pair in line, the others shifted."""
    if x % 3 == 1 and 1 <= y <= 14:
        shift = 0 if x in (7, 10) else 1
        if (y + shift) % 2 == 0 or x in (7, 10):
            return BLACK if x in (7, 10) else BLUE
    if y == 8 and 5 <= x <= 11:
        return RED
    return WHITE


KIT_BITMAPS = {
    920: book,
    922: ink_cartridges,
    923: update_arrow,
    924: nozzle_pattern,
    925: head_with_drops(False),
    926: alignment,
    927: head_with_drops(True),
}


def kit_pictures(outdir):
    os.makedirs(outdir, exist_ok=True)
    ready = printer_pixel(16, (70, 90, 120), (250, 250, 250), (40, 200, 60))
    dimmed = printer_pixel(16, (70, 90, 120), (250, 250, 250), (90, 90, 90))
    icons = {700: ready, 701: with_mark(dimmed, attention_mark), 702: with_mark(dimmed, error_mark)}
    for number, pixel in icons.items():
        write_ico(os.path.join(outdir, 'tray%d.ico' % number), [(16, pixel)])
    for number, pixel in KIT_BITMAPS.items():
        write_bmp(os.path.join(outdir, 'entry%d.bmp' % number), 16, pixel)


def main(argv):
    if len(argv) == 3 and argv[1] == 'program-icon':
        write_ico(argv[2], [(s, printer_pixel(s, (70, 90, 120), (250, 250, 250), (40, 200, 60)))
                            for s in (16, 32, 48)])
        return 0
    if len(argv) == 3 and argv[1] == 'kit-pictures':
        kit_pictures(argv[2])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
