# Shared style and building blocks for the k9patrol models: the palette, low-poly primitives gathered
# into one mesh per node (colour per face as COLOR_0, flat shading), rigid-skinned armatures, clips
# keyed in degrees, and the glTF export with the project's fixed settings.
#
# Blender space while building: +Z up, the model faces -Y, its left side is +X. The exporter turns
# that into glTF's +Y up, facing +Z.
import json
import math
import os
import sys

import bpy
import bmesh
from mathutils import Euler, Matrix, Quaternion, Vector

FPS = 30

# sRGB hex from ART.md, plus a few neutrals the kit needs (tyres, skin tones, clothes).
PALETTE = {
    "police_blue": "#1F4E9C", "police_navy": "#0F2A57", "badge_yellow": "#F2C230",
    "fur": "#6B4A2B", "fur_dark": "#3A2716", "muzzle": "#D9B38C", "harness": "#1F4E9C",
    "pavement": "#D8CFC0", "asphalt": "#4A4D55", "paint": "#F4F1EA", "brick": "#C96F4A",
    "sandstone": "#E8D9A8", "glass": "#8FA7B8",
    "grass": "#6FAE4F", "tree": "#3F7F3A", "trunk": "#7A5A3A", "water": "#4FA3C7",
    "bomb_red": "#D64933", "aid_green": "#3DBB5B", "fire_orange": "#F28C28",
    # neutrals and extras
    "white": "#F4F1EA", "black": "#22242A", "tyre": "#2A2B30", "hub": "#B9BDC4",
    "steel": "#8A9099", "dark_steel": "#5A5F68", "kerb": "#B8B0A2", "slab": "#CFC5B4",
    "render": "#EFE6D6", "slate": "#5E6B7A", "roof": "#6A5A55", "wood": "#9A6B45",
    "leaf_light": "#8CC063", "pine": "#2F6B3A", "flower_red": "#E0584A", "flower_yellow": "#F2C230",
    "pink": "#E88A8A", "eye": "#1A1410", "eye_white": "#F6F2EA", "nose": "#1A1410",
    "skin_a": "#F1C6A0", "skin_b": "#C68B5E", "skin_c": "#8A5A3A", "skin_d": "#E6B48E",
    "hair_brown": "#5A3A22", "hair_black": "#1E1B1A", "hair_blonde": "#D9B45A", "hair_grey": "#B8B4AE",
    "hair_red": "#A4482A",
    "shirt_green": "#4F9A5A", "shirt_red": "#C8463C", "shirt_orange": "#F28C28", "shirt_purple": "#7A5AA6",
    "jeans": "#3C5A85", "trousers_grey": "#5A5E66", "trousers_brown": "#6A4E3A", "shoe": "#2A2622",
    "cardigan": "#9A6A4A", "suit": "#2F3A4E", "light_blue": "#A9C8E8",
    "taxi_yellow": "#F2C230", "car_red": "#C8463C", "car_green": "#3E8A6A", "van_white": "#E8E6E0",
    "fire_red": "#D13A2E", "refuse_green": "#3F8A4A", "olive": "#5E6B3A", "olive_dark": "#444E2A",
    "headlight": "#FFF6D0", "taillight": "#D63A3A", "siren_blue": "#3A7BFF", "siren_red": "#FF4A3A",
    "portal": "#7AD8FF", "portal_core": "#C9F2FF", "coin": "#F2C230", "coin_dark": "#C99A1E",
    "diamond": "#7FE3F2", "diamond_dark": "#3FB3D0", "magnet_red": "#D64933",
    "flame_yellow": "#FFD34A", "timer": "#FF3A2A", "screen": "#9FE89A",
}


def srgb(hexstr):
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def col(name):
    """Linear RGBA of a palette entry (or a '#RRGGBB' string)."""
    r, g, b = srgb(PALETTE.get(name, name))
    return (linear(r), linear(g), linear(b), 1.0)


def shade(name, f):
    """A palette colour darkened (f < 1) or lightened (f > 1), returned as '#RRGGBB'."""
    r, g, b = srgb(PALETTE.get(name, name))
    if f <= 1:
        r, g, b = r * f, g * f, b * f
    else:
        t = f - 1
        r, g, b = r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


# ---------------------------------------------------------------------------------------------
# Geometry: a Builder gathers faces with a colour, a material slot and a joint each.

def _mat(at=(0, 0, 0), rot=(0, 0, 0), scale=None):
    m = Matrix.Translation(Vector(at)) @ Euler([math.radians(a) for a in rot], "XYZ").to_matrix().to_4x4()
    if scale is not None:
        m = m @ Matrix.Diagonal(Vector((*scale, 1.0)))
    return m


class Builder:
    def __init__(self):
        self.verts = []
        self.faces = []  # (vertex indices, colour name, material, joint)

    def add(self, verts, faces, color, joint=None, material="palette", m=None):
        base = len(self.verts)
        for v in verts:
            v = Vector(v)
            if m is not None:
                v = m @ v
            self.verts.append((round(v.x, 5), round(v.y, 5), round(v.z, 5)))
        for f in faces:
            self.faces.append((tuple(base + i for i in f), color, material, joint))
        return self

    def grow(self, joints, pivot, s):
        """Scales the faces on the given joints about pivot (a big friendly head, say)."""
        done = set()
        for f in self.faces:
            if f[3] in joints:
                for vi in f[0]:
                    if vi not in done:
                        done.add(vi)
                        v = self.verts[vi]
                        self.verts[vi] = tuple(round(pivot[i] + (v[i] - pivot[i]) * s, 5) for i in range(3))

    def tris(self):
        return sum(len(f[0]) - 2 for f in self.faces)

    # -- primitives. 'at' is the centre, 'rot' Euler degrees XYZ. ---------------------------------
    def box(self, size, at=(0, 0, 0), color="white", joint=None, rot=(0, 0, 0), taper=(1.0, 1.0),
            material="palette", bevel=0.0, shift=(0.0, 0.0)):
        """Box of size (x, y, z); the top face scaled by taper and moved by shift (x, y)."""
        sx, sy, sz = (s / 2 for s in size)
        tx, ty = taper
        hx, hy = shift
        if bevel <= 0:
            v = [(-sx, -sy, -sz), (sx, -sy, -sz), (sx, sy, -sz), (-sx, sy, -sz),
                 (-sx * tx + hx, -sy * ty + hy, sz), (sx * tx + hx, -sy * ty + hy, sz),
                 (sx * tx + hx, sy * ty + hy, sz), (-sx * tx + hx, sy * ty + hy, sz)]
            f = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
            return self.add(v, f, color, joint, material, _mat(at, rot))
        # Chamfered box: every edge cut at 'bevel' metres, which reads as rounded from afar.
        bm = bmesh.new()
        bmesh.ops.create_cube(bm, size=1.0)
        for vert in bm.verts:
            x, y, z = vert.co
            vert.co = Vector((x * size[0], y * size[1], z * size[2]))
        bmesh.ops.bevel(bm, geom=list(bm.edges) + list(bm.verts), offset=bevel, segments=1,
                        affect="EDGES", clamp_overlap=True)
        for vert in bm.verts:
            x, y, z = vert.co
            if z > 0:
                s = z / (size[2] / 2)
                vert.co = Vector((x * (1 + (tx - 1) * s) + hx * s, y * (1 + (ty - 1) * s) + hy * s, z))
        self._from_bmesh(bm, color, joint, material, _mat(at, rot))
        return self

    def _from_bmesh(self, bm, color, joint, material, m):
        bm.verts.ensure_lookup_table()
        bm.verts.index_update()
        verts = [tuple(v.co) for v in bm.verts]
        faces = [tuple(v.index for v in f.verts) for f in bm.faces]
        bm.free()
        self.add(verts, faces, color, joint, material, m)

    def cyl(self, radius, depth, at=(0, 0, 0), color="white", joint=None, rot=(0, 0, 0), seg=8,
            radius2=None, material="palette", caps=True, cap_color=None, phase=0.5):
        """Cylinder (or cone frustum with radius2 at the top) along local Z."""
        r2 = radius if radius2 is None else radius2
        v, f = [], []
        for i in range(seg):
            a = 2 * math.pi * (i + phase) / seg
            v.append((radius * math.cos(a), radius * math.sin(a), -depth / 2))
        for i in range(seg):
            a = 2 * math.pi * (i + phase) / seg
            v.append((r2 * math.cos(a), r2 * math.sin(a), depth / 2))
        m = _mat(at, rot)
        side = [(i, (i + 1) % seg, seg + (i + 1) % seg, seg + i) for i in range(seg)]
        if r2 <= 1e-6:
            v = v[:seg] + [(0, 0, depth / 2)]
            side = [(i, (i + 1) % seg, seg) for i in range(seg)]
        self.add(v, side, color, joint, material, m)
        if caps:
            cc = cap_color or color
            base = len(self.verts) - len(v)
            self.faces.append((tuple(base + i for i in reversed(range(seg))), cc, material, joint))
            if r2 > 1e-6:
                self.faces.append((tuple(base + seg + i for i in range(seg)), cc, material, joint))
        return self

    def ball(self, radius, at=(0, 0, 0), color="white", joint=None, rot=(0, 0, 0), seg=8, rings=5,
             scale=(1, 1, 1), material="palette"):
        """A low UV sphere, built here rather than by bmesh, whose sphere op orders its output
        differently from run to run."""
        v = [(0, 0, -radius * scale[2])]
        for r in range(1, rings):
            a = math.pi * r / rings - math.pi / 2
            for i in range(seg):
                b = 2 * math.pi * i / seg
                v.append((radius * math.cos(a) * math.cos(b) * scale[0], radius * math.cos(a) * math.sin(b) * scale[1],
                          radius * math.sin(a) * scale[2]))
        v.append((0, 0, radius * scale[2]))
        top = len(v) - 1
        f = [(0, 1 + (i + 1) % seg, 1 + i) for i in range(seg)]
        for r in range(rings - 2):
            o = 1 + r * seg
            f += [(o + i, o + (i + 1) % seg, o + seg + (i + 1) % seg, o + seg + i) for i in range(seg)]
        o = 1 + (rings - 2) * seg
        f += [(o + i, o + (i + 1) % seg, top) for i in range(seg)]
        return self.add(v, f, color, joint, material, _mat(at, rot))

    def ico(self, radius, at=(0, 0, 0), color="white", joint=None, rot=(0, 0, 0), subdiv=1,
            scale=(1, 1, 1), material="palette", jitter=0.0, seed=1):
        bm = bmesh.new()
        bmesh.ops.create_icosphere(bm, subdivisions=subdiv, radius=radius)
        bm.verts.ensure_lookup_table()
        for i, vert in enumerate(sorted(bm.verts, key=lambda q: tuple(round(c, 4) for c in q.co))):
            # Deterministic lumps so crowns and bushes do not look like perfect balls.
            k = 1.0 + jitter * math.sin(seed * 12.9898 + i * 78.233) if jitter else 1.0
            vert.co = Vector((vert.co.x * scale[0] * k, vert.co.y * scale[1] * k, vert.co.z * scale[2] * k))
        self._from_bmesh(bm, color, joint, material, _mat(at, rot))
        return self

    def torus(self, radius, thick, at=(0, 0, 0), color="white", joint=None, rot=(0, 0, 0), seg=12,
              ring_seg=6, material="palette"):
        v, f = [], []
        for i in range(seg):
            a = 2 * math.pi * i / seg
            for j in range(ring_seg):
                b = 2 * math.pi * j / ring_seg
                r = radius + thick * math.cos(b)
                v.append((r * math.cos(a), r * math.sin(a), thick * math.sin(b)))
        for i in range(seg):
            for j in range(ring_seg):
                a = i * ring_seg + j
                b = ((i + 1) % seg) * ring_seg + j
                c = ((i + 1) % seg) * ring_seg + (j + 1) % ring_seg
                d = i * ring_seg + (j + 1) % ring_seg
                f.append((a, b, c, d))
        return self.add(v, f, color, joint, material, _mat(at, rot))

    def poly(self, points, thick, at=(0, 0, 0), color="white", joint=None, rot=(0, 0, 0),
             material="palette", side_color=None):
        """A convex or star-shaped outline (x, y) in local XY extruded along Z by thick, centred."""
        n = len(points)
        v = [(x, y, -thick / 2) for x, y in points] + [(x, y, thick / 2) for x, y in points]
        m = _mat(at, rot)
        # fan from the centroid keeps star shapes valid
        cx = sum(p[0] for p in points) / n
        cy = sum(p[1] for p in points) / n
        v += [(cx, cy, -thick / 2), (cx, cy, thick / 2)]
        f_top = [(n + i, n + (i + 1) % n, 2 * n + 1) for i in range(n)]
        f_bot = [((i + 1) % n, i, 2 * n) for i in range(n)]
        f_side = [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
        self.add(v, f_top + f_bot, color, joint, material, m)
        base = len(self.verts) - len(v)
        for fs in f_side:
            self.faces.append((tuple(base + i for i in fs), side_color or color, material, joint))
        return self

    def quad(self, size, at=(0, 0, 0), color="white", joint=None, rot=(0, 0, 0), material="palette"):
        """A flat rectangle in local XY facing +Z (decals, road paint, windows)."""
        sx, sy = size[0] / 2, size[1] / 2
        return self.add([(-sx, -sy, 0), (sx, -sy, 0), (sx, sy, 0), (-sx, sy, 0)], [(0, 1, 2, 3)],
                        color, joint, material, _mat(at, rot))


# ---------------------------------------------------------------------------------------------
# Scene objects

_materials = {}


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 0


def material(name):
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nodes = m.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    attr = nodes.new("ShaderNodeVertexColor")
    attr.layer_name = "Col"
    m.node_tree.links.new(attr.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.85
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Specular"].default_value = 0.2
    if name == "glow":
        m.node_tree.links.new(attr.outputs["Color"], bsdf.inputs["Emission"])
        bsdf.inputs["Emission Strength"].default_value = 1.0
    _materials[name] = m
    return m


def empty(name, parent=None, at=(0, 0, 0), rot=(0, 0, 0), parent_bone=None):
    o = bpy.data.objects.new(name, None)
    o.empty_display_size = 0.1
    bpy.context.scene.collection.objects.link(o)
    if parent is not None:
        o.parent = parent
        if parent_bone:
            o.parent_type = "BONE"
            o.parent_bone = parent_bone
    _place(o, at, rot, parent, parent_bone)
    return o


def _place(o, at, rot, parent, parent_bone):
    """Puts o at a point given in the model's (armature's) space whatever its parent is."""
    world = _mat(at, rot)
    if parent is not None and parent_bone:
        bone = parent.data.bones[parent_bone]
        # a bone child's parent space is the bone's tail
        pm = parent.matrix_world @ bone.matrix_local @ Matrix.Translation(Vector((0, bone.length, 0)))
        o.matrix_parent_inverse = Matrix.Identity(4)
        o.matrix_basis = pm.inverted() @ world
    elif parent is not None:
        o.matrix_parent_inverse = Matrix.Identity(4)
        o.matrix_basis = parent.matrix_world.inverted() @ world
    else:
        o.matrix_basis = world
    bpy.context.view_layer.update()


def mesh_object(name, builder, parent=None, at=(0, 0, 0), rot=(0, 0, 0), parent_bone=None):
    """Mesh node whose origin is 'at' (model space); builder geometry is in model space too."""
    me = bpy.data.meshes.new(name)
    origin = Vector(at)
    inv = _mat(at, rot).inverted()
    # Every face gets its own vertices, so loop i is vertex i: Blender 3.4's exporter reads the
    # colour layer by vertex index, and flat shading splits the vertices anyway.
    verts, faces = [], []
    for f in builder.faces:
        faces.append(tuple(range(len(verts), len(verts) + len(f[0]))))
        verts += [tuple(inv @ Vector(builder.verts[i])) for i in f[0]]
    me.from_pydata(verts, [], faces)
    if me.validate(clean_customdata=False) or len(me.polygons) != len(faces):
        raise ValueError("%s: broken geometry (%d faces in, %d kept)" % (name, len(faces), len(me.polygons)))
    mats = []
    for f in builder.faces:
        if f[2] not in mats:
            mats.append(f[2])
    for mname in mats:
        me.materials.append(material(mname))
    layer = me.vertex_colors.new(name="Col")
    for poly, f in zip(me.polygons, builder.faces):
        poly.material_index = mats.index(f[2])
        poly.use_smooth = False
        # legacy colour layers hold sRGB; the exporter writes them linear, as glTF wants
        c = (*srgb(PALETTE.get(f[1], f[1])), 1.0)
        for li in poly.loop_indices:
            layer.data[li].color = c
    o = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(o)
    if parent is not None:
        o.parent = parent
        if parent_bone:
            o.parent_type = "BONE"
            o.parent_bone = parent_bone
    _place(o, at, rot, parent, parent_bone)
    return o


def root():
    return empty("root")


# ---------------------------------------------------------------------------------------------
# Armatures: every bone points along +Y with no roll, so a pose bone's rotation axes are the
# model's axes: +X rotation swings a hanging limb backward (towards +Y), Z turns left.

def armature(name, bones, parent):
    """bones: list of (name, head (x, y, z), parent name or None)."""
    data = bpy.data.armatures.new(name)
    o = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(o)
    o.parent = parent
    bpy.context.view_layer.objects.active = o
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, head, _ in bones:
        eb = data.edit_bones.new(bname)
        eb.head = Vector(head)
        eb.tail = Vector(head) + Vector((0, 0.08, 0))
        eb.roll = 0.0
    for bname, _, pname in bones:
        if pname:
            data.edit_bones[bname].parent = data.edit_bones[pname]
            data.edit_bones[bname].use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in o.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return o


def skinned_mesh(name, builder, arm):
    o = mesh_object(name, builder, parent=arm)
    groups = {}
    for bone in arm.data.bones:
        groups[bone.name] = o.vertex_groups.new(name=bone.name)
    for poly, f in zip(o.data.polygons, builder.faces):
        if f[3] is None:
            raise ValueError("%s: a face without a joint" % name)
        groups[f[3]].add(list(poly.vertices), 1.0, "REPLACE")
    mod = o.modifiers.new("rig", "ARMATURE")
    mod.object = arm
    return o


def clip(arm, name, length, rot=None, loc=None, step=None):
    """Keys an action on arm. rot: {bone: [(t, (x, y, z) degrees), ...]}; loc: {bone: [(t, (x, y, z))]}.
    Times in seconds; a clip meant to loop repeats its first key at 'length'."""
    act = bpy.data.actions.new(name)
    arm.animation_data_create()
    arm.animation_data.action = act
    for pb in arm.pose.bones:
        pb.rotation_quaternion = Quaternion()
        pb.location = Vector()
    rot = rot or {}
    loc = loc or {}
    for bname, keys in sorted(rot.items()):
        pb = arm.pose.bones[bname]
        prev = None
        for t, e in keys:
            q = Euler([math.radians(a) for a in e], "XYZ").to_quaternion()
            if prev is not None and prev.dot(q) < 0:
                q.negate()
            prev = q
            pb.rotation_quaternion = q
            pb.keyframe_insert("rotation_quaternion", frame=t * FPS, group=bname)
    for bname, keys in sorted(loc.items()):
        pb = arm.pose.bones[bname]
        for t, p in keys:
            pb.location = Vector(p)
            pb.keyframe_insert("location", frame=t * FPS, group=bname)
    # every clip starts at 0 and ends at its length, whatever bones it keys
    frames = length * FPS
    if abs(frames - round(frames)) > 1e-6:
        raise ValueError("clip %s: %g s is not a whole number of frames" % (name, length))
    for fc in act.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = "LINEAR"
    act.frame_range = (0, round(length * FPS))
    act.use_frame_range = True
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    strip = track.strips.new(name, 0, act)
    strip.name = name
    arm.animation_data.action = None
    for pb in arm.pose.bones:
        pb.rotation_quaternion = Quaternion()
        pb.location = Vector()
    return act


# ---------------------------------------------------------------------------------------------
# Export and catalogue

def out_dir():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "data", "models")


def export(name, kind, label, clips=None, nodes=None, extra=None):
    """Writes <out>/<name>.glb and its catalogue entry (gathered into models.json by tools/art/build)."""
    d = out_dir()
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, name + ".glb")
    for o in bpy.data.objects:
        o.select_set(True)
    # Animation size optimisation stays off: it drops the channels a clip holds at rest, and then a
    # clip would leave those joints wherever the previous clip put them. Every clip keys every joint.
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=False,
        export_texcoords=False, export_normals=True, export_colors=True, export_materials="EXPORT",
        export_cameras=False, export_lights=False, export_extras=False,
        export_animations=bool(clips), export_nla_strips=True, export_force_sampling=True,
        export_frame_step=1, export_current_frame=False, export_skins=True, export_all_influences=False,
        export_def_bones=False, export_morph=False, export_optimize_animation_size=False)
    entry = {"name": name, "file": name + ".glb", "kind": kind, "label": label,
             "clips": {c: {"loop": bool(loop), "length": round(bpy.data.actions[c].frame_range[1] / FPS, 4)}
                       for c, loop in (clips or {}).items()},
             "nodes": sorted(set(["root"] + list(nodes or [])))}
    entry.update(extra or {})
    entries = os.environ.get("K9ART_ENTRIES", os.path.join(d, ".entries"))
    os.makedirs(entries, exist_ok=True)
    with open(os.path.join(entries, name + ".json"), "w") as f:
        json.dump(entry, f, indent=1, sort_keys=True)
    print("k9art: wrote", path)
