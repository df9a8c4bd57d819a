#!/usr/bin/env python3
"""Looks at a screenshot of the editor's window: reads a binary PPM (P6) and answers questions
about a rectangle of it. Used by the end-to-end scripts.

  screen_probe.py bright-box IMAGE X Y W H [LEVEL]
      bounding box of the pixels in the rectangle whose brightest channel exceeds LEVEL
      (default 60): prints "min_x min_y max_x max_y count", or "none"
  screen_probe.py pixel IMAGE X Y
      prints "r g b"
  screen_probe.py text IMAGE FONT PX PY PW PH COLUMNS ROW COLUMN COUNT
      reads COUNT characters of text row ROW from COLUMN off the picture at PX, PY (PW x PH
      screen pixels, showing 640 x 200 image pixels; COLUMNS 40 or 80 text columns), using the
      font table FONT (lines "code b0 .. b7" in hex); '?' for a cell that is no character
  screen_probe.py mean IMAGE X Y W H
      the mean colour of the pixels in the rectangle: prints "r g b" (whole numbers)
  screen_probe.py segment IMAGE PX PY PW PH X1 Y1 X2 Y2
      how many of the logical pixels along the segment (x 0..319, y 0..199) show lit, within
      one logical pixel: prints "lit total"
  screen_probe.py saved-picture IMAGE SAVED PX PY PW PH
      compares a saved picture SAVED (a PPM of the editor's screenshot, any size) with the
      picture at PX, PY (PW x PH screen pixels): the screen is read at each saved pixel's centre
      and taken as the nearest of the saved picture's colours; prints "mismatched total"
  screen_probe.py png-header FILE
      the size and colour type of a PNG file: prints "width height colour_type"
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("screen_probe: %s is not an 8-bit binary PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def bright_box(path, x, y, w, h, level=60):
    width, height, pixels = read_ppm(path)
    found = []
    for py in range(max(0, y), min(height, y + h)):
        row = py * width * 3
        for px in range(max(0, x), min(width, x + w)):
            i = row + px * 3
            if max(pixels[i], pixels[i + 1], pixels[i + 2]) > level:
                found.append((px, py))
    if not found:
        return "none"
    xs = [p[0] for p in found]
    ys = [p[1] for p in found]
    return "%d %d %d %d %d" % (min(xs), min(ys), max(xs), max(ys), len(found))


def pixel(path, x, y):
    width, _, pixels = read_ppm(path)
    i = (y * width + x) * 3
    return "%d %d %d" % (pixels[i], pixels[i + 1], pixels[i + 2])


def mean(path, x, y, w, h):
    width, height, pixels = read_ppm(path)
    sums = [0, 0, 0]
    n = 0
    for py in range(max(0, y), min(height, y + h)):
        row = py * width * 3
        for px in range(max(0, x), min(width, x + w)):
            i = row + px * 3
            for c in range(3):
                sums[c] += pixels[i + c]
            n += 1
    if n == 0:
        return "none"
    return "%d %d %d" % tuple(s // n for s in sums)


def load_font(path):
    glyphs = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            code = int(fields[0])
            if code < 32 or code > 126:
                continue  # control codes and the rest: blank, or not text
            rows = tuple(int(v, 16) for v in fields[1:9])
            glyphs.setdefault(rows, chr(code))
    return glyphs


def lit_at(image, sx, sy, level=60):
    width, height, pixels = image
    if not (0 <= sx < width and 0 <= sy < height):
        return False
    i = (sy * width + sx) * 3
    return max(pixels[i], pixels[i + 1], pixels[i + 2]) > level


def text(path, font, px, py, pw, ph, columns, row, column, count):
    image = read_ppm(path)
    glyphs = load_font(font)
    cell_width = 640 // columns  # image pixels a text column takes
    out = []
    for c in range(column, column + count):
        rows = []
        for line in range(8):
            iy = row * 8 + line
            sy = py + int((iy + 0.5) * ph / 200)
            bits = 0
            for i in range(8):
                ix = c * cell_width + i * cell_width // 8
                sx = px + int((ix + 0.5) * pw / 640)
                if lit_at(image, sx, sy):
                    bits |= 0x80 >> i
            rows.append(bits)
        out.append(glyphs.get(tuple(rows), "?"))
    return "".join(out)


def segment(path, px, py, pw, ph, x1, y1, x2, y2):
    image = read_ppm(path)
    steps = max(abs(x2 - x1), abs(y2 - y1), 1)
    lit = 0
    for k in range(steps + 1):
        lx = x1 + (x2 - x1) * k / steps
        ly = y1 + (y2 - y1) * k / steps
        found = False
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                sx = px + int((lx + dx + 0.5) * pw / 320)
                sy = py + int((ly + dy + 0.5) * ph / 200)
                found = found or lit_at(image, sx, sy)
        lit += found
    return "%d %d" % (lit, steps + 1)


def saved_picture(path, saved_path, px, py, pw, ph):
    width, _, pixels = read_ppm(path)
    sw, sh, saved = read_ppm(saved_path)
    colours = {tuple(saved[i:i + 3]) for i in range(0, len(saved), 3)}

    def nearest(c):
        return min(colours, key=lambda k: sum((a - b) ** 2 for a, b in zip(k, c)))

    mismatched = 0
    for y in range(sh):
        sy = py + int((y + 0.5) * ph / sh)
        for x in range(sw):
            sx = px + int((x + 0.5) * pw / sw)
            i = (sy * width + sx) * 3
            j = (y * sw + x) * 3
            if nearest(tuple(pixels[i:i + 3])) != tuple(saved[j:j + 3]):
                mismatched += 1
    return "%d %d" % (mismatched, sw * sh)


def png_header(path):
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return "not-png"
    width = int.from_bytes(head[16:20], "big")
    height = int.from_bytes(head[20:24], "big")
    return "%d %d %d" % (width, height, head[25])


def main(argv):
    if len(argv) >= 7 and argv[1] == "bright-box":
        args = [int(a) for a in argv[3:]]
        print(bright_box(argv[2], *args))
    elif len(argv) == 5 and argv[1] == "pixel":
        print(pixel(argv[2], int(argv[3]), int(argv[4])))
    elif len(argv) == 7 and argv[1] == "mean":
        print(mean(argv[2], *[int(a) for a in argv[3:]]))
    elif len(argv) == 12 and argv[1] == "text":
        print(text(argv[2], argv[3], *[int(a) for a in argv[4:]]))
    elif len(argv) == 11 and argv[1] == "segment":
        print(segment(argv[2], *[int(a) for a in argv[3:]]))
    elif len(argv) == 8 and argv[1] == "saved-picture":
        print(saved_picture(argv[2], argv[3], *[int(a) for a in argv[4:]]))
    elif len(argv) == 3 and argv[1] == "png-header":
        print(png_header(argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
