#!/usr/bin/env python3
"""Writes data/scenes/03-police-dog.json, the police-dog gameplay scene: a small town district (streets,
pavements, a park with a pond, buildings, a canal with a footbridge) with its navigation mesh sources,
the dog, the mission modules, the level table and the HUD.

The town is laid out on a 1 m grid (see ART.md for the palette and scale). Run it from the repository
root after changing the layout; the JSON it writes is committed, so the build never runs it. Pieces other
parts of the game own are kept beside this script as JSON and copied in as they are: the panels' pad
navigation (navigation.json), its focus frame (focus.json) and the coin counter with its video button
(cash.json). Change them there, not in the scene file, or the next run loses the change.

    python3 tools/levels/police_dog_scene.py
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The shared kit; the generators built on this scene take these names from here too.
from scene_kit import (  # noqa: E402,F401
    POLICE_BLUE, NAVY, BADGE, FUR, DARK_FUR, MUZZLE, HARNESS, PAVEMENT, ASPHALT, PAINT, BRICK, SANDSTONE, GLASS,
    GRASS, TREE, TRUNK, WATER, BOMB_RED, AID_GREEN, FIRE, CURB, STREET_HALF, WALK, WALKABLE, OBSTACLE,
    obj, model, mesh, box, batch_cubes, building, tree, lamp, bench,
    rect, FILL, image, text, DISPLAY_FONT, label, click, button, panel, bar, front_end_piece)
from scene_hud import hud, sound_manager  # noqa: E402,F401

def town():
    """Main Street runs north-south at x = 0, Harbour Road east-west at z = 40, the canal east-west at
    z = -58 with a footbridge on Main Street; Linden Park lies north-east of the crossing."""
    ground = []
    # Asphalt everywhere first (roads), then pavements and the park on top.
    ground.append(box("Asphalt", (0, -0.5, 5), (130, 1.0, 150), ASPHALT, nav=WALKABLE))
    walks = []
    # Main Street pavements, cut at the crossing.
    for side, sx in (("W", -1), ("E", 1)):
        x = sx * (STREET_HALF + WALK / 2)
        walks.append(box(f"Walk{side}South", (x, CURB / 2, -10), (WALK, CURB, 90), PAVEMENT, nav=WALKABLE))
        walks.append(box(f"Walk{side}North", (x, CURB / 2, 62.5), (WALK, CURB, 31), PAVEMENT, nav=WALKABLE))
        # Harbour Road pavements.
        walks.append(box(f"Road{side}SouthWalk", (sx * 36.75, CURB / 2, 40 - STREET_HALF - WALK / 2),
                         (58.5, CURB, WALK), PAVEMENT, nav=WALKABLE))
        if sx < 0:
            walks.append(box(f"Road{side}NorthWalk", (sx * 36.75, CURB / 2, 40 + STREET_HALF + WALK / 2),
                             (58.5, CURB, WALK), PAVEMENT, nav=WALKABLE))
    # Blocks (raised like the pavements, so buildings stand on a plinth).
    blocks = [("BlockSW", -36.75, -10, 58.5, 90), ("BlockSE", 36.75, -10, 58.5, 90),
              ("BlockNW", -36.75, 62.5, 58.5, 31)]
    for name, x, z, sx, sz in blocks:
        inner_x = x + (1 if x > 0 else -1) * 0  # keep the centre
        walks.append(box(name, (inner_x, CURB / 2, z), (sx - 0.02, CURB, sz - 6.02 if name != "BlockNW" else sz - 6.02),
                         SANDSTONE if name == "BlockNW" else "#B3AA9B", nav=WALKABLE))
    ground.append(obj("Pavements", children=walks))
    # Road paint: centre dashes.
    paint = [obj("CentreSouth", (0, 0.01, -12.5), None, (0.18, 0.02, 90), [mesh("Cube", PAINT, False)]),
             obj("CentreNorth", (0, 0.01, 60), None, (0.18, 0.02, 33), [mesh("Cube", PAINT, False)]),
             obj("CentreWest", (-36, 0.01, 40), None, (58, 0.02, 0.18), [mesh("Cube", PAINT, False)]),
             obj("CentreEast", (36, 0.01, 40), None, (58, 0.02, 0.18), [mesh("Cube", PAINT, False)])]
    # Zebra crossing south of the junction.
    for i in range(-3, 4):
        paint.append(obj(f"Zebra{i}", (i * 1.0, 0.01, 33.5), None, (0.55, 0.02, 3.0), [mesh("Cube", PAINT, False)]))
    ground.append(obj("RoadPaint", children=paint))

    # Linden Park, north-east of the junction: grass, paths, trees, benches and a pond.
    park = [box("Grass", (36.75, CURB / 2, 62.5), (58.5, CURB, 31), GRASS, nav=WALKABLE),
            box("Path", (14, CURB + 0.01, 62.5), (2.4, 0.02, 31), "#CDBF98", solid=False),
            box("CrossPath", (36.75, CURB + 0.01, 56), (58.5, 0.02, 2.4), "#CDBF98", solid=False),
            box("Hedge", (36.75, CURB + 0.5, 77.6), (58.5, 1.0, 0.8), TREE, nav=OBSTACLE)]
    for i, (x, z, s) in enumerate([(22, 48, 1.0), (30, 70, 1.2), (44, 47, 0.9), (56, 68, 1.1), (9, 74, 1.0),
                                   (60, 50, 1.0), (26, 62, 0.8)]):
        park.append(tree(f"Tree{i}", x, z, s))
    for i, (x, z, yaw) in enumerate([(16.5, 52, -90), (16.5, 66, -90), (34, 58.2, 180)]):
        park.append(bench(f"Bench{i}", x, z, yaw))
    # The pond: a low rim and water the dog must not run into.
    park.append(obj("Pond", (44, CURB, 66), children=[
        obj("Water", (0, -0.05, 0), None, (12, 0.1, 8), [mesh("Cube", WATER, False)]),
        obj("WaterTrigger", (0, 0.3, 0), None, (11, 0.6, 7),
            [{"type": "BoxCollider", "isTrigger": True}], tag="water"),
        box("RimN", (0, 0.1, 4.2), (12.8, 0.2, 0.4), SANDSTONE, solid=False),
        box("RimS", (0, 0.1, -4.2), (12.8, 0.2, 0.4), SANDSTONE, solid=False),
        box("RimE", (6.2, 0.1, 0), (0.4, 0.2, 8), SANDSTONE, solid=False),
        box("RimW", (-6.2, 0.1, 0), (0.4, 0.2, 8), SANDSTONE, solid=False),
    ]))
    ground.append(obj("Park", children=park))

    # The canal at the south end with its footbridge on Main Street.
    canal = [obj("Water", (0, -0.9, -62), None, (130, 0.1, 8), [mesh("Cube", WATER, False)]),
             obj("WaterTrigger", (0, -0.6, -62), None, (130, 0.8, 7.6),
                 [{"type": "BoxCollider", "isTrigger": True}], tag="water"),
             box("Bridge", (0, -0.1, -62), (8, 0.3, 9), "#8A6F52", nav=WALKABLE),
             box("RailW", (-3.8, 0.5, -62), (0.2, 1.0, 9), "#5B4634"),
             box("RailE", (3.8, 0.5, -62), (0.2, 1.0, 9), "#5B4634"),
             box("QuayN", (0, -0.5, -57.5), (130, 1.0, 1.0), "#9C9487", solid=False)]
    ground.append(obj("Canal", children=canal))
    # The canal cuts the road: the asphalt south of it is replaced by the bank beyond.
    ground.append(box("SouthBank", (0, -0.5, -68), (130, 1.0, 4), "#9C9487", nav=WALKABLE))
    ground.append(box("SouthWall", (0, 1.0, -70.5), (130, 3.0, 1.0), BRICK, nav=OBSTACLE))
    # District edges: walls where the streets leave the district.
    edges = [box("EdgeW", (-65.5, 1.5, 5), (1, 3, 150), BRICK, nav=OBSTACLE),
             box("EdgeE", (65.5, 1.5, 5), (1, 3, 150), BRICK, nav=OBSTACLE),
             box("EdgeN", (0, 1.5, 80.5), (132, 3, 1), BRICK, nav=OBSTACLE)]
    ground.append(obj("Edges", children=edges))

    houses = [
        building("Bank", -24, 12, -7.5, 28, 3, SANDSTONE, NAVY, "e"),
        building("Pharmacy", -20, -12, -7.5, 4, 2, "#E8E4DA", AID_GREEN, "e"),
        building("Bakery", -24, -34, -7.5, -18, 2, BRICK, "#8C3B2A", "e"),
        building("Flats", -50, -40, -30, 30, 4, "#B9A78F", "#5B4634", "e"),
        building("PoliceStation", 7.5, 14, 24, 34, 3, "#DDE3EA", POLICE_BLUE, "w"),
        building("Cafe", 7.5, -6, 20, 8, 2, "#F0C9A0", "#C96F4A", "w"),
        building("Market", 7.5, -40, 26, -14, 2, BRICK, NAVY, "w"),
        building("Warehouse", 32, -40, 56, 20, 3, "#A7ADB5", "#4A4D55", "w"),
        building("Library", -26, 50, -7.5, 72, 3, SANDSTONE, "#3F7F3A", "e"),
        building("Townhall", -52, 50, -32, 72, 4, "#E8D9A8", NAVY, "s"),
    ]
    ground.append(obj("Buildings", children=houses))

    props = []
    for i, z in enumerate(range(-48, 36, 18)):
        props.append(lamp(f"LampW{i}", -6.2, z))
        props.append(lamp(f"LampE{i}", 6.2, z + 9))
    for i, x in enumerate(range(-56, -8, 16)):
        props.append(lamp(f"LampRoad{i}", x, 34.2))
    props.append(obj("BusStop", (-5.6, CURB, 34.5), children=[
        box("Roof", (0, 2.5, 0), (1.6, 0.12, 3.6), POLICE_BLUE, solid=False),
        box("Back", (-0.75, 1.3, 0), (0.08, 2.3, 3.4), GLASS, solid=False),
        box("Sign", (0.4, 2.1, 1.9), (0.6, 0.6, 0.06), BADGE, solid=False),
    ]))
    for i, (x, z) in enumerate([(-6.1, 22), (6.1, -2), (6.1, 48), (-6.1, -26)]):
        props.append(obj(f"Bin{i}", (x, CURB, z), children=[
            obj("Body", (0, 0.5, 0), None, None, [{"type": "BoxCollider", "size": [0.55, 1.0, 0.6]}]),
            model("Model", "dustbin")]))
    ground.append(obj("Props", children=props))
    return obj("Town", children=ground)


# The dog ------------------------------------------------------------------------------------------

def dog(start, primitive=False):
    """A chunky low-poly police dog built from primitives, rigged by the joint names the dog clips
    animate (Body, Body/Head, Body/Head/Jaw, Body/LegFL ..., Body/Tail)."""
    def leg(name, x, z):
        return obj(name, (x, -0.05, z), children=[
            obj("Upper", (0, -0.12, 0), None, (0.13, 0.14, 0.13), [mesh("Cylinder", FUR)]),
            obj("Lower", (0, -0.3, 0), None, (0.11, 0.1, 0.11), [mesh("Cylinder", DARK_FUR)]),
            obj("Paw", (0, -0.39, 0.03), None, (0.14, 0.07, 0.18), [mesh("Cube", DARK_FUR)]),
        ])
    head = obj("Head", (0, 0.18, 0.5), children=[
        obj("Skull", (0, 0.12, 0), None, (0.32, 0.3, 0.34), [mesh("Sphere", FUR)]),
        obj("Snout", (0, 0.06, 0.2), None, (0.18, 0.14, 0.24), [mesh("Cube", MUZZLE)]),
        obj("Nose", (0, 0.1, 0.33), None, (0.08, 0.07, 0.06), [mesh("Sphere", "#111111")]),
        obj("EarL", (-0.1, 0.3, -0.02), [0, 0, 14], (0.1, 0.2, 0.08), [mesh("Cone", DARK_FUR)]),
        obj("EarR", (0.1, 0.3, -0.02), [0, 0, -14], (0.1, 0.2, 0.08), [mesh("Cone", DARK_FUR)]),
        obj("EyeL", (-0.08, 0.17, 0.15), None, (0.05, 0.05, 0.03), [mesh("Sphere", "#111111")]),
        obj("EyeR", (0.08, 0.17, 0.15), None, (0.05, 0.05, 0.03), [mesh("Sphere", "#111111")]),
        obj("Jaw", (0, -0.01, 0.12), children=[
            obj("Chin", (0, 0, 0.08), None, (0.15, 0.05, 0.2), [mesh("Cube", MUZZLE)])]),
    ])
    body = obj("Body", (0, 0.5, 0), children=[
        obj("Torso", (0, 0, 0), [90, 0, 0], (0.36, 0.42, 0.38), [mesh("Capsule", FUR)]),
        obj("Harness", (0, 0.02, 0.08), None, (0.4, 0.3, 0.42), [mesh("Cube", HARNESS)]),
        obj("Badge", (-0.205, 0.05, 0.1), None, (0.02, 0.12, 0.12), [mesh("Cube", BADGE, False)]),
        obj("BadgeR", (0.205, 0.05, 0.1), None, (0.02, 0.12, 0.12), [mesh("Cube", BADGE, False)]),
        obj("Neck", (0, 0.1, 0.35), [-40, 0, 0], (0.2, 0.14, 0.2), [mesh("Cylinder", FUR)]),
        head,
        leg("LegFL", -0.12, 0.3), leg("LegFR", 0.12, 0.3), leg("LegBL", -0.12, -0.3), leg("LegBR", 0.12, -0.3),
        obj("Tail", (0, 0.1, -0.45), children=[
            obj("Brush", (0, 0.1, -0.1), [-50, 0, 0], (0.07, 0.18, 0.07), [mesh("Cylinder", DARK_FUR)])]),
    ])
    # The dog model (data/models/dog.glb); its clips play from the Animator parameters the dog writes.
    # The primitive dog above stays as the stand-in for content without models (see primitive_dog).
    dog_model = {"prefab": "dog", "name": "Model", "position": [0, -0.05, 0],
                 "components": [{"type": "Animator", "controller": "PoliceDogModel"}]}
    if primitive:
        dog_model = obj("Model", (0, -0.05, 0), components=[{"type": "Animator", "controller": "PoliceDog"}],
                    children=[body])
    # Carried by the handle in front of the muzzle.
    aid_kit = lambda name, scale: obj(name, (0, 0.4, 0.9), active=False, children=[
        model("Model", "first_aid", scale=[scale, scale, scale])])
    # A flat chevron over the dog's back, read from the camera above and behind.
    arrow = obj("Arrow", (0, 1.25, 0), active=False, children=[
        obj("Chevron", (0, 0, -0.35), None, (0.7, 0.3, 1.0), [mesh("SandboxWedge", BADGE, False)]),
    ])
    return obj("Dog", start["position"], [0, start["yaw"], 0], tag="Player", layer=DOG_LAYER, components=[
        {"type": "CharacterController", "center": [0, 0.42, 0], "height": 0.94, "radius": 0.32,
         "stepOffset": 0.3, "slopeLimit": 50},
        {"type": "Character_Controller", "animator_": "Dog/Model", "smoothMove": 400, "canRun": True,
         "flashSpeed": False},
        {"type": "dogScript", "anim": "Dog/Model", "jumpVector": [0, 6, 0], "downAccel": 0.75,
         "mouthSphere": "Dog/Mouth"},
        {"type": "portalsPlayer", "delay": 1.0, "frontDist": 2.0},
        {"type": "doghelthbar", "usehealth": True},
        # What the robots' strikes take: five of them.
        {"type": "healthScript", "protagonist": True, "totalHealth": 100, "damageRate": 20,
         "hp_bar": "Canvas/HUD/Health/Bar/Back/Fill"},
        {"type": "optimize_update", "secToStart": 0, "parentt1": "Dog"},
        {"type": "MapMarker", "color": BADGE, "size": 14, "rotateWithObject": True},
    ], children=[
        dog_model,
        obj("Mouth", (0, 0.62, 0.7), active=False, components=[
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.35},
            # A bite at a robot takes 40 of its 100.
            {"type": "destructionAreaSphere", "simpleAtt": True, "simpleDamage": 0.5},
            {"type": "dogMouthAttack"}]),
        aid_kit("MouthBox", 1.0),
        aid_kit("MouthKit", 1.0),
        arrow,
    ])


# Mission modules ----------------------------------------------------------------------------------

def bomb():
    return obj("Bomb", (0, 0, 0), children=[
        obj("Body", (0, 0, 0), components=[{"type": "MapMarker", "color": BOMB_RED, "size": 12}], children=[
            obj("Case", (0, 0.3, 0), None, None, [{"type": "BoxCollider", "size": [0.84, 0.6, 1.0]}]),
            # Twice the prop's size, so it reads over the dog's back from the camera.
            model("Model", "bomb", scale=[2, 2, 2]),
            obj("Trigger", (0, 1.0, 0), None, None, [
                {"type": "BoxCollider", "isTrigger": True, "size": [3.2, 2.0, 3.2]},
                {"type": "BombDiffuse", "timeLimit": 5, "bar_": "Canvas/HUD/BombBar/Back/Fill",
                 "bombMainBar": "Canvas/HUD/BombBar"}]),
        ]),
    ])


def missions():
    return obj("Missions", children=[
        obj("Hub", components=[{"type": "bridgeUtils", "listTrs": [f"Levels/Level{i}" for i in range(1, len(LEVELS) + 1)],
                                "distanceScr": "Missions/DistanceBar", "bombDiffScr": "Missions/Bomb/Body/Trigger",
                                "aidboxScr": "Missions/AidBox", "directionScr": "Missions/DirectionArrow",
                                "cutScr": "Missions/StartShot"}]),
        obj("DistanceBar", components=[{"type": "distanceNavBar", "navBarParent": "Canvas/HUD/DistanceBar",
                                        "bar_": "Canvas/HUD/DistanceBar/Back/Fill",
                                        "text_": "Canvas/HUD/DistanceBar/Metres", "myTransform": "Dog",
                                        "destination": "Missions/Bomb"}]),
        obj("DirectionArrow", components=[{"type": "directionArrowMod", "toLock": "Dog/Arrow"}]),
        obj("StartShot", components=[{"type": "cutscene_camOnly", "array": ["Missions/StartShot/ShotCamera"]}],
            children=[obj("ShotCamera", (0, 12, -20), [30, 0, 0], components=[
                {"type": "Camera", "fieldOfView": 55, "depth": 2, "farClipPlane": 400,
                 "backgroundColor": "#6FA8DC"}])]),
        bomb(),
        # The scent trail: an unseen agent walks to the target and footprints are laid behind it.
        obj("ScentTrail", components=[{"type": "footsteps_agent", "listAgents": ["Missions/ScentTrail/Agent"],
                                       "startPos": "Missions/ScentTrail/From", "endPos": "Missions/ScentTrail/To",
                                       "binFoots": "Missions/ScentTrail/Footprints",
                                       "footTemplate": "Missions/ScentTrail/FootTemplate", "timeF": 0.25,
                                       "offsetPlayerPosition": [0, 0, 0]}], children=[
            # Faster than the dog runs, so the prints lead it on: one every 2 m.
            obj("Agent", (0, 0.1, -68), components=[{"type": "NavMeshAgent", "speed": 8, "acceleration": 30,
                                                      "angularSpeed": 720}]),
            obj("From", (0, 0, 0)), obj("To", (0, 0, 0)), obj("Footprints"),
            # Flat on the ground: no shadow to cast.
            model("FootTemplate", "footprint", active=False, scale=[1.6, 1.6, 1.6],
                  set={"root/body/MeshRenderer": {"castShadows": False}})]),
        obj("Portals", components=[{"type": "portalScript", "listFirst": ["Levels/Level5/PortalA"],
                                    "listSecond": ["Levels/Level5/PortalB"]}]),
        obj("Masks", components=[{"type": "mask_placement"}], children=[
            model(m, m, active=False) for m in ("mask_eye", "mask_bandana", "mask_hard_hat", "mask_party_hat")]),
        obj("AidBox", (0, 0, 0), components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [2.6, 2, 2.6]},
            {"type": "aidBoxModule", "orignal": "Missions/SceneAidKit", "inMouthObject": "Dog/MouthBox",
             "button": "Canvas/HUD/PickUp", "buttonName": "pickUp"}]),
        # The scene's own kit, at the cafe door; levels may bring their own instead.
        obj("SceneAidKit", (6.9, CURB, 1), [0, -90, 0], active=False, components=[
            {"type": "MapMarker", "color": AID_GREEN, "size": 10}], children=[model("Model", "first_aid")]),
        obj("Effects", components=[{"type": "moduleAfterEffects", "SM": "SoundManager",
                                    "taskParticles": ["Missions/Effects/Sparkle"]}],
            children=[obj("Sparkle", components=[
                {"type": "ParticleSystem", "startLifetime": 1.0, "startSpeed": 3, "startSize": 0.2,
                 "startColor": [1.0, 0.85, 0.3, 0.9], "gravityModifier": 0.4, "rateOverTime": 0,
                 "bursts": [{"time": 0, "count": 40}], "looping": False, "maxParticles": 80,
                 "shape": "sphere", "shapeRadius": 0.4, "playOnAwake": False}])]),
    ])


# Levels -------------------------------------------------------------------------------------------

def shot(target, offset=(7, 6, -8)):
    """The start shot: a camera `offset` from the target, looking at it."""
    eye = [t + o for t, o in zip(target, offset)]
    dx, dy, dz = (t - e for t, e in zip(target, eye))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return obj("ShotPose", eye, [round(pitch, 1), round(yaw, 1), 0])


def cones(center):
    x, y, z = center
    return obj("Cones", children=[box(f"Cone{i}", (x + cx, y + 0.4, z + cz), (0.35, 0.8, 0.35), FIRE, solid=False)
                                  for i, (cx, cz) in enumerate([(-3.2, 0), (3.2, 0), (-3.2, 3), (3.2, 3)])])


def bomb_level(start, yaw, spot, seconds, text):
    return {"start": {"position": start, "yaw": yaw}, "time": seconds, "description": text,
            "data": {"currentType": "bombDiffuse", "location": "BombSpot", "optCutCam": "ShotPose",
                     "useTime": True, "time": seconds},
            "children": [obj("BombSpot", spot), shot(spot), cones(spot)]}


def find_level(start, yaw, thing, text, look):
    return {"start": {"position": start, "yaw": yaw}, "time": 0, "description": text,
            "data": {"currentType": "findSomthing", "thing": "Thing", "optCutCam": "ShotPose",
                     "useTime": False, "time": 0},
            "children": [look(thing), shot(thing)]}


def injured(position, yaw, person):
    """A person lying hurt on the ground (the people's "injured" clip)."""
    return obj("Injured", position, [0, yaw, 0], components=[{"type": "MapMarker", "color": BOMB_RED, "size": 12}],
               children=[model("Person", person, set={"Animation": {"clip": f"{person}/injured",
                                                                    "playAutomatically": True}})])


def aid_kit(position, active=False):
    return obj("AidKit", position, [0, 90, 0], active=active,
               components=[{"type": "MapMarker", "color": AID_GREEN, "size": 10}],
               children=[model("Model", "first_aid")])


def ball(position):
    return obj("Thing", position, components=[{"type": "MapMarker", "color": BADGE, "size": 10}],
               children=[obj("Ball", (0, 0.12, 0), None, (0.24, 0.24, 0.24), [mesh("Sphere", "#E84B3C")])])


def handbag(position):
    return obj("Thing", position, [0, 30, 0], components=[{"type": "MapMarker", "color": BADGE, "size": 10}],
               children=[box("Bag", (0, 0.18, 0), (0.45, 0.32, 0.18), "#7A2E4A", solid=False),
                         box("Strap", (0, 0.4, 0), (0.3, 0.05, 0.04), "#2E3138", solid=False)])


# Streets, people and trouble ----------------------------------------------------------------------

PEOPLE = ["citizen_a", "citizen_b", "citizen_c", "citizen_d", "citizen_e"]
DOG_LAYER = 8        # the robots hunt this layer only
DAMAGEABLE = 21      # projectiles and damage spheres hurt this layer only


def lane(a, b, side, step=10.0):
    """Points from a to b every `step` metres, `side` metres to the right of the direction of travel."""
    (ax, az), (bx, bz) = a, b
    length = math.hypot(bx - ax, bz - az)
    n = max(1, int(round(length / step)))
    dx, dz = (bx - ax) / length, (bz - az) / length
    rx, rz = dz, -dx
    return [(ax + (bx - ax) * i / n + rx * side, az + (bz - az) * i / n + rz * side) for i in range(n + 1)]


def pavement_loop(a, b, y=CURB, half=0.7):
    """There on one side of a pavement's middle line and back on the other."""
    return [(x, y, z) for x, z in lane(a, b, half) + lane(b, a, half)]


# The routes of the route registry (child k is route k). Each loops; people keep to the right.
ROUTES = [
    ("MainWestSouth", pavement_loop((-5, -50), (-5, 30))),
    ("MainEastSouth", pavement_loop((5, 30), (5, -50))),
    ("MainWestNorth", pavement_loop((-5, 49), (-5, 76))),
    ("MainEastNorth", pavement_loop((5, 76), (5, 49))),
    ("HarbourSouthWest", pavement_loop((-9, 35), (-62, 35))),
    ("HarbourSouthEast", pavement_loop((62, 35), (9, 35))),
    ("HarbourNorthWest", pavement_loop((-62, 45), (-9, 45))),
    ("ParkCrossPath", pavement_loop((16, 56), (62, 56))),
    ("ParkPath", pavement_loop((14, 49), (14, 75))),
    ("BankLane", pavement_loop((-27, -40), (-27, 30))),
    ("WarehouseLane", pavement_loop((28.5, -38), (28.5, 31))),
    ("Zebra", [(-5.5, 0.0, 33.5), (5.5, 0.0, 33.5)]),
]
ROUTE = {name: i for i, (name, _) in enumerate(ROUTES)}


def routes():
    kids = []
    for name, points in ROUTES:
        kids.append(obj(name, children=[obj(f"P{i}", p) for i, p in enumerate(points)]))
    return obj("Routes", components=[{"type": "waypointsC"}], children=kids)


def crowd():
    """The town's people, in the order the levels call them out: level N shows the first `citizens` of
    them (levelCrowd), and each comes on a route that is open from the level that first shows it on.
    One scheduler steers them all."""
    rng = random.Random(1003)
    people = []
    for level, plan in enumerate(LEVELS, start=1):
        routes_here = open_routes(level)
        while len(people) < plan["citizens"]:
            k = len(people)
            name = routes_here[k % len(routes_here)]
            points = ROUTES[ROUTE[name]][1]
            leg = rng.randrange(len(points))
            nxt = (leg + 1) % len(points)
            (ax, ay, az), (bx, by, bz) = points[leg], points[nxt]
            t = rng.random()
            pos = (ax + (bx - ax) * t, ay + (by - ay) * t, az + (bz - az) * t)
            yaw = round(math.degrees(math.atan2(bx - ax, bz - az)), 1)
            speed = round(rng.uniform(1.1, 1.6), 2)
            people.append(obj(f"Citizen{k}", pos, [0, yaw, 0], tag="citizen", active=False, components=[
                {"type": "NavMeshAgent", "speed": speed, "acceleration": 6, "angularSpeed": 300},
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                # A contact zone, not a wall: vehicles find the person, the dog brushes past.
                {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 0.88, 0], "radius": 0.3,
                 "height": 1.75},
                {"type": "citizenWanders", "wayNum": ROUTE[name], "Speed": speed, "radDist": 0.6, "index": nxt},
            ], children=[model("Model", rng.choice(PEOPLE), components=[
                {"type": "Animator", "controller": "Citizen"}],
                # A crowd's shadows cost a second pass of every person for little on screen.
                set={"root/rig/body/SkinnedMeshRenderer": {"castShadows": False}})]))
    return obj("Crowd", components=[{"type": "updateSaving", "arrayCitizens": [
        f"Crowd/Citizen{k}" for k in range(len(people))]}], children=people)


def thief(name, level, at, yaw, speed=4.6, reach=4.5):
    """A thief with its pistol drawn: its body is what the bite finds, its range where it stops to shoot.
    It runs to the level's object `name` + "Escape"."""
    here = f"Levels/Level{level}/{name}"
    return obj(name, at, [0, yaw, 0], components=[
        {"type": "NavMeshAgent", "speed": speed, "acceleration": 12, "angularSpeed": 540},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.7, 1.8, 0.7]},
        {"type": "theif_controller", "toGoPos": f"{here}Escape", "firing": f"{here}/Firing"},
        {"type": "MapMarker", "color": BOMB_RED, "size": 14},
    ], children=[
        obj("Range", components=[{"type": "SphereCollider", "isTrigger": True, "radius": reach}]),
        model("Model", "thief", components=[{"type": "Animator", "controller": "Thief"}]),
        obj("Firing", (0.25, 1.3, 0.75), active=False, children=[
            obj("Flash", None, None, (0.18, 0.18, 0.3), [mesh("Sphere", "#FFD35A", False)]),
            obj("Sparks", components=[{"type": "ParticleSystem", "startLifetime": 0.15, "startSpeed": 6,
                                       "startSize": 0.07, "startColor": [1.0, 0.8, 0.3, 1.0], "rateOverTime": 40,
                                       "maxParticles": 20, "shape": "cone", "shapeAngle": 12,
                                       "playOnAwake": True, "looping": True}])]),
    ])


def escape_point(name, at):
    return obj(name, at)


def robot(name, at, yaw):
    """The melee enemy: hunts the dog's layer, takes three bites."""
    return obj(name, at, [0, yaw, 0], layer=DAMAGEABLE, components=[
        {"type": "NavMeshAgent", "speed": 3.4, "acceleration": 10, "angularSpeed": 360},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8},
        {"type": "healthScript", "id": 0, "totalHealth": 100, "damageRate": 80},
        {"type": "enemyAi_robot", "layerForTarget": [DOG_LAYER], "radiusSphere": 14, "offsetDistNear": 1.6},
        {"type": "MapMarker", "color": "#8A2BE2", "size": 12},
    ], children=[model("Model", "robot", components=[{"type": "Animator", "controller": "Robot"},
                                                      {"type": "enemySettingScript"}])])


def barrier(name, at, yaw, width):
    """Roadworks closing a street until a later level: barriers with cones, solid and cut from the mesh."""
    n = max(1, int(round(width / 2.0)))
    parts = []
    for i in range(n):
        off = (i - (n - 1) / 2) * 2.0
        parts.append(model(f"Barrier{i}", "barrier", position=[off, 0, 0]))
    parts.append(model("ConeL", "traffic_cone", position=[-width / 2 - 0.4, 0, 0.6]))
    parts.append(model("ConeR", "traffic_cone", position=[width / 2 + 0.4, 0, 0.6]))
    parts.append(obj("Block", (0, 0.6, 0), None, None, [{"type": "BoxCollider", "size": [width + 1.2, 1.2, 0.6]}, OBSTACLE]))
    return obj(name, at, [0, yaw, 0], children=parts)


# Roadworks by area, closed in the levels before the area opens.
ROADWORKS = {
    "harbour_west": [("HarbourWest", (-8.5, 0, 40), 90, 13)],
    "harbour_east": [("HarbourEast", (8.5, 0, 38.5), 90, 10)],
    "lanes": [("BankLaneN", (-27, CURB, 31.5), 0, 5), ("WarehouseLaneS", (28.5, CURB, -40.8), 0, 5),
              ("WarehouseLaneN", (28.5, CURB, 33), 0, 7)],
    "canal": [("BridgeNorth", (0, 0, -56.3), 0, 8)],
}
# The area each level still keeps closed: the town opens up as the levels go on.
CLOSED = {1: ["harbour_west", "harbour_east", "lanes", "canal"], 2: ["harbour_west", "lanes", "canal"],
          3: ["harbour_west", "lanes", "canal"], 4: ["lanes", "canal"], 5: ["canal"], 6: ["canal"],
          7: [], 8: [], 9: [], 10: []}
ROUTES_CLOSED_BY = {"harbour_west": ["HarbourSouthWest", "HarbourNorthWest"], "harbour_east": ["HarbourSouthEast"],
                    "lanes": ["BankLane", "WarehouseLane"], "canal": []}


def roadworks(level):
    kids = []
    for area in CLOSED[level]:
        for name, at, yaw, width in ROADWORKS[area]:
            kids.append(barrier(name, at, yaw, width))
    return obj("Roadworks", children=kids)


def open_routes(level):
    shut = {r for area in CLOSED[level] for r in ROUTES_CLOSED_BY[area]}
    return [name for name, _ in ROUTES if name not in shut]


def parked(name, kind, at, yaw):
    """A parked vehicle: a solid obstacle."""
    size = {"saloon_red": [1.9, 1.5, 4.4], "saloon_green": [1.9, 1.5, 4.4], "van": [2.1, 2.3, 5.0],
            "police_car": [1.9, 1.6, 4.6], "taxi": [1.9, 1.5, 4.4]}[kind]
    return obj(name, at, [0, yaw, 0], children=[
        model("Model", kind),
        obj("Body", (0, size[1] / 2, 0), None, None, [{"type": "BoxCollider", "size": size}, OBSTACLE])])


def scent(level, target, at, size=(3.5, 2, 2.5)):
    """Where the dog picks up the scent: walking in lays a trail of footprints from the dog to `target`."""
    return obj("ScentStart", at, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": list(size)},
        {"type": "anyTrigger", "trigFunction": [{"target": "Missions/ScentTrail", "component": "footsteps_agent",
                                                 "method": "letsStart", "arg": target}]}],
        children=[obj("Marker", (0, 0.02, 0), None, (size[0], 0.02, size[2]), [mesh("Cube", "#F2C23060", False)])])


def portal_pair(a, a_yaw, b, b_yaw):
    def one(name, at, yaw):
        return obj(name, at, [0, yaw, 0], components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.2, 0], "size": [2.2, 2.4, 0.8]},
            {"type": "MapMarker", "color": "#7FD0FF", "size": 10}], children=[model("Model", "portal")])
    return [one("PortalA", a, a_yaw), one("PortalB", b, b_yaw)]


def show_health():
    """Shows the HUD health bar as the dog sets off (the robots' strikes go on it)."""
    return obj("HealthOn", (0, 0, 0), components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [12, 2, 12]},
        {"type": "anyTrigger", "trigFunction": [{"target": "Canvas/HUD/Health", "component": "GameObject",
                                                 "method": "setActive", "arg": True}]}])


def radio(position):
    return obj("Radio", position, [0, 20, 0], components=[{"type": "MapMarker", "color": BADGE, "size": 10}], children=[
        box("Case", (0, 0.15, 0), (0.3, 0.3, 0.14), "#2E3138", solid=False),
        obj("Aerial", (0.1, 0.45, 0), None, (0.02, 0.3, 0.02), [mesh("Cylinder", "#2E3138")]),
        obj("Light", (0, 0.2, 0.075), None, (0.08, 0.05, 0.01), [mesh("Cube", AID_GREEN, False)])])


def police_radio(position, name="Thing"):
    return obj(name, position, [0, -30, 0], components=[{"type": "MapMarker", "color": BADGE, "size": 10}], children=[
        box("Case", (0, 0.16, 0), (0.32, 0.32, 0.16), NAVY, solid=False),
        box("Badge", (0, 0.2, 0.085), (0.12, 0.12, 0.01), BADGE, solid=False),
        obj("Aerial", (0.1, 0.48, 0), None, (0.02, 0.32, 0.02), [mesh("Cylinder", "#2E3138")])])


def crate_stack(name, at):
    return obj(name, at, children=[
        model("A", "crate"), model("B", "crate", position=[1.1, 0, 0.2]), model("C", "crate", position=[0.5, 1.0, 0.1]),
        obj("Body", (0.55, 0.8, 0.1), None, None, [{"type": "BoxCollider", "size": [2.2, 1.6, 1.2]}, OBSTACLE])])


# The ten levels. Start positions and the first three levels' goals are fixed points the recorded
# runs rely on. Difficulty rises: tighter limits, more people in the way, faster thieves, enemies.
LEVELS = [
    {   # 1: a timed bomb on Main Street in front of the bank.
        "start": {"position": [-1.5, 0.1, -26], "yaw": 0}, "time": 60, "citizens": 15,
        "description": "A bomb has been left outside the bank on Main Street. Run to it and stay right beside "
                       "it until the defusal bar is full. You have 60 seconds!",
        "data": {"currentType": "bombDiffuse", "location": "BombSpot", "optCutCam": "ShotPose",
                 "useTime": True, "time": 60},
        "children": [obj("BombSpot", (-1.5, 0, 18)), obj("ShotPose", (6, 6, 9), [28, -35, 0]), cones((-1.5, 0, 18))],
    },
    {   # 2: the park keeper's radio, hidden in Linden Park: the scent leads to it. No time limit.
        "start": {"position": [14, 0.25, 49], "yaw": 0}, "time": 0, "citizens": 25,
        "description": "The park keeper has lost his radio somewhere in Linden Park. Sniff the yellow patch "
                       "ahead to pick up the scent, then follow the paw prints. Take your time.",
        "data": {"currentType": "findSomthing", "thing": "Radio", "optCutCam": "ShotPose",
                 "useTime": False, "time": 0},
        "children": lambda L: [radio((14.6, CURB, 71)), obj("ShotPose", (4, 7, 40), [30, 25, 0]),
                               scent(L, "Levels/Level2/Radio", (14, CURB, 52))],
    },
    {   # 3: first aid at the bus stop, with the pharmacy's own kit.
        "start": {"position": [-5, 0.25, -20], "yaw": 0}, "time": 90, "citizens": 35,
        "description": "A man has collapsed at the bus stop on Main Street. Grab the first-aid kit from the "
                       "pharmacy doorstep (press F, or the Pick up button) and bring it to him. Hurry, you have "
                       "90 seconds!",
        "data": {"currentType": "firstAid", "location": "Injured", "optCutCam": "ShotPose",
                 "useTime": True, "time": 90},
        "changeAidbox": True, "orignal": "AidKit", "DogmouthBox": "Dog/MouthKit",
        "children": [aid_kit((-5, CURB, -2)), injured((-4.4, CURB, 31), 90, "citizen_a"),
                     obj("ShotPose", (2, 5, 24), [25, -40, 0])],
    },
    {   # 4: the first thief: a bag snatcher at the bakery makes for the canal.
        "start": {"position": [2, 0.1, 10], "yaw": 180}, "time": 90, "citizens": 45, "enemies": 1,
        "description": "Stop, thief! A bag snatcher is running from the bakery towards the canal. Chase him "
                       "down (hold Shift to sprint) and jump at him to bite. Careful: he shoots when you get "
                       "close. 90 seconds!",
        "data": {"currentType": "catchTheif", "useTime": True, "time": 90},
        "children": lambda L: [thief("Thief", L, (-6.4, CURB, -22), 180, speed=4.2),
                               escape_point("ThiefEscape", (1.5, 0, -54))],
    },
    {   # 5: the handbag behind the market; a portal pair cuts across town. Timed.
        "start": {"position": [10, 0.25, 50], "yaw": 90}, "time": 75, "citizens": 60,
        "description": "A stolen handbag was thrown away in the lane behind the market. Take the blue portal "
                       "in the park to get across town fast, then follow the scent. 75 seconds!",
        "data": {"currentType": "findSomthing", "thing": "Thing", "optCutCam": "ShotPose",
                 "useTime": True, "time": 75},
        "children": lambda L: [handbag((29, CURB, -30)), shot((29, CURB, -30)),
                               *portal_pair((20, CURB, 52), 90, (28.5, CURB, 10), 180),
                               scent(L, "Levels/Level5/Thing", (28.5, CURB, 6.5)),
                               crate_stack("Crates", (30, CURB, -8))],
    },
    {   # 6: a thief hiding behind the warehouse; only the scent finds him. No time limit.
        "start": {"position": [-5, 0.25, 0], "yaw": 90}, "time": 0, "citizens": 70, "enemies": 1,
        "description": "The jewel thief from this morning is hiding somewhere in town. Sniff the yellow patch "
                       "to pick up his scent and follow the prints to his hideout. He is armed!",
        "data": {"currentType": "catchTheif", "useTime": False, "time": 0},
        "children": lambda L: [thief("Thief", L, (59, CURB, -30), -90, speed=4.6, reach=5),
                               escape_point("ThiefEscape", (59, CURB, -30)),
                               scent(L, "Levels/Level6/Thief", (-2, 0, 0), (4, 2, 4)),
                               crate_stack("Crates", (58, CURB, -26)), crate_stack("Crates2", (60, CURB, -35))],
    },
    {   # 7: a bomb on the canal bank; mind the water.
        "start": {"position": [0, 0.1, 30], "yaw": 180}, "time": 55, "citizens": 90,
        "description": "A bomb is ticking on the far bank of the canal. Run down Main Street, cross the "
                       "footbridge and stay with the bomb until it is safe. 55 seconds!",
        "data": {"currentType": "bombDiffuse", "location": "BombSpot", "optCutCam": "ShotPose",
                 "useTime": True, "time": 55},
        "children": [obj("BombSpot", (12, 0, -68)), shot((12, 0, -68), (-6, 6, 8)), cones((12, 0, -68.8))],
    },
    {   # 8: robots guard the stolen police radio in the warehouse yard.
        "start": {"position": [-5, 0.25, -30], "yaw": 90}, "time": 100, "citizens": 105,
        "description": "Robot guards are protecting a stolen police radio in the lane by the warehouse. Jump "
                       "and bite to fight them (three bites each), or dodge them, and bring back the radio "
                       "by finding it. 100 seconds!",
        "data": {"currentType": "findSomthing", "thing": "Thing", "optCutCam": "ShotPose",
                 "useTime": True, "time": 100},
        "robots": ["Robot1", "Robot2", "Robot3"],
        "children": lambda L: [police_radio((28.5, CURB, -36)), shot((28.5, CURB, -36), (-6, 7, 9)),
                               robot("Robot1", (28.5, CURB, -20), 180), robot("Robot2", (28.5, CURB, -30), 180),
                               robot("Robot3", (28.5, CURB, -5), 180), show_health()],
    },
    {   # 9: first aid with the scene's kit at the cafe door; the cyclist lies by the town hall.
        "start": {"position": [0, 0.1, 20], "yaw": 0}, "time": 70, "citizens": 125,
        "description": "A cyclist has fallen in front of the town hall, at the far end of Harbour Road. Fetch "
                       "the first-aid kit at the cafe door first, then run it to her. 70 seconds!",
        "data": {"currentType": "firstAid", "location": "Injured", "optCutCam": "ShotPose",
                 "useTime": True, "time": 70},
        "children": [injured((-42, CURB, 46.5), 90, "citizen_c"), shot((-42, CURB, 46.5))],
    },
    {   # 10: two thieves split up in the busiest street of the day.
        "start": {"position": [0, 0.1, 40], "yaw": 180}, "time": 150, "citizens": 150, "enemies": 2,
        "description": "Two robbers run for their getaway car by the canal, one down Main Street, one along "
                       "Harbour Road. Catch BOTH: bite one, then chase the other, who keeps shooting. "
                       "150 seconds!",
        "data": {"currentType": "catchTheif", "useTime": True, "time": 150},
        "children": lambda L: [thief("ThiefSouth", L, (4.8, CURB, 10), 180, speed=5.0),
                               thief("ThiefWest", L, (-9, CURB, 34.5), -90, speed=4.6),
                               escape_point("ThiefSouthEscape", (4.6, CURB, -46)),
                               escape_point("ThiefWestEscape", (3.0, 0, -44)),
                               parked("GetawayCar", "van", (0, 0, -50), 0),
                               scent(L, "Levels/Level10/ThiefSouthEscape", (0, 0, 36), (7, 2, 3))],
    },
]


def level_objects():
    levels = []
    for i, level in enumerate(LEVELS, start=1):
        here = lambda path: path if "/" in path else f"Levels/Level{i}/{path}"
        data = {k: (here(v) if k in ("location", "thing", "optCutCam") else v) for k, v in level["data"].items()}
        ruvak = {"type": "RuvakLevel", "lData": data, "Enemies": level.get("enemies", 0)}
        for key in ("changeAidbox", "orignal", "DogmouthBox"):
            if key in level:
                ruvak[key] = here(level[key]) if isinstance(level[key], str) else level[key]
        kids = level["children"](i) if callable(level["children"]) else list(level["children"])
        kids.append(roadworks(i))
        comps = [ruvak, {"type": "levelCrowd", "crowd": "Crowd", "count": level["citizens"]}]
        if level.get("robots"):
            # The robots' health: started at once, windows ticked by one loop.
            comps.append({"type": "optimize_update", "secToStart": 0, "parentt1": f"Levels/Level{i}",
                          "find_hided": True})
        levels.append(obj(f"Level{i}", active=False, components=comps, children=kids))
    starts = [obj(f"Start{i}", l["start"]["position"], [0, l["start"]["yaw"], 0]) for i, l in enumerate(LEVELS, 1)]
    return [obj("Levels", components=[{"type": "RuvakGame", "levels_transform": "Levels",
                                       "gsc": {"timeBar": "Canvas/HUD/TimeBar",
                                               "navigationBar": "Canvas/HUD/DistanceBar",
                                               "distanceBar": "Canvas/HUD/DistanceBar"}}],
                children=levels),
            obj("StartPositions", children=starts),
            routes(), crowd()]


def scene(meshes):
    first = LEVELS[0]["start"]
    district = town()
    for name, (color, verts, normals, indices, shadows) in batch_cubes(district, "Town").items():
        meshes[name] = {"vertices": verts, "normals": normals, "indices": indices}
        district.setdefault("children", []).append(obj(f"Batch {name}", components=[mesh(name, color, shadows)]))
    objects = [
        obj("Sun", rotation=[50, -35, 0], components=[
            {"type": "Light", "color": "#FFF1D6", "intensity": 1.05, "shadows": True, "shadowStrength": 0.65}]),
        obj("Look", components=[{"type": "RenderSettings", "ambientLight": "#7F8FA6", "skyColor": "#6FA8DC",
                                 "horizonColor": "#CFE3F2", "fog": True, "fogColor": "#CFE3F2",
                                 "fogStartDistance": 60, "fogEndDistance": 190}]),
        obj("Main Camera", [first["position"][0], 2.4, first["position"][2] - 4.5], tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400,
             "backgroundColor": "#6FA8DC"},
            {"type": "AudioListener"},
            {"type": "dogFollowCamera", "target": "Dog", "distance": 4.5, "height": 2.2, "lookHeight": 1.0}]),
        district,
        dog(first),
        missions(),
        *level_objects(),
        obj("GameController", components=[{
            "type": "gameController",
            "LD": [{"lData": [{"time": l["time"], "description": l["description"]} for l in LEVELS]}],
            "ui_controller": "Canvas", "MODE_LEVELS": 1, "currentPlayer": "Dog", "bgSound": "GameController/Music",
            "soundsList": ["LevelFailed", "LevelPassed"], "buttonSound": "GameController/ButtonSound",
            "useLevelStartPositions": True, "levelStartPositions": "StartPositions",
            "textFail": "Mission failed!", "rateUsPanel": "Canvas/RatePanel"}], children=[
            obj("Music", components=[{"type": "AudioSource", "clip": "MenuTheme", "playOnAwake": False,
                                      "loop": True, "volume": 0.35, "output": "MainMixer/Music"}]),
            obj("ButtonSound", components=[{"type": "AudioSource", "clip": "Click", "playOnAwake": False,
                                            "output": "MainMixer/UI"}])]),
        obj("Timer", components=[{"type": "timeController", "timerUI": "Canvas/HUD/TimeBar"}]),
        sound_manager(),
        obj("Minimap", components=[{"type": "Minimap", "target": "Dog", "height": 60, "orthographicSize": 30,
                                    "rotateWithTarget": False, "frame": "Canvas/HUD/Map Frame/Map",
                                    "backgroundColor": "#2A3326"}]),
        front_end_piece("navigation.json"),
        hud(front_end_piece("focus.json")),
    ]
    return {"name": "police-dog", "objects": objects}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "data", "scenes", "03-police-dog.json")
    meshes = {}
    data = scene(meshes)
    with open(out, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print(out)
    mesh_dir = os.path.join(root, "data", "meshes")
    for old in os.listdir(mesh_dir):
        if old.startswith("Town") and old.endswith(".json"):
            os.remove(os.path.join(mesh_dir, old))
    for name, m in meshes.items():
        path = os.path.join(mesh_dir, name + ".json")
        with open(path, "w") as f:
            json.dump(m, f, separators=(",", ":"))
            f.write("\n")
        print(path, len(m["vertices"]), "vertices")


if __name__ == "__main__":
    sys.exit(main())
