"""Pieces the vehicle side-mode scenes share: the town district to drive in (batched into its own
meshes), a car-kit vehicle from a model, the driving HUD, the level controller with its sounds and the
scene frame (sun, look, follow camera). Used by fire_brigade_scene.py and bin_route_scene.py; the tank
scene uses the HUD and controller pieces.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import police_dog_scene as pd  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, button, FILL  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VEHICLE_LAYER, PICKUP_LAYER = 9, 8
BEACON = "#F2C230"

# Car-kit dimensions of the models (tools/art/vehicles.py): wheel x, front z, rear z, radius, body.
VEHICLES = {
    "fire_engine": {"x": 1.02, "front": 2.65, "rear": -2.25, "r": 0.52, "size": (2.4, 2.3, 7.5),
                    "centre": (0, 1.6, 0.2), "mass": 5200},
    "refuse_truck": {"x": 1.02, "front": 3.0, "rear": -2.4, "r": 0.52, "size": (2.4, 2.5, 8.0),
                     "centre": (0, 1.7, 0.3), "mass": 6000},
}


def district(meshes):
    """The police-dog town under its own batched meshes ("DriveTown00"...)."""
    town = pd.town()
    # The town's loose pavement bins would hang a truck up on the kerb; these modes place their own.
    props = find(town, "Props")
    props["children"] = [c for c in props["children"] if not c["name"].startswith("Bin")]
    for name, (color, verts, normals, indices, shadows) in pd.batch_cubes(town, "DriveTown").items():
        meshes[name] = {"vertices": verts, "normals": normals, "indices": indices}
        town.setdefault("children", []).append(obj(f"Batch {name}", components=[mesh(name, color, shadows)]))
    return town


def write_meshes(meshes, prefix="DriveTown"):
    mesh_dir = os.path.join(ROOT, "data", "meshes")
    for old in os.listdir(mesh_dir):
        if old.startswith(prefix) and old.endswith(".json"):
            os.remove(os.path.join(mesh_dir, old))
    for name, m in meshes.items():
        with open(os.path.join(mesh_dir, name + ".json"), "w") as f:
            json.dump(m, f, separators=(",", ":"))
            f.write("\n")


def vehicle(name, prefab, position, yaw, extra_components=(), children=(), torque=9000, max_speed=70):
    v = VEHICLES[prefab]
    wheels = []
    for node, x, z in [("wheel_fl", -v["x"], v["front"]), ("wheel_fr", v["x"], v["front"]),
                       ("wheel_rl", -v["x"], v["rear"]), ("wheel_rr", v["x"], v["rear"])]:
        wheels.append({"position": [x, v["r"], z], "radius": v["r"], "suspensionRestLength": 0.35,
                       "steered": z > 0, "driven": z < 0, "visual": f"Model/root/{node}"})
    return obj(name, position, [0, yaw, 0], tag="Player", layer=VEHICLE_LAYER, components=[
        {"type": "BoxCollider", "center": list(v["centre"]), "size": list(v["size"])},
        {"type": "Rigidbody", "mass": v["mass"]},
        {"type": "CarController", "wheels": wheels, "engineTorque": torque, "maxSpeed": max_speed,
         "brakeTorque": torque * 1.6},
        *extra_components],
        children=[model("Model", prefab),
                  obj("Views", children=[obj("Cab", (0.5, 2.6, v["front"] + 0.6)),
                                         obj("High", (0, 12, -14), [38, 0, 0])]),
                  *children])


def camera(target, start, distance=14, height=3.2):
    return obj("Main Camera", [start[0], 4, start[2] - distance], tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400,
         "backgroundColor": "#6FA8DC"},
        {"type": "AudioListener"},
        {"type": "VehicleCamera", "target": target, "distance": distance, "height": height, "AngleX": 14,
         "smooth": 0.3, "cameraSwitchView": [None, None], "lineOfSightMask": [0]}])


def sky():
    return [
        obj("Sun", rotation=[50, -35, 0], components=[
            {"type": "Light", "color": "#FFF1D6", "intensity": 1.05, "shadows": True, "shadowStrength": 0.6}]),
        obj("Look", components=[{"type": "RenderSettings", "ambientLight": "#7F8FA6", "skyColor": "#6FA8DC",
                                 "horizonColor": "#CFE3F2", "fog": True, "fogColor": "#CFE3F2",
                                 "fogStartDistance": 70, "fogEndDistance": 220}]),
    ]


def find(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


def set_text(node, path, value):
    for part in path.split("/"):
        node = find(node, part)
    for c in node["components"]:
        if c["type"] == "Text":
            c["text"] = value
            return
    raise KeyError(path)


def driving_hud(help_text, extra_hud=(), keep=("Map Frame", "TimeBar", "Cash", "PauseButton", "Controls", "Help"),
                controls=None, win=("Well Done!", "Your reward is on the counter."), fail="Mission Failed"):
    """The gameplay HUD with the driving controls (stick and brake) unless `controls` replaces them."""
    canvas = pd.hud(pd.front_end_piece("focus.json"))
    hud = find(canvas, "HUD")
    kids = []
    for c in hud["children"]:
        n = c.get("name")
        if n not in keep:
            continue
        if n == "Help":
            c["components"][1]["text"] = help_text
        if n == "Controls":
            if controls is not None:
                c["children"] = controls
            else:
                c["children"] = [k for k in c["children"] if k["name"] == "Stick"]
                c["children"].append(obj("Brake", components=[
                    rect((1, 0), pivot=(1, 0), pos=(-40, 40), size=(140, 140)), image("#B3362AC0"),
                    {"type": "OnScreenButton", "buttonName": "Jump"}], children=[label("Label", "Brake", 28)]))
        kids.append(c)
    hud["children"] = kids + list(extra_hud)
    ui = canvas["components"][2]
    ui["gpHealthShow"] = None
    ui["healthBar"] = None
    ui["BloodScreen"] = None
    ui["thisGameControls"] = {}
    ui["minimap"] = "Canvas/HUD/Map Frame" if "Map Frame" in keep else None
    ui["GP_things"] = ["Canvas/HUD/PauseButton", "Canvas/HUD/Controls", "Canvas/HUD/Help"]
    ui["controls_UI"] = [None, "Canvas/HUD/Controls"]
    panels = find(canvas, "Panels")
    set_text(panels, "1 Win/Frame/Title", win[0])
    set_text(panels, "1 Win/Frame/Reward", win[1])
    set_text(panels, "2 Fail/Frame/Title", fail)
    set_text(panels, "3 FailMessage/Frame/Title", fail)
    set_text(canvas, "ObjectivePanel/Frame/Heading", "Your job")
    return canvas


def controller(levels, player, text_fail, extra=None):
    c = {"type": "gameController",
         "LD": [{"lData": [{"time": l.get("time", 0), "description": l["description"]} for l in levels]}],
         "ui_controller": "Canvas", "MODE_LEVELS": 1, "currentPlayer": player, "bgSound": "GameController/Music",
         "soundsList": ["LevelFailed", "LevelPassed"], "buttonSound": "GameController/ButtonSound",
         "textFail": text_fail, "rateUsPanel": "Canvas/RatePanel"}
    c.update(extra or {})
    return obj("GameController", components=[c], children=[
        obj("Music", components=[{"type": "AudioSource", "clip": "MenuTheme", "playOnAwake": False,
                                  "loop": True, "volume": 0.35, "output": "MainMixer/Music"}]),
        obj("ButtonSound", components=[{"type": "AudioSource", "clip": "Click", "playOnAwake": False,
                                        "output": "MainMixer/UI"}])])


def common(player, levels, text_fail, timer_ui="Canvas/HUD/TimeBar", controller_extra=None, minimap=True):
    objs = [controller(levels, player, text_fail, controller_extra),
            obj("Timer", components=[{"type": "timeController", "timerUI": timer_ui}]),
            pd.sound_manager()]
    if minimap:
        objs.append(obj("Minimap", components=[{"type": "Minimap", "target": player, "height": 90,
                                                "orthographicSize": 45, "rotateWithTarget": False,
                                                "frame": "Canvas/HUD/Map Frame/Map",
                                                "backgroundColor": "#4A4D55"}]))
    objs.append(pd.front_end_piece("navigation.json"))
    return objs


def beacon(name, position, color=BEACON, height=6, radius=1.6):
    """A tall see-through column that marks a destination from far away."""
    return obj(name, position, children=[
        obj("Column", (0, height / 2, 0), scale=[radius * 2, height / 2, radius * 2],
            components=[mesh("Cylinder", color + "70", False)]),
        model("Marker", "checkpoint")])


def write_scene(number, slug, data):
    out = os.path.join(ROOT, "data", "scenes", f"{number}-{slug}.json")
    with open(out, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print(out)
