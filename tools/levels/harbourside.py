"""Harbourside, the town both open-world scenes are built on: its streets and blocks, the minimap's
sheet, traffic and walkers on their paths, the vehicles and walkers the player takes, the markers, the
town's HUD with the next-stop pointer, and the pieces every Harbourside scene starts from. It writes
nothing itself; open_world_scene.py writes the scenes."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import police_dog_scene as pd  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, button, FILL, bar  # noqa: E402


STREETS = [-75, -25, 25, 75]       # street centre lines, x and z alike
HALF = 5                          # street half width (two 3.5 m lanes and gutters)
LANE = 2.5                        # lane centre from the street centre
EDGE = 85                         # the town's asphalt reaches +-EDGE
STRIP_Z = -25                     # the take-off strip continues the street z = -25 east
STRIP_END = 175
CAR_LAYER, BIKE_LAYER, TRAFFIC_LAYER, STREETPROP_LAYER = 9, 9, 13, 16
DOOR_LAYER = 14                   # door and gate leaves the walking player swings open
YELLOW, BLUE_MARK, GREEN_MARK = "#F2C230", "#3C8DDE", "#3DBB5B"
TRAFFIC_MODELS = ["saloon_red", "saloon_green", "van", "taxi", "saloon_green", "saloon_red", "refuse_truck"]
PEOPLE = ["citizen_a", "citizen_b", "citizen_c", "citizen_d", "citizen_e"]


def centres():
    return [(STREETS[i] + STREETS[i + 1]) / 2 for i in range(3)]


# The town ------------------------------------------------------------------------------------------

def town():
    parts = [box("Asphalt", (45, -0.5, 0), (2 * EDGE + 90, 1.0, 2 * EDGE), pd.ASPHALT)]
    parts[0]["tag"] = "Street"
    blocks, paint = [], []
    cs = centres()
    for i, cx in enumerate(cs):
        for j, cz in enumerate(cs):
            park = (i, j) == (1, 1)
            name = f"Block{i}{j}"
            color = pd.GRASS if park else pd.PAVEMENT
            b = box(name, (cx, pd.CURB / 2, cz), (40 - 0.02, pd.CURB, 40 - 0.02), color)
            if park:
                b["tag"] = "Grass"
            blocks.append(b)
    # Centre dashes of every street.
    for s in STREETS:
        for k, t in enumerate(range(-80, 81, 6)):
            if any(abs(t - q) < HALF + 1 for q in STREETS):
                continue
            paint.append(obj(f"DashX{s}_{k}", (s, 0.01, t), None, (0.18, 0.02, 2.6), [mesh("Cube", pd.PAINT, False)]))
            paint.append(obj(f"DashZ{s}_{k}", (t, 0.01, s), None, (2.6, 0.02, 0.18), [mesh("Cube", pd.PAINT, False)]))
    # Zebra crossings beside the junctions of the middle streets.
    for s in (-25, 25):
        for q in (-25, 25):
            for k in range(-2, 3):
                paint.append(obj(f"Zebra{s}_{q}_{k}", (s + k * 1.4, 0.01, q + HALF + 1.6), None, (0.7, 0.02, 2.4),
                                 [mesh("Cube", pd.PAINT, False)]))
    parts.append(obj("Blocks", children=blocks))
    parts.append(obj("RoadPaint", children=paint))
    # Buildings: two to a block, doors facing the streets either side.
    palette = [(pd.BRICK, "#8C3B2A"), (pd.SANDSTONE, pd.NAVY), ("#E8E4DA", pd.AID_GREEN), ("#B9A78F", "#5B4634"),
               ("#DDE3EA", pd.POLICE_BLUE), ("#F0C9A0", pd.BRICK), ("#A7ADB5", "#4A4D55")]
    houses, k = [], 0
    for i, cx in enumerate(cs):
        for j, cz in enumerate(cs):
            if (i, j) == (1, 1):
                continue
            if (i, j) in ((2, 0), (0, 2)):
                # A fuel station takes half of these blocks.
                w, r = palette[k % len(palette)]
                houses.append(pd.building(f"House{i}{j}", cx - 15, cz - 15, cx - 1, cz + 15, 2 + k % 3, w, r, "w"))
                k += 1
                continue
            for side, (x0, x1, door) in enumerate(((cx - 15, cx - 1.5, "w"), (cx + 1.5, cx + 15, "e"))):
                w, r = palette[k % len(palette)]
                houses.append(pd.building(f"House{i}{j}{side}", x0, cz - 15, x1, cz + 15, 2 + (k * 2) % 4, w, r, door))
                k += 1
    parts.append(obj("Buildings", children=houses))
    # Linden Park in the middle block: trees, benches and the pond.
    park = []
    for n, (x, z, s) in enumerate([(-12, -12, 1.1), (12, -13, 0.9), (-13, 12, 1.0), (13, 12, 1.2), (0, -15, 0.8),
                                   (-15, 0, 1.0), (15, 2, 0.9)]):
        park.append(pd.tree(f"Tree{n}", x, z, s))
    for n, (x, z, yaw) in enumerate([(-6, 9, 180), (6, 9, 180), (-9, -6, 90)]):
        park.append(pd.bench(f"Bench{n}", x, z, yaw))
    park.append(obj("Pond", (2, pd.CURB, -2), children=[
        obj("Water", (0, -0.05, 0), None, (12, 0.1, 8), [mesh("Cube", pd.WATER, False)]),
        obj("WaterTrigger", (0, 0.3, 0), None, (11, 0.6, 7), [{"type": "BoxCollider", "isTrigger": True}],
            tag="water"),
        box("RimN", (0, 0.2, 4.2), (12.8, 0.4, 0.4), pd.SANDSTONE),
        box("RimS", (0, 0.2, -4.2), (12.8, 0.4, 0.4), pd.SANDSTONE),
        box("RimE", (6.2, 0.2, 0), (0.4, 0.4, 8), pd.SANDSTONE),
        box("RimW", (-6.2, 0.2, 0), (0.4, 0.4, 8), pd.SANDSTONE)]))
    parts.append(obj("Park", children=park))
    # East of town: grass fields, the lake and the take-off strip.
    parts.append(box("FieldNorth", (130, 0.05, 40), (90, 0.1, 90), pd.GRASS))
    parts[-1]["tag"] = "Grass"
    parts.append(box("FieldSouth", (130, 0.05, -65), (90, 0.1, 40), pd.GRASS))
    parts[-1]["tag"] = "Grass"
    strip = [box("Runway", (130, 0.03, STRIP_Z), (90, 0.06, 14), "#3A3D44")]
    strip[0]["tag"] = "Street"
    for n, x in enumerate(range(92, STRIP_END - 4, 8)):
        strip.append(obj(f"Mark{n}", (x, 0.07, STRIP_Z), None, (4, 0.02, 0.5), [mesh("Cube", pd.PAINT, False)]))
    for n, x in enumerate((88, 172)):
        for m, dz in enumerate((-4.5, -1.5, 1.5, 4.5)):
            strip.append(obj(f"Threshold{n}{m}", (x, 0.07, STRIP_Z + dz), None, (3, 0.02, 1.2),
                             [mesh("Cube", pd.PAINT, False)]))
    strip.append(obj("Windsock", (96, 0, STRIP_Z + 9), children=[
        box("Pole", (0, 2, 0), (0.15, 4, 0.15), "#DDE3EA"), box("Sock", (0.8, 3.8, 0), (1.6, 0.5, 0.5), "#F28C28")]))
    parts.append(obj("TakeOffStrip", children=strip))
    lake = [obj("Water", (0, -0.05, 0), None, (44, 0.1, 30), [mesh("Cube", pd.WATER, False)]),
            obj("WaterTrigger", (0, 0.3, 0), None, (43, 0.6, 29), [{"type": "BoxCollider", "isTrigger": True}],
                tag="water")]
    for n, (c, s) in enumerate([((0, 0.35, 15.3), (45, 0.7, 0.6)), ((0, 0.35, -15.3), (45, 0.7, 0.6)),
                                ((22.3, 0.35, 0), (0.6, 0.7, 31)), ((-22.3, 0.35, 0), (0.6, 0.7, 31))]):
        lake.append(box(f"Wall{n}", c, s, pd.SANDSTONE))
    parts.append(obj("Lake", (135, 0.1, 45), children=lake))
    # The town stands on a quay: a sandstone sea wall down to the water with a coping on top, and the
    # harbour all round. Each wall's collider stands 3 m high, so nothing bounces over it.
    quay = []
    for side, (x, z), (sx, sz) in [("W", (-EDGE - 0.5, 0), (1, 2 * EDGE)), ("N", (45, EDGE + 0.5), (2 * EDGE + 92, 1)),
                                   ("S", (45, -EDGE - 0.5), (2 * EDGE + 92, 1)),
                                   ("E", (STRIP_END + 0.5, 0), (1, 2 * EDGE))]:
        quay.append(box(f"Edge{side}", (x, 0.05, z), (sx, 1.7, sz), pd.SANDSTONE, solid=False))
        quay.append(box(f"Coping{side}", (x, 0.95, z), (sx + 0.3, 0.1, sz + 0.3), pd.PAVEMENT, solid=False))
        quay.append(obj(f"Stop{side}", (x, 1.5, z), None, (sx, 3, sz), [{"type": "BoxCollider"}]))
    quay.append(obj("Harbour", (45, -0.75, 0), None, (2 * EDGE + 490, 0.1, 2 * EDGE + 400),
                    [mesh("Cube", pd.WATER, False)]))
    parts.append(obj("Edges", children=quay))
    # Street lamps and trees along the pavements.
    props = []
    for n, (x, z) in enumerate([(cx + dx, cz + dz) for cx in centres() for cz in centres()
                                for dx, dz in ((-19, -10), (19, 10), (-10, 19), (10, -19))]):
        props.append(pd.lamp(f"Lamp{n}", x, z))
    props.append(model("Sign0", "road_sign", (-19, pd.CURB, -31), [0, 90, 0]))
    parts.append(obj("Props", children=props))
    return obj("Town", children=parts)


def fuel_station(name, x, z, yaw):
    pumps = []
    for n, dx in enumerate((-3, 3)):
        pumps.append(model(f"Pump{n}", "fuel_pump", (dx, pd.CURB, 0), [0, yaw, 0]))
    cans = []
    for n, dz in enumerate((-5, 0, 5)):
        cans.append(obj(f"Fuel{n}", (-7, 1.0, dz), tag="fuel", components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 2, 3.5]},
            {"type": "MapMarker", "color": "#F28C28", "size": 9}],
            children=[obj("Sign", (0, 1.6, 0), None, (0.9, 0.9, 0.9), [mesh("Sphere", "#F28C28", False)])]))
    return obj(name, (x, 0, z), children=[
        box("Apron", (0, pd.CURB + 0.01, 0), (12, 0.02, 16), "#9C988F", solid=False),
        box("Canopy", (0, 5, 0), (10, 0.4, 12), "#D64933", solid=False),
        box("PostA", (-4, 2.5, -5), (0.3, 5, 0.3), "#DDE3EA"), box("PostB", (4, 2.5, 5), (0.3, 5, 0.3), "#DDE3EA"),
        obj("Pumps", children=pumps), obj("Cans", children=cans)])


# The minimap's sheet -------------------------------------------------------------------------------
# The map is a flat sheet of the town drawn high above it: the minimap looks down from above the sheet
# and sees only the sheet, while the main camera's far plane never reaches it. Streets dark with a pale
# centre line, blocks pale with the houses darker, park and fields green, water blue, fuel stations
# orange, the take-off strip with its markings. It casts no shadows and has no colliders.

MAP_Y = 400
MAP_COLORS = {"asphalt": "#4A4D55", "line": "#F4F1EA", "block": "#D2C7B4", "house": "#8E7A64",
              "park": "#6FAE4F", "field": "#93BF72", "water": "#4FA3C7", "fuel": "#F28C28",
              "strip": "#2F3238", "edge": "#E8D9A8"}


def map_sheet(town_obj, stations):
    parts = []
    n = [0]

    def flat(x, z, sx, sz, color, layer):
        n[0] += 1
        parts.append(obj(f"M{n[0]}", (x, MAP_Y + layer * 0.05, z), None, (sx, 0.04, sz),
                         [mesh("Cube", MAP_COLORS[color], False)]))

    flat(45, 0, 2 * EDGE + 90, 2 * EDGE, "asphalt", 0)
    cs = centres()
    for i, cx in enumerate(cs):
        for j, cz in enumerate(cs):
            flat(cx, cz, 40, 40, "park" if (i, j) == (1, 1) else "block", 1)
    for s in STREETS:
        flat(s, 0, 0.7, 2 * EDGE, "line", 1)
        flat(0, s, 2 * EDGE, 0.7, "line", 1)
    # Houses: each building's walls, where the town put them.
    for house in next(c for c in town_obj["children"] if c["name"] == "Buildings")["children"]:
        walls = next(c for c in house["children"] if c["name"] == "Walls")
        (hx, _, hz), (sx, _, sz) = house["position"], walls["scale"]
        flat(hx, hz, sx, sz, "house", 2)
    flat(2, -2, 12, 8, "water", 2)  # the park's pond
    flat(130, 40, 90, 90, "field", 1)
    flat(130, -65, 90, 40, "field", 1)
    flat(135, 45, 44, 30, "water", 2)
    flat(130, STRIP_Z, 90, 14, "strip", 2)
    for x in range(92, STRIP_END - 4, 8):
        flat(x, STRIP_Z, 4, 0.7, "line", 3)
    for (x, z) in stations:
        flat(x, z, 12, 16, "fuel", 2)
    for (x, z, sx, sz) in [(-EDGE - 0.5, 0, 1.5, 2 * EDGE), (45, EDGE + 0.5, 2 * EDGE + 92, 1.5),
                           (45, -EDGE - 0.5, 2 * EDGE + 92, 1.5), (STRIP_END + 0.5, 0, 1.5, 2 * EDGE)]:
        flat(x, z, sx, sz, "edge", 3)
    return obj("MapSheet", children=parts)


def loop(x0, z0, x1, z1, inset=3):
    """Clockwise seen from above (block on the driver's right): north on the west side, east on the north."""
    pts = []
    for (ax, az), (bx, bz) in [((x0, z0), (x0, z1)), ((x0, z1), (x1, z1)), ((x1, z1), (x1, z0)), ((x1, z0), (x0, z0))]:
        dx, dz = bx - ax, bz - az
        length = abs(dx) + abs(dz)
        ux, uz = dx / length, dz / length
        for t in (inset, length / 2, length - inset):
            pts.append((ax + ux * t, az + uz * t))
    return pts


def traffic(per_path=5, total=None):
    paths, cars, n = [], [], 0
    for i in range(3):
        for j in range(3):
            x0, x1 = STREETS[i] + LANE, STREETS[i + 1] - LANE
            z0, z1 = STREETS[j] + LANE, STREETS[j + 1] - LANE
            pts = loop(x0, z0, x1, z1)
            paths.append(obj(f"Ring{i}{j}", components=[{"type": "WaypointPath", "closed": True}],
                             children=[obj(f"W{k}", (x, 0, z)) for k, (x, z) in enumerate(pts)]))
            for _ in range(per_path):
                if total is not None and n >= total:
                    break
                m = TRAFFIC_MODELS[n % len(TRAFFIC_MODELS)]
                length = 7.5 if m == "refuse_truck" else 4.4
                cars.append(obj(f"Traffic{n}", (0, 0, -200 - n * 8), layer=TRAFFIC_LAYER, components=[
                    {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [1.9, 1.6, length]},
                    {"type": "Rigidbody", "mass": 1300, "isKinematic": True},
                    {"type": "PathMover", "speed": 7 + (n % 4) * 0.8, "moving": False, "turnSpeed": 140},
                    {"type": "trafficCar", "stopSeconds": 2.5, "blockMask": [CAR_LAYER]}],
                    children=[model("Model", m)]))
                n += 1
    return [obj("Routes", children=paths), obj("TrafficCars", children=cars),
            obj("Traffic", components=[{"type": "openWorldVehicles_module", "pkgs": "Routes", "cars": "TrafficCars",
                                        "perWayP": per_path}])]


def pedestrians(count=16, spread=False):
    # spread: one walker per waypoint of its ring before any doubles up (a crowd of more than 12 would
    # otherwise start groups of walkers at one waypoint at one speed, walking inside each other).
    paths, people = [], []
    cs = centres()
    rings = [(0, 0), (2, 2), (0, 2), (2, 1)]
    for r, (i, j) in enumerate(rings):
        cx, cz = cs[i], cs[j]
        pts = loop(cx - 18.5, cz - 18.5, cx + 18.5, cz + 18.5, inset=1)
        paths.append(obj(f"Walk{i}{j}", components=[{"type": "WaypointPath", "closed": True}],
                         children=[obj(f"W{k}", (x, pd.CURB, z)) for k, (x, z) in enumerate(pts)]))
    for n in range(count):
        person = PEOPLE[n % len(PEOPLE)]
        k = n // 4
        start, pace = (k % 12, (k + k // 12) % 3) if spread else ((n * 5) % 12, n % 3)
        people.append(obj(f"Walker{n}", (0, pd.CURB, 0), components=[
            {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
            {"type": "PathMover", "path": f"Pedestrians/Paths/Walk{['00', '22', '02', '21'][n % 4]}",
             "startPoint": start, "speed": 1.3 + pace * 0.15, "turnSpeed": 240}],
            children=[model("Model", person, set={"Animation": {"clip": f"{person}/walk", "playAutomatically": True}})]))
    return obj("Pedestrians", children=[obj("Paths", children=paths), obj("People", children=people)])


# Vehicles ------------------------------------------------------------------------------------------

def kit_car(name, prefab, pos, yaw, extra=(), children=(), active=True, speed=95, views=True, tag="Player",
            hold_bar="Canvas/HUD/Hold/Back/Fill"):
    wheels = []
    for node, x, z in [("wheel_fl", -0.8, 1.38), ("wheel_fr", 0.8, 1.38), ("wheel_rl", -0.8, -1.38),
                       ("wheel_rr", 0.8, -1.38)]:
        wheels.append({"position": [x, 0.34, z], "radius": 0.34, "suspensionRestLength": 0.3,
                       "steered": z > 0, "driven": z < 0, "visual": f"Model/root/{node}"})
    comps = [{"type": "BoxCollider", "center": [0, 0.95, 0], "size": [1.9, 0.95, 4.5]},
             {"type": "Rigidbody", "mass": 1200},
             {"type": "CarController", "wheels": wheels, "engineTorque": 2600, "maxSpeed": speed,
              "brakeTorque": 3000, "canControl": False},
             {"type": "playerTriggersCar", "holdBar": hold_bar},
             {"type": "MapMarker", "color": pd.BADGE, "size": 14, "rotateWithObject": True}]
    comps += list(extra)
    kids = [model("Model", prefab),
            obj("Views", children=[obj("Bonnet", (0, 1.45, 0.9)), obj("High", (0, 9, -10), [38, 0, 0])]),
            obj("doorPS", (-2.4, 0, 0.3))]
    kids += list(children)
    return obj(name, pos, [0, yaw, 0], tag=tag, layer=CAR_LAYER, active=active, components=comps,
               children=kids)


def winged_car(name, pos, yaw):
    wings = obj("WingMount", (0, 0.95, -0.2), children=[
        obj("Wings", (0, 0, 0), None, (0.05, 1, 1), children=[
            box("Left", (-2.4, 0, 0), (3.2, 0.08, 1.3), "#DDE3EA", solid=False),
            box("Right", (2.4, 0, 0), (3.2, 0.08, 1.3), "#DDE3EA", solid=False),
            box("TipL", (-4.0, 0.1, 0), (0.1, 0.3, 1.2), pd.POLICE_BLUE, solid=False),
            box("TipR", (4.0, 0.1, 0), (0.1, 0.3, 1.2), pd.POLICE_BLUE, solid=False)])])
    wing_colliders = obj("WingColliders", (0, 0.95, -0.2), active=False, components=[
        {"type": "BoxCollider", "size": [8, 0.1, 1.3]}])
    fly = {"type": "airMode", "maxTime": 1.5, "flyBar": "Canvas/HUD/FlyBar/Back/Fill",
           "flyBar_decreaseRate": 0.0012, "flyBar_increaseRate": 0.004,
           "toCarryOut_GO": f"{name}/WingMount", "locDown": [0, 0.95, -0.2], "locUp": [0, 1.25, -0.2],
           "toScale_GO": f"{name}/WingMount/Wings", "sclDown": [0.05, 1, 1], "sclUp": [1, 1, 1], "timeToTrans": 1,
           "wingColliders": f"{name}/WingColliders", "flyHeight": 10, "flySpeed": 16}
    return kit_car(name, "police_car", pos, yaw, extra=[fly], children=[wings, wing_colliders])


def bike(name, pos, yaw, look="motorbike_parked"):
    # The wheels hang low enough that the loaded bike rests with its root a few centimetres above the
    # ground: the lock's short ground ray starts there.
    wheels = [{"position": [0, 0.14, 0.72], "radius": 0.32, "suspensionRestLength": 0.25, "steered": True,
               "driven": False, "visual": "Model/root/wheel_f"},
              {"position": [0, 0.14, -0.68], "radius": 0.32, "suspensionRestLength": 0.25, "steered": False,
               "driven": True, "visual": "Model/root/wheel_r"}]
    return obj(name, pos, [0, yaw, 0], layer=BIKE_LAYER, components=[
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [0.5, 1.0, 1.9]},
        {"type": "Rigidbody", "mass": 220},
        {"type": "BikeController", "wheels": wheels, "engineOn": True},
        {"type": "BikeControl", "enabled": False},
        {"type": "MapMarker", "color": GREEN_MARK, "size": 11}],
        children=[
            obj("Frame", children=[
                obj("Collider", (0, 1, 0), layer=BIKE_LAYER, components=[
                    {"type": "BoxCollider", "isTrigger": True, "size": [3, 2, 3.4]}]),
                obj("Components", active=False), obj("Sounds", active=False)]),
            model("Model", look),
            # The seat: a rider model in the bike's frame sits right when placed here.
            obj("Rider", components=[{"type": "BikeRiderAnimation", "player": f"Bikes/{name}/Rider"}])])


# Walking ------------------------------------------------------------------------------------------

def walker(name, person, pos, yaw, active=True, look_at=None, parent="", doors=False):
    full = f"{parent}/{name}" if parent else name
    animator = {"type": "Animator", "controller": "TownWalker" if person == "officer" else f"TownWalker_{person}"}
    iks = {"type": "GenericIks", "animator": f"{full}/Model", "doNow": look_at is not None}
    if look_at:
        iks["HEAD_IK"] = look_at
    return obj(name, pos, [0, yaw, 0], tag="Player", active=active, components=[
        {"type": "CharacterController", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.35, "stepOffset": 0.35,
         "slopeLimit": 50},
        {"type": "Character_Controller", "animator_": f"{full}/Model", "smoothMove": 180, "canRun": True,
         "flashSpeed": False},
        {"type": "playerTriggers"},
        iks,
        {"type": "MapMarker", "color": pd.BADGE, "size": 12, "rotateWithObject": True}]
        + ([{"type": "VEPlayerTriggerHandler", "layerD": [DOOR_LAYER]}] if doors else []),
        children=[{"prefab": person, "name": "Model", "components": [animator]}])


def yard_gate(name, hinge, width, yaw=0, height=1.3, color="#4A4D55", layer=DOOR_LAYER):
    """A slatted gate leaf on its hinge post: the pivot carries the collider the door opener finds and
    turns (the leaf reaches along the pivot's +x; opening swings it to a yaw of 80). On another layer
    it is a fixed panel of the same fence."""
    rails = [box("Top", (width / 2, height - 0.06, 0), (width, 0.12, 0.08), color, solid=False),
             box("Bottom", (width / 2, 0.18, 0), (width, 0.12, 0.08), color, solid=False),
             box("Brace", (width / 2, height / 2, 0), (math.hypot(width, height - 0.36), 0.08, 0.06), pd.BADGE,
                 solid=False, rotation=[0, 0, round(math.degrees(math.atan2(height - 0.36, width)), 1)])]
    slats = [box(f"Slat{n}", (0.06 + n * (width - 0.12) / 6, height / 2, 0), (0.07, height - 0.1, 0.05), color,
                 solid=False) for n in range(7)]
    return obj(name, hinge, [0, yaw, 0], layer=layer, components=[
        {"type": "BoxCollider", "center": [width / 2, height / 2, 0], "size": [width, height, 0.1]}],
        children=rails + slats)


def walker_controllers():
    """Animator controllers of the walking people (idle, walk and run by speed; the rig's bones for the IK)."""
    out = {}
    bones = {"Hips": "root/rig/hips", "Spine": "root/rig/hips/spine", "Chest": "root/rig/hips/spine/chest",
             "Neck": "root/rig/hips/spine/chest/neck", "Head": "root/rig/hips/spine/chest/neck/head",
             "LeftUpperArm": "root/rig/hips/spine/chest/upperarm_l",
             "LeftLowerArm": "root/rig/hips/spine/chest/upperarm_l/forearm_l",
             "LeftHand": "root/rig/hips/spine/chest/upperarm_l/forearm_l/hand_l",
             "RightUpperArm": "root/rig/hips/spine/chest/upperarm_r",
             "RightLowerArm": "root/rig/hips/spine/chest/upperarm_r/forearm_r",
             "RightHand": "root/rig/hips/spine/chest/upperarm_r/forearm_r/hand_r",
             "LeftUpperLeg": "root/rig/hips/thigh_l", "LeftLowerLeg": "root/rig/hips/thigh_l/shin_l",
             "LeftFoot": "root/rig/hips/thigh_l/shin_l/foot_l", "RightUpperLeg": "root/rig/hips/thigh_r",
             "RightLowerLeg": "root/rig/hips/thigh_r/shin_r", "RightFoot": "root/rig/hips/thigh_r/shin_r/foot_r"}
    for person in ["officer"] + PEOPLE:
        name = "TownWalker" if person == "officer" else f"TownWalker_{person}"
        out[name] = {
            "parameters": {"Speed": {"type": "float", "default": 0}, "Lean": {"type": "float", "default": 0},
                           "Steer": {"type": "float", "default": 0}, "Grounded": {"type": "bool", "default": True}},
            "bones": bones,
            "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": {
                "Idle": {"animation": f"{person}/idle", "transitions": [
                    {"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.05}],
                     "duration": 0.2}]},
                "Walk": {"animation": f"{person}/walk", "transitions": [
                    {"to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 1.2}],
                     "duration": 0.2},
                    {"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.05}],
                     "duration": 0.2}]},
                "Run": {"animation": f"{person}/run", "transitions": [
                    {"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 1.2}],
                     "duration": 0.25}]},
                "dead": {"animation": f"{person}/fall"}}}]}
    return out


# Markers ------------------------------------------------------------------------------------------

def marker(name, color, components, tag=None, radius=4, active=False):
    o = obj(name, (0, -30, 0), tag=tag, active=active, components=components + [
        {"type": "MapMarker", "color": color, "size": 14}], children=[
        obj("Ring", (0, 0.05, 0), None, (radius * 2, 0.05, radius * 2), [mesh("Cylinder", color, False)]),
        obj("Beam", (0, 3, 0), None, (0.6, 6, 0.6), [mesh("Cylinder", color, False)])])
    if tag is None:
        o.pop("tag")
    return o


# HUD ------------------------------------------------------------------------------------------------

def find(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


# The next-stop pointer: an arrow hovering over the walker or vehicle under control, turned toward the
# active destination marker, and the way to it in metres under the timer.
ARROW_OUTLINE = [(0, 1.0), (0.75, 0.1), (0.3, 0.1), (0.3, -0.9), (-0.3, -0.9), (-0.3, 0.1), (-0.75, 0.1)]


def arrow_mesh(scale, y0, y1):
    """A flat-shaded arrow pointing along +z, the outline above grown by `scale`, from y0 up to y1."""
    outline = [(x * scale, z * scale) for x, z in ARROW_OUTLINE]
    verts, normals, indices = [], [], []

    def face(points, normal):
        base = len(verts)
        for p in points:
            verts.append([round(v, 4) for v in p])
            normals.append([round(v, 4) for v in normal])
        for k in range(1, len(points) - 1):
            a, b, c = points[0], points[k], points[k + 1]
            u = [b[i] - a[i] for i in range(3)]
            w = [c[i] - a[i] for i in range(3)]
            n = [u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]]
            # Front faces wind so that (b - a) x (c - a) points out, as the cube batches do.
            if sum(n[i] * normal[i] for i in range(3)) >= 0:
                indices.extend([base, base + k, base + k + 1])
            else:
                indices.extend([base, base + k + 1, base + k])

    # Top and bottom as a fan from the tip is wrong for the notched outline: head and shaft apart.
    head = [outline[0], outline[1], outline[6]]
    shaft = [outline[2], outline[3], outline[4], outline[5]]
    for part in (head, shaft):
        face([(x, y1, z) for x, z in part], (0, 1, 0))
        face([(x, y0, z) for x, z in part], (0, -1, 0))
    for i, (ax, az) in enumerate(outline):
        bx, bz = outline[(i + 1) % len(outline)]
        ex, ez = bx - ax, bz - az
        length = math.hypot(ex, ez)
        # The outline runs clockwise seen from above: outward is to the right of each edge.
        n = (ez / length, 0, -ex / length)
        face([(ax, y0, az), (ax, y1, az), (bx, y1, bz), (bx, y0, bz)], n)
    return {"vertices": verts, "normals": normals, "indices": indices}


def pointer_meshes():
    return {"NextStopArrow": arrow_mesh(1.0, 0.0, 0.22), "NextStopArrowRim": arrow_mesh(1.18, -0.12, 0.1)}


def next_stop_pointer(targets, captions, carriers, size=1.0, height=1.2):
    """`size` scales the arrow to the scene's chase view; `height` is metres over the carrier's roof."""
    panels = [f"Canvas/Panels/{p}" for p in ("0 Pause", "1 Win", "2 Fail", "3 FailMessage", "4 ContinueOffer",
                                             "10 OpenWorld")] + ["Canvas/ObjectivePanel", "Canvas/RatePanel"]
    arrow = obj("NextStopArrow", active=False, scale=(size, size, size), children=[
        obj("Fill", components=[mesh("NextStopArrow", YELLOW, False)]),
        obj("Rim", components=[mesh("NextStopArrowRim", pd.NAVY, False)])])
    pointer = obj("NextStop", components=[{
        "type": "NextStopPointer", "targets": targets, "captions": captions, "carriers": carriers,
        "hideWhile": panels, "arrow": "NextStopArrow", "readout": "Canvas/HUD/NextStop",
        "distanceText": "Canvas/HUD/NextStop/Label", "height": height, "tilt": 50, "hideWithin": 4}])
    return [arrow, pointer]


def small_button(name, caption, pos, color, input_name, size=(130, 120), anchor=(1, 0)):
    return obj(name, components=[rect(anchor, pivot=anchor, pos=pos, size=size), image(color + "C0"),
                                 {"type": "OnScreenButton", "buttonName": input_name}],
               children=[label("Label", caption, 24)])


def town_hud(taxi):
    canvas = pd.hud(pd.front_end_piece("focus.json"))
    hud = find(canvas, "HUD")
    keep = []
    for c in hud["children"]:
        n = c.get("name")
        if n in ("Health", "DistanceBar", "BombBar", "PickUp", "Blood"):
            continue
        if n == "Help":
            c["components"][1]["text"] = (("W/S: drive or walk" if taxi else "W/S: go") + "   A/D: steer   Space: brake   Shift: run   "
                                          + ("" if taxi else "F: fly   R: ride   ") + "C: view   Esc: pause")
        if n == "Controls":
            stick = [k for k in c["children"] if k["name"] == "Stick"]
            walk = obj("Walk", active=taxi, components=[FILL], children=[
                small_button("Run", "Run", (-40, 40), "#3C4656", "Fire2")])
            drive = obj("Drive", active=not taxi, components=[FILL], children=[
                small_button("Brake", "Brake", (-40, 40), "#B3362A", "Jump", (140, 140)),
                *([] if taxi else [small_button("Fly", "Fly", (-200, 40), pd.POLICE_BLUE, "fly")])])
            ride = obj("Bike", active=False, components=[FILL], children=[
                small_button("Brake", "Brake", (-40, 40), "#B3362A", "Jump", (140, 140))])
            c["children"] = stick + [walk, drive, ride]
        keep.append(c)
    keep.append(bar("Fuel", rect((0, 1), pivot=(0, 1), pos=(250, -14), size=(220, 40)), "#331A1A", "#F28C28",
                    [label("Caption", "FUEL", 20, "#FFFFFF")]))
    if not taxi:
        keep.append(bar("FlyBar", rect((0, 1), pivot=(0, 1), pos=(250, -60), size=(220, 30)), "#1A2433", "#7FD8F0",
                        [label("Caption", "WINGS", 18, "#FFFFFF")]))
    hold = bar("Hold", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 170), size=(380, 44)), "#1A2433", GREEN_MARK,
               [label("Caption", "Hold still at the stop...", 22, "#FFFFFF",
                      r=rect((0.5, 1), pivot=(0.5, 0), pos=(0, 4), size=(380, 30)))])
    hold["active"] = False
    if taxi:
        # The cab's contact handler shows and hides the fill's own object while it holds at a stop, so
        # the whole bar (shade, frame, caption) hangs under the fill and appears with it.
        edge = "#0F2A57"
        hold = obj("Hold", components=[rect((0.5, 0), pivot=(0.5, 0), pos=(0, 56), size=(380, 40))], children=[
            obj("Fill", active=False, components=[FILL, image(GREEN_MARK, imageType="Filled", fillMethod="Horizontal",
                                                               fillOrigin=0, fillAmount=0)], children=[
                obj("Shade", components=[FILL, image(edge + "70")]),
                obj("CaptionBack", components=[rect((0.5, 1), pivot=(0.5, 0), pos=(0, 6), size=(540, 34)),
                                               image(edge + "D0")]),
                obj("Top", components=[rect((0, 1), (1, 1), (0.5, 1), size=(0, 5)), image(edge)]),
                obj("Bottom", components=[rect((0, 0), (1, 0), (0.5, 0), size=(0, 5)), image(edge)]),
                obj("Left", components=[rect((0, 0), (0, 1), (0, 0.5), size=(5, 0)), image(edge)]),
                obj("Right", components=[rect((1, 0), (1, 1), (1, 0.5), size=(5, 0)), image(edge)]),
                label("Caption", "Hold still: your fare is getting in or out", 22, "#FFFFFF",
                      r=rect((0.5, 1), pivot=(0.5, 0), pos=(0, 8), size=(520, 30)))])])
    keep.append(hold)
    # The next-stop pointer's readout, under the timer.
    keep.append(obj("NextStop", active=False, components=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -92), size=(300, 40)),
                                                          image("#0F2A57D0")],
                    children=[label("Label", "Next stop", 24, "#FFFFFF", bold=True)]))
    keep.append(obj("Switch", active=False, components=[rect((0.5, 0.5), pos=(0, 120), size=(640, 70)),
                                                        image("#0F2A57D0")],
                    children=[label("Label", "Swapping vehicles: loading up...", 30)]))
    if taxi:
        keep.append(obj("Passengers", components=[rect((0, 1), pivot=(0, 1), pos=(250, -60), size=(220, 44)),
                                                  image("#0F2A57C8")],
                        children=[label("Count", "0/0", 26, "#FFFFFF", "MiddleRight",
                                        r=rect((0, 0), (1, 1), (0.5, 0.5), (-12, 0), (-24, 0))),
                                  label("Caption", "Fares", 22, YELLOW, "MiddleLeft",
                                        r=rect((0, 0), (1, 1), (0.5, 0.5), (12, 0), (-24, 0)))]))
    else:
        # Low in the middle, between the stick and the Run button: clear of the bike it stands for.
        keep.append(button("Ride", "Ride  [R]", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(260, 76)),
                           GREEN_MARK, "rideFunc", 28, "Lock", "thisGameVehicleLock"))
        keep[-1]["active"] = False
        buy = button("Buy", "", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(260, 76)), "#B8860B",
                     "buyButtonFunc", 28, "Shop", "shop_script")
        buy["active"] = False
        keep.append(buy)
        keep.append(label("BuyPrice", "For sale: buy it  [R]", 24, YELLOW,
                          r=rect((0.5, 0), pivot=(0.5, 0), pos=(0, 122), size=(420, 34))))
        keep[-1]["active"] = False
    hud["children"] = keep
    ui = canvas["components"][2]
    ui["gpHealthShow"] = None
    ui["healthBar"] = None
    ui["BloodScreen"] = None
    ui["thisGameControls"] = {}
    ui["controls_UI"] = ["Canvas/HUD/Controls/Walk", "Canvas/HUD/Controls/Drive", "Canvas/HUD/Controls/Bike"]
    panels = find(canvas, "Panels")
    win = find(panels, "1 Win")
    win["children"][0]["children"][0]["components"][1]["text"] = "Shift Complete!" if taxi else "Delivered!"
    win["children"][0]["children"][1]["components"][1]["text"] = (
        "Every fare home safe. Tips are on the counter." if taxi else "Right on time. Your pay is on the counter.")
    if not taxi:
        # A dry tank or the clock ends a delivery with the rewarded continue on offer: a full tank.
        fail = find(panels, "2 Fail")["children"][0]
        find(fail, "TextFailedMessage")["components"][1]["text"] = "Out of fuel or out of time."
        fail["children"].insert(2, button("Refuel", "Watch a video: full tank", rect(pos=(0, -20), size=(440, 70)),
                                          "#B8860B", "Fail_watchVideo_panel", 26))
        offer = find(panels, "4 ContinueOffer")["children"][0]
        find(offer, "Title")["components"][1]["text"] = "Back on the road?"
        find(find(offer, "WatchVideo"), "Label")["components"][1]["text"] = "Watch a video: full tank"
    ow = find(panels, "10 OpenWorld")
    ow["components"][1]["color"] = "#00000000"
    ow["children"][0]["components"][0] = rect((0.5, 1), pivot=(0.5, 1), pos=(0, -120), size=(620, 90))
    ow["children"][0]["children"][0]["components"][1]["text"] = "Halfway! Now the van: blue marker."
    ow["children"][0]["children"][0]["components"][1]["fontSize"] = 32
    ow["children"][0]["children"][0]["components"][0] = FILL
    if not taxi:
        # R (pad X) presses Ride or Buy at a parked bike, as a click or a tap on the button does.
        canvas["components"].append({"type": "missionKeys", "submit": ["Canvas/HUD/Ride", "Canvas/HUD/Buy"],
                                     "submitName": "ride"})
    obj_panel = find(canvas, "ObjectivePanel")
    obj_panel["children"][0]["children"][0]["components"][1]["text"] = "Your shift" if taxi else "The job"
    if not taxi:
        # The bike purchase confirmation and the not-enough-cash panel of the shop.
        canvas["children"].append(pd.panel("BuyPanel", pd.NAVY, [
            label("Message", "", 30, r=rect(pos=(0, 80), size=(660, 120))),
            button("Yes", "Buy", rect(pos=(-150, -100), size=(220, 70)), GREEN_MARK, "buyButtonYes", 28, "Shop",
                   "shop_script"),
            button("No", "Not now", rect(pos=(150, -100), size=(220, 70)), "#3C4656", "buyButtonNo", 28, "Shop",
                   "shop_script")], size=(720, 380)))
        canvas["children"].append(pd.panel("NotEnoughCash", "#B3362A", [
            label("Message", "Not enough cash! Deliver a few parcels first.", 30, r=rect(pos=(0, 60), size=(660, 120))),
            button("OK", "OK", rect(pos=(0, -100), size=(220, 70)), "#3C4656", "buyButtonNo", 28, "Shop",
                   "shop_script")], size=(720, 360)))
    return canvas


# Scenes --------------------------------------------------------------------------------------------

def common(camera_rigs, minimap_height=90):
    return [
        obj("Sun", rotation=[50, -35, 0], components=[
            {"type": "Light", "color": "#FFF1D6", "intensity": 1.05, "shadows": True, "shadowStrength": 0.6}]),
        obj("Look", components=[{"type": "RenderSettings", "ambientLight": "#7F8FA6", "skyColor": "#6FA8DC",
                                 "horizonColor": "#CFE3F2", "fog": True, "fogColor": "#CFE3F2",
                                 "fogStartDistance": 55, "fogEndDistance": 150}]),
    ]


def car_rigs():
    return [
        obj("KitRig", components=[{"type": "CarCameraRig", "distance": 7, "height": 2.5}]),
        obj("DriveRig", (0, 4, -10), components=[
            {"type": "VehicleCamera", "target": "Car", "distance": 7.5, "height": 1.5, "AngleX": 14, "smooth": 0.3,
             "cameraSwitchView": [None, None], "lineOfSightMask": [0]}]),
    ]


def head(gc):
    # The level controller first: it settles the level number before the modes read it.
    return [gc, obj("Timer", components=[{"type": "timeController", "timerUI": "Canvas/HUD/TimeBar"}])]


def tail(rigs, gc, taxi, minimap=None):
    camera = obj("Main Camera", (0, 10, -20), tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 155,
         "backgroundColor": "#6FA8DC"},
        {"type": "AudioListener"},
        {"type": "cameraRigBlend", "rigs": rigs, "blendSeconds": 0.9}])
    return [
        pd.sound_manager(),
        obj("Minimap", components=[{"type": "Minimap", "target": "Main Camera", "height": 90, "orthographicSize": 55,
                                    "rotateWithTarget": False, "frame": "Canvas/HUD/Map Frame/Map",
                                    "backgroundColor": "#3A3D44", **(minimap or {})}]),
        pd.front_end_piece("navigation.json"),
        town_hud(taxi),
        camera,
    ]


def game_controller(levels, player):
    return obj("GameController", components=[{
        "type": "gameController",
        "LD": [{"lData": [{"time": l["time"], "description": l["description"]} for l in levels]}],
        "ui_controller": "Canvas", "MODE_LEVELS": 1, "currentPlayer": player, "bgSound": "GameController/Music",
        "soundsList": ["LevelFailed", "LevelPassed"], "buttonSound": "GameController/ButtonSound",
        "useLevelStartPositions": False, "textFail": "Time is up!", "rateUsPanel": "Canvas/RatePanel"}], children=[
        obj("Music", components=[{"type": "AudioSource", "clip": "MenuTheme", "playOnAwake": False,
                                  "loop": True, "volume": 0.35, "output": "MainMixer/Music"}]),
        obj("ButtonSound", components=[{"type": "AudioSource", "clip": "Click", "playOnAwake": False,
                                        "output": "MainMixer/UI"}])])
