#!/usr/bin/env python3
"""Writes the two scenes of the town of Harbourside, a grid of nine blocks with traffic on every block's
ring road, pedestrians on the pavements, two fuel stations, a park with a pond, a lake and a take-off strip
east of town:

    data/scenes/30-open-world.json  vehicle switching and open-world driving: three delivery levels
                                    (drive the patrol car to the depot, swap into the van, deliver) and
                                    one on foot (walk to the bike stand, buy or take a motorbike, ride off)
    data/scenes/31-taxi.json        taxi shifts: walk to the cab, drive to each fare, drop them off, walk
                                    back to the rank; three levels of several legs with cutscenes

The town itself, its vehicles, walkers, markers and HUD are in harbourside.py, on the police-dog scene's
helpers. The static boxes of the town are batched into data/meshes/Harbour*.json. Run it from the repository root:

    python3 tools/levels/open_world_scene.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import police_dog_scene as pd  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, button, FILL, bar  # noqa: E402,F401
from harbourside import (  # noqa: E402
    STREETS, HALF, LANE, EDGE, STRIP_Z, STRIP_END, PEOPLE, town, fuel_station, MAP_Y, MAP_COLORS, map_sheet, traffic,
    pedestrians, kit_car, winged_car, bike, walker, yard_gate, walker_controllers, marker, pointer_meshes,
    next_stop_pointer, common, car_rigs, head, tail, game_controller, YELLOW, BLUE_MARK, GREEN_MARK)

# Open world: the fuel stations (x, z), in the halves of their blocks the houses leave free.
OW_STATIONS = [(-42, 58), (58, -52)]

# Open world: deliveries. Start pose of the patrol car, the depot (first point), the drop (second point).
# The van at the depot faces the depot's yaw turned round: set it so the van faces the way to the drop.
# The car waits at its start while the job is read out of the traffic's lanes, facing its way on.
DELIVERIES = [
    {"start": ((-25, 0.6, -60), 0), "a": ((-50 + 0, 0, -25 - LANE), 270), "b": ((25 + LANE, 0, 50), 180),
     "time": 120,
     "description": "Parcel run! Drive the patrol car to the depot (yellow marker), swap into the van there and "
                    "take the parcels to the market (blue marker). W/S drive, A/D steer. Watch your fuel!"},
    {"start": ((75 + LANE, 0.6, -60), 180), "a": ((-75, 0, 50), 0), "b": ((50, 0, -75 + LANE), 270),
     "time": 180, "fuel": 0.15,
     "description": "A long one, and the tank is nearly empty! Fill up first at the fuel station round the "
                    "corner (orange signs), then cross town to the north-west depot and deliver to the south side."},
    {"start": ((95, 0.6, STRIP_Z + 3), 90), "a": ((150, 0, 75), 90), "b": ((-50, 0, 75 - LANE), 270),
     "time": 150,
     "description": "Airmail! Race down the take-off strip and press F (or Fly) to spread the wings. Fly north "
                    "over the lake to the depot (yellow marker), press F to land, then take the van north-west."},
]
# On foot: the officer leaves the garage yard up the alley through its gate to the bike stand in front.
ON_FOOT = {"start": ((50, pd.CURB + 0.1, -9), 180), "time": 0,
           "description": "Your van is in the garage. Walk out of the yard (S) to the bike stand out front (green "
                          "markers). The blue motorbike is yours: press Ride (R). The red one is for sale. Ride "
                          "it onto the street!"}
# Bikes parked along the kerb facing east, between the kerb and the pedestrians' way round the block (at
# 17.5 m from its middle, so nobody shoves them), far enough apart that a walker is never in both
# triggers at once (leaving one closes the other's buttons), the bike camera starting behind them on the
# pavement (not in the houses). The owned bike rides off the kerb to its right; the one for sale is ahead.
BIKE_STAND = [(53.5, -19.0), (63.5, -19.0)]     # either side of the street lamp at x 60


def open_world_scene():
    levels = DELIVERIES + [ON_FOOT]
    starts, points_a, points_b, things = [], [], [], []
    for n, d in enumerate(DELIVERIES, 1):
        (p, yaw) = d["start"]
        starts.append(obj(f"Start{n}", p, [0, yaw, 0]))
        points_a.append(obj(f"A{n}", d["a"][0], [0, d["a"][1], 0]))
        points_b.append(obj(f"B{n}", d["b"][0], [0, d["b"][1], 0]))
        things.append(obj(f"Level{n}", active=False))
    # Level 4: the car waits in the garage, the walker and the bikes run the level.
    starts.append(obj("Start4", (57, 0.6, -40), [0, 0, 0]))
    points_a.append(obj("A4", (57, 0, -40)))
    points_b.append(obj("B4", (57, 0, -40)))
    (wp, wyaw) = ON_FOOT["start"]
    things.append(obj("Level4", active=False, children=[
        walker("Walker", "officer", wp, wyaw, look_at="Bikes/Bike0/Frame/Collider", parent="Level/Things/Level4",
               doors=True),
        # The walking camera looks north, up the yard and at the bike stand from the street side (north
        # of the walker it would end up inside the houses along the stand).
        obj("WalkRig", (wp[0], 4, wp[2] - 6), [22, 0, 0], components=[
            {"type": "smoothFollowPosition", "target": "Level/Things/Level4/Walker", "distance": 6, "height": 3.2,
             "heightDamping": 4}]),
        box("StandSign", (55, pd.CURB + 2.0, -15.06), (4, 0.7, 0.08), GREEN_MARK, solid=False),
        # The yard gate across the alley's mouth, hinged on the west wall, swinging out onto the pavement
        # (short of the pedestrians' way); a fixed panel closes the rest of the mouth.
        yard_gate("YardGate", (48.55, pd.CURB, -15.0), 2.0),
        yard_gate("GatePanel", (50.55, pd.CURB, -15.0), 0.9, layer=0),
        # The way a walker takes from the yard: through the gate, then to the stand.
        obj("WalkRoute", components=[{"type": "WaypointPath", "closed": False}], children=[
            obj("Yard", (50, pd.CURB, -12.5)), obj("Gate", (50, pd.CURB, -16.3))])]))
    switch = obj("Switch", components=[{
        "type": "vehicleSwitchGame", "vehicles_": ["Car", "Van"], "cutscene_go": "Canvas/HUD/Switch",
        "TransformsLevelStart": "Level/Starts", "TransformsA": "Level/PointsA", "TransformsB": "Level/PointsB",
        "TransformsLevelThings": "Level/Things", "checkCyl1": "Depot", "checkCyl2": "Drop", "switchSeconds": 3,
        "onFootLevels": [4], "startFuel": [d.get("fuel", 1) for d in DELIVERIES], "introCamera": "IntroCam",
        "onFootHidden": ["Canvas/HUD/Fuel", "Canvas/HUD/FlyBar"],
        "wingsOnly": ["Canvas/HUD/FlyBar", "Canvas/HUD/Controls/Drive/Fly"]}])
    depot = marker("Depot", YELLOW, [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 8], "center": [0, 1.5, 0]},
        {"type": "anyTrigger", "trigFunction": [{"target": "Switch", "component": "vehicleSwitchGame",
                                                 "method": "stoppedAtLocation"}]}])
    drop = marker("Drop", BLUE_MARK, [{"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 8],
                                       "center": [0, 1.5, 0]}], tag="trigger2")
    # Bike 0 (owned from the start) is the police bike, bike 1 the red one for sale.
    bikes = obj("Bikes", children=[bike(f"Bike{n}", (x, pd.CURB + 0.05, z), 90, look)
                                   for n, ((x, z), look) in enumerate(zip(BIKE_STAND, ["motorbike_parked", "motorbike_red"]))])
    rider = obj("Rider", active=False, children=[model("Model", "bike_rider")])
    lock = obj("Lock", components=[
        {"type": "thisGameVehicleLock", "rideButton": "Canvas/HUD/Ride", "buyButton": "Canvas/HUD/Buy",
         "buyPrice": "Canvas/HUD/BuyPrice", "mainBikes": "Bikes", "playerHuman": "Level/Things/Level4/Walker",
         "playerCamera": "Level/Things/Level4/WalkRig", "shopScript": "Shop", "offsetFall": -5, "lMask": [0]},
        {"type": "controller_kit_bike", "folderBikes": "Bikes", "sitPlayer": "Rider", "bikeKitCamera": "BikeRig",
         "bikeKitCanvas": "Canvas/HUD/Controls/Bike"}])
    shop = obj("Shop", components=[{
        "type": "shop_script", "listWeapons": "Shop/Items", "pricesWeapons": [0, 300], "itemsTypes": 3,
        "buyButton": "Canvas/HUD/Buy", "buyMSG": "Canvas/BuyPanel/Frame/Message", "buyPanel": "Canvas/BuyPanel",
        "panelPurchaseAfter": "Canvas/NotEnoughCash", "myCash": "Canvas/HUD/Cash"}],
        children=[obj("Items", children=[obj("Bike0"), obj("Bike1")])])
    fuel = obj("Fuel", components=[{"type": "fuelHandling", "fuelBar": "Canvas/HUD/Fuel/Back/Fill",
                                    "rateToDecrease": 1}])
    kit = obj("CarKit", components=[{"type": "CarKitSettings"},
                                    {"type": "controller_kit_car", "zCont": True, "kitCam1": "KitRig",
                                     "kitCam": "KitRig", "vehicleCamera": "DriveRig", "vehicle": "Car",
                                     "startFromCar": True}])
    bike_rig = obj("BikeRig", (50, 3, -24), active=False, components=[
        {"type": "CarCameraRig", "distance": 5, "height": 2, "lookAtHeight": 1}])
    district = town()
    objects = common(None) + [
        district,
        map_sheet(district, OW_STATIONS),
        fuel_station("FuelWest", *OW_STATIONS[0], 0),
        fuel_station("FuelEast", *OW_STATIONS[1], 0),
        *traffic(7, 60),
        pedestrians(50, spread=True),
        winged_car("Car", DELIVERIES[0]["start"][0], DELIVERIES[0]["start"][1]),
        kit_car("Van", "van", (0, -40, 0), 0, active=False, speed=85),
        bikes, rider,
        obj("Level", children=[obj("Starts", children=starts), obj("PointsA", children=points_a),
                               obj("PointsB", children=points_b), obj("Things", children=things)]),
        depot, drop, switch, fuel, kit, lock, shop,
        *next_stop_pointer(["Depot", "Drop"], ["Depot", "Drop-off"], ["Car", "Van"], size=0.6, height=0.9),
        *car_rigs(), bike_rig,
        obj("CutsceneCam", active=False),
        # The start shot over the car and the town while the job is read (placed by the delivery mode).
        obj("IntroCam", active=False),
        # High invisible walls along the world's edges: a flying car stays over the town and the fields.
        obj("SkyWalls", children=[
            obj(f"Sky{n}", c, None, sz, [{"type": "BoxCollider"}])
            for n, (c, sz) in enumerate([((-EDGE - 0.5, 30, 0), (1, 60, 2 * EDGE)),
                                         ((45, 30, EDGE + 0.5), (2 * EDGE + 92, 60, 1)),
                                         ((45, 30, -EDGE - 0.5), (2 * EDGE + 92, 60, 1)),
                                         ((STRIP_END + 0.5, 30, 0), (1, 60, 2 * EDGE))])]),
    ]
    objects = head(game_controller(levels, "Car")) + objects
    objects += tail(["CutsceneCam", "IntroCam", "BikeRig", "Level/Things/Level4/WalkRig", "DriveRig"], None, False,
                    minimap={"height": MAP_Y + 60, "backgroundColor": MAP_COLORS["water"]})
    # The shop's two panels take the menu keys and the pad like the level's own panels.
    nav = next(o for o in objects if o["name"] == "Navigation")["components"][0]
    nav["scopes"] += [{"root": "Canvas/BuyPanel", "first": "Canvas/BuyPanel/Frame/Yes",
                       "cancel": "Canvas/BuyPanel/Frame/No"},
                      {"root": "Canvas/NotEnoughCash", "first": "Canvas/NotEnoughCash/Frame/OK",
                       "cancel": "Canvas/NotEnoughCash/Frame/OK"}]
    return {"name": "open-world", "objects": objects}


# Taxi: three shifts. Fares are pick-up and drop-off points in pairs.
# The taxi office is the house on the west side of block 01, its door onto the pavement of the town's west
# edge street; the cabs wait in that street's outer lane (no traffic runs there), nose to the south.
OFFICE_DOOR = (-67.5, pd.CURB, 0)
RANK_X = -75 - LANE
TAXI_LEVELS = [
    {"time": 150, "fares": [((-25 + LANE, 0, 40), 0), ((50, 0, 25 + LANE), 90)], "cutscene": [1], "sub": {},
     "start_cut": False, "driver": 0, "cab": 0,
     "description": "First shift! Walk to your cab (green marker), drive to the fare waiting at the yellow "
                    "stop and hold still there, then take them to the drop-off. Walk back to the office."},
    {"time": 200, "fares": [((75 - LANE, 0, 0), 180), ((-25 - LANE, 0, -50), 180), ((0, 0, 75 - LANE), 270),
                            ((-75 + LANE, 0, 60), 0)], "cutscene": [1, 3], "sub": {},
     "start_cut": False, "driver": 0, "cab": 1,
     "description": "Two fares today. Pick each one up at the yellow stop, hold still for them to get in, and "
                    "drop them off. Mind the traffic: a dented cab earns no tips."},
    {"time": 260, "fares": [((25 + LANE, 0, -60), 0), ((-50, 0, 75 - LANE), 270), ((-75 + LANE, 0, -10), 0),
                            ((60, 0, 25 - LANE), 90), ((25 - LANE, 0, 10), 180), ((-40, 0, -25 - LANE), 270)],
     "cutscene": [1, 5], "sub": {1: [((-25 + LANE, 0, 0), 0), ((-40, 0, 25 + LANE), 270)]},  # scenic stops first
     "start_cut": True, "driver": 1, "cab": 0,
     "description": "Night shift for Sam: three fares. The second one wants the scenic route: follow the "
                    "stops through the park streets before the drop-off."},
]


def local_to(parent, yaw, p, pyaw):
    """World point p (and heading pyaw) as seen from a parent at `parent` turned by `yaw` about world up."""
    t = math.radians(yaw)
    dx, dz = p[0] - parent[0], p[2] - parent[2]
    return (dx * math.cos(t) - dz * math.sin(t), p[1] - parent[1], dx * math.sin(t) + dz * math.cos(t)), pyaw - yaw


def kerbside(p):
    """Where a fare waits for the stop at p: on the pavement across the lane, facing the street."""
    line_x = min(STREETS, key=lambda s: abs(s - p[0]))
    line_z = min(STREETS, key=lambda s: abs(s - p[2]))
    if abs(p[0] - line_x) <= abs(p[2] - line_z):
        side = 1 if p[0] >= line_x else -1
        return (line_x + side * (HALF + 1.2), pd.CURB, p[2]), 270 if side > 0 else 90
    side = 1 if p[2] >= line_z else -1
    return (p[0], pd.CURB, line_z + side * (HALF + 1.2)), 180 if side > 0 else 0


# Block capitals as strokes, in a unit cell: u from the letter's left to its right, v from its foot up.
LETTERS = {
    "T": [((0, 1), (1, 1)), ((0.5, 0), (0.5, 1))],
    "A": [((0, 0), (0.5, 1)), ((1, 0), (0.5, 1)), ((0.24, 0.38), (0.76, 0.38))],
    "X": [((0, 0), (1, 1)), ((0, 1), (1, 0))],
    "I": [((0.5, 0), (0.5, 1)), ((0.15, 1), (0.85, 1)), ((0.15, 0), (0.85, 0))],
}


def lettering(word, centre, facing, height, color, stroke=0.13, gap=0.28):
    """`word` in block capitals on a face looking `facing` ('w', 's' or 'n'), centred on `centre` (the
    strokes stand just proud of it). One box per stroke, so the batches take them."""
    width = height * 0.62
    total = len(word) * width + (len(word) - 1) * gap
    x, y, z = centre
    parts = []
    for i, ch in enumerate(word):
        left = -total / 2 + i * (width + gap)
        for k, ((u0, v0), (u1, v1)) in enumerate(LETTERS[ch]):
            du, dv = (u1 - u0) * width, (v1 - v0) * height
            cu, cv = left + (u0 + u1) / 2 * width, -height / 2 + (v0 + v1) / 2 * height
            length = math.hypot(du, dv) + stroke
            # The stroke's long side is its own y, turned in the face's plane onto the segment: the
            # reader's right is -z on a west face, +x on a south face and -x on a north face.
            theta = math.degrees(math.atan2(du, dv))
            if facing == "w":
                at, size, rot = (x, y + cv, z - cu), (0.04, length, stroke), [-theta, 0, 0]
            elif facing == "s":
                at, size, rot = (x + cu, y + cv, z), (stroke, length, 0.04), [0, 0, -theta]
            else:
                at, size, rot = (x - cu, y + cv, z), (stroke, length, 0.04), [0, 0, theta]
            parts.append(box(f"{ch}{i}{facing}_{k}", at, size, color, solid=False, rotation=[round(r, 3) for r in rot]))
    return parts


def office_front(wall_x):
    """The taxi office's front on the house wall at wall_x (facing west): a yellow sign reading TAXI with a
    chequered band, and a glazed blue door in a navy frame with its step, push bar and lamp."""
    face = wall_x - 0.05
    sign_y, door_h, door_w = 3.85, 2.3, 1.5
    parts = [box("Sign", (face - 0.1, sign_y, 0), (0.2, 1.1, 5), YELLOW, solid=False),
             box("SignFrameTop", (face - 0.12, sign_y + 0.6, 0), (0.24, 0.1, 5.2), pd.NAVY, solid=False),
             box("SignFrameFoot", (face - 0.12, sign_y - 0.6, 0), (0.24, 0.1, 5.2), pd.NAVY, solid=False),
             *lettering("TAXI", (face - 0.22, sign_y + 0.08, 0), "w", 0.62, pd.NAVY)]
    # A blade sign over the pavement south of the door, read by whoever comes up or down the street.
    bz, bx, by = -2.6, face - 1.5, 3.55
    parts += [box("BladeSign", (bx, by, bz), (2.5, 0.95, 0.16), YELLOW, solid=False),
              box("BladeBracket", (face - 1.45, by + 0.58, bz), (2.9, 0.1, 0.1), pd.NAVY, solid=False),
              box("BladeEdge", (face - 2.78, by, bz), (0.1, 1.05, 0.2), pd.NAVY, solid=False),
              *lettering("TAXI", (bx, by, bz - 0.1), "s", 0.58, pd.NAVY, stroke=0.12, gap=0.2),
              *lettering("TAXI", (bx, by, bz + 0.1), "n", 0.58, pd.NAVY, stroke=0.12, gap=0.2)]
    # The chequered band along the sign's foot, a cab's own pattern.
    for k in range(12):
        for row in range(2):
            color = "#111111" if (k + row) % 2 else "#F4F1EA"
            parts.append(box(f"Check{k}{row}", (face - 0.21, sign_y - 0.33 - row * 0.14, 2.2 - k * 0.4 - 0.2),
                             (0.03, 0.14, 0.4), color, solid=False))
    # The door: frame, the leaf with its window, a push bar, a kick plate, the step and a lamp over it.
    y0 = pd.CURB
    parts += [
        box("DoorFrameL", (face - 0.08, y0 + door_h / 2, door_w / 2 + 0.08), (0.16, door_h, 0.16), pd.NAVY, solid=False),
        box("DoorFrameR", (face - 0.08, y0 + door_h / 2, -door_w / 2 - 0.08), (0.16, door_h, 0.16), pd.NAVY, solid=False),
        box("DoorFrameTop", (face - 0.08, y0 + door_h + 0.08, 0), (0.16, 0.16, door_w + 0.32), pd.NAVY, solid=False),
        box("DoorLeaf", (face - 0.04, y0 + door_h / 2, 0), (0.06, door_h, door_w), pd.POLICE_BLUE, solid=False),
        box("DoorGlass", (face - 0.08, y0 + door_h * 0.66, 0), (0.03, door_h * 0.45, door_w * 0.7), pd.GLASS, solid=False),
        box("PushBar", (face - 0.12, y0 + 1.05, 0), (0.06, 0.08, door_w * 0.75), YELLOW, solid=False),
        box("KickPlate", (face - 0.08, y0 + 0.18, 0), (0.03, 0.3, door_w * 0.9), pd.NAVY, solid=False),
        box("Step", (face - 0.35, y0 + 0.06, 0), (0.7, 0.12, door_w + 0.6), pd.SANDSTONE, solid=False),
        box("DoorLamp", (face - 0.15, y0 + door_h + 0.35, 0), (0.3, 0.18, 0.5), "#FFF1D6", solid=False),
    ]
    return parts


def taxi_scene():
    levels_objs, cut_entries = [], []
    for n, lv in enumerate(TAXI_LEVELS, 1):
        dest = []
        for k, (p, yaw) in enumerate(lv["fares"]):
            # A scenic fare: its stop is the first sight, its children the next ones and the drop-off last
            # (the leg's marker moves on to each child in turn).
            sights = lv["sub"].get(k, [])
            route = sights + [(p, yaw)]
            (first, fyaw) = route[0]
            subs = []
            for m, (sp, syaw) in enumerate(route[1:]):
                lp, lyaw = local_to(first, fyaw, sp, syaw)
                subs.append(obj(f"Via{m}", lp, [0, lyaw, 0]))
            dest.append(obj(f"Stop{k}", first, [0, fyaw, 0], children=subs))
        passengers = []
        for k in range(0, len(lv["fares"]), 2):
            (p, yaw) = lv["fares"][k]
            person = PEOPLE[(n + k) % len(PEOPLE)]
            at, facing = kerbside(p)
            passengers.append(obj(f"Fare{k // 2}", at, [0, facing, 0], active=k == 0,
                                  children=[model("Model", person, set={"Animation": {
                                      "clip": f"{person}/idle", "playAutomatically": True}})]))
        legs = [{"plyState": "player", "playerIndex": lv["driver"], "tType": "trigger", "ogetCarTrigger": True,
                 "oCarTriggerNumber": lv["cab"]}]
        for k in range(len(lv["fares"])):
            legs.append({"plyState": "car", "playerIndex": lv["cab"], "tType": "trigger",
                         "trigger_go": f"Taxi/Level{n}/Stops/Stop{k}", "cutscenePlay": k in lv["cutscene"],
                         "disablePreviousPlayer": k == 0})
        legs.append({"plyState": "player", "playerIndex": lv["driver"], "tType": "trigger",
                     "trigger_go": f"Taxi/Level{n}/Extras/Office"})
        starts = [{"index": lv["driver"], "state": "player", "pos": f"Taxi/Level{n}/Extras/DriverStart"},
                  {"index": lv["cab"], "state": "car", "pos": f"Taxi/Level{n}/Extras/CabStart", "activeInStart": True},
                  {"index": 1 - lv["cab"], "state": "car", "pos": f"Taxi/Level{n}/Extras/OtherCab",
                   "activeInStart": True},
                  {"index": 1 - lv["driver"], "state": "player", "pos": f"Taxi/Level{n}/Extras/Away"}]
        extras = obj("Extras", children=[
            # Placing a walker raises it 1 m, a cab 2 m: both drop onto the ground.
            # South of the rank, so the cab and its door marker are in view from the start.
            obj("DriverStart", (OFFICE_DOOR[0] + 0.5, OFFICE_DOOR[1] - 0.95, OFFICE_DOOR[2] - 12), [0, 300, 0]),
            obj("CabStart", (RANK_X, -1.4, -6), [0, 180, 0]),
            obj("OtherCab", (RANK_X, -1.4, 4), [0, 180, 0]),
            obj("Away", (0, -40, 0)),
            obj("Office", OFFICE_DOOR)])
        levels_objs.append(obj(f"Level{n}", active=False, components=[{
            "type": "levelTransFlyTaxi", "cutsceneInStart": lv["start_cut"], "use_subPoints": bool(lv["sub"]),
            "transitions": legs, "startPositions": starts}],
            children=[obj("Stops", children=dest), extras, obj("Passengers", children=passengers)]))
        # Cutscenes of the level: the opening look over the town, then one per marked drop-off.
        shots = []
        if lv["start_cut"]:
            shots.append(obj("Opening", active=False, children=[obj("Pose", (-20, 45, -95), [28, 20, 0])]))
        for k in lv["cutscene"]:
            (p, yaw) = lv["fares"][k]
            shots.append(obj(f"DropOff{k}", active=False, children=[obj("Pose", (p[0] - 9, 5, p[2] - 9), [18, 45, 0])]))
        cut_entries.append(obj(f"Level{n}", children=shots))
    walk_marker = marker("WalkMarker", GREEN_MARK, [
        {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 2.5, 2.4], "center": [0, 1.2, 0]},
        {"type": "anyTrigger", "trigFunction": [{"target": "Taxi", "component": "taxi_game_flow",
                                                 "method": "triggered"}]}], radius=1.2)
    drive_marker = marker("DriveMarker", YELLOW, [
        {"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 7], "center": [0, 1.5, 0]}], tag="trigger")
    flow = {"type": "taxi_game_flow", "human_camera": "WalkRig", "triggerPlayer": "WalkMarker",
            "triggerVehicle": "DriveMarker", "cams_": ["WalkRig", "DriveRig"],
            "patientCountText": "Canvas/HUD/Passengers/Count", "players_": "Walkers", "vehicles_": "Cabs"}
    # The sign over the office door, the door itself, and the rank's bay marked out in the outer lane.
    office = obj("TaxiOffice", children=[
        *office_front(OFFICE_DOOR[0] + 2.5),
        box("BayEdgeW", (RANK_X - 1.55, 0.015, -1), (0.15, 0.02, 19), YELLOW, solid=False),
        box("BayEdgeE", (RANK_X + 1.55, 0.015, -1), (0.15, 0.02, 19), YELLOW, solid=False),
        box("BayEndN", (RANK_X, 0.015, 8.5), (3.25, 0.02, 0.15), YELLOW, solid=False),
        box("BayEndS", (RANK_X, 0.015, -10.5), (3.25, 0.02, 0.15), YELLOW, solid=False)])
    kit = obj("CarKit", components=[{"type": "CarKitSettings"},
                                    {"type": "controller_kit_car", "zCont": True, "kitCam1": "KitRig",
                                     "kitCam": "KitRig", "vehicleCamera": "DriveRig", "vehicle": "Cabs/Taxi0"}])
    rigs = car_rigs()
    rigs[1]["active"] = False
    rigs[1]["components"][0]["target"] = "Cabs/Taxi0"
    objects = common(None) + [
        town(),
        fuel_station("FuelWest", -52, 58, 0),
        fuel_station("FuelEast", 58, -52, 0),
        *traffic(4),
        pedestrians(12),
        office,
        obj("Walkers", children=[walker("Walker0", "officer", (0, -30, 0), 0, look_at="WalkMarker", parent="Walkers"),
                                 walker("Walker1", "citizen_d", (0, -30, 0), 0, look_at="WalkMarker", parent="Walkers")]),
        obj("Cabs", children=[kit_car("Taxi0", "taxi", (0, -30, 0), 0, tag="Cab", hold_bar="Canvas/HUD/Hold/Fill"),
                              kit_car("Taxi1", "taxi", (0, -35, 0), 0, tag="Cab", hold_bar="Canvas/HUD/Hold/Fill")]),
        obj("Taxi", components=[flow], children=levels_objs),
        walk_marker, drive_marker, kit,
        *next_stop_pointer(["WalkMarker", "DriveMarker"], ["On foot", "Next stop"],
                           ["Walkers/Walker0", "Walkers/Walker1", "Cabs/Taxi0", "Cabs/Taxi1"]),
        obj("Fuel", components=[{"type": "fuelHandling", "fuelBar": "Canvas/HUD/Fuel/Back/Fill",
                                 "rateToDecrease": 0.6}]),
        *rigs,
        # Over the walker's head, looking north; the view hangs behind it and comes in front of walls.
        obj("WalkRig", (0, 4, 0), [24, 0, 0], components=[
            {"type": "smoothFollowPosition", "distance": 0, "height": 2.2, "heightDamping": 4}], children=[
            obj("View", (0, 0, -7), components=[{"type": "wallDetcZ", "distance": 7, "lineOfSightMask": [0],
                                                  "smooth": 8}])]),
        obj("CutsceneCam", active=False),
        obj("Cutscenes", components=[{"type": "cutsceneController", "cam": "CutsceneCam", "levelsObjects": "Cutscenes/Levels"}],
            children=[obj("Levels", children=cut_entries)]),
    ]
    objects = head(game_controller(TAXI_LEVELS, "Walkers/Walker0")) + objects
    objects += tail(["CutsceneCam", "WalkRig/View", "DriveRig"], None, True)
    return {"name": "taxi", "objects": objects}


def without_nav(o):
    """The town needs no navigation mesh (people follow their pavement routes)."""
    if "components" in o:
        o["components"] = [c for c in o["components"] if c.get("type") != "NavMeshSource"]
        if not o["components"]:
            del o["components"]
    for c in o.get("children", []):
        without_nav(c)
    return o


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    meshes = {}
    scenes = {"30-open-world.json": open_world_scene(), "31-taxi.json": taxi_scene()}
    for fname, data in scenes.items():
        # The town's static boxes become a few batched meshes, the same for both scenes.
        district = without_nav(next(o for o in data["objects"] if o["name"] == "Town"))
        for name, (color, verts, normals, indices, shadows) in pd.batch_cubes(district, "Harbour").items():
            meshes[name] = {"vertices": verts, "normals": normals, "indices": indices}
            district.setdefault("children", []).append(obj(f"Batch {name}", components=[mesh(name, color, shadows)]))
        # The taxi office's front, where a scene has it, likewise.
        for front in [o for o in data["objects"] if o["name"] == "TaxiOffice"]:
            for name, (color, verts, normals, indices, shadows) in pd.batch_cubes(front, "HarbourOffice").items():
                meshes[name] = {"vertices": verts, "normals": normals, "indices": indices}
                front.setdefault("children", []).append(obj(f"Batch {name}", components=[mesh(name, color, shadows)]))
        # The minimap's sheet, where a scene has one, likewise.
        for sheet in [o for o in data["objects"] if o["name"] == "MapSheet"]:
            for name, (color, verts, normals, indices, shadows) in pd.batch_cubes(sheet, "HarbourMap").items():
                meshes[name] = {"vertices": verts, "normals": normals, "indices": indices}
                sheet.setdefault("children", []).append(obj(f"Batch {name}", components=[mesh(name, color, shadows)]))
        out = os.path.join(root, "data", "scenes", fname)
        with open(out, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
        print(out)
    mesh_dir = os.path.join(root, "data", "meshes")
    for old in os.listdir(mesh_dir):
        if old.startswith("Harbour") and old.endswith(".json"):
            os.remove(os.path.join(mesh_dir, old))
    meshes.update(pointer_meshes())
    for name, m in meshes.items():
        with open(os.path.join(mesh_dir, name + ".json"), "w") as f:
            json.dump(m, f, separators=(",", ":"))
            f.write("\n")
    anim_dir = os.path.join(root, "data", "anim")
    for name, c in walker_controllers().items():
        with open(os.path.join(anim_dir, name + ".json"), "w") as f:
            json.dump(c, f)
            f.write("\n")


if __name__ == "__main__":
    sys.exit(main())
