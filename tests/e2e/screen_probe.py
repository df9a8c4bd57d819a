#!/usr/bin/env python3
"""Looks at a screenshot of the editor's window: reads a binary PPM (P6) and answers questions
about a rectangle of it. Used by the end-to-end scripts.

  screen_probe.py bright-box IMAGE X Y W H [LEVEL]
      bounding box of the pixels in the rectangle whose brightest channel exceeds LEVEL
      (default 60): prints "min_x min_y max_x max_y count", or "none"
  screen_probe.py pixel IMAGE X Y
      prints "r g b"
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


def main(argv):
    if len(argv) >= 7 and argv[1] == "bright-box":
        args = [int(a) for a in argv[3:]]
        print(bright_box(argv[2], *args))
    elif len(argv) == 5 and argv[1] == "pixel":
        print(pixel(argv[2], int(argv[3]), int(argv[4])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
