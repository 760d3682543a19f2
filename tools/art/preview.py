# Renders a .glb from a few angles and poses into one contact-sheet PNG, to look at a model as a
# player would. Run: blender -b --factory-startup -P preview.py -- MODEL.glb OUT.png [clip:time ...]
# Needs an X display (Workbench draws with OpenGL); tools/art/build --preview sets one up.
import math
import os
import sys

import bpy
import numpy as np
from mathutils import Vector

# Blender 3.4's glTF importer still uses an alias numpy 1.24 removed
if not hasattr(np, "bool"):
    np.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
src, out = args[0], args[1]
poses = args[2:] or ["rest:0"]

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=src)
scene = bpy.context.scene
scene.render.engine = "BLENDER_WORKBENCH"
scene.display.shading.light = "STUDIO"
scene.display.shading.color_type = "VERTEX"
scene.display.shading.show_shadows = True
scene.display.shading.show_cavity = False
scene.display.shading.show_object_outline = True
scene.render.resolution_x = 400
scene.render.resolution_y = 400
scene.render.film_transparent = False
world = bpy.data.worlds.new("w")
scene.world = world
world.color = (0.62, 0.75, 0.85)

meshes = [o for o in scene.objects if o.type == "MESH"]
arms = [o for o in scene.objects if o.type == "ARMATURE"]
lo = Vector((1e9, 1e9, 1e9))
hi = -lo
for o in meshes:
    for c in o.bound_box:
        w = o.matrix_world @ Vector(c)
        lo = Vector(map(min, lo, w))
        hi = Vector(map(max, hi, w))
centre = (lo + hi) / 2
radius = max((hi - lo).length / 2, 0.3)

cam_data = bpy.data.cameras.new("cam")
cam_data.lens = 50
cam = bpy.data.objects.new("cam", cam_data)
scene.collection.objects.link(cam)
scene.camera = cam

views = [(-30, 20), (60, 15), (180, 25), (-100, 60)]  # azimuth from the model's front, elevation
tiles = []
tmp = out + ".tile.png"
for pose in poses:
    clipname, t = pose.split(":")
    for arm in arms:
        arm.animation_data_create()
        arm.animation_data.action = None
        for tr in list(arm.animation_data.nla_tracks):
            tr.mute = True
        act = next((a for a in bpy.data.actions if a.name == clipname or a.name.startswith(clipname + "_")), None)
        if clipname != "rest" and act is None:
            print("preview: no clip", clipname)
        if act is not None:
            arm.animation_data.action = act
    scene.frame_set(int(round(float(t) * 24)))
    for az, el in views:
        a, e = math.radians(az), math.radians(el)
        d = radius * 2.9
        # model faces -Y in Blender: azimuth 0 looks at its face
        pos = centre + Vector((d * math.sin(a) * math.cos(e), -d * math.cos(a) * math.cos(e), d * math.sin(e)))
        cam.location = pos
        cam.rotation_euler = (centre - pos).to_track_quat("-Z", "Y").to_euler()
        scene.render.filepath = tmp
        bpy.ops.render.render(write_still=True)
        img = bpy.data.images.load(tmp)
        px = np.array(img.pixels[:], dtype=np.float32).reshape(400, 400, 4)
        tiles.append(px)
        bpy.data.images.remove(img)
cols = len(views)
rows = len(poses)
sheet = np.ones((rows * 400, cols * 400, 4), dtype=np.float32)
for i, px in enumerate(tiles):
    r, c = divmod(i, cols)
    sheet[(rows - 1 - r) * 400:(rows - r) * 400, c * 400:(c + 1) * 400] = px
img = bpy.data.images.new("sheet", cols * 400, rows * 400, alpha=True)
img.pixels = sheet.ravel()
img.filepath_raw = out
img.file_format = "PNG"
img.save()
os.remove(tmp)
print("preview: wrote", out)
