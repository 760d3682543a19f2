#!/usr/bin/env python3
"""Lays out the main menu's settings panel and its controls page in data/scenes/01-main-menu.json:
volumes (slider, - and + buttons, the music and sound toggles), fullscreen, vsync, frame-rate cap,
defaults, and the controls page's rows of key and pad cells. Rewrites those panels and the components
that drive them each time it runs; everything else in the scene is left as it is.

    python3 tools/ui/settings_screen.py"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENE = os.path.join(ROOT, "data", "scenes", "01-main-menu.json")

FACES = {"blue": ("#1F4E9C", "#163a75"), "green": ("#3DBB5B", "#2b8f44"), "red": ("#D64933", "#a8382a"),
         "yellow": ("#F2C230", "#c29a26"), "navy": ("#0F2A57", "#0a1d3d")}
COLORS = {"normalColor": "#e9e9e9", "highlightedColor": "#ffffff", "pressedColor": "#a9a9a9",
          "disabledColor": "#b4b4b466", "fadeDuration": 0.08}
FONT = "DejaVuSans-Bold"
BODY = "DejaVuSans"


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill(pos=(0, 0), inset=(0, 0)):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": list(pos), "sizeDelta": list(inset)}


def text(name, value, pos, size, font_size, align="MiddleCenter", color="#ffffff", font=FONT,
         anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"name": name, "components": [rect(pos, size, anchor, pivot),
                                         {"type": "Text", "text": value, "font": font, "fontSize": font_size,
                                          "alignment": align, "color": color, "raycastTarget": False}]}


def call(method, component="settingsMenu", target="Menu", arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def click():
    return call("playButtonSound", "mainMenu")


def button(path, name, pos, size, label, calls, face="blue", font_size=24, icon=None, anchor=(0.5, 0.5),
           pivot=(0.5, 0.5)):
    colour, shadow = FACES[face]
    children = [
        {"name": "Shadow", "components": [fill((0, -4)), {"type": "Image", "color": shadow, "raycastTarget": False}]},
        {"name": "Face", "components": [fill((0, 0), (-4, -4)), {"type": "Image", "color": colour,
                                                                 "raycastTarget": False}]},
    ]
    if icon:
        side = min(size[0], size[1]) - 16
        children.append({"name": "Icon", "components": [rect((0, 0), (side, side)),
                                                        {"type": "Image", "color": "#ffffff", "raycastTarget": False,
                                                         "sprite": icon}]})
    if label is not None:
        children.append({"name": "Label", "components": [fill(), {"type": "Text", "text": label, "font": FONT,
                                                                  "fontSize": font_size, "alignment": "MiddleCenter",
                                                                  "color": "#ffffff", "raycastTarget": False}]})
    return {"name": name, "components": [
        rect(pos, size, anchor, pivot), {"type": "Image", "color": "#ffffff00"},
        {"type": "Button", "colors": COLORS, "targetGraphic": f"{path}/{name}/Face", "onClick": [click()] + calls}],
        "children": children}


def frame(size, title, title_y=-28):
    return [
        {"name": "Shadow", "components": [fill((5, -7), (6, 6)), {"type": "Image", "color": "#00000040",
                                                                  "raycastTarget": False}]},
        {"name": "Outline", "components": [fill(), {"type": "Image", "color": "#0a1d3d", "raycastTarget": False}]},
        {"name": "Fill", "components": [fill((0, 0), (-4, -4)), {"type": "Image", "color": "#0F2A57",
                                                                 "raycastTarget": False}]},
        text("Title", title, (0, title_y), (size[0] - 60, 64), 44, anchor=(0.5, 1), pivot=(0.5, 1)),
    ]


def slider(path, name, pos, width, method):
    """A bar with a yellow fill and a round handle; dragging it calls `method`."""
    p = f"{path}/{name}"
    return {"name": name, "components": [
        rect(pos, (width, 44)), {"type": "Image", "color": "#ffffff00"},
        {"type": "Slider", "fillRect": f"{p}/Track/Fill", "handleRect": f"{p}/Track/Handle", "direction": "LeftToRight",
         "minValue": 0, "maxValue": 100, "wholeNumbers": True, "value": 100,
         "onValueChanged": [call(method)]}],
        "children": [
            {"name": "Track", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                                              "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [-24, 16]},
                                             {"type": "Image", "color": "#0a1d3d", "raycastTarget": False}],
             "children": [
                 {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                  "pivot": [0, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, -4]},
                                                 {"type": "Image", "color": "#F2C230", "raycastTarget": False}]},
                 {"name": "Handle", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
                                                    "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [28, 36]},
                                                   {"type": "Image", "color": "#ffffff", "raycastTarget": False}]},
             ]},
        ]}


def settings_panel(old_frame):
    path = "Canvas/SettingsPanel/Frame"
    keep = {c["name"]: c for c in old_frame["children"]}
    children = frame((900, 600), "SETTINGS", -18)

    def row_label(name, value, y):
        return text(name, value, (-420, y), (230, 56), 26, align="MiddleLeft", anchor=(0.5, 1), pivot=(0, 0.5))

    def toggle(name, y):
        b = keep[name]
        b["components"][0] = rect((-150, y), (64, 64), (0.5, 1))
        kids = {c["name"]: c for c in b["children"]}
        kids["Icon"]["components"][0] = rect((0, 0), (44, 44))
        b["children"] = [kids["Shadow"], kids["Face"], kids["Icon"]]
        return b

    for i, (key, label, method) in enumerate([("Master", "MASTER", "master"), ("MusicVolume", "MUSIC", "music"),
                                              ("EffectsVolume", "EFFECTS", "effects")]):
        y = -124 - 76 * i
        children.append(row_label(key + "Label", label, y))
        if key == "MusicVolume":
            children.append(toggle("Music", y))
        if key == "EffectsVolume":
            children.append(toggle("Sound", y))
        children.append(button(path, key + "Down", (-76, y), (56, 56), "-", [call(method + "Down")], font_size=34,
                               anchor=(0.5, 1)))
        children.append(slider(path, key + "Slider", (108, y), 300, "slidersMoved"))
        children[-1]["components"][0] = rect((108, y), (300, 44), (0.5, 1))
        children.append(button(path, key + "Up", (292, y), (56, 56), "+", [call(method + "Up")], font_size=34,
                               anchor=(0.5, 1)))
        children.append(text(key + "Value", "100 %", (390, y), (110, 56), 24, anchor=(0.5, 1)))
    y = -124 - 76 * 3
    children.append(row_label("FullscreenLabel", "FULLSCREEN", y))
    children.append(button(path, "Fullscreen", (-60, y), (180, 56), "OFF", [call("toggleFullscreen")], anchor=(0.5, 1)))
    children.append(text("VsyncLabel", "VSYNC", (120, y), (140, 56), 26, align="MiddleRight", anchor=(0.5, 1)))
    children.append(button(path, "Vsync", (300, y), (180, 56), "ON", [call("toggleVsync")], anchor=(0.5, 1)))
    y = -124 - 76 * 4
    children.append(row_label("FrameRateLabel", "FRAME RATE", y))
    children.append(button(path, "FrameRate", (-60, y), (180, 56), "NO CAP", [call("nextFrameRate")], anchor=(0.5, 1)))
    children.append(text("FrameRateHint", "cap on frames per second", (50, y), (300, 56), 20, align="MiddleLeft",
                         color="#CFE3F2", font=BODY, anchor=(0.5, 1), pivot=(0, 0.5)))
    bottom = 22
    children.append(button(path, "Controls", (-280, bottom), (240, 60), "CONTROLS",
                           [call("setActive", "GameObject", "Canvas/ControlsPanel", True),
                            call("refresh", "controlsMenu")], face="yellow", font_size=28,
                           anchor=(0.5, 0), pivot=(0.5, 0)))
    children.append(button(path, "Defaults", (0, bottom), (240, 60), "DEFAULTS", [call("resetDefaults"),
                                                                                  call("refresh", "controlsMenu")],
                           face="red", font_size=28, anchor=(0.5, 0), pivot=(0.5, 0)))
    close = keep["Close"]
    close["components"][0] = rect((280, bottom), (240, 60), (0.5, 0), (0.5, 0))
    children.append(close)
    old_frame["components"][0] = rect((0, 0), (900, 600))
    old_frame["children"] = children


ROWS = 6


def controls_panel():
    path = "Canvas/ControlsPanel/Frame"
    children = frame((1040, 600), "CONTROLS", -12)
    cols = [(-10, "KEY"), (185, "KEY 2"), (380, "PAD")]
    children.append(text("HeadControl", "CONTROL", (-480, -90), (300, 36), 22, align="MiddleLeft", color="#F2C230",
                         anchor=(0.5, 1), pivot=(0, 0.5)))
    for x, label in cols:
        children.append(text("Head" + label.replace(" ", ""), label, (x, -90), (180, 36), 22, color="#F2C230",
                             anchor=(0.5, 1)))
    for r in range(ROWS):
        y = -140 - 58 * r
        rp = f"{path}/Row{r}"
        cells = []
        for c, (x, _) in enumerate(cols):
            cells.append(button(rp, ["Key1", "Key2", "Pad"][c], (x, 0), (186, 52), "-",
                                [call("rebind", "controlsMenu", arg=r * 3 + c)], font_size=20))
        children.append({"name": f"Row{r}", "components": [rect((0, y), (1000, 56), (0.5, 1))],
                         "children": [text("Label", "Control", (-480, 0), (300, 52), 22, align="MiddleLeft",
                                           pivot=(0, 0.5))] + cells})
    children.append(text("Status", "", (0, -490), (980, 30), 20, color="#F2C230", font=BODY, anchor=(0.5, 1)))
    bottom = 18
    children.append(button(path, "Previous", (-420, bottom), (150, 60), "< PAGE", [call("previousPage", "controlsMenu")],
                           font_size=24, anchor=(0.5, 0), pivot=(0.5, 0)))
    children.append(text("Page", "1 / 3", (-290, bottom + 30), (100, 60), 24, anchor=(0.5, 0)))
    children.append(button(path, "Next", (-160, bottom), (150, 60), "PAGE >", [call("nextPage", "controlsMenu")],
                           font_size=24, anchor=(0.5, 0), pivot=(0.5, 0)))
    children.append(button(path, "Defaults", (130, bottom), (220, 60), "DEFAULTS", [call("resetControls", "controlsMenu")],
                           face="red", font_size=26, anchor=(0.5, 0), pivot=(0.5, 0)))
    children.append(button(path, "Back", (370, bottom), (220, 60), "BACK",
                           [call("setActive", "GameObject", "Canvas/ControlsPanel", False),
                            call("refresh")], face="green", font_size=28, anchor=(0.5, 0), pivot=(0.5, 0)))
    return {"name": "ControlsPanel", "active": False,
            "components": [fill(), {"type": "Image", "color": "#000000a6"}],
            "children": [{"name": "Frame", "components": [rect((0, 0), (1040, 600)), {"type": "Image", "color": "#00000000"}],
                          "children": children}]}


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    canvas = next(o for o in scene["objects"] if o.get("name") == "Canvas")
    panel = next(c for c in canvas["children"] if c["name"] == "SettingsPanel")
    settings_panel(panel["children"][0])
    canvas["children"] = [c for c in canvas["children"] if c["name"] != "ControlsPanel"]
    at = canvas["children"].index(panel) + 1
    canvas["children"].insert(at, controls_panel())

    menu = next(o for o in scene["objects"] if o.get("name") == "Menu")
    comps = [c for c in menu["components"] if c["type"] not in ("settingsMenu", "controlsMenu")]
    sp = "Canvas/SettingsPanel/Frame"
    comps.append({"type": "settingsMenu",
                  "masterSlider": f"{sp}/MasterSlider", "musicSlider": f"{sp}/MusicVolumeSlider",
                  "effectsSlider": f"{sp}/EffectsVolumeSlider", "masterValue": f"{sp}/MasterValue",
                  "musicValue": f"{sp}/MusicVolumeValue", "effectsValue": f"{sp}/EffectsVolumeValue",
                  "fullscreenButton": f"{sp}/Fullscreen", "fullscreenLabel": f"{sp}/Fullscreen/Label",
                  "vsyncLabel": f"{sp}/Vsync/Label", "frameRateLabel": f"{sp}/FrameRate/Label"})
    cp = "Canvas/ControlsPanel/Frame"
    comps.append({"type": "controlsMenu",
                  "rows": [{"root": f"{cp}/Row{r}", "label": f"{cp}/Row{r}/Label", "key1": f"{cp}/Row{r}/Key1",
                            "key2": f"{cp}/Row{r}/Key2", "pad": f"{cp}/Row{r}/Pad"} for r in range(ROWS)],
                  "pageLabel": f"{cp}/Page", "status": f"{cp}/Status"})
    for c in comps:
        if c["type"] == "menuNavigation":
            scopes = [s for s in c["scopes"] if s["root"] != "Canvas/ControlsPanel"]
            i = next(i for i, s in enumerate(scopes) if s["root"] == "Canvas/SettingsPanel")
            scopes[i]["first"] = f"{sp}/MasterDown"
            scopes.insert(i + 1, {"root": "Canvas/ControlsPanel", "first": f"{cp}/Row0/Key1"})
            c["scopes"] = scopes
    menu["components"] = comps
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1)


if __name__ == "__main__":
    main()
