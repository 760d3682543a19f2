#!/usr/bin/env python3
# Writes the UI pictures under data/ui/: nine-slice panels and buttons (each with a .slice.json
# naming its border) and 64 px icons. Plain SVG 1.1 that SDL2_image's rasteriser reads: rects,
# circles and paths only, no filters, no text (the drop shadow is stacked translucent shapes).
# Sizes are px at 720p. Run: python3 tools/art/ui.py [OUT_DIR]
import json
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "ui")

NAVY = "#0F2A57"
BLUE = "#1F4E9C"
YELLOW = "#F2C230"
RED = "#D64933"
GREEN = "#3DBB5B"
WHITE = "#FFFFFF"

# fill, outline (one shade darker), lip/pressed (darker still), highlight
TONES = {
    "navy": ("#1B3B70", NAVY, "#0A1D3E", "#2A4E8A"),
    "blue": (BLUE, "#173D7C", "#112E5E", "#3A6BBE"),
    "green": (GREEN, "#2E9447", "#237238", "#63D27E"),
    "red": (RED, "#A93522", "#852919", "#E8705C"),
    "yellow": (YELLOW, "#C99A1E", "#9E7812", "#F8DA72"),
}


def svg(w, h, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s</svg>\n'
            % (w, h, w, h, body))


def write(name, text, slice_=None):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)
    if slice_ is not None:
        with open(os.path.join(OUT, name + ".slice.json"), "w") as f:
            json.dump(slice_, f, indent=1, sort_keys=True)
            f.write("\n")


def shadow(x, y, w, h, r, steps=4, alpha=0.07, dy=3):
    out = ""
    for i in range(steps):
        g = steps - i
        out += ('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000000" fill-opacity="%.3f"/>\n'
                % (x - g * 0.75, y + dy - g * 0.5, w + g * 1.5, h + g * 1.5, r + g, alpha))
    return out


def panel(tone):
    fill, line, dark, light = TONES[tone]
    W = H = 96
    x, y, w, h, r = 4, 2, 88, 86, 16
    body = shadow(x, y, w, h, r)
    body += '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n' % (x, y, w, h, r, line)
    body += '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n' % (x + 2, y + 2, w - 4, h - 4, r - 2, fill)
    # a lighter band along the top edge: reads as a bevel, stays inside the top border
    body += ('  <rect x="%g" y="%g" width="%g" height="6" rx="3" fill="%s" fill-opacity="0.55"/>\n'
             % (x + 10, y + 6, w - 20, light))
    write("panel_" + tone, svg(W, H, body),
          {"width": W, "height": H, "border": {"left": 24, "top": 24, "right": 24, "bottom": 24}})


def button(tone, state):
    fill, line, dark, light = TONES[tone]
    W, H = 96, 64
    x, w, r = 2, 92, 14
    face_h = 54
    down = 2 if state == "pressed" else 0
    face = line if state == "pressed" else fill
    op = ' opacity="0.4"' if state == "disabled" else ""
    body = '  <g%s>\n' % op
    body += ('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000000" fill-opacity="0.18"/>\n'
             % (x, 6, w, face_h + 2, r))
    body += '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n' % (x, 4, w, face_h, r, dark)
    body += '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n' % (x, down, w, face_h, r, line)
    body += ('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n'
             % (x + 2, down + 2, w - 4, face_h - 4, r - 2, face))
    if state != "pressed":
        body += ('  <rect x="%g" y="%g" width="%g" height="%g" rx="3" fill="%s" fill-opacity="0.6"/>\n'
                 % (x + 12, down + 5, w - 24, 5, light))
    body += "  </g>\n"
    write("button_%s_%s" % (tone, state), svg(W, H, body),
          {"width": W, "height": H, "border": {"left": 20, "top": 20, "right": 20, "bottom": 24}})


# ------------------------------------------------------------------ icons (64 x 64)

def glyph(d, fill=WHITE, outline=NAVY, width=4):
    """A white shape with a navy outline, drawn outline first so the white keeps its full size."""
    return ('  <path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"/>\n'
            '  <path d="%s" fill="%s"/>\n' % (d, outline, width * 2, d, fill))


def stroke_glyph(d, width=6, color=WHITE, outline=NAVY):
    return ('  <path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"/>\n'
            '  <path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"/>\n'
            % (d, outline, width + 6, d, color, width))


def star_path(cx, cy, r1, r2, n=5):
    pts = []
    for i in range(2 * n):
        a = -math.pi / 2 + i * math.pi / n
        r = r1 if i % 2 == 0 else r2
        pts.append("%.2f %.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


def gear_path(cx, cy, r_out, r_in, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append("%.2f %.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


def note_path():
    return "M24 46 a7 6 0 1 1 0 -0.1 M24 46 V16 L46 11 V40 a7 6 0 1 1 0 -0.1"


def speaker_path():
    return "M12 26 H22 L34 15 V49 L22 38 H12 Z"


ICONS = {}


def icon(name):
    def deco(f):
        ICONS[name] = f
        return f
    return deco


@icon("coin")
def _coin():
    return ('  <circle cx="32" cy="33" r="27" fill="#000000" fill-opacity="0.15"/>\n'
            '  <circle cx="32" cy="31" r="27" fill="#C99A1E"/>\n'
            '  <circle cx="32" cy="31" r="22" fill="%s"/>\n'
            '  <path d="%s" fill="#F8DA72" stroke="#C99A1E" stroke-width="2" stroke-linejoin="round"/>\n'
            '  <path d="M17 20 A18 18 0 0 1 30 12" fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="3" stroke-linecap="round"/>\n'
            % (YELLOW, star_path(32, 32, 13, 6)))


@icon("star")
def _star():
    d = star_path(32, 33, 28, 12)
    return ('  <path d="%s" fill="#C99A1E" stroke="#C99A1E" stroke-width="6" stroke-linejoin="round"/>\n'
            '  <path d="%s" fill="%s"/>\n'
            '  <path d="%s" fill="#F8DA72"/>\n' % (d, d, YELLOW, star_path(29, 28, 9, 4)))


@icon("lock")
def _lock():
    return (stroke_glyph("M21 30 V22 A11 11 0 0 1 43 22 V30", width=6, color="#B9BDC4") +
            '  <rect x="12" y="28" width="40" height="30" rx="6" fill="%s"/>\n'
            '  <rect x="15" y="31" width="34" height="24" rx="4" fill="%s"/>\n'
            '  <circle cx="32" cy="41" r="4" fill="%s"/>\n'
            '  <rect x="30" y="42" width="4" height="8" rx="2" fill="%s"/>\n' % (NAVY, YELLOW, NAVY, NAVY))


@icon("pause")
def _pause():
    return glyph("M17 12 H27 V52 H17 Z M37 12 H47 V52 H37 Z")


@icon("play")
def _play():
    return glyph("M20 12 L52 32 L20 52 Z")


@icon("settings")
def _settings():
    return (glyph(gear_path(32, 32, 26, 19)) +
            '  <circle cx="32" cy="32" r="8" fill="%s"/>\n' % NAVY)


@icon("music_on")
def _music_on():
    return glyph("M24 16 L46 11 V42 A7 6 0 1 1 41 36.5 V20 L28 23 V47 A7 6 0 1 1 23 41.5 V16 Z")


@icon("music_off")
def _music_off():
    return _music_on() + _slash()


def _slash():
    return stroke_glyph("M12 12 L52 52", width=6, color=RED)


@icon("sound_on")
def _sound_on():
    return glyph(speaker_path()) + stroke_glyph("M41 24 A10 10 0 0 1 41 40 M47 17 A19 19 0 0 1 47 47", width=4)


@icon("sound_off")
def _sound_off():
    return glyph(speaker_path()) + stroke_glyph("M42 25 L54 39 M54 25 L42 39", width=5, color=RED)


@icon("video")
def _video():
    return glyph("M8 18 H40 A4 4 0 0 1 44 22 V42 A4 4 0 0 1 40 46 H8 A4 4 0 0 1 4 42 V22 A4 4 0 0 1 8 18 Z M46 29 L60 20 V44 L46 35 Z") + \
        '  <path d="M19 25 L31 32 L19 39 Z" fill="%s"/>\n' % RED


@icon("close")
def _close():
    return stroke_glyph("M18 18 L46 46 M46 18 L18 46", width=9)


def arrow(rot):
    return ('  <g transform="rotate(%d 32 32)">\n' % rot +
            glyph("M12 26 H34 V14 L54 32 L34 50 V38 H12 Z") + "  </g>\n")


@icon("arrow_right")
def _ar():
    return arrow(0)


@icon("arrow_down")
def _ad():
    return arrow(90)


@icon("arrow_left")
def _al():
    return arrow(180)


@icon("arrow_up")
def _au():
    return arrow(270)


@icon("health")
def _health():
    d = "M32 54 C12 40 6 30 6 21 A13 13 0 0 1 32 16 A13 13 0 0 1 58 21 C58 30 52 40 32 54 Z"
    return ('  <path d="%s" fill="#A93522" stroke="#A93522" stroke-width="6" stroke-linejoin="round"/>\n'
            '  <path d="%s" fill="%s"/>\n'
            '  <path d="M15 19 A7 7 0 0 1 24 14" fill="none" stroke="#FFFFFF" stroke-opacity="0.75" stroke-width="4" stroke-linecap="round"/>\n'
            % (d, d, RED))


@icon("time")
def _time():
    return ('  <circle cx="32" cy="33" r="26" fill="%s"/>\n'
            '  <circle cx="32" cy="33" r="21" fill="#FFFFFF"/>\n'
            '  <rect x="26" y="3" width="12" height="6" rx="2" fill="%s"/>\n'
            '  <path d="M32 20 V33 L41 39" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n'
            '  <circle cx="32" cy="33" r="3" fill="%s"/>\n' % (NAVY, NAVY, NAVY, RED))


@icon("home")
def _home():
    return glyph("M32 8 L58 30 H50 V54 H38 V40 H26 V54 H14 V30 H6 Z")


@icon("retry")
def _retry():
    return stroke_glyph("M47 22 A18 18 0 1 0 50 38", width=7) + glyph("M40 10 L54 22 L38 28 Z")


@icon("check")
def _check():
    return stroke_glyph("M14 33 L27 46 L51 18", width=9, color=GREEN, outline="#237238")


@icon("shop")
def _shop():
    return (glyph("M6 12 H14 L20 40 H50 L56 20 H17") +
            '  <circle cx="24" cy="50" r="5" fill="%s" stroke="%s" stroke-width="3"/>\n'
            '  <circle cx="46" cy="50" r="5" fill="%s" stroke="%s" stroke-width="3"/>\n'
            % (WHITE, NAVY, WHITE, NAVY))


@icon("paw")
def _paw():
    out = '  <ellipse cx="32" cy="42" rx="14" ry="12" fill="%s" stroke="%s" stroke-width="4"/>\n' % (WHITE, NAVY)
    for cx, cy in ((14, 26), (25, 15), (39, 15), (50, 26)):
        out += '  <ellipse cx="%d" cy="%d" rx="6" ry="7" fill="%s" stroke="%s" stroke-width="4"/>\n' % (cx, cy, WHITE, NAVY)
    return out


@icon("trophy")
def _trophy():
    cup = "M18 8 H46 V22 A14 14 0 0 1 18 22 Z"
    return (stroke_glyph("M18 14 H10 A8 8 0 0 0 20 30 M46 14 H54 A8 8 0 0 1 44 30", width=4, color=YELLOW, outline="#9E7812") +
            '  <path d="%s" fill="%s" stroke="#9E7812" stroke-width="4" stroke-linejoin="round"/>\n'
            '  <rect x="28" y="35" width="8" height="10" fill="%s" stroke="#9E7812" stroke-width="3"/>\n'
            '  <rect x="18" y="45" width="28" height="10" rx="3" fill="%s" stroke="#9E7812" stroke-width="3"/>\n'
            '  <path d="%s" fill="#F8DA72"/>\n' % (cup, YELLOW, YELLOW, BLUE, star_path(32, 18, 7, 3)))


@icon("gift")
def _gift():
    return ('  <rect x="10" y="26" width="44" height="30" rx="4" fill="%s" stroke="#A93522" stroke-width="4"/>\n'
            '  <rect x="7" y="18" width="50" height="11" rx="3" fill="%s" stroke="#A93522" stroke-width="4"/>\n'
            '  <rect x="28" y="18" width="8" height="38" fill="%s"/>\n'
            '  <path d="M32 18 C22 4 12 10 20 18 Z M32 18 C42 4 52 10 44 18 Z" fill="%s" stroke="#C99A1E" stroke-width="3"/>\n'
            % (RED, RED, YELLOW, YELLOW))


@icon("info")
def _info():
    return ('  <circle cx="32" cy="32" r="26" fill="%s" stroke="%s" stroke-width="4"/>\n'
            '  <circle cx="32" cy="19" r="4.5" fill="%s"/>\n'
            '  <rect x="28" y="27" width="8" height="22" rx="3" fill="%s"/>\n' % (BLUE, NAVY, WHITE, WHITE))


def bar(kind):
    """HUD bars (health, defusal, timer): a navy frame and fills in three colours, all sliced so
    they stretch along X; the fill is drawn over the frame's inside, cut to the progress."""
    W, H = 64, 30
    if kind == "frame":
        body = ('  <rect x="0" y="1" width="64" height="28" rx="10" fill="#000000" fill-opacity="0.2"/>\n'
                '  <rect x="0" y="0" width="64" height="28" rx="10" fill="%s"/>\n'
                '  <rect x="3" y="3" width="58" height="22" rx="8" fill="#0A1D3E"/>\n' % NAVY)
    else:
        fill, line, dark, light = TONES[kind]
        body = ('  <rect x="3" y="3" width="58" height="22" rx="8" fill="%s"/>\n'
                '  <rect x="9" y="5" width="46" height="4" rx="2" fill="%s" fill-opacity="0.7"/>\n' % (fill, light))
    write("bar_" + kind, svg(W, H, body), {"width": W, "height": H, "border": {"left": 12, "top": 11, "right": 12, "bottom": 13}})


def main():
    for tone in ("navy", "green", "red", "yellow"):
        panel(tone)
    for tone in ("blue", "green", "yellow", "red"):
        for state in ("normal", "pressed", "disabled"):
            button(tone, state)
    for kind in ("frame", "green", "red", "yellow"):
        bar(kind)
    for name, f in ICONS.items():
        write("icon_" + name, svg(64, 64, f()))
    print("ui: wrote %d pictures to %s" % (4 + 12 + 4 + len(ICONS), os.path.normpath(OUT)))


main()
