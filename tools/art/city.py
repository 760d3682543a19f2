# The city kit: 8 m road, pavement, park and water tiles, buildings, a bridge and street furniture.
# Roads run along the model's forward axis (glTF Z); a tile's top is at 0 (pavement at 0.15).
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import k9art as k  # noqa: E402

T = 8.0           # tile size
LANE = 3.5
PAVE = 0.15       # kerb height


def slab(b, size, top, color):
    """A ground slab whose top face is at 'top'."""
    b.box((size[0], size[1], 0.2), (0, 0, top - 0.1), color)


def dashes(b, x, y0, y1, length=1.5, gap=1.5, width=0.15, color="paint", horizontal=False):
    y = y0 + gap / 2
    while y + length <= y1 + 1e-6:
        c = y + length / 2
        at = (c, x, 0.005) if horizontal else (x, c, 0.005)
        size = (length, width) if horizontal else (width, length)
        b.quad(size, at, color)
        y += length + gap


def road_straight():
    b = k.Builder()
    slab(b, (T, T), 0, "asphalt")
    dashes(b, 0, -T / 2, T / 2)
    for s in (1, -1):
        b.quad((0.12, T), (s * LANE, 0, 0.005), "paint")
    return b


def road_crossing():
    # zebra stripes across both lanes, the centre dashes stopping short of them
    b = k.Builder()
    slab(b, (T, T), 0, "asphalt")
    for s in (1, -1):
        b.quad((0.12, T), (s * LANE, 0, 0.005), "paint")
    for i in range(7):
        x = -3.0 + i * 1.0
        b.quad((0.5, 2.6), (x, 0, 0.005), "paint")
    for y in (-2.2, 2.2):
        b.quad((2 * LANE, 0.25), (0, y, 0.005), "paint")
    for y in (-3.25, 3.25):
        b.quad((0.15, 1.5), (0, y, 0.005), "paint")
    return b


def road_junction():
    b = k.Builder()
    slab(b, (T, T), 0, "asphalt")
    # give-way markings at the four mouths, a box junction grid in the middle
    for r in (0, 90, 180, 270):
        m = k._mat((0, 0, 0), (0, 0, r))
        q = k.Builder()
        q.quad((LANE - 0.3, 0.3), (LANE / 2, -T / 2 + 0.35, 0.005), "paint")
        q.quad((0.15, 0.5), (0, -T / 2 + 0.25, 0.005), "paint")
        b.add(q.verts, [f[0] for f in q.faces], "paint", m=m)
    for i in range(4):
        x = -2.25 + i * 1.5
        b.quad((0.12, 4.8), (x, 0, 0.004), "badge_yellow", rot=(0, 0, 45))
        b.quad((0.12, 4.8), (x, 0, 0.004), "badge_yellow", rot=(0, 0, -45))
    return b


def road_t():
    """A T-junction: the through road runs along Y, the side road leaves by the +X (model left) edge."""
    b = k.Builder()
    slab(b, (T, T), 0, "asphalt")
    b.quad((0.12, T), (-LANE, 0, 0.005), "paint")
    dashes(b, 0, -T / 2, T / 2)
    # the side road's give-way line (dashed, across its incoming lane) and its centre line
    for i in range(5):
        b.quad((0.25, 0.4), (LANE + 0.25, 0.45 + i * 0.65, 0.005), "paint")
    b.quad((0.4, 0.15), (T / 2 - 0.2, 0, 0.005), "paint")
    return b


def road_corner():
    """Road from the front edge (glTF +Z; Blender -Y) turning to the +X (model left) edge."""
    b = k.Builder()
    slab(b, (T, T), 0, "asphalt")
    # the outer edge line as a quarter ring of segments, centre dashes as an arc
    cx, cy = T / 2, -T / 2
    for radius, w, color, dashed in ((T / 2 + LANE, 0.12, "paint", False), (T / 2, 0.15, "paint", True),
                                     (T / 2 - LANE, 0.12, "paint", False)):
        n = 6
        for i in range(n):
            if dashed and i % 2:
                continue
            a0 = math.pi / 2 + (math.pi / 2) * i / n
            a1 = math.pi / 2 + (math.pi / 2) * (i + 1) / n
            p0 = (cx + radius * math.cos(a0), cy + radius * math.sin(a0))
            p1 = (cx + radius * math.cos(a1), cy + radius * math.sin(a1))
            mx, my = (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2
            ln = math.hypot(p1[0] - p0[0], p1[1] - p0[1])
            ang = math.degrees(math.atan2(p1[1] - p0[1], p1[0] - p0[0]))
            if radius < 1:
                continue
            b.quad((ln + 0.05, w), (mx, my, 0.005), color, rot=(0, 0, ang))
    return b


def pavement():
    b = k.Builder()
    b.box((T, T, PAVE), (0, 0, PAVE / 2), "kerb")
    # paving slabs in two tones, 2 m each
    for i in range(4):
        for j in range(4):
            c = "slab" if (i + j) % 2 else "pavement"
            b.quad((1.94, 1.94), (-3 + i * 2, -3 + j * 2, PAVE + 0.004), c)
    return b


def pavement_strip():
    """A 2 m pavement along the road (8 m along Z), for streets narrower than a full tile."""
    b = k.Builder()
    b.box((2.0, T, PAVE), (0, 0, PAVE / 2), "kerb")
    for j in range(4):
        b.quad((1.94, 1.94), (0, -3 + j * 2, PAVE + 0.004), "slab" if j % 2 else "pavement")
    return b


def traffic_light():
    """A pole with three lamps facing +Z; each lamp is its own node so the game can light one."""
    b = k.Builder()
    b.cyl(0.12, 0.2, (0, 0, 0.1), "police_navy", seg=8)
    b.cyl(0.06, 2.6, (0, 0, 1.4), "police_navy", seg=8)
    b.box((0.34, 0.3, 0.95), (0, 0, 3.1), "black", bevel=0.04)
    b.box((0.4, 0.02, 1.0), (0, 0.16, 3.1), "badge_yellow")
    for z in (3.4, 3.1, 2.8):
        b.box((0.26, 0.1, 0.05), (0, -0.18, z + 0.12), "black")
    return b


def traffic_light_lamps(root):
    for name, color, z in (("light_red", "taillight", 3.4), ("light_amber", "fire_orange", 3.1),
                           ("light_green", "aid_green", 2.8)):
        lb = k.Builder()
        lb.cyl(0.1, 0.04, (0, -0.16, z), color, rot=(90, 0, 0), seg=8, material="glow")
        k.mesh_object(name, lb, parent=root, at=(0, -0.16, z))
    return ["light_red", "light_amber", "light_green"]


def road_sign():
    b = k.Builder()
    b.cyl(0.04, 2.2, (0, 0, 1.1), "steel", seg=6)
    b.cyl(0.32, 0.04, (0, -0.04, 2.25), "bomb_red", rot=(90, 0, 0), seg=12)
    b.cyl(0.25, 0.05, (0, -0.045, 2.25), "white", rot=(90, 0, 0), seg=12)
    b.box((0.36, 0.02, 0.1), (0, -0.07, 2.25), "bomb_red")
    return b


def bus_stop():
    b = k.Builder()
    for x in (-1.4, 1.4):
        b.box((0.08, 0.08, 2.4), (x, 0.5, 1.2), "police_navy")
    b.box((3.1, 1.3, 0.08), (0, 0.1, 2.42), "police_navy", bevel=0.02)
    b.box((2.8, 0.04, 1.8), (0, 0.55, 1.2), "glass")
    b.box((2.0, 0.35, 0.06), (0, 0.35, 0.5), "wood")
    for x in (-0.8, 0.8):
        b.box((0.06, 0.3, 0.45), (x, 0.35, 0.25), "black")
    b.cyl(0.04, 2.6, (1.75, -0.3, 1.3), "steel", seg=6)
    b.box((0.5, 0.04, 0.5), (1.75, -0.33, 2.45), "badge_yellow", bevel=0.05)
    b.box((0.3, 0.045, 0.14), (1.75, -0.34, 2.45), "police_navy")
    return b


def hydrant():
    b = k.Builder()
    b.cyl(0.15, 0.08, (0, 0, 0.04), "bomb_red", seg=8)
    b.cyl(0.11, 0.55, (0, 0, 0.35), "bomb_red", seg=8)
    b.cyl(0.13, 0.06, (0, 0, 0.64), k.shade("bomb_red", 0.8), seg=8)
    b.ball(0.1, (0, 0, 0.7), "bomb_red", seg=8, rings=4)
    for s in (1, -1):
        b.cyl(0.05, 0.12, (s * 0.14, 0, 0.45), "steel", rot=(0, 90, 0), seg=6)
    b.cyl(0.06, 0.1, (0, -0.14, 0.45), "steel", rot=(90, 0, 0), seg=6)
    return b


def traffic_cone():
    b = k.Builder()
    b.box((0.4, 0.4, 0.04), (0, 0, 0.02), "fire_orange")
    b.cyl(0.15, 0.6, (0, 0, 0.34), "fire_orange", seg=8, radius2=0.03)
    b.cyl(0.115, 0.1, (0, 0, 0.3), "white", seg=8, radius2=0.095)
    return b


def barrier():
    """A police road block, 2 m along X: striped rail on two trestles."""
    b = k.Builder()
    for i in range(5):
        b.box((0.4, 0.06, 0.25), (-0.8 + i * 0.4, 0, 0.85), "police_blue" if i % 2 == 0 else "white")
    for x in (-0.85, 0.85):
        for s in (1, -1):
            b.box((0.06, 0.06, 1.0), (x, s * 0.18, 0.48), "steel", rot=(s * 20, 0, 0))
    b.box((0.18, 0.08, 0.18), (0, -0.04, 1.07), "badge_yellow", material="glow")
    return b


def park():
    b = k.Builder()
    b.box((T, T, PAVE), (0, 0, PAVE / 2), "grass")
    b.quad((1.6, T), (0, 0, PAVE + 0.004), "sandstone")
    b.quad((T, 1.6), (0, 0, PAVE + 0.005), "sandstone")
    for i, (x, y) in enumerate(((-2.6, -2.6), (2.6, 2.4), (-2.4, 2.7), (2.7, -2.4))):
        b.ico(0.6, (x, y, PAVE + 0.35), "tree" if i % 2 else "leaf_light", subdiv=1, scale=(1.1, 1.1, 0.75),
              jitter=0.12, seed=i + 3)
    b.cyl(1.0, 0.25, (0, 0, PAVE + 0.12), "brick", seg=10, cap_color="grass")
    for a in range(5):
        ang = a * 2 * math.pi / 5
        b.ico(0.14, (0.6 * math.cos(ang), 0.6 * math.sin(ang), PAVE + 0.3),
              "flower_red" if a % 2 else "flower_yellow", subdiv=1)
    return b


def water():
    b = k.Builder()
    # stone bed and walls, the surface 0.4 m down with a few facets so it catches the light
    b.box((T, T, 0.2), (0, 0, -1.3), k.shade("water", 0.5))
    for s in (1, -1):
        b.box((0.3, T, 1.4), (s * (T / 2 - 0.15), 0, -0.7 + PAVE / 2), "sandstone")
    n = 6
    step = (T - 0.6) / n
    for i in range(n):
        for j in range(n):
            x0 = -T / 2 + 0.3 + i * step
            y0 = -T / 2 + j * (T / n)
            h = lambda a, c: -0.4 + 0.03 * math.sin(a * 1.7 + c * 2.3)
            p = [(x0, y0, h(i, j)), (x0 + step, y0, h(i + 1, j)), (x0 + step, y0 + T / n, h(i + 1, j + 1)),
                 (x0, y0 + T / n, h(i, j + 1))]
            c = "water" if (i + j) % 2 else k.shade("water", 1.08)
            b.add(p, [(0, 1, 2), (0, 2, 3)], c)
    return b


def bridge():
    """Spans a water tile along Y: a deck level with the roads, railings and a sandstone arch."""
    b = k.Builder()
    b.box((T - 0.6, T, 0.3), (0, 0, -0.15), "asphalt")
    dashes(b, 0, -T / 2, T / 2)
    for s in (1, -1):
        b.box((1.0, T, PAVE), (s * (T / 2 - 0.8), 0, PAVE / 2), "pavement")
        b.box((0.25, T, 0.9), (s * (T / 2 - 0.42), 0, 0.45), "sandstone")
        b.box((0.35, T + 0.02, 0.1), (s * (T / 2 - 0.42), 0, 0.95), k.shade("sandstone", 0.85))
        for y in (-3.5, 0, 3.5):
            b.box((0.4, 0.4, 1.4), (s * (T / 2 - 0.42), y, 0.6), k.shade("sandstone", 0.9))
            b.cyl(0.12, 0.3, (s * (T / 2 - 0.42), y, 1.4), "police_navy", seg=6)
    # the arch under the deck: segments of a half ring
    n = 8
    for i in range(n):
        a0 = math.pi * i / n
        a1 = math.pi * (i + 1) / n
        r = 3.6
        y0, z0 = -r * math.cos(a0), -1.3 + r * 0.3 * math.sin(a0)
        y1, z1 = -r * math.cos(a1), -1.3 + r * 0.3 * math.sin(a1)
        ym, zm = (y0 + y1) / 2, (z0 + z1) / 2
        ln = math.hypot(y1 - y0, z1 - z0)
        ang = math.degrees(math.atan2(z1 - z0, y1 - y0))
        b.box((T - 0.8, ln + 0.05, 0.35), (0, ym, zm), "sandstone", rot=(ang, 0, 0))
    b.box((T - 0.8, 7.4, 0.6), (0, 0, -0.6), k.shade("sandstone", 0.95))
    return b


BUILDINGS = {
    # name: (label, storeys, wall, trim, style)
    "building_house_brick": ("House (brick, 2 storeys)", 2, "brick", "white", "house"),
    "building_shop_sandstone": ("Shop (sandstone, 2 storeys)", 2, "sandstone", "police_navy", "shop"),
    "building_flats_render": ("Flats (render, 4 storeys)", 4, "render", "slate", "flats"),
    "building_office_glass": ("Office (glass, 6 storeys)", 6, "slate", "glass", "office"),
    "building_tower_brick": ("Tower (brick, 5 storeys)", 5, "brick", "sandstone", "flats"),
    "building_corner_green": ("Corner shop (3 storeys)", 3, "shirt_green", "white", "shop"),
    "building_police_station": ("Police station (2 storeys)", 2, "render", "police_blue", "police"),
}


def building(storeys, wall, trim, style):
    b = k.Builder()
    W = 7.6
    H = storeys * 3.0
    b.box((W + 0.2, W + 0.2, 0.3), (0, 0, 0.15), k.shade(wall, 0.75))
    b.box((W, W, H), (0, 0, H / 2), wall)
    # a parapet and a rooftop box (flat roofs), a pitched roof for houses
    if style == "house":
        b.box((W + 0.3, W + 0.3, 2.2), (0, 0, H + 1.1), "roof", taper=(1.0, 0.08))
        b.box((0.6, 0.6, 1.2), (2.2, 1.5, H + 1.8), k.shade(wall, 0.8))
    else:
        b.box((W + 0.2, W + 0.2, 0.5), (0, 0, H + 0.25), trim if style != "office" else "dark_steel")
        b.box((W - 0.6, W - 0.6, 0.05), (0, 0, H + 0.26), "roof")
        b.box((1.6, 1.2, 0.9), (-1.5, 1.8, H + 0.7), "steel", bevel=0.05)
        b.box((0.8, 0.8, 1.4), (2.2, -2.0, H + 0.95), k.shade(wall, 0.85))
    # windows on all four sides; the front (-Y) ground floor gets a door or a shop front
    for side in range(4):
        rot = (0, 0, side * 90)
        m = k._mat((0, 0, 0), rot)
        w = k.Builder()
        for st in range(storeys):
            z = st * 3.0 + 1.7
            front_ground = side == 0 and st == 0
            if style == "office":
                if not front_ground:
                    w.quad((W - 0.6, 1.9), (0, -W / 2 - 0.02, z), "glass", rot=(90, 0, 0))
                continue
            if front_ground and style == "shop":
                continue
            if front_ground:
                continue
            for x in (-2.2, 0.0, 2.2) if storeys > 2 or style == "house" else (-1.8, 1.8):
                # a frame in the trim colour round a glass pane, and a sill
                w.quad((1.5, 1.9), (x, -W / 2 - 0.02, z), trim, rot=(90, 0, 0))
                w.quad((1.25, 1.65), (x, -W / 2 - 0.03, z + 0.02), "glass", rot=(90, 0, 0))
                if storeys <= 2:
                    w.quad((0.08, 1.65), (x, -W / 2 - 0.035, z + 0.02), trim, rot=(90, 0, 0))
                w.quad((1.65, 0.16), (x, -W / 2 - 0.04, z - 0.95), k.shade(trim, 0.85), rot=(90, 0, 0))
        b.add(w.verts, [f[0] for f in w.faces], "glass", m=m)
        # the face colours: the builder above kept its own; copy them across
        for i in range(len(w.faces)):
            idx = len(b.faces) - len(w.faces) + i
            f = b.faces[idx]
            b.faces[idx] = (f[0], w.faces[i][1], f[2], f[3])
    # a band at every floor line and a plinth course, so the storeys read from the street
    if style != "house":
        for st in range(1, storeys):
            b.box((W + 0.12, W + 0.12, 0.16), (0, 0, st * 3.0), k.shade(wall, 0.82) if style != "office" else "dark_steel")
    # front ground floor
    if style == "shop":
        b.quad((W - 1.2, 2.2), (0, -W / 2 - 0.03, 1.4), "glass", rot=(90, 0, 0))
        b.box((W - 0.6, 1.2, 0.12), (0, -W / 2 - 0.6, 2.9), trim, rot=(-15, 0, 0))
        for i in range(6):
            b.box((1.1, 1.2, 0.13), (-2.75 + i * 1.1, -W / 2 - 0.6, 2.905), "white" if i % 2 else trim, rot=(-15, 0, 0))
        b.box((W - 1.0, 0.1, 0.5), (0, -W / 2 - 0.05, 2.4), "white")
        b.box((W - 1.4, 0.04, 0.3), (0, -W / 2 - 0.11, 2.4), trim)
        b.box((1.2, 0.08, 2.2), (-2.4, -W / 2 - 0.01, 1.4), "wood")
        for x in (-0.2, 1.5, 3.2):
            b.box((0.12, 0.08, 2.3), (x, -W / 2 - 0.04, 1.4), trim)
    elif style == "police":
        # the station: double doors up two steps, a blue lamp, a navy sign band with the star,
        # windows either side on the ground floor too
        for i, d in enumerate((1.2, 0.8)):
            b.box((3.2 + i * 0.0, d, 0.15), (0, -W / 2 - d / 2, 0.3 + i * 0.15), k.shade("pavement", 0.95 - i * 0.05))
        b.box((2.2, 0.1, 2.4), (0, -W / 2 - 0.02, 1.65), "police_blue")
        b.box((0.06, 0.12, 2.4), (0, -W / 2 - 0.04, 1.65), "police_navy")
        b.box((2.8, 0.5, 0.14), (0, -W / 2 - 0.25, 3.0), "police_navy")
        b.box((W + 0.1, 0.1, 0.8), (0, -W / 2 - 0.05, 3.55), "police_navy")
        b.poly(_star(0.32, 0.14), 0.06, (-2.6, -W / 2 - 0.12, 3.55), "badge_yellow", rot=(90, 0, 0))
        b.poly(_star(0.32, 0.14), 0.06, (2.6, -W / 2 - 0.12, 3.55), "badge_yellow", rot=(90, 0, 0))
        b.box((3.4, 0.04, 0.3), (0, -W / 2 - 0.12, 3.55), "white")
        b.box((0.3, 0.3, 0.45), (0, -W / 2 - 0.45, 3.3), "siren_blue", material="glow")
        b.box((0.36, 0.36, 0.06), (0, -W / 2 - 0.45, 3.56), "police_navy")
        for x in (-2.6, 2.6):
            b.quad((1.5, 1.9), (x, -W / 2 - 0.02, 1.7), trim, rot=(90, 0, 0))
            b.quad((1.25, 1.65), (x, -W / 2 - 0.03, 1.72), "glass", rot=(90, 0, 0))
        # a flagpole on the roof
        b.cyl(0.05, 3.0, (2.8, -2.8, H + 1.5), "steel", seg=6)
        b.box((1.0, 0.03, 0.6), (3.3, -2.8, H + 2.7), "police_blue")
        b.poly(_star(0.16, 0.07), 0.04, (3.3, -2.8, H + 2.7), "badge_yellow", rot=(90, 0, 0))
    else:
        b.box((1.3, 0.1, 2.3), (0, -W / 2 - 0.02, 1.45), "police_navy" if style == "house" else "wood")
        b.box((1.6, 0.4, 0.1), (0, -W / 2 - 0.2, 2.7), trim)
        b.box((0.1, 0.04, 0.1), (0.45, -W / 2 - 0.08, 1.4), "badge_yellow")
    if style == "flats":
        # a balcony in the middle of the front on the upper floors (every other one on towers)
        for st in range(1, storeys):
            if storeys > 4 and st % 2 == 0:
                continue
            z = st * 3.0 + 0.75
            b.box((1.9, 0.9, 0.12), (0, -W / 2 - 0.45, z), k.shade(wall, 0.85))
            b.box((1.9, 0.06, 0.7), (0, -W / 2 - 0.87, z + 0.41), trim)
    return b


def _star(r1, r2):
    return [((r1 if i % 2 == 0 else r2) * math.cos(math.pi / 2 + i * math.pi / 5),
             (r1 if i % 2 == 0 else r2) * math.sin(math.pi / 2 + i * math.pi / 5)) for i in range(10)]


def tree_round(seed=1):
    b = k.Builder()
    b.cyl(0.16, 2.2, (0, 0, 1.1), "trunk", seg=6, radius2=0.11)
    b.ico(1.3, (0, 0, 3.0), "tree", subdiv=2, scale=(1, 1, 0.9), jitter=0.1, seed=seed)
    b.ico(0.8, (0.6, 0.3, 3.7), "leaf_light", subdiv=2, jitter=0.1, seed=seed + 5)
    return b


def tree_pine():
    b = k.Builder()
    b.cyl(0.15, 1.2, (0, 0, 0.6), "trunk", seg=6)
    for i, (r, z) in enumerate(((1.5, 1.8), (1.15, 3.0), (0.75, 4.1))):
        b.cyl(r, 1.6, (0, 0, z), "pine" if i % 2 == 0 else "tree", seg=8, radius2=0.0)
    return b


def lamp():
    b = k.Builder()
    b.cyl(0.14, 0.3, (0, 0, 0.15), "police_navy", seg=8)
    b.cyl(0.07, 4.4, (0, 0, 2.4), "police_navy", seg=8, radius2=0.055)
    b.box((0.08, 0.9, 0.08), (0, -0.4, 4.55), "police_navy")
    b.box((0.4, 0.6, 0.18), (0, -0.85, 4.5), "police_navy", bevel=0.04, taper=(0.8, 0.8))
    b.box((0.32, 0.5, 0.04), (0, -0.85, 4.4), "headlight", material="glow")
    return b


def bench():
    b = k.Builder()
    for i in range(3):
        b.box((1.8, 0.12, 0.05), (0, -0.1 + i * 0.14, 0.45), "wood", bevel=0.01)
    for i in range(2):
        b.box((1.8, 0.05, 0.12), (0, 0.24, 0.62 + i * 0.17), "wood", rot=(-10, 0, 0), bevel=0.01)
    for x in (-0.75, 0.75):
        b.box((0.06, 0.45, 0.05), (x, 0.05, 0.41), "black")
        b.box((0.06, 0.05, 0.42), (x, -0.14, 0.21), "black")
        b.box((0.06, 0.05, 0.85), (x, 0.25, 0.42), "black", rot=(-10, 0, 0))
    return b


def fence():
    """A 2 m run of painted railings along X; posts at each end, so runs join end to end."""
    b = k.Builder()
    for x in (-1.0, 1.0):
        b.box((0.1, 0.1, 1.1), (x, 0, 0.55), "police_navy")
        b.box((0.14, 0.14, 0.06), (x, 0, 1.12), "badge_yellow")
    for z in (0.25, 0.9):
        b.box((2.0, 0.05, 0.06), (0, 0, z), "police_navy")
    for i in range(7):
        b.box((0.035, 0.035, 0.8), (-0.75 + i * 0.25, 0, 0.6), "police_navy")
    return b


def hedge():
    b = k.Builder()
    b.box((2.0, 0.7, 0.9), (0, 0, 0.45), "tree", bevel=0.15)
    b.box((1.6, 0.5, 0.2), (0.1, 0, 0.95), "leaf_light", bevel=0.08)
    return b


TILES = {
    "road_straight": ("Road", road_straight), "road_crossing": ("Zebra crossing", road_crossing),
    "road_junction": ("Junction", road_junction), "road_t": ("T-junction", road_t),
    "road_corner": ("Road corner", road_corner),
    "pavement": ("Pavement", pavement), "pavement_strip": ("Pavement strip (2 m)", pavement_strip),
    "park": ("Park", park), "water": ("Water", water),
    "bridge": ("Bridge", bridge),
}
PROPS = {
    "tree_round": ("Tree", tree_round), "tree_pine": ("Pine tree", tree_pine), "lamp": ("Street lamp", lamp),
    "bench": ("Bench", bench), "fence": ("Railings", fence), "hedge": ("Hedge", hedge),
    "road_sign": ("Road sign", road_sign), "bus_stop": ("Bus stop", bus_stop), "hydrant": ("Hydrant", hydrant),
    "traffic_cone": ("Traffic cone", traffic_cone), "barrier": ("Police barrier", barrier),
}


def one(name, kind, label, make):
    k.reset()
    root = k.root()
    k.mesh_object("body", make(), parent=root)
    k.export(name, kind, label, nodes=["body"])


only = sys.argv[sys.argv.index("--") + 2:] if "--" in sys.argv else []
for n, (label, f) in TILES.items():
    if not only or n in only:
        one(n, "tile", label, f)
for n, (label, storeys, wall, trim, style) in BUILDINGS.items():
    if not only or n in only:
        one(n, "building", label, lambda: building(storeys, wall, trim, style))
for n, (label, f) in PROPS.items():
    if not only or n in only:
        one(n, "prop", label, f)
if not only or "traffic_light" in only:
    k.reset()
    root = k.root()
    k.mesh_object("body", traffic_light(), parent=root)
    k.export("traffic_light", "prop", "Traffic light", nodes=["body"] + traffic_light_lamps(root))
