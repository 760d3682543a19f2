#!/usr/bin/env python3
"""Draws the desktop icon (a yellow paw on a police-blue rounded badge) as PNGs in several sizes and
as an SVG, into packaging/icons/. Pure Python, so it runs anywhere: python3 tools/ui/app_icon.py"""
import os
import struct
import sys
import zlib

NAVY = (0x0F, 0x2A, 0x57)
BLUE = (0x1F, 0x4E, 0x9C)
YELLOW = (0xF2, 0xC2, 0x30)
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

# In a 64-unit box: the badge, then the paw (pad and four toes) as ellipses (cx, cy, rx, ry).
PAW = [(32, 40, 12.5, 10.5), (15.5, 26.5, 5, 6), (25, 17, 5, 6), (39, 17, 5, 6), (48.5, 26.5, 5, 6)]


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_ellipse(x, y, e, grow=0.0):
    cx, cy, rx, ry = e
    return ((x - cx) / (rx + grow)) ** 2 + ((y - cy) / (ry + grow)) ** 2 <= 1


def colour_at(x, y):
    """Colour (r, g, b, a) of a point of the 64-unit icon."""
    if not inside_round_rect(x, y, 2, 2, 62, 62, 13):
        return (0, 0, 0, 0)
    if not inside_round_rect(x, y, 4.5, 4.5, 59.5, 59.5, 10.5):
        return NAVY + (255,)
    if any(inside_ellipse(x, y, e) for e in PAW):
        return YELLOW + (255,)
    if any(inside_ellipse(x, y, e, 2.2) for e in PAW):
        return NAVY + (255,)
    return BLUE + (255,)


def render(size, samples=4):
    rows = []
    scale = 64.0 / size
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            n = samples * samples
            a = acc[3]
            row += bytes([acc[0] // a if a else 0, acc[1] // a if a else 0, acc[2] // a if a else 0, a // n])
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def svg():
    toes = "\n".join(
        f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#F2C230" stroke="#0F2A57" stroke-width="4.4"/>'
        for cx, cy, rx, ry in PAW)
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="2" y="2" width="60" height="60" rx="13" fill="#0F2A57"/>
  <rect x="4.5" y="4.5" width="55" height="55" rx="10.5" fill="#1F4E9C"/>
{toes}
</svg>
'''


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "icons")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, f"k9patrol-{size}.png"), "wb") as f:
            f.write(png(render(size, 4 if size <= 128 else 2), size))
    with open(os.path.join(out, "k9patrol.svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
