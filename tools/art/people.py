# People from one rig: the police officer, the citizens and the thief. 1.75 m tall, a slightly big
# head, chunky hands and shoes. Every variant shares the joints and the clips exactly.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import k9art as k  # noqa: E402

BONES = [
    ("hips", (0, 0, 0.95), None),
    ("spine", (0, 0, 1.03), "hips"),
    ("chest", (0, 0, 1.2), "spine"),
    ("neck", (0, 0, 1.44), "chest"),
    ("head", (0, 0, 1.5), "neck"),
]
for s, x in (("l", 1), ("r", -1)):
    BONES += [("upperarm_%s" % s, (x * 0.29, 0, 1.42), "chest"),
              ("forearm_%s" % s, (x * 0.3, 0, 1.15), "upperarm_%s" % s),
              ("hand_%s" % s, (x * 0.305, 0, 0.9), "forearm_%s" % s),
              ("thigh_%s" % s, (x * 0.1, 0, 0.93), "hips"),
              ("shin_%s" % s, (x * 0.1, 0, 0.52), "thigh_%s" % s),
              ("foot_%s" % s, (x * 0.1, 0, 0.1), "shin_%s" % s)]

# variant: skin, top, sleeves (long/short), trousers, shoes, hair colour, hair style, extras
VARIANTS = {
    "officer": dict(label="Police officer", skin="skin_b", top="police_blue", sleeve="long", legs="police_navy",
                    shoes="shoe", hair="hair_black", style="short", extras=["police_cap", "vest", "belt", "pistol"]),
    "citizen_a": dict(label="Citizen (green shirt)", skin="skin_a", top="shirt_green", sleeve="short", legs="jeans",
                      shoes="shoe", hair="hair_brown", style="short", extras=[]),
    "citizen_b": dict(label="Citizen (red dress)", skin="skin_d", top="shirt_red", sleeve="short", legs="skin_d",
                      shoes="shirt_red", hair="hair_blonde", style="long", extras=["skirt"]),
    "citizen_c": dict(label="Citizen (elderly)", skin="skin_a", top="cardigan", sleeve="long", legs="trousers_grey",
                      shoes="trousers_brown", hair="hair_grey", style="bald_ring", extras=["glasses", "buttons"]),
    "citizen_d": dict(label="Citizen (orange hoodie)", skin="skin_c", top="shirt_orange", sleeve="long", legs="jeans",
                      shoes="white", hair="hair_black", style="cap", extras=["hood"]),
    "citizen_e": dict(label="Citizen (business suit)", skin="skin_b", top="suit", sleeve="long", legs="suit",
                      shoes="shoe", hair="hair_red", style="short", extras=["tie"]),
    "thief": dict(label="Thief", skin="skin_a", top="black", sleeve="long", legs="trousers_grey",
                  shoes="shoe", hair="hair_black", style="beanie", extras=["stripes", "mask", "loot", "pistol"]),
}


def build_mesh(v):
    b = k.Builder()
    skin, top, legs = v["skin"], v["top"], v["legs"]
    # torso: hips, belly, chest (broad at the shoulders)
    b.box((0.37, 0.22, 0.18), (0, 0, 0.95), legs, "hips", bevel=0.03)
    b.box((0.36, 0.21, 0.2), (0, 0, 1.1), top, "spine", bevel=0.03)
    b.box((0.44, 0.25, 0.26), (0, 0, 1.31), top, "chest", bevel=0.05, taper=(1.05, 1.0))
    b.cyl(0.075, 0.1, (0, 0, 1.47), skin, "neck", seg=6)
    # head: a big rounded block with a face on its front (-Y)
    b.box((0.3, 0.29, 0.31), (0, 0, 1.62), skin, "head", bevel=0.06)
    for s in (1, -1):
        b.box((0.045, 0.02, 0.055), (s * 0.065, -0.146, 1.64), "eye", "head")
        b.box((0.07, 0.02, 0.02), (s * 0.065, -0.146, 1.69), v["hair"] if v["style"] != "bald_ring" else "hair_grey", "head")
        b.box((0.04, 0.06, 0.07), (s * 0.155, 0, 1.61), skin, "head")  # ears
    b.box((0.05, 0.04, 0.06), (0, -0.16, 1.6), k.shade(skin, 0.9), "head")
    # a small smile: the line and two corners turned up; a glint in each eye
    b.box((0.07, 0.015, 0.018), (0, -0.147, 1.545), k.shade(skin, 0.55), "head")
    for s in (1, -1):
        b.box((0.02, 0.015, 0.018), (s * 0.043, -0.147, 1.553), k.shade(skin, 0.55), "head")
        b.box((0.015, 0.01, 0.015), (s * 0.065 + 0.012, -0.157, 1.655), "eye_white", "head")
    hair(b, v)
    # arms: sleeves in the top's colour (short sleeves show skin below)
    for s, x in (("l", 1), ("r", -1)):
        b.box((0.135, 0.14, 0.3), (x * 0.3, 0, 1.29), top, "upperarm_%s" % s, bevel=0.025)
        fore = top if v["sleeve"] == "long" else skin
        b.box((0.12, 0.125, 0.26), (x * 0.305, 0, 1.03), fore, "forearm_%s" % s, bevel=0.02)
        b.box((0.115, 0.12, 0.13), (x * 0.31, -0.005, 0.84), skin, "hand_%s" % s, bevel=0.025)
        # legs and big shoes
        b.box((0.165, 0.18, 0.42), (x * 0.105, 0, 0.73), legs, "thigh_%s" % s, bevel=0.025)
        b.box((0.15, 0.16, 0.42), (x * 0.105, 0, 0.32), legs, "shin_%s" % s, bevel=0.02)
        b.box((0.155, 0.28, 0.11), (x * 0.105, -0.045, 0.05), v["shoes"], "foot_%s" % s, bevel=0.03)
    for e in v["extras"]:
        extra(b, e, v)
    b.grow(("head",), HEAD_PIVOT, HEAD_SCALE)
    return b


HEAD_PIVOT = (0, 0, 1.46)
HEAD_SCALE = 1.2


def hair(b, v):
    h, style = v["hair"], v["style"]
    if style in ("short", "cap", "long"):
        b.box((0.32, 0.31, 0.08), (0, 0.005, 1.775), h, "head", bevel=0.03)
        b.box((0.32, 0.12, 0.15), (0, 0.1, 1.705), h, "head", bevel=0.03)
    if style == "long":
        b.box((0.3, 0.09, 0.36), (0, 0.135, 1.55), h, "head", bevel=0.04, taper=(1.1, 1.0))
        b.box((0.3, 0.06, 0.07), (0, -0.14, 1.74), h, "head")
    if style == "bald_ring":
        b.box((0.32, 0.14, 0.14), (0, 0.09, 1.64), h, "head", bevel=0.03)
    if style == "cap":
        b.box((0.33, 0.32, 0.1), (0, 0.0, 1.8), "police_navy" if False else "suit", "head", bevel=0.04)
        b.box((0.26, 0.14, 0.025), (0, -0.2, 1.76), "suit", "head")
    if style == "beanie":
        b.box((0.33, 0.32, 0.14), (0, 0.0, 1.78), "black", "head", bevel=0.05, taper=(0.8, 0.8))
        b.box((0.335, 0.325, 0.05), (0, 0.0, 1.72), k.shade("black", 1.4), "head", bevel=0.02)


def extra(b, e, v):
    if e == "police_cap":
        b.box((0.34, 0.33, 0.09), (0, 0.0, 1.8), "police_navy", "head", bevel=0.03, taper=(1.08, 1.08))
        b.box((0.35, 0.34, 0.03), (0, 0.0, 1.76), "black", "head")
        b.box((0.28, 0.12, 0.02), (0, -0.21, 1.765), "black", "head")
        b.poly(star(0.035, 0.015), 0.02, (0, -0.18, 1.8), "badge_yellow", "head", rot=(90, 0, 0))
    elif e == "vest":
        b.box((0.47, 0.27, 0.24), (0, 0, 1.3), "badge_yellow", "chest", bevel=0.04, taper=(1.04, 1.0))
        b.box((0.475, 0.275, 0.05), (0, 0, 1.27), "police_navy", "chest")
        b.box((0.33, 0.23, 0.05), (0, 0, 1.14), "badge_yellow", "spine", bevel=0.015)
        b.poly(star(0.04, 0.017), 0.02, (0.1, -0.14, 1.36), "police_navy", "chest", rot=(90, 0, 0))
    elif e == "belt":
        b.box((0.38, 0.23, 0.05), (0, 0, 1.02), "black", "hips")
        b.box((0.06, 0.02, 0.04), (0, -0.12, 1.02), "badge_yellow", "hips")
    elif e == "skirt":
        b.cyl(0.21, 0.34, (0, 0, 0.8), v["top"], "hips", radius2=0.18, seg=8, rot=(0, 0, 0))
    elif e == "glasses":
        for s in (1, -1):
            b.box((0.08, 0.012, 0.06), (s * 0.065, -0.157, 1.64), "glass", "head")
        b.box((0.06, 0.012, 0.012), (0, -0.157, 1.655), "black", "head")
    elif e == "buttons":
        for z in (1.36, 1.28, 1.18):
            b.box((0.03, 0.02, 0.03), (0, -0.13 if z > 1.2 else -0.11, z), "badge_yellow", "chest" if z > 1.2 else "spine")
    elif e == "hood":
        b.box((0.3, 0.1, 0.18), (0, 0.15, 1.45), k.shade(v["top"], 0.85), "chest", bevel=0.03)
        b.box((0.02, 0.02, 0.12), (0.05, -0.13, 1.34), "white", "chest")
        b.box((0.02, 0.02, 0.12), (-0.05, -0.13, 1.34), "white", "chest")
    elif e == "tie":
        b.box((0.14, 0.02, 0.2), (0, -0.127, 1.34), "white", "chest", taper=(0.2, 1))
        b.box((0.05, 0.02, 0.22), (0, -0.133, 1.3), "shirt_red", "chest", taper=(1.6, 1))
    elif e == "stripes":
        for z in (1.22, 1.34):
            b.box((0.445, 0.255, 0.04), (0, 0, z), "white", "chest")
        b.box((0.365, 0.215, 0.04), (0, 0, 1.1), "white", "spine")
        for s in (1, -1):
            b.box((0.14, 0.145, 0.04), (s * 0.3, 0, 1.3), "white", "upperarm_l" if s > 0 else "upperarm_r")
    elif e == "mask":
        b.box((0.31, 0.3, 0.07), (0, 0, 1.645), "black", "head")
    elif e == "loot":
        b.box((0.3, 0.22, 0.34), (0, 0.22, 1.3), "trousers_brown", "chest", bevel=0.06, taper=(0.7, 0.7))
        b.box((0.1, 0.1, 0.06), (0, 0.22, 1.5), k.shade("trousers_brown", 0.7), "chest")
        b.box((0.02, 0.09, 0.12), (0.0, 0.335, 1.3), "badge_yellow", "chest")


def star(r1, r2):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = r1 if i % 2 == 0 else r2
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


def pistol():
    b = k.Builder()
    # at rest the arm hangs, so the barrel points down (-Z); raising the arm aims it forward
    b.box((0.04, 0.05, 0.17), (-0.31, -0.015, 0.74), "black", None)
    b.box((0.035, 0.1, 0.05), (-0.31, 0.02, 0.8), k.shade("black", 1.3), None)
    return b


def merge(*ds):
    out = {}
    for d in ds:
        out.update(d)
    return out


def _pose_clip(arm, name, length, frames, loc=None):
    names = sorted({n for _, f in frames for n in f})
    rot = {n: [(t, f.get(n, (0, 0, 0))) for t, f in frames] for n in names}
    k.clip(arm, name, length, rot=rot, loc=loc)


def limbs(tl=0, tr=0, sl=0, sr=0, al=0, ar=0, fl=-10, fr=-10, spread=6):
    """Thigh, shin, upper arm and forearm X angles (+ swings back) for left and right."""
    return {"thigh_l": (tl, 0, 0), "thigh_r": (tr, 0, 0), "shin_l": (sl, 0, 0), "shin_r": (sr, 0, 0),
            "upperarm_l": (al, -spread, 0), "upperarm_r": (ar, spread, 0),
            "forearm_l": (fl, 0, 0), "forearm_r": (fr, 0, 0)}


def animate(arm, wanted):
    P = (0, 0, 0)

    def pose_clip(arm, name, *a, **kw):
        if name in wanted:
            _pose_clip(arm, name, *a, **kw)
    pose_clip(arm, "idle", 2.0, [
        (0.0, merge(limbs(), {"chest": P, "head": P, "spine": P})),
        (0.6, merge(limbs(al=3, ar=-3, fl=-14, fr=-12), {"chest": (-2, 0, 0), "head": (0, 0, 10), "spine": (0, 0, 2)})),
        (1.0, merge(limbs(), {"chest": P, "head": P, "spine": P})),
        (1.5, merge(limbs(al=-3, ar=3, fl=-12, fr=-14), {"chest": (-2, 0, 0), "head": (4, 0, -8), "spine": (0, 0, -2)})),
        (2.0, merge(limbs(), {"chest": P, "head": P, "spine": P}))],
        loc={"hips": [(0, P), (0.6, (0, 0, -0.006)), (1.0, P), (1.5, (0, 0, -0.006)), (2.0, P)]})

    # walk, 0.9 s: contact, passing, contact, passing
    pose_clip(arm, "walk", 0.9, [
        (0.0, merge(limbs(-25, 20, 5, 10, 20, -20, -10, -25), {"hips": (0, 0, 5), "chest": (3, 0, -8), "head": (0, 0, 3)})),
        (0.225, merge(limbs(0, 0, 5, 45, 0, 0, -12, -12), {"hips": P, "chest": (3, 0, 0), "head": P})),
        (0.45, merge(limbs(20, -25, 10, 5, -20, 20, -25, -10), {"hips": (0, 0, -5), "chest": (3, 0, 8), "head": (0, 0, -3)})),
        (0.675, merge(limbs(0, 0, 45, 5, 0, 0, -12, -12), {"hips": P, "chest": (3, 0, 0), "head": P})),
        (0.9, merge(limbs(-25, 20, 5, 10, 20, -20, -10, -25), {"hips": (0, 0, 5), "chest": (3, 0, -8), "head": (0, 0, 3)}))],
        loc={"hips": [(0, (0, 0, -0.02)), (0.225, (0, 0, 0.015)), (0.45, (0, 0, -0.02)), (0.675, (0, 0, 0.015)), (0.9, (0, 0, -0.02))]})

    # run, 0.6 s: longer strides, bent arms pumping, leaning into it
    pose_clip(arm, "run", 0.6, [
        (0.0, merge(limbs(-50, 30, 30, 20, 45, -45, -80, -90), {"hips": (0, 0, 8), "spine": (8, 0, 0), "chest": (6, 0, -10), "head": (-8, 0, 4)})),
        (0.15, merge(limbs(-10, -5, 20, 100, 5, -5, -85, -85), {"hips": P, "spine": (8, 0, 0), "chest": (6, 0, 0), "head": (-8, 0, 0)})),
        (0.3, merge(limbs(30, -50, 20, 30, -45, 45, -90, -80), {"hips": (0, 0, -8), "spine": (8, 0, 0), "chest": (6, 0, 10), "head": (-8, 0, -4)})),
        (0.45, merge(limbs(-5, -10, 100, 20, -5, 5, -85, -85), {"hips": P, "spine": (8, 0, 0), "chest": (6, 0, 0), "head": (-8, 0, 0)})),
        (0.6, merge(limbs(-50, 30, 30, 20, 45, -45, -80, -90), {"hips": (0, 0, 8), "spine": (8, 0, 0), "chest": (6, 0, -10), "head": (-8, 0, 4)}))],
        loc={"hips": [(0, (0, 0, -0.04)), (0.15, (0, 0, 0.04)), (0.3, (0, 0, -0.04)), (0.45, (0, 0, 0.04)), (0.6, (0, 0, -0.04))]})

    # shoot, 0.5 s: arms up, both hands on the grip, recoil, back down
    aim = {"upperarm_r": (-88, 0, 12), "forearm_r": (0, 0, 0), "upperarm_l": (-80, 0, -35), "forearm_l": (-20, 0, 0),
           "hand_l": P, "chest": (0, 0, 12), "head": (0, 0, -10), "thigh_l": (-15, 0, 0), "shin_l": (15, 0, 0), "thigh_r": (10, 0, 0)}
    kick = merge(aim, {"upperarm_r": (-105, 0, 12), "upperarm_l": (-95, 0, -35), "chest": (-6, 0, 12), "head": (-5, 0, -10)})
    rest = {n: P for n in aim}
    rest.update(limbs())
    pose_clip(arm, "shoot", 0.5, [(0.0, rest), (0.1, aim), (0.15, kick), (0.3, aim), (0.5, aim)])
    # aim: the held aim of a shooter facing the dog, breathing (loops)
    aim2 = merge(aim, {"upperarm_r": (-86, 0, 13), "upperarm_l": (-78, 0, -34), "chest": (-2, 0, 12)})
    pose_clip(arm, "aim", 2.0, [(0.0, aim), (1.0, aim2), (2.0, aim)])

    # fall, 1 s: knees give, falls back, lies flat (holds)
    lying = merge(limbs(-5, 5, 10, 5, 0, 0, -5, -5, spread=60),
                  {"hips": (-90, 0, 0), "spine": P, "chest": P, "head": (-8, 0, 15)})
    pose_clip(arm, "fall", 1.0, [
        (0.0, merge(limbs(), {"hips": P, "spine": P, "chest": P, "head": P})),
        (0.25, merge(limbs(-40, -30, 70, 60, -40, -50, -40, -40, spread=20), {"hips": (-15, 0, 0), "spine": (10, 0, 0), "chest": (10, 0, 0), "head": (20, 0, 0)})),
        (0.6, merge(lying, {"head": (15, 0, 10)})), (0.72, merge(lying, {"head": (-15, 0, 10)})), (1.0, lying)],
        loc={"hips": [(0, P), (0.25, (0, 0, -0.3)), (0.6, (0, 0.1, -0.82)), (0.72, (0, 0.1, -0.8)), (1.0, (0, 0.1, -0.82))]})

    # hit: knocked over by a car, thrown back and up, lands on the back (holds)
    pose_clip(arm, "hit", 1.0, [
        (0.0, merge(limbs(), {"hips": P, "spine": P, "chest": P, "head": P})),
        (0.12, merge(limbs(-30, -10, 40, 20, -150, -140, -20, -30, spread=30), {"hips": (-30, 0, 10), "spine": (-10, 0, 0), "chest": (-10, 0, 0), "head": (30, 0, 0)})),
        (0.4, merge(limbs(-60, -20, 60, 40, -170, -160, -10, -10, spread=40), {"hips": (-75, 0, 20), "spine": P, "chest": P, "head": (25, 0, 0)})),
        (0.65, merge(lying, {"head": (20, 0, 10)})), (0.78, merge(lying, {"head": (-10, 0, 10)})), (1.0, lying)],
        loc={"hips": [(0, P), (0.12, (0, 0.15, 0.15)), (0.4, (0, 0.4, -0.2)), (0.65, (0, 0.5, -0.82)), (0.78, (0, 0.5, -0.78)), (1.0, (0, 0.5, -0.82))]})

    # robot attacks: a right punch, a left punch, a two-handed smash; dead: topples back (holds)
    guard = merge(limbs(-10, 10, 15, 15, -50, -50, -90, -90), {"chest": P, "spine": P, "head": P})
    pose_clip(arm, "attack1", 0.7, [
        (0.0, guard), (0.18, merge(guard, {"upperarm_r": (-40, 0, 0), "forearm_r": (-110, 0, 0), "chest": (0, 0, -25)})),
        (0.32, merge(guard, {"upperarm_r": (-95, 0, 0), "forearm_r": (0, 0, 0), "chest": (8, 0, 25), "spine": (5, 0, 10)})),
        (0.5, merge(guard, {"upperarm_r": (-90, 0, 0), "forearm_r": (-10, 0, 0), "chest": (5, 0, 18)})), (0.7, guard)])
    pose_clip(arm, "attack2", 0.7, [
        (0.0, guard), (0.18, merge(guard, {"upperarm_l": (-40, 0, 0), "forearm_l": (-110, 0, 0), "chest": (0, 0, 25)})),
        (0.32, merge(guard, {"upperarm_l": (-95, 0, 0), "forearm_l": (0, 0, 0), "chest": (8, 0, -25), "spine": (5, 0, -10)})),
        (0.5, merge(guard, {"upperarm_l": (-90, 0, 0), "forearm_l": (-10, 0, 0), "chest": (5, 0, -18)})), (0.7, guard)])
    pose_clip(arm, "attack3", 0.9, [
        (0.0, guard), (0.3, merge(guard, {"upperarm_l": (-170, 0, 10), "upperarm_r": (-170, 0, -10), "forearm_l": (-30, 0, 0), "forearm_r": (-30, 0, 0), "chest": (-12, 0, 0)})),
        (0.45, merge(guard, {"upperarm_l": (-60, 0, 10), "upperarm_r": (-60, 0, -10), "forearm_l": (-5, 0, 0), "forearm_r": (-5, 0, 0), "chest": (25, 0, 0), "spine": (10, 0, 0)})),
        (0.65, merge(guard, {"upperarm_l": (-60, 0, 10), "upperarm_r": (-60, 0, -10), "forearm_l": (-5, 0, 0), "forearm_r": (-5, 0, 0), "chest": (20, 0, 0), "spine": (8, 0, 0)})),
        (0.9, guard)],
        loc={"hips": [(0, P), (0.3, (0, 0, 0.03)), (0.45, (0, 0, -0.1)), (0.65, (0, 0, -0.1)), (0.9, P)]})
    pose_clip(arm, "dead", 1.2, [
        (0.0, merge(limbs(), {"hips": P, "spine": P, "chest": P, "head": P})),
        (0.3, merge(limbs(-10, 10, 30, 20, -30, -20, -40, -30, spread=15), {"hips": (-10, 0, 8), "spine": (15, 0, 0), "chest": (10, 0, 0), "head": (30, 0, 20)})),
        (0.8, merge(lying, {"head": (-5, 0, 40)})), (0.9, merge(lying, {"head": (-15, 0, 40)})), (1.2, merge(lying, {"head": (-5, 0, 40)}))],
        loc={"hips": [(0, P), (0.3, (0, 0, -0.1)), (0.8, (0, 0.1, -0.82)), (0.9, (0, 0.1, -0.79)), (1.2, (0, 0.1, -0.82))]})

    # injured: lying on the back, a knee up, a hand on the belly, rocking a little (loops)
    hurt1 = merge(limbs(-50, 0, 90, 5, -10, -45, -20, -110, spread=40),
                  {"hips": (-90, 0, 0), "spine": P, "chest": P, "head": (15, 0, 20)})
    hurt2 = merge(limbs(-40, 0, 75, 5, -15, -50, -25, -105, spread=40),
                  {"hips": (-90, 0, 4), "spine": (0, 0, 3), "chest": (-4, 0, 0), "head": (20, 0, -10)})
    pose_clip(arm, "injured", 2.0, [(0.0, hurt1), (1.0, hurt2), (2.0, hurt1)],
              loc={"hips": [(0, (0, 0.1, -0.82)), (1.0, (0, 0.1, -0.81)), (2.0, (0, 0.1, -0.82))]})


CLIPS = {"idle": True, "walk": True, "run": True, "shoot": False, "aim": True, "fall": False, "hit": False,
         "injured": True}
ENEMY_CLIPS = {"idle": True, "walk": True, "run": True, "attack1": False, "attack2": False, "attack3": False,
               "dead": False}


def robot_mesh():
    """The melee enemy: a stocky tin robot on the people's rig (so masks fit its head joint)."""
    b = k.Builder()
    b.box((0.4, 0.26, 0.2), (0, 0, 0.95), "dark_steel", "hips", bevel=0.04)
    b.cyl(0.13, 0.2, (0, 0, 1.1), "steel", "spine", seg=8)
    b.box((0.54, 0.34, 0.36), (0, 0, 1.32), "slate", "chest", bevel=0.07, taper=(1.1, 1.0))
    b.box((0.2, 0.03, 0.14), (0, -0.175, 1.34), "black", "chest")
    b.box((0.16, 0.03, 0.1), (0, -0.18, 1.34), "fire_orange", "chest", material="glow")
    b.cyl(0.05, 0.1, (0, 0, 1.48), "dark_steel", "neck", seg=6)
    b.box((0.36, 0.32, 0.3), (0, 0, 1.63), "steel", "head", bevel=0.06)
    b.box((0.3, 0.03, 0.09), (0, -0.16, 1.65), "black", "head")
    b.box((0.26, 0.03, 0.05), (0, -0.17, 1.65), "fire_orange", "head", material="glow")
    b.cyl(0.015, 0.16, (0.1, 0, 1.84), "dark_steel", "head", seg=4)
    b.ico(0.035, (0.1, 0, 1.93), "bomb_red", "head", material="glow")
    for sd, x in (("l", 1), ("r", -1)):
        b.ico(0.09, (x * 0.3, 0, 1.42), "dark_steel", "upperarm_%s" % sd)
        b.box((0.13, 0.14, 0.28), (x * 0.31, 0, 1.27), "steel", "upperarm_%s" % sd, bevel=0.02)
        b.box((0.15, 0.16, 0.26), (x * 0.315, 0, 1.02), "slate", "forearm_%s" % sd, bevel=0.03)
        b.box((0.16, 0.16, 0.15), (x * 0.32, -0.01, 0.83), "dark_steel", "hand_%s" % sd, bevel=0.03)
        b.box((0.16, 0.18, 0.42), (x * 0.11, 0, 0.73), "steel", "thigh_%s" % sd, bevel=0.03)
        b.box((0.17, 0.19, 0.42), (x * 0.11, 0, 0.32), "slate", "shin_%s" % sd, bevel=0.03, taper=(1.1, 1.1))
        b.box((0.2, 0.32, 0.12), (x * 0.11, -0.04, 0.06), "dark_steel", "foot_%s" % sd, bevel=0.03)
    b.grow(("head",), HEAD_PIVOT, 1.1)
    return b


def build_robot():
    k.reset()
    root = k.root()
    arm = k.armature("rig", BONES, root)
    k.skinned_mesh("body", robot_mesh(), arm)
    k.empty("hand_r_item", parent=arm, parent_bone="hand_r", at=(-0.32, -0.015, 0.78))
    animate(arm, ENEMY_CLIPS)
    k.export("robot", "enemy", "Robot (melee enemy)", clips=ENEMY_CLIPS, nodes=["rig", "body", "hand_r_item"])


def build(name, v):
    k.reset()
    root = k.root()
    arm = k.armature("rig", BONES, root)
    k.skinned_mesh("body", build_mesh(v), arm)
    item = k.empty("hand_r_item", parent=arm, parent_bone="hand_r", at=(-0.31, -0.015, 0.8))
    nodes = ["rig", "body", "hand_r_item"]
    if "pistol" in v["extras"]:
        k.mesh_object("pistol", pistol(), parent=arm, parent_bone="hand_r", at=(-0.31, -0.015, 0.8))
        nodes.append("pistol")
    animate(arm, CLIPS)
    k.export(name, "person", v["label"], clips=CLIPS, nodes=nodes)


only = [a for a in (sys.argv[sys.argv.index("--") + 2:] if "--" in sys.argv else [])]
for name, v in VARIANTS.items():
    if not only or name in only:
        build(name, v)
if not only or "robot" in only:
    build_robot()
