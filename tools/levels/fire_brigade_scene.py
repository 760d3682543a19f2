#!/usr/bin/env python3
"""Writes data/scenes/40-fire-brigade.json, the fire-extinguisher levels: the fire engine leaves the
station yard at the south end of Main Street and drives to a burning building (the fuel gauge runs while
it drives); at the building the view switches to the fire-fighting screen, where two extinguishers put
the fire out before it takes the building. Three levels, each a bigger building with a stronger fire.

Run from the repository root; it also writes the district's meshes (data/meshes/DriveTown*.json):

    python3 tools/levels/fire_brigade_scene.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_scene_parts as dp  # noqa: E402
import police_dog_scene as pd  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, FILL  # noqa: E402

FIRE_RED, FOAM = "#C8102E", "#F4F1EA"
CONST_RATE = 0.0001

# Per level: the building's facade spot (position, yaw facing into the building), the arrival zone in
# the street (centre, size), the fire (start, growth, spray strength) and the flames on the facade.
LEVELS = [
    {"name": "Bakery", "spot": (-7.6, 0.15, -26), "yaw": -90, "zone": ((-1.5, 1.5, -26), (6, 3, 12)),
     "fire": (0.45, 2.0, 6.0), "height": 6,
     "description": "Fire at the bakery! Drive north to the beacon, then hold both Spray buttons to "
                    "put the fire out. Tap Refill to fill an empty extinguisher."},
    {"name": "Library", "spot": (-7.6, 0.15, 61), "yaw": -90, "zone": ((-1.5, 1.5, 61), (6, 3, 12)),
     "fire": (0.6, 3.0, 6.0), "height": 9,
     "description": "The library is burning! Drive up Main Street past the crossing to the beacon. "
                    "A stronger fire: keep both extinguishers working."},
    {"name": "Townhall", "spot": (-42, 0.15, 49.9), "yaw": 0, "zone": ((-42, 1.5, 40), (12, 3, 6)),
     "fire": (0.7, 4.0, 6.5), "height": 12,
     "description": "Big fire at the town hall! Take Harbour Road west to the beacon. Do not let "
                    "the fire bar reach the top!"},
]
START = {"position": [1.75, 0.7, -50], "yaw": 0}


def flames(height):
    """Flames and smoke over a facade: the spot's forward points into the building."""
    kids = []
    rows = max(2, int(height // 3))
    for r in range(rows):
        for i, x in enumerate((-4.5, -1.5, 1.5, 4.5)):
            if (r + i) % 2 == 1 and r > 0:
                continue
            y = 0.3 + r * 3.0
            s = 4.5 if r == 0 else 3.4
            kids.append(model(f"Flame{r}_{i}", "fire", (x, y, 0.4), [0, 180, 0], [s, s, s]))
    kids.append(obj("Smoke", (0, height + 0.5, 1.5), [-90, 0, 0], components=[{
        "type": "ParticleSystem", "startLifetime": 4.0, "startSpeed": 2.2, "startSize": 2.4,
        "startColor": [0.22, 0.22, 0.24, 0.55], "gravityModifier": -0.05, "rateOverTime": 14,
        "maxParticles": 120, "shape": "cone", "shapeAngle": 25, "shapeRadius": 3.0,
        "simulationSpace": "world"}]))
    kids.append(obj("Embers", (0, 1.5, 0.5), [-90, 0, 0], components=[{
        "type": "ParticleSystem", "startLifetime": 1.4, "startSpeed": 3.0, "startSize": 0.25,
        "startColor": [1.0, 0.55, 0.15, 0.9], "gravityModifier": -0.2, "rateOverTime": 30,
        "maxParticles": 120, "shape": "cone", "shapeAngle": 35, "shapeRadius": 4.0,
        "simulationSpace": "world"}]))
    return kids


def jet(name, x):
    return obj(name, (x, 1.4, -8.5), [-8, -x * 2.2, 0], active=False, components=[{
        "type": "ParticleSystem", "startLifetime": 0.9, "startSpeed": 12, "startSize": 0.45,
        "startColor": [0.95, 0.97, 1.0, 0.85], "gravityModifier": 0.5, "rateOverTime": 90,
        "maxParticles": 200, "shape": "cone", "shapeAngle": 6, "shapeRadius": 0.12,
        "simulationSpace": "world"}])


def spray_button(i, x):
    side = (0, 0) if i == 0 else (1, 0)
    pivot = side
    pos = (40, 40) if i == 0 else (-40, 40)
    return obj(f"Spray{i}", components=[
        rect(side, pivot=pivot, pos=pos, size=(190, 190)), image("#FFFFFF", sprite="button_blue_normal"),
        {"type": "OnScreenButton", "buttonName": "Fire1" if i == 0 else "Fire2"}], children=[
        label("Percent", "0%", 40, "#FFFFFF", r=rect((0.5, 1), pivot=(0.5, 0), pos=(0, 6), size=(180, 50)),
              bold=True),
        obj("Hand", components=[rect((0.5, 0.5), pos=(0, 0), size=(190, 190))], children=[
            label("Hint", "Hold!", 26, pd.BADGE, r=rect((0.5, 0), pivot=(0.5, 1), pos=(0, -4), size=(190, 34)),
                  bold=True)]),
        label("Label", "Spray", 34, "#FFFFFF", bold=True),
        label("Key", "J" if i == 0 else "K", 20, "#FFFFFFB0", r=rect((0.5, 0), pivot=(0.5, 0), pos=(0, 18),
                                                                  size=(160, 26)))])


def refill_button(i):
    side = (0, 0) if i == 0 else (1, 0)
    pos = (250, 40) if i == 0 else (-250, 40)
    return obj(f"Refill{i}", components=[
        rect(side, pivot=side, pos=pos, size=(150, 110)), image("#FFFFFF", sprite="button_yellow_normal"),
        {"type": "Button", "onClick": [{"target": "FireScene", "component": "fireExtgCanvas",
                                        "method": "refillFunc", "arg": i}]}], children=[
        label("Label", "Refill", 28, "#FFFFFF", bold=True),
        obj("Hand", active=False, components=[rect((0.5, 1), pivot=(0.5, 0), pos=(0, 4), size=(200, 34))],
            children=[label("Hint", "Tap fast!", 24, pd.BADGE, bold=True)]),
        label("Key", "U" if i == 0 else "I", 18, "#FFFFFFB0", r=rect((0.5, 0), pivot=(0.5, 0), pos=(0, 6),
                                                                  size=(140, 24)))])


def fire_screen():
    bar = obj("FireBar", components=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -100), size=(560, 64)),
                                     image(pd.NAVY + "E0")], children=[
        obj("Back", components=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                 "sizeDelta": [-12, -12]}, image("#3A1A1A")], children=[
            obj("Fill", components=[FILL, image("#E8541C", imageType="Filled", fillMethod="Horizontal",
                                                fillOrigin=0, fillAmount=0.5)])]),
        label("Caption", "FIRE", 30, "#FFFFFF", bold=True)])
    screen = obj("Screen", components=[
        {"type": "RectTransform"},
        {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5, "sortOrder": 2}], children=[
        bar, spray_button(0, 0), spray_button(1, 0), refill_button(0), refill_button(1),
        label("Help", "Hold J / K (pad X / B) to spray   hold U / I (pad A / Y) to refill", 18, "#FFFFFFD0",
              r=rect((0.5, 0), pivot=(0.5, 0), pos=(0, 12), size=(760, 26)))])
    return obj("FireScene", active=False, components=[{
        "type": "fireExtgCanvas",
        "sprayButtons": ["FireScene/Screen/Spray0", "FireScene/Screen/Spray1"],
        "refillButtons": ["FireScene/Screen/Refill0", "FireScene/Screen/Refill1"],
        "sprEmpty": "button_blue_disabled", "totalBar": "FireScene/Screen/FireBar",
        "fireBar": "FireScene/Screen/FireBar/Back/Fill", "constRate": CONST_RATE,
        "sprayGParts": ["FireScene/Jet0", "FireScene/Jet1"], "soundSpl": "FireScene/Hiss"}], children=[
        obj("FireCamera", (0, 3.6, -14), [10, 0, 0], components=[
            {"type": "Camera", "fieldOfView": 62, "nearClipPlane": 0.1, "farClipPlane": 300, "depth": 2,
             "backgroundColor": "#6FA8DC"}]),
        model("Extinguisher0", "extinguisher", (-2.6, 0.15, -10.5), [0, 20, 0], [1.6, 1.6, 1.6]),
        model("Extinguisher1", "extinguisher", (2.6, 0.15, -10.5), [0, -20, 0], [1.6, 1.6, 1.6]),
        jet("Jet0", -2.4), jet("Jet1", 2.4),
        obj("Hiss", components=[{"type": "AudioSource", "clip": "Spray", "playOnAwake": False, "loop": True,
                                 "volume": 0.6}]),
        screen])


def levels():
    kids = []
    for n, l in enumerate(LEVELS, 1):
        (cx, cy, cz), size = l["zone"]
        kids.append(obj(f"Level{n}", children=[
            obj("Spot", l["spot"], [0, l["yaw"], 0]),
            obj("Arrival", (cx, cy, cz), components=[
                {"type": "BoxCollider", "isTrigger": True, "size": list(size)},
                {"type": "arrivalTrigger", "target": "FireGame", "operation": "enableFireScene", "whileInside": True,
                 "hideOnArrival": [f"Levels/Level{n}/Beacon"]},
                {"type": "MapMarker", "color": "#E8541C", "size": 14}]),
            dp.beacon("Beacon", (cx, 0.05, cz), "#E8541C", height=9, radius=1.4)]))
    return obj("Levels", children=kids)


def hud():
    fuel = pd.bar("Fuel", rect((0, 1), pivot=(0, 1), pos=(30, -222), size=(200, 40)), "#1A2433", "#F2C230",
                  [label("Caption", "FUEL", 22, "#FFFFFF", bold=True)])
    canvas = dp.driving_hud("W/S: drive   A/D: steer   Space: brake   C: view   Esc: pause", [fuel],
                            win=("Fire Out!", "Building saved! Your reward is on the counter."),
                            fail="The Fire Won")
    ok = dp.find(dp.find(dp.find(canvas, "ObjectivePanel"), "Frame"), "OK")
    for c in ok["components"]:
        if c["type"] == "Button":
            c["onClick"].append({"target": "FireScene", "component": "fireExtgCanvas", "method": "ButtonOkConfirm"})
    return canvas


def scene(meshes):
    arr = []
    for n, l in enumerate(LEVELS, 1):
        start, grow, spray = l["fire"]
        arr.append({"building": f"Levels/Level{n}/Spot", "startValueBar": start, "reduceSpeed": grow,
                    "incSpeed": spray})
    objects = [
        *dp.sky(),
        dp.camera("FireEngine", START["position"]),
        dp.district(meshes),
        dp.vehicle("FireEngine", "fire_engine", START["position"], START["yaw"]),
        obj("StartPositions", children=[obj(f"Start{i}", START["position"], [0, START["yaw"], 0])
                                        for i in range(1, 4)]),
        levels(),
        obj("FireEffects", children=flames(7)),
        fire_screen(),
        obj("FireGame", components=[
            {"type": "fireExtGame", "fireCObject": "FireScene", "fireParts": "FireEffects", "fire_cont": "FireScene",
             "setting_UI": {"fuelThing": "Canvas/HUD/Fuel", "cashBar": "Canvas/HUD/Cash"},
             "arrayLevels": arr, "mode": 1},
            {"type": "fuelHandling", "fuelBar": "Canvas/HUD/Fuel/Back/Fill", "rateToDecrease": 1}]),
        *dp.common("FireEngine", [{"time": 400, "description": l["description"]} for l in LEVELS],
                   "The fire took the building!",
                   controller_extra={"useLevelStartPositions": True, "levelStartPositions": "StartPositions",
                                     "levelThings": True, "levelsTransforms": "Levels"}),
        hud(),
    ]
    return {"name": "fire-brigade", "objects": objects}


def main():
    meshes = {}
    data = scene(meshes)
    dp.write_scene(40, "fire-brigade", data)
    dp.write_meshes(meshes)


if __name__ == "__main__":
    sys.exit(main())
