# Mission props. Everything the player picks up or acts on wears police blue, safety yellow or a
# goal colour (bomb red, aid green) so it reads from 15 m.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import k9art as k  # noqa: E402


def star(r1, r2, n=5, phase=math.pi / 2):
    return [((r1 if i % 2 == 0 else r2) * math.cos(phase + i * math.pi / n),
             (r1 if i % 2 == 0 else r2) * math.sin(phase + i * math.pi / n)) for i in range(2 * n)]


def bomb(root):
    b = k.Builder()
    for i, x in enumerate((-0.13, 0.0, 0.13)):
        b.cyl(0.065, 0.5, (x, 0, 0.07), "bomb_red", rot=(90, 0, 0), seg=8)
    for y in (-0.16, 0.16):
        b.box((0.42, 0.05, 0.16), (0, y, 0.07), "black")
    b.box((0.26, 0.16, 0.13), (0, -0.02, 0.2), "dark_steel", bevel=0.02)
    for i, c in enumerate(("badge_yellow", "siren_blue", "aid_green")):
        b.cyl(0.008, 0.3, (-0.06 + i * 0.06, 0.1, 0.2), c, rot=(70, 0, 0), seg=4)
    k.mesh_object("body", b, parent=root)
    t = k.Builder()
    # the display faces the front (+Z in the game), a bright red strip on a black bezel
    t.box((0.22, 0.02, 0.09), (0, -0.105, 0.2), "black")
    t.box((0.18, 0.02, 0.06), (0, -0.112, 0.2), "timer", material="glow")
    k.mesh_object("timer", t, parent=root, at=(0, -0.11, 0.2))
    return ["body", "timer"]


def first_aid(root):
    b = k.Builder()
    b.box((0.5, 0.3, 0.36), (0, 0, 0.18), "aid_green", bevel=0.04)
    b.box((0.2, 0.08, 0.05), (0, 0, 0.39), "white", bevel=0.02)
    for s in (-1, 1):
        b.box((0.2, 0.01, 0.06), (0, s * 0.152, 0.2), "white")
        b.box((0.06, 0.01, 0.2), (0, s * 0.152, 0.2), "white")
    b.box((0.2, 0.06, 0.01), (0, 0, 0.361), "white")
    b.box((0.06, 0.2, 0.01), (0, 0, 0.361), "white")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def footprint(root):
    """A dog's paw print lying flat, 0.3 m long, toes towards +Z (forward)."""
    b = k.Builder()
    b.cyl(0.07, 0.01, (0, 0.03, 0.005), "fur_dark", seg=8)
    for i, (x, y) in enumerate(((-0.075, -0.06), (-0.028, -0.1), (0.028, -0.1), (0.075, -0.06))):
        b.cyl(0.03, 0.01, (x, y, 0.005), "fur_dark", seg=6)
    k.mesh_object("body", b, parent=root)
    return ["body"]


def portal(root):
    b = k.Builder()
    b.box((2.4, 0.6, 0.2), (0, 0, 0.1), "police_navy", bevel=0.05)
    k.mesh_object("body", b, parent=root)
    r = k.Builder()
    r.torus(1.0, 0.12, (0, 0, 1.2), "portal", rot=(90, 0, 0), seg=14, ring_seg=5, material="glow")
    r.cyl(0.92, 0.02, (0, 0, 1.2), "portal_core", rot=(90, 0, 0), seg=14, material="glow", caps=True)
    for i in range(4):
        a = i * math.pi / 2 + math.pi / 4
        r.box((0.14, 0.14, 0.14), (1.12 * math.cos(a), 0, 1.2 + 1.12 * math.sin(a)), "badge_yellow", rot=(0, 45, 0))
    k.mesh_object("ring", r, parent=root, at=(0, 0, 1.2))
    return ["body", "ring"]


def coin(root):
    b = k.Builder()
    b.cyl(0.25, 0.07, (0, 0, 0.4), "coin_dark", rot=(90, 0, 0), seg=14, cap_color="coin")
    b.poly(star(0.14, 0.06), 0.11, (0, 0, 0.4), k.shade("coin", 1.35), rot=(90, 0, 0), side_color="coin_dark")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def diamond(root):
    b = k.Builder()
    n = 8
    top, girdle, table = 0.62, 0.45, 0.55
    v = [(0, 0, 0.1)]
    for i in range(n):
        a = 2 * math.pi * i / n
        v.append((0.22 * math.cos(a), 0.22 * math.sin(a), girdle))
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n
        v.append((0.13 * math.cos(a), 0.13 * math.sin(a), table))
    faces_low = [(0, 1 + (i + 1) % n, 1 + i) for i in range(n)]
    b.add(v, faces_low, "diamond_dark")
    faces_mid = []
    for i in range(n):
        faces_mid.append((1 + i, 1 + (i + 1) % n, 1 + n + i))
        faces_mid.append((1 + n + i, 1 + (i + 1) % n, 1 + n + (i + 1) % n))
    base = len(b.verts)
    b.add(v, faces_mid, "diamond")
    b.faces.append((tuple(base + 1 + n + i for i in range(n)), "portal_core", "palette", None))
    k.mesh_object("body", b, parent=root)
    return ["body"]


def magnet(root):
    b = k.Builder()
    # a U of segments, red with steel tips
    n = 6
    r = 0.2
    for i in range(n):
        a0 = math.pi + math.pi * i / n
        a1 = math.pi + math.pi * (i + 1) / n
        am = (a0 + a1) / 2
        b.box((0.12, 0.12, r * math.pi / n + 0.02), (r * math.cos(am), 0, 0.45 + r * math.sin(am)), "magnet_red",
              rot=(0, -math.degrees(am), 0))
    for s in (1, -1):
        b.box((0.12, 0.12, 0.22), (s * r, 0, 0.56), "magnet_red")
        b.box((0.125, 0.125, 0.1), (s * r, 0, 0.72), "steel")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def fire(root):
    b = k.Builder()
    for i in range(5):
        a = i * 2 * math.pi / 5
        b.box((0.5, 0.1, 0.1), (0.2 * math.cos(a), 0.2 * math.sin(a), 0.05), "trunk", rot=(0, 0, math.degrees(a)))
    k.mesh_object("body", b, parent=root)
    names = []
    for i, (x, y, h, r, c) in enumerate(((0, 0, 1.1, 0.35, "fire_orange"), (0.15, 0.1, 0.75, 0.22, "flame_yellow"),
                                         (-0.14, -0.08, 0.8, 0.24, "bomb_red"))):
        f = k.Builder()
        f.cyl(r, h, (x, y, 0.1 + h / 2), c, seg=6, radius2=0.0, material="glow")
        f.cyl(r * 0.55, h * 0.6, (x, y, 0.1 + h * 0.3), "flame_yellow", seg=6, radius2=0.0, material="glow",
              rot=(0, 0, 30))
        n = "flame_%d" % (i + 1)
        k.mesh_object(n, f, parent=root, at=(x, y, 0.1))
        names.append(n)
    return ["body"] + names


def extinguisher(root):
    b = k.Builder()
    b.cyl(0.1, 0.5, (0, 0, 0.25), "bomb_red", seg=10)
    b.cyl(0.1, 0.08, (0, 0, 0.54), "bomb_red", seg=10, radius2=0.05)
    b.box((0.18, 0.12, 0.1), (0, 0, 0.05), "white")
    b.box((0.05, 0.05, 0.08), (0, 0, 0.6), "black")
    b.box((0.16, 0.04, 0.03), (0.04, 0, 0.66), "black", rot=(0, -15, 0))
    b.box((0.03, 0.06, 0.36), (0.1, 0, 0.44), "black", rot=(0, 10, 0))
    k.mesh_object("body", b, parent=root)
    n = k.Builder()
    n.cyl(0.02, 0.1, (0, -0.08, 0.62), "black", rot=(90, 0, 0), seg=6, radius2=0.03)
    k.mesh_object("nozzle", n, parent=root, at=(0, -0.1, 0.62))
    return ["body", "nozzle"]


def missile(root):
    """Lies along +Z (glTF forward), 2 m long, on its centre."""
    b = k.Builder()
    b.cyl(0.15, 1.5, (0, 0.1, 0.3), "white", rot=(90, 0, 0), seg=8)
    b.cyl(0.15, 0.45, (0, -0.875, 0.3), "bomb_red", rot=(90, 0, 0), seg=8, radius2=0.0)
    b.cyl(0.152, 0.15, (0, -0.3, 0.3), "bomb_red", rot=(90, 0, 0), seg=8)
    for a in range(4):
        ang = a * 90 + 45
        b.box((0.02, 0.35, 0.25), (0.22 * math.cos(math.radians(ang)), 0.7, 0.3 + 0.22 * math.sin(math.radians(ang))),
              "dark_steel", rot=(0, -ang + 90, 0))
    k.mesh_object("body", b, parent=root)
    e = k.Builder()
    e.cyl(0.11, 0.5, (0, 1.1, 0.3), "fire_orange", rot=(-90, 0, 0), seg=6, radius2=0.0, material="glow")
    k.mesh_object("exhaust", e, parent=root, at=(0, 0.85, 0.3))
    return ["body", "exhaust"]


def checkpoint(root):
    b = k.Builder()
    b.cyl(0.6, 0.1, (0, 0, 0.05), "police_navy", seg=12)
    b.cyl(0.45, 0.04, (0, 0, 0.12), "badge_yellow", seg=12, material="glow")
    b.cyl(0.05, 2.2, (0, 0, 1.2), "white", seg=6)
    b.box((0.7, 0.03, 0.45), (0.36, 0, 2.05), "police_blue")
    b.poly(star(0.14, 0.06), 0.04, (0.36, 0, 2.05), "badge_yellow", rot=(90, 0, 0))
    b.ico(0.08, (0, 0, 2.34), "badge_yellow")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def dustbin(root):
    b = k.Builder()
    b.box((0.58, 0.7, 0.95), (0, 0, 0.55), "refuse_green", taper=(1.06, 1.06), bevel=0.04)
    b.box((0.64, 0.78, 0.06), (0, 0.02, 1.05), k.shade("refuse_green", 0.8), bevel=0.02)
    b.box((0.5, 0.06, 0.05), (0, 0.42, 1.0), "black")
    for s in (1, -1):
        b.cyl(0.1, 0.06, (s * 0.3, 0.3, 0.1), "tyre", rot=(0, 90, 0), seg=8)
    b.box((0.3, 0.02, 0.2), (0, -0.37, 0.7), "white")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def fuel_pump(root):
    b = k.Builder()
    b.box((1.0, 0.6, 0.15), (0, 0, 0.075), "kerb")
    b.box((0.7, 0.45, 1.6), (0, 0, 0.95), "police_blue", bevel=0.05)
    b.box((0.72, 0.47, 0.3), (0, 0, 1.6), "badge_yellow", bevel=0.04)
    b.box((0.4, 0.02, 0.2), (0, -0.235, 1.2), "screen", material="glow")
    b.box((0.5, 0.02, 0.12), (0, -0.236, 0.6), "white")
    b.cyl(0.02, 0.8, (0.37, -0.05, 0.95), "black", seg=4)
    k.mesh_object("body", b, parent=root)
    n = k.Builder()
    n.box((0.08, 0.14, 0.2), (0.4, -0.05, 1.05), "black")
    n.box((0.03, 0.12, 0.03), (0.4, -0.15, 0.96), "steel")
    k.mesh_object("nozzle", n, parent=root, at=(0.4, -0.05, 1.05))
    return ["body", "nozzle"]


def crate(root):
    """The box the dog carries in its mouth (0.3 m), parcel brown with police tape."""
    b = k.Builder()
    b.box((0.3, 0.3, 0.3), (0, 0, 0.15), "wood", bevel=0.02)
    b.box((0.31, 0.06, 0.31), (0, 0, 0.15), "badge_yellow")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def collar(root, band, studs):
    """A dog collar, 0.26 m across, as worn: the ring's axis along the neck (forward), origin at its centre."""
    b = k.Builder()
    b.torus(0.12, 0.025, (0, 0, 0), band, rot=(90, 0, 0), seg=14, ring_seg=4)
    if studs:
        for i in range(10):
            a = 2 * math.pi * i / 10
            b.box((0.025, 0.025, 0.025), (0.147 * math.cos(a), 0, 0.147 * math.sin(a)), "steel",
                  rot=(0, -math.degrees(a) + 45, 0))
    b.box((0.05, 0.02, 0.05), (0, 0, -0.15), "steel")
    b.poly(star(0.04, 0.018), 0.012, (0, -0.005, -0.19), "badge_yellow", rot=(90, 0, 0))
    k.mesh_object("body", b, parent=root)
    return ["body"]


def vest_tube(b, color, length, w=0.4, h=0.31, t=0.03, y=0.0):
    """The four walls of a vest round the dog's chest (open front and back), centred at y."""
    b.box((w, length, t), (0, y, h / 2 - t / 2), color)
    b.box((w, length, t), (0, y, -h / 2 + t / 2), color)
    for s in (1, -1):
        b.box((t, length, h - 2 * t), (s * (w / 2 - t / 2), y, 0), color)


def harness_police(root):
    """Sized for the dog's chest (0.4 m x 0.31 m); origin at the middle of the vest."""
    b = k.Builder()
    vest_tube(b, "harness", 0.2)
    vest_tube(b, "badge_yellow", 0.05, w=0.405, h=0.315, t=0.031)
    b.box((0.1, 0.14, 0.04), (0, 0, 0.175), "police_navy")
    b.box((0.05, 0.04, 0.06), (0, 0.05, 0.2), "police_navy")
    b.box((0.05, 0.04, 0.06), (0, -0.05, 0.2), "police_navy")
    for s in (1, -1):
        b.poly(star(0.06, 0.026), 0.02, (s * 0.215, 0, 0.01), "badge_yellow", rot=(90, 0, 90 * s))
    b.box((0.38, 0.04, 0.06), (0, -0.09, 0.03), "harness")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def harness_k9_vest(root):
    """The full tactical vest: longer, navy, with yellow bands, side pouches and a handle."""
    b = k.Builder()
    vest_tube(b, "police_navy", 0.34, w=0.42, h=0.33)
    for y in (-0.1, 0.1):
        vest_tube(b, "badge_yellow", 0.035, w=0.425, h=0.335, t=0.031, y=y)
    for s in (1, -1):
        b.box((0.05, 0.12, 0.1), (s * 0.235, 0.0, -0.06), k.shade("police_navy", 1.3))
        b.box((0.02, 0.16, 0.11), (s * 0.215, 0.0, 0.07), "police_blue")
        b.box((0.02, 0.07, 0.07), (s * 0.227, 0.0, 0.07), "badge_yellow", rot=(45, 0, 0))
    b.box((0.12, 0.16, 0.04), (0, 0.0, 0.185), "black")
    b.box((0.04, 0.04, 0.07), (0, 0.06, 0.215), "black")
    b.box((0.04, 0.04, 0.07), (0, -0.06, 0.215), "black")
    b.box((0.4, 0.04, 0.06), (0, -0.16, 0.03), "police_navy")
    b.box((0.06, 0.045, 0.06), (0, -0.16, 0.03), "badge_yellow")
    k.mesh_object("body", b, parent=root)
    return ["body"]


HEAD_JOINT = (0, 0, 1.5)  # where the people's and the robot's `head` joint sits in their rest pose


def mask(root, make):
    """A mask authored round a head in model space, then moved into the head joint's own frame, so
    that placed under the `head` joint at local position 0 and rotation 0 it sits on the face."""
    b = k.Builder()
    make(b)
    to_joint = k.Matrix.Rotation(math.radians(90), 4, "X") @ k.Matrix.Translation(-k.Vector(HEAD_JOINT))
    b.verts = [tuple(round(c, 5) for c in (to_joint @ k.Vector(v))) for v in b.verts]
    k.mesh_object("body", b, parent=root)
    return ["body"]


def _eye_mask(b):
    b.box((0.4, 0.05, 0.1), (0, -0.19, 1.66), "black", bevel=0.02)
    for s in (1, -1):
        b.box((0.08, 0.02, 0.05), (s * 0.08, -0.22, 1.66), "eye_white")
    b.box((0.42, 0.38, 0.04), (0, 0.0, 1.66), "black")


def _bandana(b):
    b.box((0.4, 0.06, 0.17), (0, -0.19, 1.55), "bomb_red", taper=(1.0, 1.0), bevel=0.02)
    b.box((0.42, 0.38, 0.05), (0, 0.0, 1.6), "bomb_red")
    b.box((0.1, 0.12, 0.12), (0, 0.22, 1.58), "bomb_red", rot=(30, 0, 0))
    for x, z in ((-0.1, 1.57), (0.05, 1.52), (0.12, 1.59), (-0.03, 1.6)):
        b.box((0.03, 0.02, 0.03), (x, -0.225, z), "white")


def _party_hat(b):
    b.cyl(0.15, 0.36, (0, 0, 2.0), "shirt_purple", seg=8, radius2=0.0)
    b.cyl(0.155, 0.05, (0, 0, 1.84), "badge_yellow", seg=8)
    b.ico(0.05, (0, 0, 2.19), "badge_yellow")


def _hard_hat(b):
    b.ball(0.22, (0, 0, 1.83), "badge_yellow", seg=8, rings=4, scale=(1.0, 1.05, 0.75))
    b.cyl(0.26, 0.03, (0, 0, 1.82), "badge_yellow", seg=10)
    b.box((0.06, 0.34, 0.06), (0, 0, 1.97), k.shade("badge_yellow", 0.85))


def door(root):
    """A front door, 1 m x 2.2 m, hinged on its left edge: the origin is the bottom of the hinge,
    so turning the node about Y swings it open."""
    b = k.Builder()
    b.box((1.0, 0.06, 2.2), (-0.5, 0, 1.1), "police_navy", bevel=0.01)
    for z in (0.6, 1.55):
        b.box((0.7, 0.02, 0.7), (-0.5, -0.035, z), k.shade("police_navy", 1.25))
    b.box((0.04, 0.06, 0.16), (-0.88, -0.06, 1.05), "badge_yellow")
    b.box((0.25, 0.02, 0.05), (-0.5, -0.04, 1.25), "badge_yellow")
    k.mesh_object("body", b, parent=root)
    return ["body"]


def arrow_pointer(root):
    """The guide arrow over a checkpoint or the player: points along +Z (forward), origin at its middle."""
    b = k.Builder()
    b.poly([(0, -0.75), (0.5, -0.15), (-0.5, -0.15)], 0.16, (0, 0, 0), "badge_yellow", side_color="police_navy")
    b.box((0.44, 0.76, 0.16), (0, 0.22, 0), "badge_yellow")
    b.box((0.46, 0.04, 0.17), (0, 0.6, 0), "police_navy")
    k.mesh_object("body", b, parent=root)
    return ["body"]


ALL = {
    "bomb": ("Bomb", bomb), "first_aid": ("First-aid box", first_aid), "footprint": ("Paw print", footprint),
    "portal": ("Portal", portal), "coin": ("Coin", coin), "diamond": ("Diamond", diamond), "magnet": ("Magnet", magnet),
    "fire": ("Fire", fire), "extinguisher": ("Extinguisher", extinguisher), "missile": ("Missile", missile),
    "checkpoint": ("Checkpoint", checkpoint), "dustbin": ("Wheelie bin", dustbin), "fuel_pump": ("Fuel pump", fuel_pump),
    "crate": ("Parcel", crate),
    "collar_basic": ("Collar", lambda r: collar(r, "police_blue", False)),
    "collar_studded": ("Studded collar", lambda r: collar(r, "fur_dark", True)),
    "harness_police": ("Police harness", harness_police),
    "harness_k9_vest": ("K9 vest", harness_k9_vest),
    "door": ("Door", door), "arrow_pointer": ("Guide arrow", arrow_pointer),
}
MASKS = {
    "mask_eye": ("Mask: eye mask", _eye_mask), "mask_bandana": ("Mask: bandana", _bandana),
    "mask_party_hat": ("Mask: party hat", _party_hat), "mask_hard_hat": ("Mask: hard hat", _hard_hat),
}

only = sys.argv[sys.argv.index("--") + 2:] if "--" in sys.argv else []
for name, (label, make) in ALL.items():
    if not only or name in only:
        k.reset()
        root = k.root()
        nodes = make(root)
        k.export(name, "prop", label, nodes=nodes)
for name, (label, make) in MASKS.items():
    if not only or name in only:
        k.reset()
        root = k.root()
        nodes = mask(root, make)
        # shown on its own (a gallery), turn it this much about X to stand it up
        k.export(name, "mask", label, nodes=nodes, extra={"frame": "head", "uprightX": -90})
