# Vehicles: cars, a van, trucks, a motorbike with its rider and a tank. Wheels are their own nodes
# (origin at the wheel centre, axle along X) so the car kit can spin and steer them.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import k9art as k  # noqa: E402


def wheel(name, parent, at, radius, width, tyre="tyre", hub="hub", seg=10):
    b = k.Builder()
    x, y, z = at
    side = 1 if x > 0 else -1
    b.cyl(radius, width, at, tyre, rot=(0, 90, 0), seg=seg)
    b.cyl(radius * 0.55, width + 0.02, at, hub, rot=(0, 90, 0), seg=seg)
    b.cyl(radius * 0.2, width + 0.05, at, k.shade(hub, 0.7), rot=(0, 90, 0), seg=6)
    return k.mesh_object(name, b, parent=parent, at=at)


def wheels(parent, xs, ys, radius, width, names=("wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr")):
    # model faces -Y, its left is +X: front wheels at -Y
    out = []
    (xf, xr), (yf, yr) = xs, ys
    spots = [(xf, yf), (-xf, yf), (xr, yr), (-xr, yr)]
    for n, (x, y) in zip(names, spots):
        wheel(n, parent, (x, y, radius), radius, width)
        out.append(n)
    return out


def lights(b, w, front_y, rear_y, z, h=0.12):
    for s in (1, -1):
        b.box((0.32, 0.04, h), (s * (w / 2 - 0.25), front_y - 0.01, z), "headlight", material="glow")
        b.box((0.28, 0.04, h), (s * (w / 2 - 0.22), rear_y + 0.01, z), "taillight", material="glow")


def saloon(b, body, L=4.4, W=1.8, cabin=(2.1, 0.15), roof=None, trim="dark_steel"):
    """The common car: a rounded lower body, a glass cabin with a body-coloured roof and pillar."""
    roof = roof or body
    b.box((W, L, 0.55), (0, 0, 0.62), body, bevel=0.1)
    b.box((W - 0.02, L - 0.5, 0.08), (0, 0.05, 0.92), body, bevel=0.02)
    cl, cy = cabin
    b.box((W - 0.14, cl, 0.46), (0, cy, 1.16), "glass", taper=(0.86, 0.72), bevel=0.03)
    b.box((W - 0.34, cl * 0.7, 0.07), (0, cy + 0.03, 1.42), roof, bevel=0.02)
    b.box((W - 0.12, 0.1, 0.46), (0, cy + 0.05, 1.16), body, taper=(0.86, 1.0))
    # bumpers, grille, arches, mirrors
    b.box((W + 0.04, 0.2, 0.2), (0, -L / 2 + 0.02, 0.45), trim, bevel=0.05)
    b.box((W + 0.04, 0.2, 0.2), (0, L / 2 - 0.02, 0.45), trim, bevel=0.05)
    b.box((0.7, 0.05, 0.14), (0, -L / 2 - 0.005, 0.68), "black")
    for s in (1, -1):
        b.box((0.08, 0.16, 0.09), (s * (W / 2 + 0.04), cy - cl / 2 + 0.25, 1.0), body)
        for y in (-L / 2 + 0.85, L / 2 - 0.85):
            b.box((0.04, 0.9, 0.22), (s * (W / 2 + 0.005), y, 0.52), "black")
    lights(b, W, -L / 2, L / 2, 0.78)
    b.box((0.5, 0.03, 0.12), (0, L / 2 + 0.1, 0.46), "white")  # number plate
    b.box((0.5, 0.03, 0.12), (0, -L / 2 - 0.1, 0.46), "white")


def car(name, label, body, extras=(), L=4.4, W=1.8):
    k.reset()
    root = k.root()
    b = k.Builder()
    cabin = (2.1, 0.15)
    if "hatch" in extras:
        cabin = (2.4, 0.45)
    saloon(b, body, L, W, cabin=cabin, roof="white" if "police" in extras else None)
    nodes = []
    if "police" in extras:
        # white car, blue doors and bonnet, a yellow stripe: police at a glance
        for s in (1, -1):
            b.box((0.03, 2.1, 0.34), (s * 0.91, 0.1, 0.66), "police_blue")
            b.box((0.035, 3.8, 0.06), (s * 0.912, 0.0, 0.86), "badge_yellow")
            b.poly(_star(0.13, 0.055), 0.02, (s * 0.93, 0.1, 0.66), "badge_yellow", rot=(90, 0, 90 * s))
        b.box((1.5, 1.05, 0.03), (0, -1.55, 0.93), "police_blue")
        s_b = k.Builder()
        s_b.box((1.1, 0.3, 0.08), (0, 0.2, 1.49), "police_navy")
        s_b.box((0.5, 0.26, 0.12), (0.28, 0.2, 1.58), "siren_blue", material="glow")
        s_b.box((0.5, 0.26, 0.12), (-0.28, 0.2, 1.58), "siren_red", material="glow")
        k.mesh_object("siren", s_b, parent=root, at=(0, 0.2, 1.49))
        nodes.append("siren")
    if "taxi" in extras:
        sign = b
        sign.box((0.7, 0.3, 0.2), (0, 0.2, 1.55), "white", bevel=0.03)
        sign.box((0.72, 0.26, 0.08), (0, 0.2, 1.55), "black")
        for s in (1, -1):
            for i in range(8):
                if i % 2 == 0:
                    b.box((0.03, 0.22, 0.11), (s * 0.905, -1.6 + i * 0.44, 0.8), "black")
    k.mesh_object("body", b, parent=root)
    nodes += wheels(root, (0.8, 0.8), (-1.38, 1.38), 0.34, 0.24)
    k.empty("seat", parent=root, at=(0.4, 0.3, 0.6))
    k.export(name, "car", label, nodes=nodes + ["body", "seat"])


def _star(r1, r2):
    return [((r1 if i % 2 == 0 else r2) * math.cos(math.pi / 2 + i * math.pi / 5),
             (r1 if i % 2 == 0 else r2) * math.sin(math.pi / 2 + i * math.pi / 5)) for i in range(10)]


def van():
    k.reset()
    root = k.root()
    b = k.Builder()
    L, W = 5.0, 1.95
    b.box((W, L, 0.5), (0, 0, 0.6), "van_white", bevel=0.08)
    b.box((W, L - 1.3, 1.45), (0, 0.65, 1.55), "van_white", bevel=0.08)
    b.box((W - 0.04, 1.3, 0.9), (0, -1.85, 1.25), "van_white", taper=(0.97, 0.55), shift=(0, 0.25), bevel=0.06)
    b.box((W - 0.12, 0.05, 0.55), (0, -1.19, 1.75), "glass")
    b.box((W - 0.1, 0.9, 0.5), (0, -1.7, 1.37), "glass", taper=(0.97, 0.5), shift=(0, 0.17))
    for s in (1, -1):
        b.box((0.03, 2.6, 0.18), (s * (W / 2 + 0.01), 1.0, 1.4), "police_blue")  # a courier stripe
        b.box((0.03, 0.02, 1.3), (s * (W / 2 + 0.01), 0.3, 1.6), "dark_steel")
        for y in (-1.5, 1.55):
            b.box((0.04, 0.95, 0.25), (s * (W / 2 + 0.005), y, 0.5), "black")
        b.box((0.08, 0.16, 0.12), (s * (W / 2 + 0.05), -1.3, 1.6), "black")
    b.box((0.02, 0.02, 1.3), (0, L / 2 + 0.005, 1.55), "dark_steel")
    b.box((W + 0.04, 0.2, 0.22), (0, -L / 2 + 0.02, 0.42), "dark_steel", bevel=0.05)
    b.box((W + 0.04, 0.2, 0.22), (0, L / 2 - 0.02, 0.42), "dark_steel", bevel=0.05)
    b.box((0.8, 0.05, 0.2), (0, -L / 2 - 0.005, 0.7), "black")
    lights(b, W, -L / 2, L / 2, 0.75, 0.14)
    k.mesh_object("body", b, parent=root)
    nodes = wheels(root, (0.86, 0.86), (-1.55, 1.6), 0.36, 0.26)
    k.empty("seat", parent=root, at=(0.45, -0.9, 0.75))
    k.export("van", "car", "Van", nodes=nodes + ["body", "seat"])


def cab(b, W, y0, y1, h, color):
    """A truck cab from y0 (front) to y1, with a big windscreen and a black grille."""
    L = y1 - y0
    yc = (y0 + y1) / 2
    b.box((W, L, 1.0), (0, yc, 0.95), color, bevel=0.08)
    b.box((W, L - 0.2, h - 1.45), (0, yc + 0.1, 1.45 + (h - 1.45) / 2), color, bevel=0.08, taper=(1, 1))
    b.box((W - 0.2, 0.05, (h - 1.45) * 0.7), (0, y0 + 0.1 - 0.03, 1.45 + (h - 1.45) * 0.45), "glass")
    for s in (1, -1):
        b.box((0.05, L * 0.5, (h - 1.45) * 0.6), (s * (W / 2 + 0.005), y0 + L * 0.35, 1.45 + (h - 1.45) * 0.45), "glass")
        b.box((0.08, 0.12, 0.4), (s * (W / 2 + 0.08), y0 + 0.3, 1.9), "black")
    b.box((W * 0.6, 0.05, 0.45), (0, y0 - 0.005, 0.85), "black")
    b.box((W + 0.05, 0.25, 0.25), (0, y0 - 0.02, 0.45), "dark_steel", bevel=0.05)
    for s in (1, -1):
        b.box((0.3, 0.04, 0.15), (s * (W / 2 - 0.28), y0 - 0.02, 0.75), "headlight", material="glow")


def fire_engine():
    k.reset()
    root = k.root()
    b = k.Builder()
    L, W = 7.5, 2.4
    cab(b, W, -L / 2, -1.5, 2.9, "fire_red")
    b.box((W, L / 2 + 1.5, 2.3), (0, (1.5 + L / 2) / 2 - 0.75 + 0.75, 1.55), "fire_red", bevel=0.08)
    for s in (1, -1):
        for i, y in enumerate((-0.9, 0.2, 1.3, 2.6)):
            b.box((0.03, 0.95, 1.3), (s * (W / 2 + 0.005), y, 1.6), "steel")
            b.box((0.035, 0.95, 0.06), (s * (W / 2 + 0.01), y, 1.2), "dark_steel")
        b.box((0.04, L - 0.2, 0.12), (s * (W / 2 + 0.01), 0.0, 0.8), "white")
        b.box((0.04, L - 0.2, 0.12), (s * (W / 2 + 0.01), 0.0, 0.62), "badge_yellow")
        for y in (-2.65, 2.25):
            b.box((0.05, 1.3, 0.35), (s * (W / 2 + 0.005), y, 0.65), "black")
    # ladder on the roof
    for s in (1, -1):
        b.box((0.08, 5.4, 0.1), (s * 0.45, 0.9, 2.85), "steel")
    for i in range(10):
        b.box((0.9, 0.05, 0.05), (0, -1.6 + i * 0.56, 2.85), "steel")
    b.box((0.5, 0.5, 0.2), (0, 3.3, 2.8), "dark_steel")
    b.box((W + 0.05, 0.25, 0.25), (0, L / 2 - 0.02, 0.45), "dark_steel", bevel=0.05)
    for s in (1, -1):
        b.box((0.28, 0.04, 0.14), (s * (W / 2 - 0.25), L / 2 + 0.01, 0.8), "taillight", material="glow")
    k.mesh_object("body", b, parent=root)
    s_b = k.Builder()
    s_b.box((1.6, 0.3, 0.1), (0, -2.35, 2.95), "dark_steel")
    s_b.box((0.5, 0.28, 0.16), (0.45, -2.35, 3.07), "siren_blue", material="glow")
    s_b.box((0.5, 0.28, 0.16), (-0.45, -2.35, 3.07), "siren_blue", material="glow")
    k.mesh_object("siren", s_b, parent=root, at=(0, -2.35, 2.95))
    nodes = wheels(root, (1.02, 1.02), (-2.65, 2.25), 0.52, 0.34)
    k.empty("seat", parent=root, at=(0.55, -3.0, 1.0))
    k.export("fire_engine", "car", "Fire engine", nodes=nodes + ["body", "seat", "siren"])


def refuse_truck():
    k.reset()
    root = k.root()
    b = k.Builder()
    L, W = 8.0, 2.4
    cab(b, W, -L / 2, -1.9, 2.8, "white")
    b.box((W - 0.1, 5.6, 2.5), (0, 1.0, 1.75), "refuse_green", bevel=0.25)
    b.box((W, 1.2, 2.3), (0, 3.5, 1.55), "dark_steel", bevel=0.12, taper=(1, 0.7), shift=(0, 0.3))
    for s in (1, -1):
        b.box((0.03, 5.0, 0.2), (s * (W / 2 - 0.04), 1.0, 1.3), "badge_yellow")
        for y in (-3.0, 2.4):
            b.box((0.05, 1.3, 0.35), (s * (W / 2 + 0.005), y, 0.65), "black")
        b.box((0.2, 0.2, 1.5), (s * 0.9, 4.15, 1.3), "badge_yellow")
    b.box((1.4, 0.1, 0.5), (0, 4.2, 0.6), "black")
    b.box((0.3, 0.3, 0.15), (0, -1.7, 2.85), "badge_yellow", material="glow")
    k.mesh_object("body", b, parent=root)
    nodes = wheels(root, (1.02, 1.02), (-3.0, 2.4), 0.52, 0.34)
    k.empty("seat", parent=root, at=(0.55, -3.4, 1.0))
    k.export("refuse_truck", "car", "Refuse truck", nodes=nodes + ["body", "seat"])


def motorbike(name="motorbike", label="Police motorbike", paint="police_blue", stripe="badge_yellow", rider=True):
    """The police motorbike; parked bikes have no one on them (their rider node stays, empty)."""
    k.reset()
    root = k.root()
    b = k.Builder()
    # frame, tank, seat, engine, exhaust; the paint with a stripe either side
    b.box((0.3, 0.8, 0.28), (0, -0.05, 0.75), paint, bevel=0.08, taper=(0.8, 0.9))
    b.box((0.04, 0.6, 0.06), (0.15, -0.05, 0.78), stripe)
    b.box((0.04, 0.6, 0.06), (-0.15, -0.05, 0.78), stripe)
    b.box((0.26, 0.6, 0.1), (0, 0.45, 0.82), "black", bevel=0.03)
    b.box((0.3, 0.45, 0.32), (0, 0.05, 0.45), "dark_steel", bevel=0.05)
    b.cyl(0.05, 0.7, (0.18, 0.45, 0.38), "steel", rot=(80, 0, 0), seg=6)
    b.box((0.22, 0.4, 0.12), (0, 0.7, 0.62), paint, bevel=0.03)
    b.box((0.24, 0.04, 0.08), (0, 0.91, 0.62), "taillight", material="glow")
    b.cyl(0.035, 0.5, (0, 0.55, 0.45), "dark_steel", rot=(-60, 0, 0), seg=6)
    k.mesh_object("body", b, parent=root)
    hb = k.Builder()
    hb.cyl(0.035, 0.6, (0, -0.6, 0.6), "steel", rot=(-20, 0, 0), seg=6)
    hb.box((0.26, 0.2, 0.22), (0, -0.66, 0.95), paint, bevel=0.05)
    hb.box((0.16, 0.04, 0.12), (0, -0.77, 0.93), "headlight", material="glow")
    hb.box((0.05, 0.1, 0.2), (0, -0.6, 1.1), "glass")
    hb.cyl(0.02, 0.7, (0, -0.55, 1.0), "black", rot=(0, 90, 0), seg=6)
    k.mesh_object("handlebar", hb, parent=root, at=(0, -0.55, 1.0))
    wheel("wheel_f", root, (0, -0.72, 0.32), 0.32, 0.12, seg=12)
    wheel("wheel_r", root, (0, 0.68, 0.32), 0.32, 0.14, seg=12)
    rider_node = k.empty("rider", parent=root, at=(0, 0.35, 0.9))
    nodes = ["body", "handlebar", "wheel_f", "wheel_r", "rider"]
    if rider:
        k.mesh_object("rider_body", rider_mesh(), parent=rider_node, at=(0, 0.35, 0.9))
        nodes.append("rider_body")
    k.export(name, "bike", label, nodes=nodes)


def rider_mesh(bevel=True):
    """A police rider sitting on the bike, leaning to the bars (rigid; the bike leans it). Without
    bevels it stays within a prop's budget."""
    def bv(v):
        return v if bevel else 0
    b = k.Builder()
    b.box((0.34, 0.24, 0.18), (0, 0.35, 0.95), "police_navy", bevel=bv(0.03))
    b.box((0.4, 0.24, 0.45), (0, 0.25, 1.2), "badge_yellow", rot=(-20, 0, 0), bevel=bv(0.05))
    b.box((0.405, 0.245, 0.06), (0, 0.24, 1.18), "police_navy", rot=(-20, 0, 0))
    b.box((0.3, 0.32, 0.32), (0, 0.1, 1.55), "police_navy", bevel=bv(0.08))
    b.box((0.26, 0.04, 0.12), (0, -0.06, 1.55), "glass")
    b.box((0.05, 0.05, 0.08), (0, 0.12, 1.73), "badge_yellow")
    for s in (1, -1):
        b.box((0.12, 0.34, 0.12), (s * 0.22, 0.05, 1.28), "police_blue", rot=(30, 0, 0), bevel=bv(0.02))
        b.box((0.11, 0.3, 0.11), (s * 0.25, -0.28, 1.1), "police_blue", rot=(10, 0, 0), bevel=bv(0.02))
        b.box((0.1, 0.1, 0.1), (s * 0.3, -0.5, 1.02), "black")
        b.box((0.16, 0.42, 0.15), (s * 0.16, 0.15, 0.85), "police_navy", rot=(-10, 0, 0), bevel=bv(0.02))
        b.box((0.14, 0.14, 0.4), (s * 0.19, -0.08, 0.6), "police_navy", rot=(20, 0, 0), bevel=bv(0.02))
        b.box((0.15, 0.26, 0.1), (s * 0.19, -0.13, 0.38), "shoe", bevel=bv(0.03))
    return b


def bike_rider():
    """The officer seated on a parked bike when the player rides it: the rider of the police motorbike
    alone, in the bike's own frame, so placed at a bike's origin it sits on the seat."""
    k.reset()
    root = k.root()
    k.mesh_object("body", rider_mesh(bevel=False), parent=root)
    k.export("bike_rider", "prop", "Seated police rider", nodes=["body"])


def tank():
    k.reset()
    root = k.root()
    b = k.Builder()
    L, W = 6.5, 3.2
    b.box((W - 0.9, L - 0.4, 0.7), (0, 0, 0.95), "olive", bevel=0.1, taper=(1.0, 0.92))
    b.box((W, L - 1.0, 0.15), (0, 0.1, 1.25), "olive", bevel=0.03)
    b.box((W - 1.0, 1.0, 0.4), (0, -L / 2 + 0.6, 0.75), "olive", rot=(30, 0, 0))
    b.box((0.5, 0.5, 0.05), (0, 2.2, 1.35), "olive_dark")
    k.mesh_object("body", b, parent=root)
    for s, n in ((1, "track_l"), (-1, "track_r")):
        t = k.Builder()
        x = s * (W / 2 - 0.4)
        t.box((0.75, L, 0.75), (x, 0, 0.55), "tyre", bevel=0.25)
        for i in range(5):
            t.cyl(0.3, 0.78, (x, -2.2 + i * 1.1, 0.42), "dark_steel", rot=(0, 90, 0), seg=8)
        k.mesh_object(n, t, parent=root, at=(x, 0, 0.5))
    tb = k.Builder()
    tb.box((2.0, 2.4, 0.6), (0, 0.2, 1.6), "olive", bevel=0.15, taper=(0.85, 0.85))
    tb.cyl(0.3, 0.25, (0.5, 0.5, 2.0), "olive_dark", seg=8)
    tb.box((0.6, 0.8, 0.35), (0, 1.5, 1.6), "olive_dark", bevel=0.05)
    tb.poly(_star(0.28, 0.12), 0.02, (1.005, 0.1, 1.6), "white", rot=(90, 0, 90))
    tb.poly(_star(0.28, 0.12), 0.02, (-1.005, 0.1, 1.6), "white", rot=(90, 0, -90))
    turret = k.mesh_object("turret", tb, parent=root, at=(0, 0.2, 1.35))
    bb = k.Builder()
    bb.box((0.5, 0.4, 0.4), (0, -0.95, 1.6), "olive_dark", bevel=0.05)
    bb.cyl(0.1, 2.8, (0, -2.5, 1.6), "olive", rot=(90, 0, 0), seg=8)
    bb.cyl(0.15, 0.4, (0, -3.8, 1.6), "olive_dark", rot=(90, 0, 0), seg=8)
    barrel = k.mesh_object("barrel", bb, parent=turret, at=(0, -0.95, 1.6))
    k.empty("muzzle", parent=barrel, at=(0, -4.0, 1.6))
    k.export("tank", "tank", "Tank", nodes=["body", "turret", "barrel", "muzzle", "track_l", "track_r"])


def bus():
    k.reset()
    root = k.root()
    b = k.Builder()
    L, W, H = 11.0, 2.5, 3.0
    b.box((W, L, H - 0.4), (0, 0, 0.4 + (H - 0.4) / 2), "car_red", bevel=0.15)
    b.box((W - 0.3, L - 0.6, 0.12), (0, 0, H + 0.05), "white", bevel=0.04)
    b.box((W + 0.01, L - 1.2, 0.9), (0, 0.35, 1.95), "glass")
    for s in (1, -1):
        for i in range(7):
            b.box((0.03, 0.1, 0.92), (s * (W / 2 + 0.01), -4.2 + i * 1.45, 1.95), "car_red")
        b.box((0.02, L - 0.4, 0.12), (s * (W / 2 + 0.01), 0.0, 1.3), "white")
        for y in (-3.6, 3.4):
            b.box((0.05, 1.2, 0.4), (s * (W / 2 + 0.005), y, 0.6), "black")
    b.box((W - 0.2, 0.05, 1.3), (0, -L / 2 - 0.01, 1.9), "glass")
    b.box((1.6, 0.06, 0.3), (0, -L / 2 - 0.02, 2.75), "black")
    b.box((1.3, 0.07, 0.2), (0, -L / 2 - 0.03, 2.75), "badge_yellow", material="glow")
    b.box((W + 0.04, 0.2, 0.3), (0, -L / 2 + 0.02, 0.45), "dark_steel", bevel=0.05)
    b.box((W + 0.04, 0.2, 0.3), (0, L / 2 - 0.02, 0.45), "dark_steel", bevel=0.05)
    lights(b, W, -L / 2, L / 2, 0.8, 0.16)
    b.box((0.9, 0.05, 2.0), (-0.7, -L / 2 + 1.2, 1.4), "glass")  # the door pane is on the right side
    k.mesh_object("body", b, parent=root)
    nodes = wheels(root, (1.05, 1.05), (-3.6, 3.4), 0.52, 0.34)
    k.empty("seat", parent=root, at=(0.6, -4.6, 1.1))
    k.export("bus", "car", "Bus", nodes=nodes + ["body", "seat"])


def tanker():
    k.reset()
    root = k.root()
    b = k.Builder()
    L, W = 9.0, 2.4
    cab(b, W, -L / 2, -2.4, 2.8, "police_navy")
    b.box((W - 0.4, 6.4, 0.3), (0, 1.2, 0.8), "dark_steel")
    b.cyl(1.05, 6.2, (0, 1.25, 1.95), "steel", rot=(90, 0, 0), seg=12)
    for y in (-1.0, 1.25, 3.5):
        b.cyl(1.08, 0.12, (0, y, 1.95), "dark_steel", rot=(90, 0, 0), seg=12, caps=False)
    for s in (1, -1):
        b.box((0.03, 5.8, 0.3), (s * 1.055, 1.25, 1.95), "fire_orange")
        for y in (-3.3, 2.9):
            b.box((0.05, 1.3, 0.35), (s * (W / 2 + 0.005), y, 0.65), "black")
    b.box((0.6, 0.6, 0.15), (0, 1.25, 3.05), "dark_steel")
    b.box((0.28, 0.04, 0.14), (0.9, L / 2 - 0.2, 0.8), "taillight", material="glow")
    b.box((0.28, 0.04, 0.14), (-0.9, L / 2 - 0.2, 0.8), "taillight", material="glow")
    k.mesh_object("body", b, parent=root)
    nodes = wheels(root, (1.02, 1.02), (-3.3, 2.9), 0.52, 0.34)
    k.empty("seat", parent=root, at=(0.55, -3.9, 1.0))
    k.export("tanker", "car", "Oil tanker", nodes=nodes + ["body", "seat"])


def wreck(name, label, make):
    """A burnt-out vehicle left by a destroyed one: no wheel nodes, sits on its rims."""
    k.reset()
    root = k.root()
    b = k.Builder()
    make(b)
    k.mesh_object("body", b, parent=root)
    k.export(name, "wreck", label, nodes=["body"])


def _wreck_car(b):
    b.box((1.8, 4.3, 0.5), (0, 0, 0.45), "black", bevel=0.1, rot=(0, 4, 0))
    b.box((1.6, 2.0, 0.35), (0.05, 0.2, 0.85), "dark_steel", taper=(0.8, 0.7), rot=(0, 6, 0), bevel=0.03)
    b.box((1.5, 1.2, 0.06), (0.1, -1.5, 0.74), "trunk", rot=(-8, 4, 0))
    for x, y in ((0.8, -1.38), (-0.8, -1.38), (0.8, 1.38), (-0.8, 1.38)):
        b.cyl(0.2, 0.2, (x, y, 0.2), "dark_steel", rot=(0, 90, 0), seg=8)
    b.box((0.5, 0.6, 0.1), (0.3, 0.9, 1.05), "fire_orange")


def _wreck_bus(b):
    b.box((2.5, 10.8, 1.6), (0, 0, 1.0), "black", bevel=0.12, rot=(0, 3, 0))
    b.box((2.3, 8.0, 0.8), (0.05, 0.5, 2.0), "dark_steel", taper=(0.9, 0.95), rot=(0, 4, 0))
    for i in range(6):
        b.box((0.12, 0.12, 0.9), (1.1, -3.5 + i * 1.5, 2.0), "trunk", rot=(0, 4, 0))
        b.box((0.12, 0.12, 0.9), (-1.05, -3.5 + i * 1.5, 2.0), "trunk", rot=(0, 4, 0))
    for x, y in ((1.05, -3.6), (-1.05, -3.6), (1.05, 3.4), (-1.05, 3.4)):
        b.cyl(0.3, 0.3, (x, y, 0.3), "dark_steel", rot=(0, 90, 0), seg=8)
    b.box((0.8, 1.0, 0.1), (-0.3, -1.0, 2.45), "fire_orange")


def _wreck_tanker(b):
    b.box((2.3, 2.1, 1.6), (0, -3.4, 1.0), "black", bevel=0.1, rot=(0, -5, 0))
    b.box((2.0, 6.4, 0.3), (0, 1.2, 0.6), "dark_steel", rot=(2, 0, 0))
    b.cyl(1.0, 6.0, (0.1, 1.3, 1.7), "black", rot=(92, 0, 0), seg=10)
    b.cyl(0.7, 0.2, (0.1, -1.6, 1.7), "trunk", rot=(90, 0, 0), seg=10)
    b.box((1.0, 1.6, 0.15), (0.0, 1.0, 2.7), "fire_orange", rot=(0, 10, 0))
    for x, y in ((1.0, -3.3), (-1.0, -3.3), (1.0, 2.9), (-1.0, 2.9)):
        b.cyl(0.3, 0.3, (x, y, 0.3), "dark_steel", rot=(0, 90, 0), seg=8)


def getaway_bike():
    """The fleeing rider's stolen bike: a red street bike with a masked rider in black and a loot bag."""
    k.reset()
    root = k.root()
    b = k.Builder()
    b.box((0.3, 0.8, 0.28), (0, -0.05, 0.75), "car_red", bevel=0.08, taper=(0.8, 0.9))
    b.box((0.04, 0.6, 0.06), (0.15, -0.05, 0.78), "white")
    b.box((0.04, 0.6, 0.06), (-0.15, -0.05, 0.78), "white")
    b.box((0.26, 0.6, 0.1), (0, 0.45, 0.82), "black", bevel=0.03)
    b.box((0.3, 0.45, 0.32), (0, 0.05, 0.45), "dark_steel", bevel=0.05)
    b.cyl(0.05, 0.7, (0.18, 0.45, 0.38), "steel", rot=(80, 0, 0), seg=6)
    b.box((0.22, 0.4, 0.12), (0, 0.7, 0.62), "car_red", bevel=0.03)
    b.box((0.24, 0.04, 0.08), (0, 0.91, 0.62), "taillight", material="glow")
    b.cyl(0.035, 0.5, (0, 0.55, 0.45), "dark_steel", rot=(-60, 0, 0), seg=6)
    # the loot bag strapped behind the seat
    b.box((0.34, 0.26, 0.24), (0, 0.72, 0.98), "trousers_brown", bevel=0.06)
    b.box((0.36, 0.04, 0.26), (0, 0.72, 0.98), "black")
    k.mesh_object("body", b, parent=root)
    hb = k.Builder()
    hb.cyl(0.035, 0.6, (0, -0.6, 0.6), "steel", rot=(-20, 0, 0), seg=6)
    hb.box((0.24, 0.18, 0.2), (0, -0.66, 0.95), "car_red", bevel=0.05)
    hb.box((0.14, 0.04, 0.1), (0, -0.76, 0.93), "headlight", material="glow")
    hb.cyl(0.02, 0.7, (0, -0.55, 1.0), "black", rot=(0, 90, 0), seg=6)
    k.mesh_object("handlebar", hb, parent=root, at=(0, -0.55, 1.0))
    wheel("wheel_f", root, (0, -0.72, 0.32), 0.32, 0.12, seg=12)
    wheel("wheel_r", root, (0, 0.68, 0.32), 0.32, 0.14, seg=12)
    rider = k.empty("rider", parent=root, at=(0, 0.35, 0.9))
    k.mesh_object("rider_body", getaway_rider_mesh(), parent=rider, at=(0, 0.35, 0.9))
    k.export("getaway_bike", "bike", "Getaway motorbike",
             nodes=["body", "handlebar", "wheel_f", "wheel_r", "rider", "rider_body"])


def getaway_rider_mesh():
    """The thief on the bike: black jacket with stripes, grey trousers, a dark helmet with a red visor."""
    b = k.Builder()
    b.box((0.34, 0.24, 0.18), (0, 0.35, 0.95), "trousers_grey", bevel=0.03)
    b.box((0.4, 0.24, 0.45), (0, 0.25, 1.2), "black", rot=(-20, 0, 0), bevel=0.05)
    b.box((0.405, 0.245, 0.05), (0, 0.24, 1.25), "white", rot=(-20, 0, 0))
    b.box((0.3, 0.32, 0.32), (0, 0.1, 1.55), "black", bevel=0.08)
    b.box((0.26, 0.04, 0.12), (0, -0.06, 1.55), "taillight")
    for s in (1, -1):
        b.box((0.12, 0.34, 0.12), (s * 0.22, 0.05, 1.28), "black", rot=(30, 0, 0), bevel=0.02)
        b.box((0.11, 0.3, 0.11), (s * 0.25, -0.28, 1.1), "black", rot=(10, 0, 0), bevel=0.02)
        b.box((0.1, 0.1, 0.1), (s * 0.3, -0.5, 1.02), "skin_b")
        b.box((0.16, 0.42, 0.15), (s * 0.16, 0.15, 0.85), "trousers_grey", rot=(-10, 0, 0), bevel=0.02)
        b.box((0.14, 0.14, 0.4), (s * 0.19, -0.08, 0.6), "trousers_grey", rot=(20, 0, 0), bevel=0.02)
        b.box((0.15, 0.26, 0.1), (s * 0.19, -0.13, 0.38), "shoe", bevel=0.03)
    return b


ALL = {
    "police_car": lambda: car("police_car", "Police car", "white", extras=("police",)),
    "taxi": lambda: car("taxi", "Taxi", "taxi_yellow", extras=("taxi",)),
    "saloon_red": lambda: car("saloon_red", "Saloon car (red)", "car_red"),
    "saloon_green": lambda: car("saloon_green", "Saloon car (green)", "car_green", extras=("hatch",)),
    "van": van, "bus": bus, "tanker": tanker, "fire_engine": fire_engine,
    "wreck_car": lambda: wreck("wreck_car", "Car wreck", _wreck_car),
    "wreck_bus": lambda: wreck("wreck_bus", "Bus wreck", _wreck_bus),
    "wreck_tanker": lambda: wreck("wreck_tanker", "Tanker wreck", _wreck_tanker), "refuse_truck": refuse_truck, "motorbike": motorbike, "tank": tank,
    "getaway_bike": getaway_bike,
    "motorbike_parked": lambda: motorbike("motorbike_parked", "Police motorbike (parked)", rider=False),
    "motorbike_red": lambda: motorbike("motorbike_red", "Street motorbike (red, for sale)", "car_red", "van_white",
                                       rider=False),
    "bike_rider": bike_rider,
}

only = sys.argv[sys.argv.index("--") + 2:] if "--" in sys.argv else []
for n, f in ALL.items():
    if not only or n in only:
        f()
