# The police dog: a chunky shepherd in a blue harness with a yellow badge on each side.
# 0.65 m at the shoulder, 1.1 m from nose to rump. Joints and clips: /work/notes/model-conventions.md.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import k9art as k  # noqa: E402

BONES = [
    ("pelvis", (0, 0.22, 0.52), None),
    ("spine", (0, 0.0, 0.53), "pelvis"),
    ("chest", (0, -0.18, 0.54), "spine"),
    ("neck", (0, -0.3, 0.64), "chest"),
    ("head", (0, -0.4, 0.8), "neck"),
    ("jaw", (0, -0.5 - 0.018, 0.76), "head"),
    ("ear_l", (0.1, -0.424, 0.97), "head"),
    ("ear_r", (-0.1, -0.424, 0.97), "head"),
    ("tail_1", (0, 0.36, 0.6), "pelvis"),
    ("tail_2", (0, 0.47, 0.7), "tail_1"),
]
LEGS = {"fl": (0.11, -0.2, "chest"), "fr": (-0.11, -0.2, "chest"),
        "rl": (0.11, 0.25, "pelvis"), "rr": (-0.11, 0.25, "pelvis")}
for leg, (x, y, parent) in LEGS.items():
    BONES += [("leg_%s_upper" % leg, (x, y, 0.46), parent),
              ("leg_%s_lower" % leg, (x, y + (0.02 if leg[0] == "r" else 0), 0.25), "leg_%s_upper" % leg),
              ("paw_%s" % leg, (x, y, 0.07), "leg_%s_lower" % leg)]


def build_mesh():
    b = k.Builder()
    # body: rump, middle and chest, a dark saddle on the back, a light belly
    b.box((0.34, 0.28, 0.28), (0, 0.22, 0.51), "fur", "pelvis", bevel=0.06, taper=(0.92, 0.9))
    b.box((0.3, 0.26, 0.26), (0, 0.0, 0.51), "fur", "spine", bevel=0.05)
    b.box((0.36, 0.26, 0.32), (0, -0.19, 0.53), "fur", "chest", bevel=0.07)
    b.box((0.26, 0.46, 0.06), (0, 0.13, 0.65), "fur_dark", "pelvis", bevel=0.02, taper=(0.8, 0.95))
    b.box((0.2, 0.3, 0.05), (0, 0.02, 0.385), "muzzle", "spine", bevel=0.015)
    b.box((0.22, 0.08, 0.22), (0, -0.31, 0.5), "muzzle", "chest", bevel=0.03)
    # harness: a vest round the chest with a grab handle, a reflective stripe and a badge each side
    b.box((0.39, 0.2, 0.3), (0, -0.13, 0.54), "harness", "chest", bevel=0.05)
    b.box((0.395, 0.05, 0.305), (0, -0.13, 0.54), "badge_yellow", "chest", bevel=0.04)
    # a yellow saddle plate on top, so the player sees "police" from the camera behind the dog
    b.box((0.28, 0.17, 0.03), (0, -0.13, 0.697), "badge_yellow", "chest", bevel=0.01)
    b.box((0.1, 0.14, 0.04), (0, -0.13, 0.71), "police_navy", "chest", bevel=0.012)
    b.box((0.05, 0.04, 0.06), (0, -0.08, 0.74), "police_navy", "chest")
    b.box((0.05, 0.04, 0.06), (0, -0.18, 0.74), "police_navy", "chest")
    b.box((0.3, 0.05, 0.07), (0, -0.335, 0.6), "harness", "chest", bevel=0.015)
    star = []
    import math
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = 0.06 if i % 2 == 0 else 0.026
        star.append((r * math.cos(a), r * math.sin(a)))
    for side in (1, -1):
        b.box((0.02, 0.2, 0.15), (side * 0.196, -0.13, 0.545), "police_navy", "chest")
        b.poly(star, 0.02, (side * 0.21, -0.13, 0.55), "badge_yellow", "chest", rot=(90, 0, 90 * side))
    # neck and collar
    b.box((0.2, 0.16, 0.24), (0, -0.33, 0.68), "fur", "neck", rot=(-25, 0, 0), bevel=0.04)
    b.box((0.23, 0.06, 0.2), (0, -0.35, 0.66), "police_navy", "neck", rot=(-25, 0, 0), bevel=0.02)
    b.box((0.04, 0.03, 0.05), (0, -0.39, 0.58), "badge_yellow", "neck")
    # head: skull, dark brow, light muzzle, black nose, eyes with a highlight, ears
    b.box((0.28, 0.26, 0.25), (0, -0.44, 0.85), "fur", "head", bevel=0.06)
    b.box((0.22, 0.16, 0.05), (0, -0.42, 0.975), "fur_dark", "head", bevel=0.02)
    b.box((0.17, 0.2, 0.12), (0, -0.62, 0.805), "muzzle", "head", bevel=0.035, taper=(0.9, 0.85))
    b.box((0.08, 0.05, 0.055), (0, -0.725, 0.84), "nose", "head", bevel=0.015)
    b.box((0.2, 0.05, 0.08), (0, -0.545, 0.8), "muzzle", "head", bevel=0.02)
    for side in (1, -1):
        b.box((0.055, 0.03, 0.06), (side * 0.075, -0.572, 0.895), "eye", "head", bevel=0.012)
        b.box((0.018, 0.012, 0.018), (side * 0.085, -0.588, 0.91), "eye_white", "head")
        ear = "ear_l" if side > 0 else "ear_r"
        b.box((0.1, 0.05, 0.16), (side * 0.085, -0.42, 1.0), "fur_dark", ear, taper=(0.25, 0.5), rot=(0, side * -10, 0))
        b.box((0.06, 0.02, 0.1), (side * 0.083, -0.447, 0.99), "pink", ear, taper=(0.25, 0.5), rot=(0, side * -10, 0))
    # jaw with a tongue; the mouth node sits between the jaws' tips
    b.box((0.13, 0.19, 0.05), (0, -0.6, 0.735), "muzzle", "jaw", bevel=0.015)
    b.box((0.07, 0.09, 0.02), (0, -0.61, 0.762), "pink", "jaw")
    # tail: two cones, dark tip
    b.cyl(0.05, 0.16, (0, 0.41, 0.65), "fur", "tail_1", rot=(-50, 0, 0), radius2=0.04, seg=6)
    b.cyl(0.04, 0.18, (0, 0.53, 0.78), "fur_dark", "tail_2", rot=(-30, 0, 0), radius2=0.015, seg=6)
    # legs: thick upper, lighter lower, big paws
    for leg, (x, y, _) in LEGS.items():
        rear = leg[0] == "r"
        up = "leg_%s_upper" % leg
        lo = "leg_%s_lower" % leg
        pw = "paw_%s" % leg
        if rear:
            b.box((0.15, 0.2, 0.27), (x, y + 0.01, 0.37), "fur", up, bevel=0.045, taper=(0.85, 0.65))
        else:
            b.box((0.14, 0.15, 0.25), (x, y, 0.36), "fur", up, bevel=0.04, taper=(0.9, 0.9))
        b.box((0.105, 0.105, 0.2), (x, y + (0.02 if rear else 0), 0.16), "muzzle" if not rear else "fur", lo, bevel=0.025)
        b.box((0.15, 0.19, 0.08), (x, y - 0.03, 0.04), "muzzle", pw, bevel=0.03, taper=(0.9, 0.85))
    # a big friendly head: everything on the head's joints grows about the neck's top
    b.grow(("head", "jaw", "ear_l", "ear_r"), HEAD_PIVOT, HEAD_SCALE)
    return b


HEAD_PIVOT = (0, -0.4, 0.76)
HEAD_SCALE = 1.18


def grown(p):
    return tuple(HEAD_PIVOT[i] + (p[i] - HEAD_PIVOT[i]) * HEAD_SCALE for i in range(3))


def key(t, **bones):
    return t, bones


def pose_clip(arm, name, length, frames, loc=None):
    """frames: list of (t, {bone: (x, y, z) degrees}); bones missing from a frame hold 0 there if they
    appear in any frame."""
    names = sorted({n for _, f in frames for n in f})
    rot = {n: [(t, f.get(n, (0, 0, 0))) for t, f in frames] for n in names}
    k.clip(arm, name, length, rot=rot, loc=loc)


def legs(fl, fr, rl, rr):
    """Per-leg (upper, lower, paw) X angles into a bone dict."""
    out = {}
    for leg, v in (("fl", fl), ("fr", fr), ("rl", rl), ("rr", rr)):
        out["leg_%s_upper" % leg] = (v[0], 0, 0)
        out["leg_%s_lower" % leg] = (v[1], 0, 0)
        out["paw_%s" % leg] = (v[2], 0, 0)
    return out


def merge(*ds):
    out = {}
    for d in ds:
        out.update(d)
    return out


def animate(arm):
    P = (0, 0, 0)
    # idle: breathing, a look round, ear twitch, slow wag
    pose_clip(arm, "idle", 2.0, [
        (0.0, merge({"chest": (0, 0, 0), "head": (0, 0, 0), "tail_1": (-10, 0, -10), "ear_l": P, "neck": P})),
        (0.5, merge({"chest": (-2, 0, 0), "head": (-4, 0, 12), "tail_1": (-10, 0, 10), "ear_l": (15, 0, 0), "neck": (-3, 0, 0)})),
        (1.0, merge({"chest": (0, 0, 0), "head": (0, 0, 0), "tail_1": (-10, 0, -10), "ear_l": P, "neck": P})),
        (1.5, merge({"chest": (-2, 0, 0), "head": (3, 0, -10), "tail_1": (-10, 0, 10), "ear_l": P, "neck": (-3, 0, 0)})),
        (2.0, merge({"chest": (0, 0, 0), "head": (0, 0, 0), "tail_1": (-10, 0, -10), "ear_l": P, "neck": P})),
    ], loc={"pelvis": [(0, (0, 0, 0)), (0.5, (0, 0, 0.008)), (1.0, (0, 0, 0)), (1.5, (0, 0, 0.008)), (2.0, (0, 0, 0))]})

    # walk (trot), 0.5 s: diagonal pairs; a leg bends as it swings forward
    A, B, C, D = (-24, 0, 0), (0, 30, -10), (24, 8, 20), (0, 0, 0)
    def trot(t, a, b, tail):
        return (t, merge(legs(a, b, b, a), {"tail_1": (-15, 0, tail), "head": (3 if tail > 0 else -2, 0, 0)}))
    pose_clip(arm, "walk", 0.5, [
        trot(0.0, A, C, 12), trot(0.125, D, B, 0), trot(0.25, C, A, -12), trot(0.375, B, D, 0), trot(0.5, A, C, 12)])
    arm_loc_walk = None  # walk keeps the pelvis level; the bounce is in run

    # run (gallop), 0.375 s: fronts and rears in near pairs, body rocking
    def gal(t, f, r, pitch, tail):
        fo = (f[0], f[1], f[2])
        return (t, merge(legs(fo, (f[0] + 6, f[1], f[2]), r, (r[0] + 6, r[1], r[2])),
                         {"pelvis": (pitch, 0, 0), "chest": (-pitch * 0.5, 0, 0), "head": (-pitch * 0.5, 0, 0),
                          "tail_1": (-25, 0, tail), "ear_l": (25, 0, 0), "ear_r": (25, 0, 0)}))
    pose_clip(arm, "run", 0.4, [
        gal(0.0, (-45, 10, 10), (35, 20, 20), 6, 8),
        gal(0.1, (0, 60, -20), (-10, 40, -10), 0, 0),
        gal(0.2, (40, 10, 20), (-40, 0, 0), -6, -8),
        gal(0.3, (10, 30, 0), (0, 20, 0), 0, 0),
        gal(0.4, (-45, 10, 10), (35, 20, 20), 6, 8)],
        loc={"pelvis": [(0, (0, 0, 0.02)), (0.1, (0, 0, 0.05)), (0.2, (0, 0, 0.0)), (0.3, (0, 0, 0.04)), (0.4, (0, 0, 0.02))]})

    # jump, 0.75 s: crouch, spring with the fronts reaching, tuck, land
    crouch = legs((-20, 45, -25), (-20, 45, -25), (-30, 40, -10), (-30, 40, -10))
    reach = legs((-70, 20, 0), (-70, 20, 0), (50, 10, 30), (50, 10, 30))
    tuck = legs((-40, 90, 0), (-40, 90, 0), (-30, 60, 20), (-30, 60, 20))
    land = legs((-30, 0, 0), (-30, 0, 0), (20, 30, 0), (20, 30, 0))
    pose_clip(arm, "jump", 0.8, [
        (0.0, merge(legs(P, P, P, P), {"pelvis": P, "head": P, "tail_1": P})),
        (0.13, merge(crouch, {"pelvis": (8, 0, 0), "head": (-10, 0, 0), "tail_1": (10, 0, 0)})),
        (0.27, merge(reach, {"pelvis": (-20, 0, 0), "head": (10, 0, 0), "tail_1": (-30, 0, 0)})),
        (0.45, merge(tuck, {"pelvis": (0, 0, 0), "head": (0, 0, 0), "tail_1": (-20, 0, 0)})),
        (0.64, merge(land, {"pelvis": (12, 0, 0), "head": (-12, 0, 0), "tail_1": (-10, 0, 0)})),
        (0.8, merge(legs(P, P, P, P), {"pelvis": P, "head": P, "tail_1": P}))],
        loc={"pelvis": [(0, (0, 0, 0)), (0.13, (0, 0, -0.08)), (0.27, (0, 0, 0.3)), (0.45, (0, 0, 0.45)),
                        (0.64, (0, 0, 0.05)), (0.72, (0, 0, -0.04)), (0.8, (0, 0, 0))]})

    # bite, 0.5 s: lunge, jaw wide, snap, recover
    pose_clip(arm, "bite", 0.5, [
        (0.0, {"chest": P, "neck": P, "head": P, "jaw": P, "ear_l": P, "ear_r": P, "leg_rl_upper": P, "leg_rr_upper": P}),
        (0.12, {"chest": (8, 0, 0), "neck": (15, 0, 0), "head": (-20, 0, 0), "jaw": (40, 0, 0), "ear_l": (35, 0, 0), "ear_r": (35, 0, 0), "leg_rl_upper": (15, 0, 0), "leg_rr_upper": (15, 0, 0)}),
        (0.2, {"chest": (10, 0, 0), "neck": (20, 0, 0), "head": (-5, 0, 0), "jaw": (0, 0, 0), "ear_l": (35, 0, 0), "ear_r": (35, 0, 0), "leg_rl_upper": (20, 0, 0), "leg_rr_upper": (20, 0, 0)}),
        (0.3, {"chest": (8, 0, 0), "neck": (15, 0, 8), "head": (0, 0, -15), "jaw": (10, 0, 0), "ear_l": (20, 0, 0), "ear_r": (20, 0, 0), "leg_rl_upper": (15, 0, 0), "leg_rr_upper": (15, 0, 0)}),
        (0.5, {"chest": P, "neck": P, "head": P, "jaw": P, "ear_l": P, "ear_r": P, "leg_rl_upper": P, "leg_rr_upper": P})],
        loc={"pelvis": [(0, (0, 0, 0)), (0.12, (0, -0.1, -0.02)), (0.2, (0, -0.14, -0.03)), (0.5, (0, 0, 0))]})

    # sit: rump down, fronts straight, head up; a loop of the held pose breathing
    sitpose = merge(legs((30, 0, 0), (30, 0, 0), (-55, 120, -40), (-55, 120, -40)),
                    {"pelvis": (-38, 0, 0), "head": (20, 0, 0), "neck": (8, 0, 0), "tail_1": (60, 0, 0), "tail_2": (30, 0, 0)})
    sit2 = dict(sitpose)
    sit2["head"] = (16, 0, 6)
    sit2["tail_2"] = (30, 0, 15)
    pose_clip(arm, "sit", 1.5, [(0.0, sitpose), (0.75, sit2), (1.5, sitpose)],
              loc={"pelvis": [(0, (0, 0.04, -0.2)), (0.75, (0, 0.04, -0.195)), (1.5, (0, 0.04, -0.2))]})

    # hurt, 0.5 s: flinch back, head up, ears flat, tail tucked
    pose_clip(arm, "hurt", 0.5, [
        (0.0, {"pelvis": P, "head": P, "neck": P, "ear_l": P, "ear_r": P, "tail_1": P, "leg_fl_upper": P, "leg_fr_upper": P}),
        (0.1, {"pelvis": (-10, 0, 6), "head": (-25, 0, 20), "neck": (-10, 0, 0), "ear_l": (60, 0, 0), "ear_r": (60, 0, 0), "tail_1": (50, 0, 0), "leg_fl_upper": (-20, 0, 0), "leg_fr_upper": (-10, 0, 0)}),
        (0.25, {"pelvis": (-4, 0, -4), "head": (-10, 0, 10), "neck": (-5, 0, 0), "ear_l": (50, 0, 0), "ear_r": (50, 0, 0), "tail_1": (40, 0, 0), "leg_fl_upper": (-5, 0, 0), "leg_fr_upper": P}),
        (0.5, {"pelvis": P, "head": P, "neck": P, "ear_l": P, "ear_r": P, "tail_1": P, "leg_fl_upper": P, "leg_fr_upper": P})],
        loc={"pelvis": [(0, (0, 0, 0)), (0.1, (0, 0.1, 0.03)), (0.25, (0, 0.06, 0)), (0.5, (0, 0, 0))]})

    # fall, 1 s: stagger, roll onto its side, lie still (holds)
    lie = merge(legs((-20, 25, 0), (-10, 15, 0), (20, 20, 0), (10, 25, 0)),
                {"pelvis": (0, 90, 0), "head": (-10, 0, 0), "neck": (0, -12, 0), "tail_1": (20, 0, 0), "ear_l": (40, 0, 0), "ear_r": (40, 0, 0)})
    pose_clip(arm, "fall", 1.0, [
        (0.0, merge(legs(P, P, P, P), {"pelvis": P, "head": P, "neck": P, "tail_1": P, "ear_l": P, "ear_r": P})),
        (0.3, merge(legs((-10, 20, 0), (10, 0, 0), (0, 30, 0), (0, 10, 0)), {"pelvis": (0, 25, 0), "head": (15, 0, 0), "neck": (5, 0, 0), "tail_1": (40, 0, 0), "ear_l": (40, 0, 0), "ear_r": (40, 0, 0)})),
        (0.6, lie), (0.7, merge(lie, {"head": (-20, 0, 0)})), (1.0, lie)],
        loc={"pelvis": [(0, (0, 0, 0)), (0.3, (0, 0, -0.06)), (0.6, (0, 0, -0.33)), (0.7, (0, 0, -0.31)), (1.0, (0, 0, -0.33))]})


def main():
    k.reset()
    root = k.root()
    arm = k.armature("rig", BONES, root)
    body = k.skinned_mesh("body", build_mesh(), arm)
    k.empty("mouth", parent=arm, parent_bone="head", at=grown((0, -0.7, 0.77)))
    animate(arm)
    k.export("dog", "dog", "Police dog",
             clips={"idle": True, "walk": True, "run": True, "jump": False, "bite": False, "sit": True,
                    "hurt": False, "fall": False},
             nodes=["rig", "body", "mouth"])


main()
