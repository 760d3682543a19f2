#!/usr/bin/env python3
"""Writes data/scenes/42-bin-route.json, the checkpoint route: the refuse truck empties the town's
wheelie bins against the clock. One bin at a time is shown behind the yellow marker, with an arrow over
the cab pointing the way; each stop pays cash. Level 1 chains pick-ups; levels 2 and 3 take every load
to the depot on the west side of Harbour Road, and each drop-off adds time. Level 3 is the long shift.

    python3 tools/levels/bin_route_scene.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_scene_parts as dp  # noqa: E402
import police_dog_scene as pd  # noqa: E402
from police_dog_scene import obj, model, mesh, box, rect, image, label, FILL  # noqa: E402

DEPOT = (-30, 0.05, 40)
START = {"position": [-36.0, 0.7, 38.25], "yaw": 90}
LEVELS = [
    {"seconds": 180, "stops": 8,
     "description": "Bin day! Follow the arrow over the cab to the yellow marker and stop in it. "
                    "Empty 8 bins in 3 minutes."},
    {"seconds": 220, "stops": 5,
     "description": "After every bin, take the load to the depot on Harbour Road. Each drop-off "
                    "gives extra time. Deliver 5 loads."},
    {"seconds": 300, "stops": 6,
     "description": "The long shift: 6 bins, each taken to the depot, right across town. Keep the "
                    "truck moving!"},
]


def bins():
    spots = []
    # Main Street: west pavement bins face the road with their right side (+x), east ones turn round.
    for z in list(range(-50, 31, 10)) + [52, 62, 72]:
        spots.append(((-5.3, pd.CURB, z), 0))
        spots.append(((5.3, pd.CURB, z + 5), 180))
    # Harbour Road: the south pavements face north (+z), the north-west pavement faces south.
    for x in list(range(-60, -9, 10)) + list(range(14, 61, 10)):
        spots.append(((x, pd.CURB, 34.7), -90))
    for x in range(-58, -9, 10):
        spots.append(((x, pd.CURB, 45.3), 90))
    return obj("Bins", children=[obj(f"Bin{i}", p, [0, yaw, 0], tag="dustbin",
                                     children=[model("Model", "dustbin", scale=[1.3, 1.3, 1.3])])
                                 for i, (p, yaw) in enumerate(spots)])


def marker(name, position, active=True):
    return obj(name, position, active=active, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [6, 3, 6]},
        {"type": "arrivalTrigger", "target": "Route", "operation": "inTrigger"},
        {"type": "MapMarker", "color": dp.BEACON, "size": 14}], children=[
        obj("Column", (0, 3, 0), scale=[4, 3, 4], components=[mesh("Cylinder", dp.BEACON + "60", False)]),
        model("Marker", "checkpoint", scale=[1.6, 1.6, 1.6])])


def hud():
    counter = obj("Bins", components=[rect((0, 1), pivot=(0, 1), pos=(30, -222), size=(200, 44)),
                                      image("#0F2A57C8")], children=[
        label("Count", "0", 26, "#FFFFFF", "MiddleRight", r=rect((0, 0), (1, 1), (0.5, 0.5), (-12, 0), (-24, 0))),
        label("Caption", "Bins", 22, dp.BEACON, "MiddleLeft", r=rect((0, 0), (1, 1), (0.5, 0.5), (12, 0), (-24, 0)))])
    cash = label("RouteCash", "0$", 36, dp.BEACON, "MiddleRight",
                 r=rect((1, 1), pivot=(1, 1), pos=(-20, -90), size=(220, 50)), bold=True)
    emptying = obj("Emptying", active=False, components=[rect((0.5, 0.5), pos=(0, -120), size=(460, 70)),
                                                         image("#2E8B4AE0")],
                   children=[label("Label", "Emptying the bin...", 32, bold=True)])
    extra = obj("ExtraTime", active=False, components=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -92), size=(260, 56)),
                                                       image("#B8860BE0")],
                children=[label("Label", "+ TIME!", 34, bold=True)])
    return dp.driving_hud("W/S: drive   A/D: steer   Space: brake   C: view   Esc: pause",
                          [counter, cash, emptying, extra],
                          keep=("Map Frame", "TimeBar", "PauseButton", "Controls", "Help"),
                          win=("Shift Done!", "Every bin emptied. Well driven!"), fail="Shift Over")


def scene(meshes):
    arrow = obj("Arrow", (0, 5.2, 1.5), children=[
        obj("Pointer", components=[{"type": "lookAtScript", "target": "CheckPoint1"}],
            children=[model("Model", "arrow_pointer", scale=[1.5, 1.5, 1.5])])])
    truck = dp.vehicle("Truck", "refuse_truck", START["position"], START["yaw"], children=[arrow],
                       torque=11000, max_speed=60)
    objects = [
        *dp.sky(),
        dp.camera("Truck", START["position"], distance=12),
        dp.district(meshes),
        bins(),
        truck,
        obj("StartPositions", children=[obj(f"Start{i}", START["position"], [0, START["yaw"], 0])
                                        for i in range(1, 4)]),
        marker("CheckPoint1", (0, 0.05, 0)),
        marker("CheckPoint2", DEPOT, active=False),
        obj("Depot", (DEPOT[0], pd.CURB, DEPOT[2] + 7.2), children=[
            model("Sign", "road_sign", (-3, 0, -0.6)), box("Skip", (2, 0.8, 0.4), (4, 1.6, 2.4), "#2E6B3A")]),
        obj("Route", components=[{
            "type": "checkpoints_game", "checkPoint1": "CheckPoint1", "checkPoint2": "CheckPoint2",
            "scoreText": "Canvas/HUD/Bins/Count", "cashText": "Canvas/HUD/RouteCash",
            "ExtraTimeText": "Canvas/HUD/ExtraTime", "Arrow": "Truck/Arrow", "animTruck": "Canvas/HUD/Emptying",
            "truck": "Truck", "levelSeconds": [l["seconds"] for l in LEVELS],
            "stopsToPass": [l["stops"] for l in LEVELS]}]),
        *dp.common("Truck", [{"time": l["seconds"], "description": l["description"]} for l in LEVELS],
                   "The shift is over!",
                   controller_extra={"useLevelStartPositions": True, "levelStartPositions": "StartPositions"}),
        hud(),
    ]
    return {"name": "bin-route", "objects": objects}


def main():
    meshes = {}
    dp.write_scene(42, "bin-route", scene(meshes))


if __name__ == "__main__":
    sys.exit(main())
