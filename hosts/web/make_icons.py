#!/usr/bin/env python3
"""Writes the page's icons into a directory: icon.svg, icon-192.png and icon-512.png.

The icon is a walking figure of straight lines in the screen's colours on black, with the two
poses before it faint behind it, as the onion skin shows them. The SVG and the PNGs are drawn from
the same segments; the PNGs are drawn here, so that the build needs no picture tools.

Usage: make_icons.py DIRECTORY
"""
import math
import struct
import sys
import zlib

# The picture is 64 units wide and high; segments are (x1, y1, x2, y2) in units.
GRID = 64
CORNER = 12  # the radius of the rounded square's corners
BACKGROUND = (0, 0, 0)
WIDTH = 3.2  # the lines' width in units


def figure(dx, lean, stride):
    """A stick figure at dx across: its head, body, arms and legs, leaning and striding."""
    hx, hy, r = 36 + dx + lean, 14, 5.0
    head = []
    for k in range(6):
        a1, a2 = math.pi / 3 * k + math.pi / 6, math.pi / 3 * (k + 1) + math.pi / 6
        head.append((hx + r * math.cos(a1), hy + r * math.sin(a1),
                     hx + r * math.cos(a2), hy + r * math.sin(a2)))
    neck = (hx - 0.5, hy + r)
    hip = (32 + dx, 38)
    body = [(neck[0], neck[1], hip[0], hip[1])]
    shoulder = (neck[0] - 0.6, neck[1] + 5)
    arms = [(shoulder[0], shoulder[1], shoulder[0] - 8 * stride, shoulder[1] + 9),
            (shoulder[0], shoulder[1], shoulder[0] + 8 * stride, shoulder[1] + 8)]
    legs = [(hip[0], hip[1], hip[0] - 9 * stride, 55),
            (hip[0], hip[1], hip[0] + 9 * stride, 55)]
    return head + body + arms + legs


# Faint poses first, the figure itself last: magenta, cyan, white.
LAYERS = [
    ((170, 0, 170), figure(-12, -1, 0.4)),
    ((0, 170, 170), figure(-4, 0, 0.7)),
    ((255, 255, 255), figure(4, 1, 1.0)),
]


def svg():
    lines = []
    for colour, segments in LAYERS:
        stroke = '#%02x%02x%02x' % colour
        for x1, y1, x2, y2 in segments:
            lines.append('  <line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s"/>'
                         % (x1, y1, x2, y2, stroke))
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d">\n'
            '  <rect width="%d" height="%d" rx="%d" fill="#000"/>\n'
            '  <g stroke-width="%.1f" stroke-linecap="round">\n%s\n  </g>\n</svg>\n'
            % (GRID, GRID, GRID, GRID, CORNER, WIDTH, '\n'.join(lines)))


def inside_square(x, y):
    """Whether the point (in units) lies in the rounded square."""
    cx = min(max(x, CORNER), GRID - CORNER)
    cy = min(max(y, CORNER), GRID - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def distance(px, py, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / length))
    return math.hypot(px - (x1 + t * dx), py - (y1 + t * dy))


def png(size):
    """The icon as RGBA pixels, each pixel taking the colour at its centre."""
    scale = GRID / size
    pixels = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if inside_square((x + 0.5) * scale, (y + 0.5) * scale):
                pixels[y][x] = BACKGROUND
    half = WIDTH / 2
    for colour, segments in LAYERS:
        for x1, y1, x2, y2 in segments:
            left = max(0, int((min(x1, x2) - half) / scale))
            right = min(size - 1, int((max(x1, x2) + half) / scale) + 1)
            top = max(0, int((min(y1, y2) - half) / scale))
            bottom = min(size - 1, int((max(y1, y2) + half) / scale) + 1)
            for y in range(top, bottom + 1):
                for x in range(left, right + 1):
                    if distance((x + 0.5) * scale, (y + 0.5) * scale, x1, y1, x2, y2) <= half:
                        pixels[y][x] = colour
    rows = bytearray()
    for row in pixels:
        rows.append(0)  # no filter
        for p in row:
            rows.extend((0, 0, 0, 0) if p is None else (p[0], p[1], p[2], 255))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_icons.py DIRECTORY')
    directory = sys.argv[1]
    with open(directory + '/icon.svg', 'w', encoding='ascii') as f:
        f.write(svg())
    for size in (192, 512):
        with open('%s/icon-%d.png' % (directory, size), 'wb') as f:
            f.write(png(size))


if __name__ == '__main__':
    main()
