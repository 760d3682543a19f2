#!/usr/bin/env python3
"""Writes data/scenes/41-tank-run.json, the tank mode: an endless three-lane highway out of town. The
tank holds its place while the road pieces and the traffic come toward it; it changes lanes, fires
missiles at the marked bus and oil tanker for coins, picks up the coin rows and holds the turbo. The
three levels are the mode's three variants: no health bar, a health bar, and a health bar with a
50-second clock.

    python3 tools/levels/tank_run_scene.py
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_scene_parts as dp  # noqa: E402
import police_dog_scene as pd  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, FILL  # noqa: E402

PIECE = 80           # length of one road piece
LANES = [-4.0, 0.0, 4.0]
SPEED = 16           # road and traffic speed toward the tank, m/s
TRAFFIC_LAYER, PICKUP_LAYER = 13, 8
ASPHALT, GRASS, VERGE, PAINT = "#4A4D55", "#6FAE4F", "#8C8577", "#F4F1EA"

LEVELS = [
    {"description": "A / D change lanes, J fires a missile, hold K for turbo. Shoot the marked bus "
                    "and tanker for 20 coins, never ram them. Reach 300 m."},
    {"description": "Now every car you bump costs health, and a marked vehicle destroys the tank. "
                    "Reach 400 m."},
    {"description": "Against the clock: 250 m in 50 seconds. Turbo makes the whole world faster: "
                    "use it wisely!"},
]


def piece(k, rng):
    kids = [obj("Trigger", (0, 1.5, 4), tag="trigger", components=[
                {"type": "BoxCollider", "isTrigger": True, "size": [14, 3, 2]}]),
            obj("Attach", (0, 0, PIECE))]
    kids.append(box("Asphalt", (0, -0.25, PIECE / 2), (13, 0.5, PIECE), ASPHALT, solid=False))
    for side in (-1, 1):
        kids.append(box(f"Verge{side}", (side * 7.5, -0.2, PIECE / 2), (2, 0.5, PIECE), VERGE, solid=False))
        kids.append(box(f"Grass{side}", (side * 30, -0.3, PIECE / 2), (42, 0.5, PIECE), GRASS, solid=False))
        kids.append(box(f"Edge{side}", (side * 6.4, 0.02, PIECE / 2), (0.2, 0.04, PIECE), PAINT, solid=False))
        for i in range(0, PIECE, 20):
            kids.append(model(f"Lamp{side}_{i}", "lamp", (side * 8, 0, i + 10), [0, 90 if side < 0 else -90, 0]))
        for i in range(6):
            z = rng.uniform(0, PIECE)
            x = side * rng.uniform(12, 40)
            kids.append(model(f"Tree{side}_{i}", "tree_round" if i % 2 else "tree_pine", (x, 0, z),
                              [0, rng.uniform(0, 360), 0], [1.4, 1.4, 1.4]))
    for lane in (-2, 2):
        for i in range(0, PIECE, 10):
            kids.append(box(f"Dash{lane}_{i}", (lane, 0.02, i + 2.5), (0.16, 0.04, 4), PAINT, solid=False))
    return obj(f"Piece{k}", (0, 0, -20 + PIECE * k), children=kids)


CARS = [("saloon_red", 0, (1.9, 1.5, 4.4)), ("van", 0, (2.0, 2.2, 5.0)), ("saloon_green", 0, (1.9, 1.5, 4.4)),
        ("bus", 1, (2.5, 3.2, 11)), ("taxi", 0, (1.9, 1.5, 4.4)), ("saloon_red", 0, (1.9, 1.5, 4.4)),
        ("tanker", 2, (2.4, 3.2, 9)), ("van", 0, (2.0, 2.2, 5.0)), ("saloon_green", 0, (1.9, 1.5, 4.4)),
        ("taxi", 0, (1.9, 1.5, 4.4))]


def traffic(rng):
    cars = []
    for i, (m, kind, (w, h, l)) in enumerate(CARS):
        comps = [{"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, l]},
                 {"type": "carFwd", "speed": 6}]
        kids = [model("Model", m)]
        if kind:
            comps.append({"type": "item_t", "item_type_number": kind})
            kids.append(obj("Target", (0, h + 1.4, 0), [0, 45, 0], scale=[0.9, 0.9, 0.9],
                            components=[mesh("Cube", "#D64933", False),
                                        {"type": "rotate_script", "speed": 2, "rotationChange": 1}]))
        cars.append(obj(f"Car{i}", (LANES[i % 3], 0, 60 + i * 26), layer=TRAFFIC_LAYER, components=comps,
                        children=kids))
    wrecks = obj("Wrecks", children=[
        obj("A", children=[obj(f"Wreck{i}", active=False, children=[model("Model", "wreck_car"), smoke(1.2)])
                           for i in range(3)]),
        obj("B", children=[obj(f"Wreck{i}", active=False, children=[model("Model", "wreck_bus"), smoke(2)])
                           for i in range(2)]),
        obj("C", children=[obj(f"Wreck{i}", active=False, children=[model("Model", "wreck_tanker"), smoke(2)])
                           for i in range(2)])])
    return obj("Traffic", components=[{
        "type": "tankt_traffic", "mainTank": "Tank", "forward_b": False, "speed": SPEED, "vect": [0, 0, 1],
        "totalDistance": 250, "offset_": 10, "recycleBehind": 16, "laneX": LANES, "cars": "Traffic/Cars"}],
        children=[obj("Cars", children=cars), wrecks, pool()])


def smoke(size):
    return obj("Smoke", (0, 1.5, 0), [-90, 0, 0], components=[{
        "type": "ParticleSystem", "startLifetime": 2.5, "startSpeed": 2, "startSize": size,
        "startColor": [0.2, 0.2, 0.22, 0.6], "gravityModifier": -0.05, "rateOverTime": 10,
        "maxParticles": 40, "shape": "cone", "shapeAngle": 20, "shapeRadius": 0.8}])


def pickup(name, kind_model, item_type):
    comps = [{"type": "SphereCollider", "isTrigger": True, "radius": 1.0},
             {"type": "rotate_script", "speed": 3, "rotationChange": 1}]
    if item_type:
        comps.append({"type": "item_t", "item_type_number": item_type})
    return obj(name, (0, 1.2, -500), active=False, tag="coin", layer=PICKUP_LAYER, components=comps,
               children=[model("Model", kind_model, (0, -0.4, 0), scale=[1.4, 1.4, 1.4])])


def pool():
    return obj("Pool", components=[{"type": "zObjectPooler", "parentTypes": ["Traffic/Pool/Coins",
                                                                            "Traffic/Pool/Diamonds",
                                                                            "Traffic/Pool/Magnets"]}],
               children=[obj("Coins", children=[pickup(f"Coin{i}", "coin", 0) for i in range(40)]),
                         obj("Diamonds", children=[pickup(f"Diamond{i}", "diamond", 2) for i in range(4)]),
                         obj("Magnets", children=[pickup(f"Magnet{i}", "magnet", 1) for i in range(3)])])


def tank():
    return obj("Tank", (0, 0, 0), tag="Player", layer=dp.VEHICLE_LAYER, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.1, 0], "size": [3.0, 2.2, 6.3]},
        {"type": "Rigidbody", "mass": 40000, "useGravity": False, "isKinematic": True},
        {"type": "tankt_controller", "offset_pos": 4, "offset": 9, "health": 10, "rate": 1,
         "bar": "Canvas/HUD/Health/Bar/Back/Fill", "spawnPoint": "Tank/Muzzle", "missile": "Missile"},
        {"type": "tanktContacts"},
        {"type": "pickupHandler", "particlePlacer": "Effects"}], children=[
        model("Model", "tank"),
        obj("Muzzle", (0, 1.6, 4.3)),
        obj("Nitro", (0, 0.8, -3.4), [0, 180, 0], active=False, components=[{
            "type": "ParticleSystem", "startLifetime": 0.5, "startSpeed": 8, "startSize": 0.6,
            "startColor": [0.35, 0.7, 1.0, 0.8], "gravityModifier": 0, "rateOverTime": 80,
            "maxParticles": 80, "shape": "cone", "shapeAngle": 12, "shapeRadius": 0.5,
            "simulationSpace": "world"}]),
        obj("Heal", (0, 1.5, 0), [-90, 0, 0], active=False, components=[{
            "type": "ParticleSystem", "startLifetime": 1.2, "startSpeed": 2.5, "startSize": 0.4,
            "startColor": [0.3, 1.0, 0.45, 0.8], "gravityModifier": -0.1, "rateOverTime": 40,
            "maxParticles": 80, "shape": "cone", "shapeAngle": 40, "shapeRadius": 2.5}]),
        obj("Magnet", components=[{"type": "magnetPower", "playerTarget": "Tank", "lMask": [PICKUP_LAYER],
                                   "size_y": 9, "speedCoinsMove": 22, "totalPowerTime": 6}])])


def missile():
    return obj("Missile", (0, -50, 0), active=False, tag="Fire", components=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.7},
        {"type": "Rigidbody", "mass": 0.5, "useGravity": False}], children=[
        model("Model", "missile", scale=[1.6, 1.6, 1.6]),
        obj("Trail", (0, 0, -0.8), [0, 180, 0], components=[{
            "type": "ParticleSystem", "startLifetime": 0.4, "startSpeed": 2, "startSize": 0.35,
            "startColor": [1.0, 0.7, 0.3, 0.8], "gravityModifier": 0, "rateOverTime": 60,
            "maxParticles": 40, "shape": "cone", "shapeAngle": 10, "shapeRadius": 0.1,
            "simulationSpace": "world"}])])


def tank_wreck():
    return obj("TankWreck", (0, -60, 0), active=False, children=[
        model("Model", "tank", (0, -0.3, 0), [6, 8, 4]),
        obj("Fire", (0, 1.8, 0), [-90, 0, 0], components=[{
            "type": "ParticleSystem", "startLifetime": 1.2, "startSpeed": 4, "startSize": 1.4,
            "startColor": [1.0, 0.45, 0.1, 0.9], "gravityModifier": -0.1, "rateOverTime": 50,
            "maxParticles": 100, "shape": "cone", "shapeAngle": 25, "shapeRadius": 1.5}]),
        smoke(3)])


def controls():
    blue, grey = pd.POLICE_BLUE, "#3C4656"

    def btn(name, caption, anchor, pos, size, color, button_name, extra=()):
        return obj(name, components=[rect(anchor, pivot=anchor, pos=pos, size=size), image(color + "C0"),
                                     {"type": "OnScreenButton", "buttonName": button_name}, *extra],
                   children=[label("Label", caption, 30, bold=True)])
    fire = obj("Fire", components=[rect((1, 0), pivot=(1, 0), pos=(-40, 40), size=(170, 170)),
                                   image("#B3362AE0", imageType="Filled", fillMethod="Radial360", fillOrigin=2,
                                         fillAmount=1),
                                   {"type": "OnScreenButton", "buttonName": "Fire1"}],
               children=[label("Label", "FIRE", 32, bold=True),
                         label("Count", "12", 28, pd.BADGE, r=rect((0.5, 1), pivot=(0.5, 0), pos=(0, 6),
                                                                    size=(160, 36)), bold=True)])
    return [btn("Left", "<", (0, 0), (40, 40), (150, 150), grey, "left"),
            btn("Right", ">", (0, 0), (210, 40), (150, 150), grey, "right"),
            fire,
            btn("Turbo", "TURBO", (1, 0), (-240, 40), (160, 120), blue, "Fire2")]


def hud():
    canvas = dp.driving_hud("A/D: change lane   J: missile   K: hold for turbo   Esc: pause",
                            keep=("Health", "TimeBar", "DistanceBar", "Cash", "PauseButton", "Controls", "Help"),
                            controls=controls(), win=("Road Cleared!", "Great driving, commander."),
                            fail="Tank Destroyed")
    ui = canvas["components"][2]
    ui["minimap"] = None
    # The distance bar is a plain readout here.
    dist = dp.find(dp.find(canvas, "HUD"), "DistanceBar")
    dist["components"][0]["anchoredPosition"] = [0, -92]
    dp.find(dp.find(canvas, "HUD"), "Help")["components"][0]["anchoredPosition"] = [0, -146]
    dist["components"][0]["sizeDelta"] = [220, 44]
    fill = dist["children"][0]["children"][0]
    for c in fill["components"]:
        if c["type"] == "Image":
            c["color"] = pd.POLICE_BLUE
    health = dp.find(dp.find(canvas, "HUD"), "Health")
    health["components"][0]["anchoredPosition"] = [30, -20]
    return canvas


def scene():
    rng = random.Random(41)
    lanes = obj("Lanes", children=[obj(f"Lane{i}", (x, 0, 0)) for i, x in enumerate(LANES)])
    objects = [
        *dp.sky(),
        obj("Main Camera", (0, 8, -14), [20, 0, 0], tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 320,
             "backgroundColor": "#6FA8DC"},
            {"type": "AudioListener"}]),
        obj("Road", components=[{"type": "tankt_env_move", "forward_b": False, "speed": SPEED, "vect": [0, 0, 1],
                                 "triggerChildNo": 0, "nextOffsetPosChildNo": 1}],
            children=[piece(k, rng) for k in range(3)]),
        traffic(rng),
        tank(),
        missile(),
        tank_wreck(),
        lanes,
        obj("Coins", components=[{"type": "coinsManager", "primaryTarget": "Tank",
                                  "lanes": [f"Lanes/Lane{i}" for i in range(3)], "timeToRepeatCoins": 4,
                                  "setC": 8, "distOffsetBWcoins": 0.1, "totalDistance": 60}]),
        obj("Effects", components=[{"type": "particlesController"}]),
        obj("TankGame", components=[{
            "type": "tankt_main_cont", "c_envi": "Road", "c_traffic": "Traffic", "c_tank": "Tank",
            "c_ui": "Hud", "c_particles": "Effects", "mainTank": "Tank", "mainTankDestruct": "TankWreck",
            "totalBullets": 12, "camera_": "Main Camera", "nitroParts1": "Tank/Nitro", "bcPlayer": "Tank",
            "healParts": "Tank/Heal", "wrecksA": "Traffic/Wrecks/A", "wrecksB": "Traffic/Wrecks/B",
            "wrecksC": "Traffic/Wrecks/C", "variantFromLevel": True, "waitForStart": True, "passDistance": [300, 400, 250]}]),
        obj("Hud", components=[{
            "type": "tankt_ui_cont", "healthBar": "Canvas/HUD/Health", "timeBar": "Canvas/HUD/TimeBar",
            "nitroButton": "Canvas/HUD/Controls/Turbo", "fireButton": "Canvas/HUD/Controls/Fire",
            "fireNumber": "Canvas/HUD/Controls/Fire/Count", "distanceText": "Canvas/HUD/DistanceBar/Metres",
            "mainCont": "TankGame"}]),
        *dp.common("Tank", [{"time": 0, "description": l["description"]} for l in LEVELS], "The tank is destroyed!",
                   minimap=False),
        hud(),
    ]
    return {"name": "tank-run", "objects": objects}


def main():
    dp.write_scene(41, "tank-run", scene())


if __name__ == "__main__":
    sys.exit(main())
