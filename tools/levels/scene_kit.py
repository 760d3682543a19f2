"""The building kit every level generator shares: the palette and the street's measures (ART.md),
scene objects and components, the batching of static boxes into meshes, the street furniture and
the UI pieces (rects, labels, buttons, panels, bars). It writes nothing itself."""

import json
import math
import os


# Palette (ART.md).
POLICE_BLUE, NAVY, BADGE = "#1F4E9C", "#0F2A57", "#F2C230"
FUR, DARK_FUR, MUZZLE, HARNESS = "#6B4A2B", "#3A2716", "#D9B38C", "#1F4E9C"
PAVEMENT, ASPHALT, PAINT = "#BDB4A5", "#4A4D55", "#F4F1EA"
BRICK, SANDSTONE, GLASS = "#C96F4A", "#E8D9A8", "#8FA7B8"
GRASS, TREE, TRUNK, WATER = "#6FAE4F", "#3F7F3A", "#7A5A3A", "#4FA3C7"
BOMB_RED, AID_GREEN, FIRE = "#D64933", "#3DBB5B", "#F28C28"

CURB = 0.15          # pavement top above the road
STREET_HALF = 3.5    # two 3.5 m lanes
WALK = 3.0           # pavement width

WALKABLE = {"type": "NavMeshSource", "kind": "Walkable", "fromColliders": True}
OBSTACLE = {"type": "NavMeshSource", "kind": "Obstacle", "fromColliders": True}


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def model(name, prefab, position=None, rotation=None, scale=None, **extra):
    """An instance of a model of data/models (see docs/art.md)."""
    o = {"prefab": prefab, "name": name}
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    o.update(extra)
    return o


def mesh(kind, color, shadows=True):
    m = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if not shadows:
        m["castShadows"] = False
    return m


def box(name, center, size, color, solid=True, nav=None, rotation=None, extra=None):
    """A coloured block with its collider; `center` is the middle of the block."""
    comps = [mesh("Cube", color)]
    if solid:
        comps.append({"type": "BoxCollider"})
    if nav:
        comps.append(nav)
    if extra:
        comps += extra
    return obj(name, center, rotation, size, comps)


# Batching: the town's plain blocks are merged into one mesh per colour, so the district draws in a
# few calls instead of hundreds. Colliders and navigation sources stay on their own objects.

def _matrix(position, rotation, scale):
    x, y, z = (math.radians(a) for a in (rotation or [0, 0, 0]))
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    mul = lambda a, b: [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    r = mul(mul(ry, rx), rz)
    s = scale or [1, 1, 1]
    p = position or [0, 0, 0]
    return [[r[i][0] * s[0], r[i][1] * s[1], r[i][2] * s[2], p[i]] for i in range(3)] + [[0, 0, 0, 1]]


def _compose(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def _apply(m, v, w=1.0):
    return [sum(m[i][k] * (list(v) + [w])[k] for k in range(4)) for i in range(3)]


CUBE_FACES = [((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
              ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
              ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
              ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
              ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
              ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)])]


def batch_cubes(root, mesh_prefix):
    """Moves every Cube renderer under `root` into per-colour meshes; returns {mesh name: (colour,
    vertices, normals, indices, shadows)} and prunes objects left empty."""
    batches = {}

    def visit(o, parent):
        m = _compose(parent, _matrix(o.get("position"), o.get("rotation"), o.get("scale")))
        keep = []
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer" and c["mesh"] == "Cube":
                shadows = c.get("castShadows", True)
                key = (c["color"].upper(), shadows)
                b = batches.setdefault(key, ([], [], []))
                for normal, corners in CUBE_FACES:
                    base = len(b[0])
                    for corner in corners:
                        b[0].append([round(v, 4) for v in _apply(m, [0.5 * q for q in corner])])
                    n = _apply(m, normal, 0.0)
                    # A box's face normals lie on its own axes, so scaling keeps their direction.
                    length = math.sqrt(sum(v * v for v in n)) or 1
                    n = [v / length for v in n]
                    for _ in corners:
                        b[1].append([round(v, 4) for v in n])
                    b[2].extend([base, base + 1, base + 2, base, base + 2, base + 3])
            else:
                keep.append(c)
        if keep:
            o["components"] = keep
        else:
            o.pop("components", None)
        kids = [k for k in o.get("children", []) if visit(k, m)]
        if kids:
            o["children"] = kids
        else:
            o.pop("children", None)
        # A model instance carries its look in its prefab, not in components or children.
        return bool(kids) or "components" in o or "tag" in o or "prefab" in o

    identity = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
    visit(root, identity)
    meshes = {}
    for i, ((color, shadows), (verts, normals, indices)) in enumerate(sorted(batches.items())):
        meshes[f"{mesh_prefix}{i:02d}"] = (color, verts, normals, indices, shadows)
    return meshes


# Street furniture -----------------------------------------------------------------------------------

def building(name, x0, z0, x1, z1, storeys, wall, roof, door_side):
    """A block with windows in rows and a door on one side ('n', 's', 'e', 'w')."""
    h = storeys * 3.0
    cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    parts = [box("Walls", (0, h / 2 + CURB, 0), (sx, h, sz), wall, nav=OBSTACLE)]
    parts.append(obj("Roof", (0, h + CURB + 0.2, 0), None, (sx + 0.4, 0.4, sz + 0.4), [mesh("Cube", roof)]))
    # One glass band per storey on the street side and one on the side facing the next street keeps the
    # district within its draw-call budget; the frames between windows are the wall showing through.
    windows = []
    faces = {"n": (0, 1, sx, True), "s": (0, -1, sx, True), "e": (1, 0, sz, False), "w": (-1, 0, sz, False)}
    for face in (door_side, {"n": "e", "s": "w", "e": "n", "w": "s"}[door_side]):
        nx, nz, length, along_x = faces[face]
        for storey in range(storeys):
            y = storey * 3.0 + 1.8 + CURB
            if storey == 0 and face == door_side:
                continue
            px = 0 if along_x else nx * (sx / 2 + 0.03)
            pz = nz * (sz / 2 + 0.03) if along_x else 0
            band = (length - 2.0, 1.4, 0.08) if along_x else (0.08, 1.4, length - 2.0)
            windows.append(obj(f"W{storey}{face}", (px, y, pz), None, band, [mesh("Cube", GLASS, False)]))
    # Shop windows either side of the door.
    nx, nz, length, along_x = faces[door_side]
    for i, t in enumerate((-0.3, 0.3)):
        px = t * length if along_x else nx * (sx / 2 + 0.03)
        pz = nz * (sz / 2 + 0.03) if along_x else t * length
        shop = (length * 0.3, 1.6, 0.08) if along_x else (0.08, 1.6, length * 0.3)
        windows.append(obj(f"Shop{i}", (px, CURB + 1.4, pz), None, shop, [mesh("Cube", GLASS, False)]))
    parts.append(obj("Windows", children=windows))
    nx, nz = {"n": (0, 1), "s": (0, -1), "e": (1, 0), "w": (-1, 0)}[door_side]
    door_pos = (nx * (sx / 2 + 0.05), CURB + 1.1, nz * (sz / 2 + 0.05))
    door_scale = (1.4, 2.2, 0.1) if nz else (0.1, 2.2, 1.4)
    parts.append(obj("Door", door_pos, None, door_scale, [mesh("Cube", NAVY, False)]))
    awning_pos = (nx * (sx / 2 + 0.7), CURB + 2.6, nz * (sz / 2 + 0.7))
    awning_scale = (3.0, 0.15, 1.4) if nz else (1.4, 0.15, 3.0)
    parts.append(obj("Awning", awning_pos, None, awning_scale, [mesh("Cube", roof)]))
    return obj(name, (cx, 0, cz), children=parts)


def tree(name, x, z, size=1.0):
    return obj(name, (x, CURB, z), children=[
        obj("Trunk", (0, 1.0, 0), None, None, [{"type": "CapsuleCollider", "radius": 0.2 * size, "height": 2}]),
        model("Model", "tree_round", scale=[size, size, size]),
    ])


def lamp(name, x, z, y=CURB):
    # The lamp model leans its head toward +z; the heads hang over the road.
    yaw = 90 if x < 0 else -90
    return obj(name, (x, y, z), [0, yaw, 0], children=[
        obj("Post", (0, 2.0, 0), None, None, [{"type": "CapsuleCollider", "radius": 0.08, "height": 4}]),
        model("Model", "lamp"),
    ])


def bench(name, x, z, yaw):
    return obj(name, (x, CURB, z), [0, yaw, 0], children=[
        obj("Seat", (0, 0.45, 0), None, None, [{"type": "BoxCollider", "size": [1.6, 0.9, 0.5]}]),
        model("Model", "bench"),
    ])


# HUD ----------------------------------------------------------------------------------------------

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


FILL = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(color, **extra):
    c = {"type": "Image", "color": color}
    c.update(extra)
    return c


def text(value, size, color="#FFFFFF", align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color}


DISPLAY_FONT = "DejaVuSans-Bold"


def label(name, value, size, color="#FFFFFF", align="MiddleCenter", r=None, bold=None):
    t = text(value, size, color, align)
    if bold or (bold is None and name in ("Title", "Heading", "Label", "Seconds", "Metres")):
        t["font"] = DISPLAY_FONT
    return obj(name, components=[r or FILL, t])


def click(method, target="Canvas", component="gameUIController"):
    return [{"target": target, "component": component, "method": method}]


def button(name, caption, r, color, method, size=28, target="Canvas", component="gameUIController"):
    return obj(name, components=[r, image(color), {"type": "Button", "onClick": click(method, target, component)}],
               children=[label("Label", caption, size)])


def panel(name, color, children, size=(720, 440)):
    return obj(name, active=False, components=[FILL, image("#000000A0")], children=[
        obj("Frame", components=[rect(size=size), image(color)], children=children)])


def bar(name, r, back, fill_color, extra_children=()):
    """A frame with a horizontal fill inside it."""
    return obj(name, components=[r, image(NAVY + "E0")], children=[
        obj("Back", components=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                 "sizeDelta": [-12, -12]}, image(back)], children=[
            obj("Fill", components=[FILL, image(fill_color, imageType="Filled", fillMethod="Horizontal",
                                                fillOrigin=0, fillAmount=1)])]),
        *extra_children])


def front_end_piece(name):
    """A piece of the scene another part of the game owns, kept beside this script."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name)) as f:
        return json.load(f)
