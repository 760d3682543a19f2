#!/usr/bin/env python3
"""Writes data/scenes/21-bike-chase.json, the bike chase: a grid of town streets where the player rides a
police motorbike after a fleeing rider on a stolen bike, closes in and fires the bike's gun at the
rider (the aim follows the nearest rider still up) until the rider is down, against the clock. Three
levels, each on its own getaway route, the rider faster and tougher every level; eight routes in all.

Shares the police-dog and scrapyard scenes' helpers and HUD; run it from the repository root:

    python3 tools/levels/bike_chase_scene.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import police_dog_scene as pd  # noqa: E402
import drive_scene_parts as dp  # noqa: E402
import smash_yard_scene as sy  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, FILL  # noqa: E402

ASPHALT, PAVEMENT, PAINT = pd.ASPHALT, pd.PAVEMENT, pd.PAINT
GETAWAY_RED = "#D64933"
CURB = pd.CURB
GRID = [-60, -20, 20, 60]      # road centre lines, both ways
ROAD_HALF = 5                  # 10 m streets
EDGE = 66                      # the district wall
BIKE_LAYER = 9

# The getaway routes: corners on the street grid (x, z), ridden in order and round again.
ROUTES = [
    [(-20, -20), (20, -20), (20, 20), (-20, 20)],
    [(20, -20), (20, 60), (-60, 60), (-60, -20)],
    [(60, -60), (60, 20), (-20, 20), (-20, 60), (-60, 60), (-60, -60)],
    [(60, 60), (-20, 60), (-20, -60), (60, -60)],
    [(-60, 20), (60, 20), (60, -20), (-60, -20)],
    [(20, -60), (20, 60), (60, 60), (60, -60)],
    [(-60, -60), (-20, -60), (-20, -20), (20, -20), (20, 20), (60, 20), (60, 60), (-60, 60)],
    [(60, -60), (60, 60), (-60, 60), (-60, -60)],
]

LEVELS = [
    {"time": 90, "health": 100, "speed": 7.5,
     "description": "A thief has stolen a motorbike! Ride after him around the blocks. Get close and hold "
                    "Ctrl (or the Fire button) to shoot: the gun aims by itself. W rides, A and D steer."},
    {"time": 110, "health": 140, "speed": 8.5,
     "description": "The gang's second rider is faster and his bike is tougher. Cut the corners, stay on "
                    "his tail and bring him down before the clock runs out."},
    {"time": 130, "health": 180, "speed": 10,
     "description": "The gang boss is fleeing across the whole district. He is quick and his bike takes a "
                    "lot of hits: keep him in range and do not lose him at the corners!"},
]

BLOCK_COLOURS = [("#C96F4A", "#5B4634"), ("#E8D9A8", "#1F4E9C"), ("#B9A78F", "#3F7F3A"), ("#DDE3EA", "#4A4D55"),
                 ("#F0C9A0", "#C96F4A"), ("#A7ADB5", "#0F2A57"), ("#E8E4DA", "#3DBB5B"), ("#C96F4A", "#0F2A57"),
                 ("#E8D9A8", "#8C3B2A")]


def streets():
    parts = [box("Asphalt", (0, -0.5, 0), (2 * EDGE + 2, 1, 2 * EDGE + 2), ASPHALT, nav=pd.WALKABLE)]
    paint = []
    for i, c in enumerate(GRID):
        # Centre dashes along each street, between the junctions.
        for j in range(len(GRID) - 1):
            a, b = GRID[j] + ROAD_HALF + 1, GRID[j + 1] - ROAD_HALF - 1
            n = int((b - a) // 4)
            for k in range(n):
                m = a + 2 + k * 4
                paint.append(obj(f"DashX{i}_{j}_{k}", (m, 0.01, c), None, (2, 0.02, 0.18),
                                 [mesh("Cube", PAINT, False)]))
                paint.append(obj(f"DashZ{i}_{j}_{k}", (c, 0.01, m), None, (0.18, 0.02, 2),
                                 [mesh("Cube", PAINT, False)]))
    parts.append(obj("RoadPaint", children=paint))
    blocks = []
    n = 0
    for bx in range(3):
        for bz in range(3):
            x0, x1 = GRID[bx] + ROAD_HALF, GRID[bx + 1] - ROAD_HALF
            z0, z1 = GRID[bz] + ROAD_HALF, GRID[bz + 1] - ROAD_HALF
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            wall, roof = BLOCK_COLOURS[n]
            blocks.append(box(f"Pavement{n}", (cx, CURB / 2, cz), (x1 - x0, CURB, z1 - z0), PAVEMENT))
            if (bx, bz) == (1, 1):
                # The middle block is a square with trees: the riders see across it.
                blocks.append(box("Square", (cx, CURB + 0.01, cz), (x1 - x0 - 6, 0.02, z1 - z0 - 6), pd.GRASS,
                                  solid=False))
                for t, (tx, tz) in enumerate([(-8, -8), (8, -8), (-8, 8), (8, 8), (0, 0)]):
                    blocks.append(pd.tree(f"SquareTree{t}", cx + tx, cz + tz, 1.1))
            else:
                side = "nsew"[n % 4]
                b = pd.building(f"Block{n}", x0 + 3, z0 + 3, x1 - 3, z1 - 3, 2 + n % 3, wall, roof, side)
                blocks.append(b)
            n += 1
    # Lamps on the pavement corners.
    for i, (x, z) in enumerate([(GRID[a] + ROAD_HALF + 1, GRID[b] + ROAD_HALF + 1) for a in range(3) for b in range(3)]):
        blocks.append(pd.lamp(f"Lamp{i}", x, z, CURB))
    parts.append(obj("Blocks", children=blocks))
    edges = [box("EdgeN", (0, 1.5, EDGE + 0.5), (2 * EDGE + 2, 3, 1), pd.BRICK),
             box("EdgeS", (0, 1.5, -EDGE - 0.5), (2 * EDGE + 2, 3, 1), pd.BRICK),
             box("EdgeE", (EDGE + 0.5, 1.5, 0), (1, 3, 2 * EDGE), pd.BRICK),
             box("EdgeW", (-EDGE - 0.5, 1.5, 0), (1, 3, 2 * EDGE), pd.BRICK)]
    parts.append(obj("Edges", children=edges))
    around = [("building_flats_render", (-30, 0, EDGE + 24), 180), ("building_office_glass", (30, 0, EDGE + 24), 180),
              ("building_house_brick", (EDGE + 24, 0, -30), 270), ("building_tower_brick", (EDGE + 24, 0, 30), 270),
              ("building_shop_sandstone", (-EDGE - 24, 0, 20), 90), ("building_corner_green", (-EDGE - 24, 0, -30), 90)]
    for i, (m, p, yaw) in enumerate(around):
        parts.append(model(f"Skyline{i}", m, p, [0, yaw, 0]))
    # Traffic cones and barriers in a few streets: something to ride round.
    for i, (x, z) in enumerate([(-40, -18), (-38, -18.6), (40, 22), (0, 58), (2, 58.5), (58, 0)]):
        parts.append(model(f"Cone{i}", "traffic_cone", (x, 0, z)))
    return obj("Streets", children=parts)


def routes():
    kids = []
    for r, pts in enumerate(ROUTES):
        kids.append(obj(f"Route{r + 1}", components=[{"type": "WaypointPath", "closed": True}],
                        children=[obj(f"P{i}", (x, 0, z)) for i, (x, z) in enumerate(pts)]))
    return obj("Routes", children=kids)


def bike_wheels():
    return [{"position": [0, 0.34, 0.72], "radius": 0.32, "suspensionRestLength": 0.25, "steered": True,
             "driven": False, "visual": "Model/root/wheel_f"},
            {"position": [0, 0.34, -0.68], "radius": 0.32, "suspensionRestLength": 0.25, "steered": False,
             "driven": True, "visual": "Model/root/wheel_r"}]


def player_bike(start, extra_components=(), extra_children=()):
    return obj("Bike", start["position"], [0, start["yaw"], 0], tag="Player", layer=BIKE_LAYER, components=[
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [0.5, 1.0, 1.9]},
        {"type": "Rigidbody", "mass": 220},
        {"type": "BikeController", "wheels": bike_wheels(), "engineTorque": 420, "maxSpeed": 75,
         "brakeTorque": 900, "maxSteerAngle": 30, "highSpeedSteerAngle": 12, "highSpeedSteerSpeed": 60},
        {"type": "BikeControl", "controlMode": 1}, *extra_components],
        children=[model("Model", "motorbike"),
                  obj("Views", children=[obj("Bars", (0, 1.6, 0.3)), obj("High", (0, 10, -12), [36, 0, 0])]),
                  *extra_children])


def rider(name, active=False):
    return obj(name, (0, 0, 0), active=active, layer=BIKE_LAYER, components=[
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [0.6, 1.4, 1.9]},
        {"type": "Rigidbody", "mass": 220, "isKinematic": True},
        {"type": "PathMover", "speed": 9, "loop": True, "faceMovement": True, "keepUpright": True, "turnSpeed": 240},
        {"type": "chaseBikeHealth", "body": f"Riders/{name}/Model",
         "hp_bar": "Canvas/HUD/RiderHealth/Back/Fill" if name == "Rider1" else None,
         "onDown": [{"target": "Riders", "component": "controllerBikes", "method": "enemyDown"}]},
        {"type": "MapMarker", "color": GETAWAY_RED, "size": 14}],
        children=[model("Model", "getaway_bike")])


def chase_hud():
    canvas = sy.driving_hud()
    hud = sy.find(canvas, "HUD")
    hud["children"] = [c for c in hud["children"] if c.get("name") not in ("Coins", "Diamonds", "Smashed")]
    for c in hud["children"]:
        if c.get("name") == "Help":
            c["components"][1]["text"] = ("W/S: ride   A/D: steer   Ctrl or J: fire   Space: brake   C: view   "
                                          "Esc: pause")
        if c.get("name") == "Controls":
            c["children"].append(obj("Fire", components=[
                rect((1, 0), pivot=(1, 0), pos=(-200, 40), size=(140, 140)), image("#F2C230C0"),
                {"type": "OnScreenButton", "buttonName": "Fire1"}], children=[label("Label", "Fire", 28, "#0F2A57")]))
    counter = sy.counter("Riders", "Riders down", "#F2C230", (250, -14))
    counter["components"][0]["sizeDelta"] = [280, 44]
    hud["children"].append(counter)
    hud["children"].append(pd.bar("RiderHealth", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -92), size=(300, 34)),
                                  "#1A2433", GETAWAY_RED,
                                  [label("Caption", "Getaway rider", 18, r=rect((0.5, 0.5), pos=(0, 0),
                                                                                   size=(280, 30)))]))
    win = sy.find(sy.find(canvas, "Panels"), "1 Win")
    win["children"][0]["children"][0]["components"][1]["text"] = "Rider Caught!"
    win["children"][0]["children"][1]["components"][1]["text"] = "Nice riding! Your reward is on the counter."
    fail = sy.find(sy.find(canvas, "Panels"), "2 Fail")
    fail["children"][0]["children"][0]["components"][1]["text"] = "He Got Away"
    obj_panel = sy.find(canvas, "ObjectivePanel")
    obj_panel["children"][0]["children"][0]["components"][1]["text"] = "The chase"
    return canvas


def start_of(route):
    """Behind the route's first corner on the street that leads into it, facing the corner."""
    (x0, z0), (xl, zl) = route[0], route[-1]
    dx, dz = xl - x0, zl - z0
    d = math.hypot(dx, dz)
    px, pz = x0 + dx / d * 38, z0 + dz / d * 38
    yaw = math.degrees(math.atan2(x0 - px, z0 - pz))
    return {"position": [round(px, 2), 0.5, round(pz, 2)], "yaw": round(yaw, 1)}


def scene():
    starts = [start_of(ROUTES[i]) for i in range(len(LEVELS))]
    levels = [{"useTime": True, "time": l["time"], "health": l["health"], "speed": l["speed"]} for l in LEVELS]
    gun = obj("Gun", (0, 1.3, 0.2), components=[
        {"type": "lookAtScript"},
        {"type": "bikeGun", "aim": "Bike/Gun", "range": 25, "damagePerShot": 10, "interval": 0.2,
         "lineOfSightMask": [0], "tracer": "Tracer", "shotSound": "Bike/Gun"},
        {"type": "AudioSource", "clip": "Shot", "playOnAwake": False, "volume": 0.5, "output": "MainMixer/Effects"}])
    objects = [
        obj("Sun", rotation=[50, -35, 0], components=[
            {"type": "Light", "color": "#FFF1D6", "intensity": 1.05, "shadows": True, "shadowStrength": 0.6}]),
        obj("Look", components=[{"type": "RenderSettings", "ambientLight": "#7F8FA6", "skyColor": "#6FA8DC",
                                 "horizonColor": "#CFE3F2", "fog": True, "fogColor": "#CFE3F2",
                                 "fogStartDistance": 80, "fogEndDistance": 220}]),
        obj("Main Camera", [0, 3, -13], tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 62, "nearClipPlane": 0.1, "farClipPlane": 400,
             "backgroundColor": "#6FA8DC"},
            {"type": "AudioListener"},
            {"type": "VehicleCamera", "target": "Bike", "distance": 6, "height": 1.7, "AngleX": 12,
             "smooth": 0.25, "cameraSwitchView": [None, None], "lineOfSightMask": [0]},
            {"type": "cameraSpeedEffect", "perspective": 62}]),
        streets(),
        routes(),
        obj("Tracer", active=False, scale=[0.05, 0.05, 1], components=[mesh("Cube", "#FFE27A", False)]),
        obj("Riders", components=[{"type": "controllerBikes", "activeBikes": ["Riders/Rider1", "Riders/Rider2"],
                                   "Player": "Bike", "lookScr": "Bike/Gun", "parentWayps": "Routes",
                                   "lDesigner": "Designer", "veh": "Canvas/HUD/Riders/Count", "startB": True}],
            children=[rider("Rider1"), rider("Rider2")]),
        obj("Designer", components=[{"type": "levelDesignBikes", "levelData": levels, "tc": "Timer"}]),
        obj("StartPositions", children=[obj(f"Start{i}", s["position"], [0, s["yaw"], 0])
                                        for i, s in enumerate(starts, 1)]),
        obj("GameController", components=[{
            "type": "gameController",
            "LD": [{"lData": [{"time": l["time"], "description": l["description"]} for l in LEVELS]}],
            "ui_controller": "Canvas", "MODE_LEVELS": 1, "currentPlayer": "Bike", "bgSound": "GameController/Music",
            "soundsList": ["LevelFailed", "LevelPassed"], "buttonSound": "GameController/ButtonSound",
            "useLevelStartPositions": True, "levelStartPositions": "StartPositions",
            "textFail": "The rider got away!", "rateUsPanel": "Canvas/RatePanel"}], children=[
            obj("Music", components=[{"type": "AudioSource", "clip": "MenuTheme", "playOnAwake": False,
                                      "loop": True, "volume": 0.35, "output": "MainMixer/Music"}]),
            obj("ButtonSound", components=[{"type": "AudioSource", "clip": "Click", "playOnAwake": False,
                                            "output": "MainMixer/UI"}])]),
        # After the level controller, which puts it on the level's start before its body is made.
        player_bike(starts[0], extra_children=[gun]),
        obj("Timer", components=[{"type": "timeController", "timerUI": "Canvas/HUD/TimeBar"}]),
        pd.sound_manager(),
        obj("Minimap", components=[{"type": "Minimap", "target": "Bike", "height": 80, "orthographicSize": 45,
                                    "rotateWithTarget": False, "frame": "Canvas/HUD/Map Frame/Map",
                                    "backgroundColor": "#4A4A44"}]),
        pd.front_end_piece("navigation.json"),
        chase_hud(),
    ]
    return {"name": "bike-chase", "objects": objects}


def main():
    dp.write_scene(21, "bike-chase", scene())


if __name__ == "__main__":
    sys.exit(main())
