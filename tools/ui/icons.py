#!/usr/bin/env python3
"""Draws the menu icons as white-on-transparent PNGs (tinted by the UI's image colour) into
data/sprites/. Shapes are signed distances, supersampled 4x for smooth edges. Standard library only:
python3 tools/ui/icons.py"""
import math, os, struct, zlib

SIZE, SS = 96, 4
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "sprites")

def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

# Shapes in a unit square (0..1, y down); each returns a signed distance (< 0 inside).
def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r
def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w
def seg(ax, ay, bx, by, w):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0, min(1, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - w
    return d
def poly(points):
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]; bx, by = points[(i + 1) % n]
            best = min(best, seg(ax, ay, bx, by, 0)(x, y))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return d
def arc(cx, cy, r, w, a0, a1):
    def d(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx))
        if a0 <= a <= a1:
            return abs(math.hypot(x - cx, y - cy) - r) - w
        ends = [(cx + r * math.cos(math.radians(t)), cy + r * math.sin(math.radians(t))) for t in (a0, a1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - w
    return d
def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)
def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))

def draw(name, shape):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            cover = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / SIZE
                    y = (py + (sy + 0.5) / SS) / SIZE
                    cover += shape(x, y) < 0
            row += [255, 255, 255, round(255 * cover / (SS * SS))]
        rows.append(row)
    png(os.path.join(OUT, name + ".png"), rows)

slash = seg(0.16, 0.16, 0.84, 0.84, 0.055)
note = union(circle(0.33, 0.72, 0.12), circle(0.70, 0.64, 0.12), box(0.435, 0.45, 0.035, 0.27),
             box(0.805, 0.37, 0.035, 0.27), poly([(0.40, 0.18), (0.84, 0.10), (0.84, 0.24), (0.40, 0.32)]))
speaker = union(box(0.24, 0.5, 0.09, 0.13, 0.02), poly([(0.26, 0.37), (0.50, 0.18), (0.50, 0.82), (0.26, 0.63)]))
waves = union(arc(0.50, 0.5, 0.17, 0.04, -45, 45), arc(0.50, 0.5, 0.30, 0.04, -45, 45))
cross = union(seg(0.62, 0.38, 0.84, 0.62, 0.05), seg(0.62, 0.62, 0.84, 0.38, 0.05))
gear = minus(union(circle(0.5, 0.5, 0.27), *[box(0.5 + 0.33 * math.cos(a), 0.5 + 0.33 * math.sin(a), 0.07, 0.07)
                                              for a in [i * math.pi / 4 for i in range(8)]]), circle(0.5, 0.5, 0.11))
star = poly([(0.5 + (0.42 if i % 2 == 0 else 0.18) * math.sin(i * math.pi / 5),
              0.54 - (0.42 if i % 2 == 0 else 0.18) * math.cos(i * math.pi / 5)) for i in range(10)])
door = union(minus(box(0.36, 0.5, 0.2, 0.36, 0.03), box(0.36, 0.52, 0.13, 0.29)), seg(0.50, 0.5, 0.86, 0.5, 0.05),
             poly([(0.86, 0.5), (0.70, 0.36), (0.70, 0.64)]))
more = union(*[box(0.5 + dx, 0.5 + dy, 0.15, 0.15, 0.04) for dx in (-0.19, 0.19) for dy in (-0.19, 0.19)])
lock = union(box(0.5, 0.64, 0.28, 0.22, 0.05), minus(arc(0.5, 0.42, 0.18, 0.055, -180, 0),
             box(0.5, 0.6, 0.3, 0.1)), box(0.32, 0.46, 0.055, 0.06), box(0.68, 0.46, 0.055, 0.06))
lock = minus(lock, union(circle(0.5, 0.6, 0.055), box(0.5, 0.7, 0.025, 0.08)))
back = union(seg(0.22, 0.5, 0.80, 0.5, 0.06), poly([(0.14, 0.5), (0.44, 0.22), (0.44, 0.78)]))
play = poly([(0.30, 0.18), (0.84, 0.5), (0.30, 0.82)])

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, shape in [("IconMusic", note), ("IconMusicOff", union(minus(note, seg(0.16, 0.16, 0.84, 0.84, 0.11)), slash)),
                        ("IconSound", union(speaker, waves)), ("IconSoundOff", union(speaker, cross)),
                        ("IconSettings", gear), ("IconRate", star), ("IconExit", door), ("IconMore", more),
                        ("IconLock", lock), ("IconBack", back), ("IconPlay", play)]:
        draw(name, shape)
        print("wrote", name)
