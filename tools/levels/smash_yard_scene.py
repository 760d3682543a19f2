#!/usr/bin/env python3
"""Writes data/scenes/20-smash-yard.json, the destruction and pickup scene: a walled scrapyard behind the
town's warehouses where the player drives a police car into marked wrecks against the clock and picks up
the coins, diamonds and magnets laid from the pool. Three levels, rising in targets.

Shares the police-dog scene's helpers and HUD (police_dog_scene.py); run it from the repository root:

    python3 tools/levels/smash_yard_scene.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import police_dog_scene as pd  # noqa: E402
import drive_scene_parts as dp  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, button, FILL  # noqa: E402

CONCRETE, YARD_WALL, RUST, BEACON = "#9C988F", "#8A5A44", "#9B5A2E", "#F2C230"
HALF = 34            # the yard is 68 m square inside its walls
CAR_LAYER, PICKUP_LAYER = 9, 8

# Marked targets: (name, model, kind, position, yaw). Kinds: 1 cars, 2 buses, 3 trucks.
TARGETS = [
    ("Wreck1", "wreck_car", 1, (0, 0, 16), 90),
    ("Wreck2", "wreck_car", 1, (-14, 0, 6), 20),
    ("Wreck3", "wreck_car", 1, (15, 0, 22), -35),
    ("Wreck4", "wreck_car", 1, (-17, 0, 21), 70),
    ("Bus1", "wreck_bus", 2, (12, 0, -4), 0),
    ("Bus2", "wreck_bus", 2, (-22, 0, -14), 90),
    ("Tanker1", "wreck_tanker", 3, (20, 0, -20), 60),
]
SIZES = {"wreck_car": (1.9, 1.1, 4.3), "wreck_bus": (2.5, 2.9, 10.5), "wreck_tanker": (2.5, 3.2, 9.0)}
MASS = {"wreck_car": 900, "wreck_bus": 4000, "wreck_tanker": 5000}

LEVELS = [
    {"time": 60, "targets": {"cars": 1},
     "description": "Welcome to the scrapyard! Drive the patrol car into the wreck marked with the yellow "
                    "beacon and smash it. W or the up arrow drives, A and D steer. 60 seconds!"},
    {"time": 90, "targets": {"cars": 3, "buses": 1},
     "description": "Smash three marked car wrecks and one old bus. Pick up coins on the way: diamonds "
                    "are worth more, magnets pull coins to you. You have 90 seconds!"},
    {"time": 120, "targets": {"cars": 4, "buses": 2, "trucks": 1},
     "description": "Clear the whole yard: every car wreck, both buses and the tanker. Hit them hard, "
                    "a gentle nudge does not count. 2 minutes on the clock!"},
]
KINDS = ["cars", "buses", "trucks", "robots", "enemyVehicles"]


def yard():
    parts = [box("Ground", (0, -0.5, 0), (2 * HALF + 40, 1, 2 * HALF + 40), CONCRETE)]
    wall_h = 2.6
    for name, c, s in [("WallN", (0, wall_h / 2, HALF + 0.5), (2 * HALF + 2, wall_h, 1)),
                       ("WallS", (0, wall_h / 2, -HALF - 0.5), (2 * HALF + 2, wall_h, 1)),
                       ("WallE", (HALF + 0.5, wall_h / 2, 0), (1, wall_h, 2 * HALF)),
                       ("WallW", (-HALF - 0.5, wall_h / 2, 0), (1, wall_h, 2 * HALF))]:
        parts.append(box(name, c, s, YARD_WALL))
    # Oil stains and painted bays so the floor reads as a yard, not a plane.
    for i, (x, z) in enumerate([(-8, -20), (6, 8), (-18, 18), (22, 4), (2, -28), (-28, -2)]):
        parts.append(box(f"Stain{i}", (x, 0.005, z), (3.5, 0.01, 2.6), "#6E6A62", solid=False))
    for i in range(8):
        parts.append(box(f"Bay{i}", (-28 + i * 8, 0.006, -31), (0.15, 0.01, 5), pd.PAINT, solid=False))
    # Buildings beyond the walls.
    around = [("building_flats_render", (-20, 0, HALF + 9), 180), ("building_office_glass", (12, 0, HALF + 9), 180),
              ("building_house_brick", (HALF + 9, 0, -10), 270), ("building_shop_sandstone", (HALF + 9, 0, 16), 270),
              ("building_tower_brick", (-HALF - 9, 0, 8), 90), ("building_corner_green", (-HALF - 9, 0, -22), 90)]
    for i, (m, p, yaw) in enumerate(around):
        parts.append(model(f"Building{i}", m, p, [0, yaw, 0]))
    # Loose crates and barriers that a car shoves about.
    loose = [(-4, 4), (-3.2, 4.4), (-3.6, 5.2), (8, 12), (8.6, 12.5), (-10, -6), (4, -14), (4.6, -14.2)]
    for i, (x, z) in enumerate(loose):
        parts.append(obj(f"Crate{i}", (x, 0.35, z), [0, i * 23 % 90, 0], components=[
            {"type": "BoxCollider", "size": [0.7, 0.7, 0.7]}, {"type": "Rigidbody", "mass": 25}],
            children=[obj("Box", (0, -0.35, 0), scale=[0.7 / 0.32, 0.7 / 0.31, 0.7 / 0.3],
                          children=[model("Model", "crate")])]))
    for i, (x, z, yaw) in enumerate([(-6, -24, 0), (-3.5, -24, 0), (26, 26, 45), (-28, 12, 10)]):
        parts.append(obj(f"Barrier{i}", (x, 0.5, z), [0, yaw, 0], components=[
            {"type": "BoxCollider", "size": [2, 1, 0.7]}, {"type": "Rigidbody", "mass": 60}],
            children=[model("Model", "barrier", (0, -0.5, 0))]))
    return obj("Yard", children=parts)


def target(name, m, kind, pos, yaw):
    w, h, l = SIZES[m]
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), [0, yaw, 0], components=[
        {"type": "BoxCollider", "size": [w, h, l]},
        {"type": "Rigidbody", "mass": MASS[m]},
        {"type": "smashTarget", "id": kind, "marker": f"Targets/{name}/Beacon", "minImpactSpeed": 3},
        {"type": "MapMarker", "color": BEACON, "size": 12}],
        children=[model("Model", m, (0, -h / 2, 0)),
                  obj("Beacon", (0, h / 2 + 1.6, 0), scale=[0.5, 1.4, 0.5],
                      components=[mesh("Cylinder", BEACON, False)])])


def pickup(name, kind_model, item_type):
    comps = [{"type": "SphereCollider", "isTrigger": True, "radius": 0.9},
             {"type": "rotate_script", "speed": 3, "rotationChange": 1}]
    if item_type:
        comps.append({"type": "item_t", "item_type_number": item_type})
    return obj(name, (0, 1, 0), active=False, tag="coin", layer=PICKUP_LAYER, components=comps,
               children=[model("Model", kind_model, (0, -0.4, 0), scale=[1.25, 1.25, 1.25])])


def pool():
    return obj("Pool", components=[{"type": "zObjectPooler", "parentTypes": ["Pool/Coins", "Pool/Diamonds",
                                                                            "Pool/Magnets"]}],
               children=[obj("Coins", children=[pickup(f"Coin{i}", "coin", 0) for i in range(24)]),
                         obj("Diamonds", children=[pickup(f"Diamond{i}", "diamond", 2) for i in range(4)]),
                         obj("Magnets", children=[pickup(f"Magnet{i}", "magnet", 1) for i in range(2)])])


def spots():
    coins = []
    for i in range(6):          # a line down the start lane
        coins.append((0, 1, 4 + i * 2))
    for i in range(6):          # an arc toward the buses
        coins.append((6 + i * 1.5, 1, 2 - i * 1.2))
    for i in range(6):          # along the west wall
        coins.append((-28, 1, -20 + i * 6))
    for i in range(6):          # the far corner
        coins.append((24 - i * 2, 1, 30))
    diamonds = [(-20, 1, 12), (26, 1, -28), (-28, 1, 30), (0, 1, -26)]
    magnets = [(-10, 1, 0), (18, 1, 10)]
    group = lambda n, pts: obj(n, children=[obj(f"{n}{i}", p) for i, p in enumerate(pts)])
    return obj("Pickups", components=[{"type": "yardPickups", "coinSpots": "Pickups/Coin",
                                       "diamondSpots": "Pickups/Diamond", "magnetSpots": "Pickups/Magnet"}],
               children=[group("Coin", coins), group("Diamond", diamonds), group("Magnet", magnets)])


def car(start):
    wheels = []
    for node, x, z in [("wheel_fl", -0.8, 1.38), ("wheel_fr", 0.8, 1.38), ("wheel_rl", -0.8, -1.38),
                       ("wheel_rr", 0.8, -1.38)]:
        wheels.append({"position": [x, 0.34, z], "radius": 0.34, "suspensionRestLength": 0.3,
                       "steered": z > 0, "driven": z < 0, "visual": f"Model/root/{node}"})
    return obj("Car", start["position"], [0, start["yaw"], 0], tag="Player", layer=CAR_LAYER, components=[
        {"type": "BoxCollider", "center": [0, 0.95, 0], "size": [1.9, 0.95, 4.5]},
        {"type": "Rigidbody", "mass": 1200},
        {"type": "CarController", "wheels": wheels, "engineTorque": 2600, "maxSpeed": 90, "brakeTorque": 3000},
        {"type": "pickupHandler", "coinsText": "Canvas/HUD/Coins/Count", "diamondsText": "Canvas/HUD/Diamonds/Count"}],
        children=[model("Model", "police_car"),
                  obj("Views", children=[obj("Bonnet", (0, 1.45, 0.9)), obj("High", (0, 9, -10), [38, 0, 0])]),
                  obj("Magnet", components=[{"type": "magnetPower", "playerTarget": "Car", "lMask": [PICKUP_LAYER],
                                             "size_y": 7, "speedCoinsMove": 16, "totalPowerTime": 6}])])


def counter(name, caption, color, pos):
    return obj(name, components=[rect((0, 1), pivot=(0, 1), pos=pos, size=(210, 44)), image("#0F2A57C8")],
               children=[label("Count", "0/0", 26, "#FFFFFF", "MiddleRight",
                               r=rect((0, 0), (1, 1), (0.5, 0.5), (-12, 0), (-24, 0))),
                         label("Caption", caption, 22, color, "MiddleLeft",
                               r=rect((0, 0), (1, 1), (0.5, 0.5), (12, 0), (-24, 0)))])


def scores():
    captions = ["Cars", "Buses", "Trucks", "Robots", "Enemies"]
    kids = []
    for i, c in enumerate(captions):
        kids.append(obj(c, active=False, components=[rect((1, 1), pivot=(1, 1), pos=(-20, -230 - i * 50),
                                                          size=(210, 44)), image("#5A1E12C8")],
                        children=[label("Count", "0/0", 26, "#FFFFFF", "MiddleRight",
                                        r=rect((0, 0), (1, 1), (0.5, 0.5), (-12, 0), (-24, 0))),
                                  label("Caption", c, 22, BEACON, "MiddleLeft",
                                        r=rect((0, 0), (1, 1), (0.5, 0.5), (12, 0), (-24, 0)))]))
    return obj("Smashed", components=[FILL], children=kids)


def find(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


def driving_hud():
    canvas = pd.hud(pd.front_end_piece("focus.json"))
    hud = find(canvas, "HUD")
    keep = []
    for c in hud["children"]:
        n = c.get("name")
        if n in ("Health", "DistanceBar", "BombBar", "PickUp", "Blood"):
            continue
        if n == "Help":
            c["components"][1]["text"] = "W/S: drive   A/D: steer   Space: handbrake   C: view   Esc: pause"
        if n == "Controls":
            c["children"] = [k for k in c["children"] if k["name"] == "Stick"]
            c["children"].append(obj("Brake", components=[
                rect((1, 0), pivot=(1, 0), pos=(-40, 40), size=(140, 140)), image("#B3362AC0"),
                {"type": "OnScreenButton", "buttonName": "Jump"}], children=[label("Label", "Brake", 28)]))
        keep.append(c)
    keep += [counter("Coins", "Coins", BEACON, (250, -14)), counter("Diamonds", "Diamonds", "#7FD8F0", (250, -64)),
             scores()]
    hud["children"] = keep
    ui = canvas["components"][2]
    ui["gpHealthShow"] = None
    ui["healthBar"] = None
    ui["BloodScreen"] = None
    ui["thisGameControls"] = {}
    ui["GP_things"] = ["Canvas/HUD/PauseButton", "Canvas/HUD/Controls", "Canvas/HUD/Help"]
    win = find(find(canvas, "Panels"), "1 Win")
    win["children"][0]["children"][0]["components"][1]["text"] = "Yard Cleared!"
    win["children"][0]["children"][1]["components"][1]["text"] = "Great driving! Your reward is on the counter."
    fail = find(find(canvas, "Panels"), "2 Fail")
    fail["children"][0]["children"][0]["components"][1]["text"] = "Time's Up"
    obj_panel = find(canvas, "ObjectivePanel")
    obj_panel["children"][0]["children"][0]["components"][1]["text"] = "Your job"
    return canvas


def scene():
    starts = [{"position": [0, 0.6, -6], "yaw": 0}, {"position": [0, 0.6, -12], "yaw": 0},
              {"position": [-14, 0.6, -26], "yaw": 20}]
    levels = []
    for l in LEVELS:
        levels.append({"useTime": True, "time": l["time"], "health": 100, "speed": 0,
                       "cAttr": {k: l["targets"].get(k, 0) for k in KINDS}})
    objects = [
        obj("Sun", rotation=[48, -30, 0], components=[
            {"type": "Light", "color": "#FFF1D6", "intensity": 1.05, "shadows": True, "shadowStrength": 0.6}]),
        obj("Look", components=[{"type": "RenderSettings", "ambientLight": "#7F8FA6", "skyColor": "#6FA8DC",
                                 "horizonColor": "#CFE3F2", "fog": True, "fogColor": "#CFE3F2",
                                 "fogStartDistance": 70, "fogEndDistance": 200}]),
        obj("Main Camera", [0, 3, -13], tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400,
             "backgroundColor": "#6FA8DC"},
            {"type": "AudioListener"},
            {"type": "VehicleCamera", "target": "Car", "distance": 7.5, "height": 1.4, "AngleX": 14,
             "smooth": 0.3, "cameraSwitchView": [None, None], "lineOfSightMask": [0]}]),
        yard(),
        obj("Targets", children=[target(*t) for t in TARGETS]),
        pool(),
        spots(),
        obj("Effects", components=[{"type": "particlesController"}]),
        obj("Designer", components=[{"type": "levelDesignerGeneric", "levelData": levels,
                                     "CoinsUI": "Canvas/HUD/Coins", "DiamondsUI": "Canvas/HUD/Diamonds",
                                     "TimeUI": "Canvas/HUD/TimeBar", "sp_scores": "Canvas/HUD/Smashed"}]),
        obj("StartPositions", children=[obj(f"Start{i}", s["position"], [0, s["yaw"], 0])
                                        for i, s in enumerate(starts, 1)]),
        obj("GameController", components=[{
            "type": "gameController",
            "LD": [{"lData": [{"time": l["time"], "description": l["description"]} for l in LEVELS]}],
            "ui_controller": "Canvas", "MODE_LEVELS": 1, "currentPlayer": "Car", "bgSound": "GameController/Music",
            "soundsList": ["LevelFailed", "LevelPassed"], "buttonSound": "GameController/ButtonSound",
            "useLevelStartPositions": True, "levelStartPositions": "StartPositions",
            "textFail": "Time is up!", "rateUsPanel": "Canvas/RatePanel"}], children=[
            obj("Music", components=[{"type": "AudioSource", "clip": "MenuTheme", "playOnAwake": False,
                                      "loop": True, "volume": 0.35, "output": "MainMixer/Music"}]),
            obj("ButtonSound", components=[{"type": "AudioSource", "clip": "Click", "playOnAwake": False,
                                            "output": "MainMixer/UI"}])]),
        # After the level controller, which puts it on the level's start before its body is made.
        car(starts[0]),
        obj("Timer", components=[{"type": "timeController", "timerUI": "Canvas/HUD/TimeBar"}]),
        pd.sound_manager(),
        obj("Minimap", components=[{"type": "Minimap", "target": "Car", "height": 70, "orthographicSize": 38,
                                    "rotateWithTarget": False, "frame": "Canvas/HUD/Map Frame/Map",
                                    "backgroundColor": "#4A4A44"}]),
        pd.front_end_piece("navigation.json"),
        driving_hud(),
    ]
    return {"name": "smash-yard", "objects": objects}


def main():
    dp.write_scene(20, "smash-yard", scene())


if __name__ == "__main__":
    sys.exit(main())
