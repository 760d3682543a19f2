#!/usr/bin/env python3
"""Writes data/scenes/22-checkpoint-ride.json, the checkpoint rides: long causeway tracks across the
marshes outside town, ridden on the police motorbike through a chain of checkpoints to the finish. Ride
off the causeway into the water and the ride is over, unless a video continues it from the last
checkpoint passed (the level reloads and the bike stands on that checkpoint). Three levels: each longer,
narrower and twistier than the one before.

Shares the other scenes' helpers and HUD; run it from the repository root:

    python3 tools/levels/checkpoint_ride_scene.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import police_dog_scene as pd  # noqa: E402
import drive_scene_parts as dp  # noqa: E402
import smash_yard_scene as sy  # noqa: E402
import bike_chase_scene as bc  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, button, FILL  # noqa: E402

MARSH, WATER, TRACK, KERB = "#7FA35A", "#4FA3C7", "#8A7E6C", "#E8E4DA"
CP_YELLOW, FINISH_GREEN = "#F2C230", "#3DBB5B"
WATER_Y = -1.6
DECK = 0.6           # deck thickness; its top is at y = 0

# Each level: the track's centre line (x, z) from the start, its width, and which corners carry a
# checkpoint (indices into the line; the last point is the finish).
LEVELS = [
    {"width": 9, "line": [(0, 0), (0, 90), (50, 130), (110, 130), (150, 90), (150, 10), (110, -30)],
     "checkpoints": [1, 2, 3, 4, 5],
     "description": "Ride the causeway across the marsh and pass every yellow checkpoint on the way to the "
                    "green finish. Stay on the track: the water is deep! W rides, A and D steer."},
    {"width": 7, "line": [(0, 0), (0, 70), (-40, 110), (-40, 170), (10, 210), (80, 210), (110, 160),
                          (80, 110), (120, 60), (120, -20), (60, -50)],
     "checkpoints": [1, 2, 3, 4, 5, 6, 7, 8, 9],
     "description": "A longer ride on a narrower causeway with sharp bends. Brake before the corners. If you "
                    "fall in, a video lets you carry on from the last checkpoint you passed."},
    {"width": 5.5, "line": [(0, 0), (0, 60), (30, 95), (0, 130), (30, 165), (0, 200), (-60, 220),
                            (-120, 190), (-120, 120), (-70, 90), (-110, 40), (-90, -20), (-30, -40),
                            (40, -30)],
     "checkpoints": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12],
     "description": "The long marsh run: a narrow causeway that snakes across the water. Pass all twelve "
                    "checkpoints and reach the finish. Only the steadiest riders make it dry!"},
]


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def track(n, lv):
    w, line = lv["width"], lv["line"]
    parts = []
    for i in range(len(line) - 1):
        a, b = line[i], line[i + 1]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        mid = ((a[0] + b[0]) / 2, -DECK / 2, (a[1] + b[1]) / 2)
        yaw = heading(a, b)
        parts.append(box(f"Deck{i}", mid, (w, DECK, length), TRACK, rotation=[0, yaw, 0]))
        # White kerbs along both edges (drawn only; the edge itself is open).
        for s in (-1, 1):
            ox, oz = math.cos(math.radians(yaw)) * s * (w / 2 - 0.25), -math.sin(math.radians(yaw)) * s * (w / 2 - 0.25)
            parts.append(box(f"Kerb{i}{'LR'[s > 0]}", (mid[0] + ox, 0.005, mid[2] + oz), (0.35, 0.01, length), KERB,
                             solid=False, rotation=[0, yaw, 0]))
    # Round the corners with a pad as wide as the track.
    for i, p in enumerate(line):
        yaw = heading(line[max(i - 1, 0)], line[min(i + 1, len(line) - 1)])
        parts.append(box(f"Corner{i}", (p[0], -DECK / 2, p[1]), (w * 1.2, DECK, w * 1.2), TRACK, rotation=[0, yaw, 0]))
    # Reeds, trees and a few fishing huts on islands beside the track, well clear of its edges.
    deco = []
    for i in range(len(line) - 1):
        a, b = line[i], line[i + 1]
        yaw = math.radians(heading(a, b))
        for t, side in ((0.3, 1), (0.7, -1)):
            cx, cz = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            ox, oz = math.cos(yaw) * side * (w / 2 + 9), -math.sin(yaw) * side * (w / 2 + 9)
            deco.append(box(f"Island{i}{side}", (cx + ox, WATER_Y + 0.5, cz + oz), (7, 1.6, 6), MARSH, solid=False))
            deco.append(pd.tree(f"Tree{i}{side}", cx + ox, cz + oz, 0.9 + 0.2 * ((i + side) % 3)))
    parts.append(obj("Islands", children=deco))
    # The start line.
    s0, s1 = line[0], line[1]
    parts.append(box("StartLine", (s0[0], 0.006, s0[1] + 3), (w, 0.012, 0.6), "#F4F1EA", solid=False,
                     rotation=[0, heading(s0, s1), 0]))
    return obj(f"Level{n}", active=False, children=parts)


def route(n, lv):
    line = lv["line"]
    kids = []
    points = [line[i] for i in lv["checkpoints"]] + [line[-1]]
    for i, p in enumerate(points):
        kids.append(obj(f"CP{i}", (p[0], 0, p[1]), children=[model("Marker", "checkpoint")]))
    return obj(f"Route{n}", active=False, children=kids)


def gate(name, colour, finish):
    comps = [{"type": "SphereCollider", "isTrigger": True, "radius": 5, "center": [0, 1, 0]},
             {"type": "checkpointGate", "finish": finish}]
    if finish:
        comps[1]["progressText"] = "Canvas/HUD/Checkpoints/Count"
        comps[1]["onFinish"] = [{"target": "GameController", "component": "gameController", "method": "LevelPassed"},
                                {"target": "Canvas", "component": "uiAdditionalBmx", "method": "win"}]
    else:
        # The chime the route keeper plays at each checkpoint.
        comps.append({"type": "AudioSource", "clip": "Checkpoint", "playOnAwake": False, "volume": 0.7,
                      "output": "MainMixer/Effects"})
    return obj(name, (0, 0, -500), components=comps, children=[
        obj("Pillar", (0, 3.5, 0), scale=[0.7, 3.5, 0.7], components=[mesh("Cylinder", colour, False)]),
        obj("Ring", (0, 0.02, 0), scale=[6, 0.02, 6], components=[mesh("Cylinder", colour, False)]),
        obj("Cap", (0, 7.3, 0), scale=[1.2, 0.3, 1.2], components=[mesh("Sphere", colour, False)])])


def ride_hud():
    canvas = sy.driving_hud()
    hud = sy.find(canvas, "HUD")
    hud["children"] = [c for c in hud["children"] if c.get("name") not in ("Coins", "Diamonds", "Smashed")]
    for c in hud["children"]:
        if c.get("name") == "TimeBar":
            c["active"] = False  # the rides are not against the clock
        if c.get("name") == "Help":
            c["components"][1]["text"] = "W/S: ride   A/D: steer   Space: brake   C: view   Esc: pause"
    counter = sy.counter("Checkpoints", "Checkpoints", CP_YELLOW, (250, -14))
    counter["components"][0]["sizeDelta"] = [280, 44]
    hud["children"].append(counter)
    panels = sy.find(canvas, "Panels")
    win = sy.find(panels, "1 Win")
    win["children"][0]["children"][0]["components"][1]["text"] = "Finish!"
    win["children"][0]["children"][1]["components"][1]["text"] = "Clean riding! Your reward is on the counter."
    fail = sy.find(panels, "2 Fail")
    fail["children"][0]["children"][0]["components"][1]["text"] = "Splash!"
    # The continue from the last checkpoint, offered after a fall (slot 5 of the panels).
    grey = "#3C4656"
    offer = pd.panel("5 ContinueFromCheckpoint", pd.NAVY, [
        label("Title", "You fell in!", 52, r=rect(pos=(0, 150), size=(680, 80))),
        label("Message", "Watch a video to carry on from your last checkpoint.", 28, r=rect(pos=(0, 60), size=(680, 80))),
        obj("WatchVideo", components=[rect(pos=(0, -50), size=(420, 70)), image("#B8860B"), {
            "type": "Button", "onClick": [
                {"target": "Canvas", "component": "uiAdditionalBmx", "method": "buttonX",
                 "arg": "Canvas/Panels/5 ContinueFromCheckpoint/Frame/WatchVideo"}]}],
            children=[label("Label", "Watch a video: continue", 26)]),
        obj("NoThanks", components=[rect(pos=(0, -150), size=(240, 64)), image(grey), {
            "type": "Button", "onClick": [
                {"target": "Canvas", "component": "uiAdditionalBmx", "method": "afterNotAvailingVideo"},
                {"target": "Bike", "component": "riderFallWatch", "method": "giveUp"}]}],
            children=[label("Label", "No thanks", 26)])])
    for i, c in enumerate(panels["children"]):
        if c.get("name") == "5 Unused":
            panels["children"][i] = offer
    canvas["components"].append({"type": "uiAdditionalBmx", "purchasePanel": "Canvas/Panels/5 ContinueFromCheckpoint",
                                 "fail_ui_should_not_appear": False})
    obj_panel = sy.find(canvas, "ObjectivePanel")
    obj_panel["children"][0]["children"][0]["components"][1]["text"] = "The ride"
    return canvas


def scene():
    starts = []
    for lv in LEVELS:
        (x0, z0), (x1, z1) = lv["line"][0], lv["line"][1]
        starts.append({"position": [x0, 0.5, z0], "yaw": round(heading((x0, z0), (x1, z1)), 1)})
    objects = [
        obj("Sun", rotation=[45, -25, 0], components=[
            {"type": "Light", "color": "#FFF1D6", "intensity": 1.05, "shadows": True, "shadowStrength": 0.6}]),
        obj("Look", components=[{"type": "RenderSettings", "ambientLight": "#7F8FA6", "skyColor": "#6FA8DC",
                                 "horizonColor": "#CFE3F2", "fog": True, "fogColor": "#CFE3F2",
                                 "fogStartDistance": 90, "fogEndDistance": 260}]),
        obj("Main Camera", [0, 3, -8], tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 62, "nearClipPlane": 0.1, "farClipPlane": 450,
             "backgroundColor": "#6FA8DC"},
            {"type": "AudioListener"},
            {"type": "VehicleCamera", "target": "Bike", "distance": 6.5, "height": 1.8, "AngleX": 13,
             "smooth": 0.25, "cameraSwitchView": [None, None], "lineOfSightMask": [0]}]),
        obj("Marsh", children=[
            obj("Water", (60, WATER_Y, 90), scale=[600, 0.1, 600], components=[mesh("Cube", WATER, False)]),
            box("Bed", (60, WATER_Y - 3, 90), (600, 1, 600), "#3E6B52"),
        ]),
        obj("Tracks", children=[track(n, lv) for n, lv in enumerate(LEVELS, 1)]),
        gate("Gate", CP_YELLOW, False),
        gate("Finish", FINISH_GREEN, True),
        obj("StartPositions", children=[obj(f"Start{i}", s["position"], [0, s["yaw"], 0])
                                        for i, s in enumerate(starts, 1)]),
        obj("GameController", components=[{
            "type": "gameController",
            "LD": [{"lData": [{"time": 0, "description": lv["description"]} for lv in LEVELS]}],
            "ui_controller": "Canvas", "MODE_LEVELS": 1, "currentPlayer": "Bike", "bgSound": "GameController/Music",
            "soundsList": ["LevelFailed", "LevelPassed"], "buttonSound": "GameController/ButtonSound",
            "useLevelStartPositions": True, "levelStartPositions": "StartPositions",
            "textFail": "You fell in the water!", "rateUsPanel": "Canvas/RatePanel"}], children=[
            obj("Music", components=[{"type": "AudioSource", "clip": "MenuTheme", "playOnAwake": False,
                                      "loop": True, "volume": 0.35, "output": "MainMixer/Music"}]),
            obj("ButtonSound", components=[{"type": "AudioSource", "clip": "Click", "playOnAwake": False,
                                            "output": "MainMixer/UI"}])]),
        # After the level controller: a continue puts the bike on its checkpoint after the start placing.
        obj("Routes", components=[{"type": "levelCheckpointsResume", "levelsTransforms": "Tracks",
                                   "cycleMan": "Bike", "TriggerObject": "Gate", "finalTrigObject": "Finish",
                                   "as_trigger": "Gate", "toSnapRootParent": "Routes"}],
            children=[route(n, lv) for n, lv in enumerate(LEVELS, 1)]),
        # After the level controller, which puts it on the level's start before its body is made.
        bc.player_bike(starts[0], extra_components=[
            {"type": "riderFallWatch", "bike": "Bike", "lowestY": -0.8,
             "onFall": [{"target": "Canvas", "component": "uiAdditionalBmx", "method": "callWatchVideo"}]}]),
        obj("Timer", components=[{"type": "timeController", "timerUI": "Canvas/HUD/TimeBar"}]),
        pd.sound_manager(),
        obj("Minimap", components=[{"type": "Minimap", "target": "Bike", "height": 90, "orthographicSize": 55,
                                    "rotateWithTarget": True, "frame": "Canvas/HUD/Map Frame/Map",
                                    "backgroundColor": "#3E6B52"}]),
        pd.front_end_piece("navigation.json"),
        ride_hud(),
    ]
    return {"name": "checkpoint-ride", "objects": objects}


def main():
    dp.write_scene(22, "checkpoint-ride", scene())


if __name__ == "__main__":
    sys.exit(main())
