#!/usr/bin/env python3
"""Generates the front art: the application clip Main, the intro, the music button, the title and
level-selection screens, the exit dialog and the studio's house adverts.

Writes art/pictures/front/*.svg and art/library/front.json. Standard library only; run it again
after a change:  python3 art/tools/front_art.py
"""
import json
import math
import os
import sys


# The game's palette (art/LAYOUT.md).
from look import PLUM as O, PINK, ROSE, LILAC, SKY, MINT, BUTTER, PEACH, CREAM, WHITE
from look import num as n, Pictures, art_dir, write_library, WIDE_L, WIDE_R, WIDE_W
import look

PICTURES = Pictures("front")  # where Svg() pictures are kept; the gate's generator keeps its own
ART = art_dir([])            # the art folder read and written, set by main()
CORAL = "#ff6f7d"
GOLD = "#f7b733"

STUDIO = "Little Lark Studio"
TITLE = "Dolly Glam Studio"
GAMES = [  # the studio's other games: key, name, tagline, theme colours (light, main, dark)
    ("puppy", "Puppy Spa", "Bubbles, brushes and happy pups!", ("#b8e4ff", SKY, "#3f9ee6")),
    ("cupcake", "Cupcake Party", "Bake, swirl and sprinkle!", ("#ffc4df", PINK, "#d9438c")),
    ("mermaid", "Mermaid Friends", "Splash and play under the sea!", ("#a8f0ef", "#5fd3d8", "#2a9fb5")),
    ("pony", "Pony Garden", "Brush manes, pick flowers!", ("#c4f5dc", MINT, "#3fb886")),
]


# ---------------------------------------------------------------------------------------------
# SVG writing

def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{n(v) if isinstance(v, (int, float)) else v}"')
    return " ".join(out)


def style(fill, stroke, sw, **kw):
    base = dict(fill=fill)
    if stroke:
        base.update(stroke=stroke, stroke_width=sw, stroke_linejoin="round", stroke_linecap="round")
    base.update(kw)
    return attrs(**base)


def circle(cx, cy, r, fill, stroke=O, sw=3, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r)} {style(fill, stroke, sw, **kw)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=O, sw=3, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry)} {style(fill, stroke, sw, **kw)}/>'


def rect(x, y, w, h, r, fill, stroke=O, sw=3, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=r, ry=r)} {style(fill, stroke, sw, **kw)}/>'


def path(d, fill, stroke=O, sw=3, **kw):
    return f'<path d="{d}" {style(fill, stroke, sw, **kw)}/>'


def poly(points, closed=True):
    d = "M" + " L".join(f"{n(x)},{n(y)}" for x, y in points)
    return d + (" Z" if closed else "")


def Svg(w, h, ox=0):
    """One picture of this area's folder (PICTURES), a shape a line. With ox its shapes are given
    in the placer's coordinates, where its left edge lies at x = ox, and it is written packed in one
    translating group (the full-screen pictures drawn for the widest screen)."""
    if ox:
        return look.Svg(w, h, ox=ox, into=PICTURES)
    return look.Svg(w, h, packed=False, into=PICTURES)


def mix(a, b, t):
    """Colour between a and b."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


# Shapes -----------------------------------------------------------------------------------------

def heart_d(cx, cy, s):
    """A heart s wide centred on (cx, cy)."""
    p = lambda dx, dy: f"{n(cx + dx * s)},{n(cy + dy * s)}"
    return (f"M{p(0, .42)} C{p(-.12, .32)} {p(-.5, .08)} {p(-.5, -.16)} "
            f"C{p(-.5, -.42)} {p(-.16, -.52)} {p(0, -.26)} "
            f"C{p(.16, -.52)} {p(.5, -.42)} {p(.5, -.16)} "
            f"C{p(.5, .08)} {p(.12, .32)} {p(0, .42)} Z")


def sparkle_d(cx, cy, R, k=.22):
    r = R * k
    return (f"M{n(cx)},{n(cy - R)} Q{n(cx + r)},{n(cy - r)} {n(cx + R)},{n(cy)} "
            f"Q{n(cx + r)},{n(cy + r)} {n(cx)},{n(cy + R)} Q{n(cx - r)},{n(cy + r)} {n(cx - R)},{n(cy)} "
            f"Q{n(cx - r)},{n(cy - r)} {n(cx)},{n(cy - R)} Z")


def star_d(cx, cy, R, r, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(rot + i * 180 / points)
        rr = R if i % 2 == 0 else r
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts)


def outlined(shapes, fill, sw=3, stroke=O):
    """Several shapes drawn as one: the outline of their union, then the fills."""
    under = [s.replace("FILL", stroke).replace("/>", f' stroke="{stroke}" stroke-width="{n(sw * 2)}" '
                                                      f'stroke-linejoin="round"/>') for s in shapes]
    over = [s.replace("FILL", fill) for s in shapes]
    return under + over


def pill(s, x, y, w, h, light, main, dark, gid, r=None, rim=8):
    """A pressable pill: a darker rim at the bottom, a gradient body, a highlight at the top."""
    r = h / 2 if r is None else r
    g = s.lin(0, y, 0, y + h, [(0, light), (.55, main), (1, main)], name=gid)
    return [rect(x, y + rim, w, h, r, dark),
            rect(x, y, w, h, r, g),
            rect(x + r * .6, y + h * .1, w - r * 1.2, h * .3, h * .15, WHITE, None, 0, fill_opacity=.45)]


def round_button(s, cx, cy, r, light, main, dark, gid, rim=6):
    g = s.lin(0, cy - r, 0, cy + r, [(0, light), (.6, main), (1, main)], name=gid)
    return [circle(cx, cy + rim, r, dark), circle(cx, cy, r, g),
            ellipse(cx, cy - r * .52, r * .58, r * .24, WHITE, None, 0, fill_opacity=.5)]


# ---------------------------------------------------------------------------------------------
# JSON writing

SYMBOLS = {}
ADD_CHILDREN = {}


def sym(name, children, frames=1, cls="", actions=None, button=False):
    s = {"class": cls, "frames": frames}
    if button:
        s["button"] = True
    if actions:
        s["actions"] = actions
    s["children"] = children
    SYMBOLS[name] = s
    return name


def place(what, x=0, y=0, **kw):
    """A placement of a picture (front/...svg) or a symbol name."""
    p = {"name": kw.pop("name")} if "name" in kw else {}
    p.update({"picture": what} if what.endswith(".svg") else {"symbol": what})
    if x:
        p["x"] = round(x, 2)
    if y:
        p["y"] = round(y, 2)
    p.update(kw)
    return p


def text(t, x, y, size, width=None, color=WHITE, outline=None, outline_color=O, align="center", **kw):
    p = {"text": t, "size": size, "color": color}
    if outline is None:
        outline = max(2, round(size / 14)) if color == WHITE else 0
    if outline:
        p["outline"] = outline
        p["outlineColor"] = outline_color
    p["align"] = align
    if width:
        p["width"] = width
    p["x"], p["y"] = round(x, 2), round(y, 2)
    p.update(kw)
    return p


def key(f, ease=None, **values):
    k = {"f": f}
    for name, v in values.items():
        k[name] = round(v, 3)
    if ease:
        k["ease"] = ease
    return k


# ---------------------------------------------------------------------------------------------
# The studio's lark: a round friendly bird whose wing is a music note

LARK_BODY = (118, 112)   # the body's centre in the bird picture: the origin of the Lark symbols
WING_ROOT = (86, 84)     # the wing's pivot in the wing picture
WING_AT = (126, 120)      # where the pivot sits on the bird picture


def draw_lark():
    s = Svg(240, 200)
    body = s.lin(0, 40, 0, 180, [(0, "#ffcba6"), (.6, PEACH), (1, "#f59a6e")], name="body")
    tail = s.lin(10, 100, 80, 140, [(0, ROSE), (1, PINK)], name="tail")
    s.add(
        # crest, behind the head
        path("M126,52 C116,30 126,20 136,34 C138,16 154,14 152,34 C160,24 172,30 160,50 Z", ROSE),
        # tail, behind the body
        path("M76,118 L20,98 C16,112 20,124 30,130 L12,142 C24,158 52,156 78,144 Z", tail),
        # feet
        path("M108,172 L104,192 M104,192 L96,194 M104,192 L110,196 M134,172 L136,192 M136,192 L128,195 "
             "M136,192 L144,194", "none", O, 8),
        path("M108,172 L104,192 M104,192 L96,194 M104,192 L110,196 M134,172 L136,192 M136,192 L128,195 "
             "M136,192 L144,194", "none", "#ff9f5a", 3.5),
        # body
        path("M62,104 C62,64 104,42 140,44 C176,48 194,80 192,112 C190,152 162,180 124,180 "
             "C88,180 62,152 62,122 Z", body),
        ellipse(136, 144, 40, 28, CREAM, None, 0),
        ellipse(150, 64, 22, 10, WHITE, None, 0, fill_opacity=.45, transform="rotate(-18 150 64)"),
        # face
        ellipse(160, 96, 8.5, 10.5, O, None, 0),
        circle(163, 91.5, 3.4, WHITE, None, 0),
        circle(157.5, 100, 1.6, WHITE, None, 0),
        ellipse(168, 122, 10, 6, PINK, None, 0, fill_opacity=.65),
        path("M187,99 Q212,106 189,117 Q182,108 187,99 Z", "#ffc14d", O, 2.5),
    )
    lark = s.save("lark_body.svg")

    w = Svg(110, 124)
    wing = w.lin(110, 0, 0, 124, [(0, "#d8bdfb"), (.5, LILAC), (1, "#9a6be0")], name="wing")
    note = [  # an eighth note, mirrored so that its flag sweeps back like a feather
        '<ellipse cx="74" cy="92" rx="30" ry="21" transform="rotate(22 74 92)" fill="FILL"/>',
        '<path d="M54,86 L52,14 L38,12 L40,84 Z" fill="FILL"/>',
        '<path d="M50,12 C18,18 2,40 12,72 C18,56 28,46 46,42 Z" fill="FILL"/>',
    ]
    w.add(*outlined(note, wing, 3))
    w.add(ellipse(80, 84, 13, 7, WHITE, None, 0, fill_opacity=.5, transform="rotate(22 80 84)"),
          path("M46,20 L46,40", "none", WHITE, 4, stroke_opacity=.45),
          path("M86,100 Q76,106 64,102", "none", O, 2.5, stroke_opacity=.5))
    wingpic = w.save("lark_wing.svg")

    bx, by = LARK_BODY
    sym("Lark_wing", [place(wingpic, -WING_ROOT[0], -WING_ROOT[1])])
    wing_pos = dict(x=WING_AT[0] - bx, y=WING_AT[1] - by)
    sym("Lark", [place(lark, -bx, -by), place("Lark_wing", **wing_pos)])
    flap = [key(1, rotation=0, ease="inout"), key(7, rotation=42, ease="inout"),
            key(13, rotation=-12, ease="inout"), key(18, rotation=0)]
    sym("Lark_flap", [place(lark, -bx, -by), place("Lark_wing", **wing_pos, keys=flap)], frames=18)
    return lark


# ---------------------------------------------------------------------------------------------
# Sparkles, stars, hearts and bubbles (each symbol centred on its origin)

def draw_effects():
    s = Svg(80, 80)
    g = s.rad(40, 40, 40, [(0, WHITE), (.35, "#fff6c2"), (1, BUTTER)], name="g")
    s.add(path(sparkle_d(40, 40, 37), g, O, 2.5), circle(40, 40, 5, WHITE, None, 0))
    sym("Fx_sparkle", [place(s.save("fx_sparkle.svg"), -40, -40)])

    s = Svg(84, 84)
    g = s.lin(0, 4, 0, 80, [(0, "#fff3a8"), (1, GOLD)], name="g")
    s.add(path(star_d(42, 45, 38, 17), g, O, 3),
          path(star_d(42, 45, 24, 10), WHITE, None, 0, fill_opacity=.35),
          ellipse(34, 28, 6, 4, WHITE, None, 0, fill_opacity=.8, transform="rotate(-30 34 28)"))
    sym("Fx_star", [place(s.save("fx_star.svg"), -42, -45)])

    s = Svg(64, 58)
    g = s.lin(0, 4, 0, 56, [(0, "#ffb3d6"), (1, ROSE)], name="g")
    s.add(path(heart_d(32, 30, 58), g, O, 3),
          ellipse(20, 18, 7, 4.5, WHITE, None, 0, fill_opacity=.7, transform="rotate(-35 20 18)"))
    sym("Fx_heart", [place(s.save("fx_heart.svg"), -32, -30)])

    s = Svg(64, 64)
    g = s.rad(26, 24, 40, [(0, WHITE, .95), (.6, "#e6f5ff", .55), (1, SKY, .6)], name="g")
    s.add(circle(32, 32, 28, g, "#7b9fe0", 2.5),
          ellipse(22, 21, 8, 5, WHITE, None, 0, transform="rotate(-40 22 21)"),
          circle(42, 44, 3, WHITE, None, 0, fill_opacity=.8))
    sym("Fx_bubble", [place(s.save("fx_bubble.svg"), -32, -32)])


# ---------------------------------------------------------------------------------------------
# The title logo: a puffy pink badge with a tiara and a ribbon; the words are text placements

TITLE_W, TITLE_H = 700, 340


def draw_title_logo():
    s = Svg(TITLE_W, TITLE_H)
    badge = s.lin(0, 70, 0, 260, [(0, "#ffc0dd"), (.5, "#ff8fc0"), (1, "#f2559f")], name="badge")
    puffs = [f'<rect x="60" y="78" width="580" height="170" rx="78" ry="78" fill="FILL"/>']
    for i in range(9):  # scallops along the top and the bottom
        cx = 100 + i * 62.5
        puffs.append(f'<circle cx="{n(cx)}" cy="{n(84 + (8 if i in (0, 8) else 0))}" r="34" fill="FILL"/>')
        puffs.append(f'<circle cx="{n(cx)}" cy="{n(240 - (8 if i in (0, 8) else 0))}" r="30" fill="FILL"/>')
    puffs += ['<circle cx="62" cy="163" r="56" fill="FILL"/>', '<circle cx="638" cy="163" r="56" fill="FILL"/>']
    s.add(*outlined(puffs, badge, 3.5))
    s.add(path("M120,118 C160,96 540,96 580,118 C540,108 160,108 120,118 Z", WHITE, None, 0, fill_opacity=.5),
          circle(96, 112, 7, WHITE, None, 0, fill_opacity=.7), circle(606, 204, 5, WHITE, None, 0, fill_opacity=.6))
    # tiara on the badge's top edge
    tiara = s.lin(0, 4, 0, 92, [(0, "#fff3a8"), (.6, BUTTER), (1, GOLD)], name="tiara")
    s.add(path("M262,92 L250,34 L300,62 L350,8 L400,62 L450,34 L438,92 Q350,80 262,92 Z", tiara, O, 3.5),
          circle(250, 30, 11, PINK, O, 3), circle(450, 30, 11, PINK, O, 3), circle(350, 12, 12, SKY, O, 3),
          path(heart_d(350, 64, 30), ROSE, O, 2.5), circle(300, 78, 6, SKY, O, 2), circle(400, 78, 6, SKY, O, 2),
          path("M282,50 L290,70", "none", WHITE, 4, stroke_opacity=.6))
    # ribbon across the bottom, with folded tails
    rib = s.lin(0, 236, 0, 306, [(0, "#b07ef0"), (1, "#8c5bd6")], name="rib")
    dark = "#6f44b5"
    s.add(path("M150,252 L40,262 L70,290 L44,318 L170,310 Z", dark),
          path("M550,252 L660,262 L630,290 L656,318 L530,310 Z", dark),
          path("M130,236 Q350,218 570,236 L570,300 Q350,282 130,300 Z", rib),
          path("M150,246 Q350,230 550,246", "none", WHITE, 4, stroke_opacity=.45))
    # a few sparkles drawn into the badge
    s.add(path(sparkle_d(660, 100, 22), BUTTER, O, 2.5), path(sparkle_d(40, 222, 16), BUTTER, O, 2.5),
          path(sparkle_d(612, 42, 13), WHITE, O, 2))
    pic = s.save("title_logo.svg")
    cx, cy = TITLE_W / 2, TITLE_H / 2
    # centred on its origin, so it can scale and turn about its middle
    sym("Title_logo", [
        place(pic, -cx, -cy),
        text("Dolly Glam", -cx, 101 - cy, 104, TITLE_W, O, 6),
        text("Dolly Glam", -cx, 94 - cy, 104, TITLE_W, WHITE, 6),
        text("Studio", -cx, 234 - cy, 46, TITLE_W, WHITE, 4),
    ])


# ---------------------------------------------------------------------------------------------
# The intro: 340 frames at 60 fps

def cloud(cx, cy, k, fill="#fffafd", shade="#f3e6fb"):
    """A soft cloud: a light lower shade, then the puffs."""
    parts = []
    for dy, col in ((8 * k, shade), (0, fill)):
        parts += [circle(cx - 70 * k, cy + 10 * k + dy, 48 * k, col, None, 0),
                  circle(cx, cy - 20 * k + dy, 70 * k, col, None, 0),
                  circle(cx + 80 * k, cy + 8 * k + dy, 52 * k, col, None, 0),
                  rect(cx - 120 * k, cy + dy, 252 * k, 58 * k, 29 * k, col, None, 0)]
    return parts


def draw_sky():
    s = Svg(WIDE_W, 800, WIDE_L)
    g = s.lin(0, 0, 0, 800, [(0, "#cdb4ff"), (.45, "#ffd1ea"), (1, "#fff3e6")], name="sky")
    s.add(rect(WIDE_L, 0, WIDE_W, 800, 0, g, None, 0))
    glow = s.rad(640, 360, 520, [(0, WHITE, .75), (1, WHITE, 0)], name="glow")
    s.add(rect(WIDE_L, 0, WIDE_W, 800, 0, glow, None, 0))
    for cx, cy, k in ((170, 640, 1.2), (1100, 600, 1.4), (980, 150, .8), (260, 170, .7)):
        s.add(*cloud(cx, cy, k))
    for i, (x, y) in enumerate(((90, 90), (420, 60), (760, 90), (1180, 260), (60, 380), (1220, 470),
                                (560, 720), (880, 690), (350, 420), (1000, 380))):
        s.add(path(sparkle_d(x, y, 10 + (i % 3) * 4), WHITE, None, 0, fill_opacity=.9))
    return s.save("intro_sky.svg")


def draw_rays():
    s = Svg(1100, 1100)
    g = s.rad(550, 550, 550, [(0, WHITE, .9), (.6, WHITE, .35), (1, WHITE, 0)], name="g")
    wedges = []
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 11)
        wedges.append(poly([(550, 550), (550 + 560 * math.cos(a0), 550 + 560 * math.sin(a0)),
                            (550 + 560 * math.cos(a1), 550 + 560 * math.sin(a1))]))
    s.add(path(" ".join(wedges), g, None, 0))
    sym("Intro_rays", [place(s.save("intro_rays.svg"), -550, -550)])


def build_intro():
    import random
    rnd = random.Random(340)
    sky = draw_sky()
    draw_rays()
    w = Svg(WIDE_W, 800, WIDE_L)
    w.add(rect(WIDE_L, 0, WIDE_W, 800, 0, WHITE, None, 0))
    flash = w.save("intro_flash.svg")

    kids = [place(sky, WIDE_L),
            place("Intro_rays", 640, 380, alpha=0,
                  keys=[key(1, alpha=0, rotation=0), key(40, alpha=.6), key(340, rotation=70, alpha=.6)])]

    # hearts and bubbles floating up, from frame 90 on; every one is gone by frame 330
    for i in range(16):
        start = 90 + i * 13 + rnd.randint(0, 6)
        dur = rnd.randint(80, 110)
        end = min(start + dur, 330)
        x0 = rnd.choice([rnd.randint(60, 360), rnd.randint(920, 1220)])
        sway = rnd.choice([-1, 1]) * rnd.randint(18, 40)
        sc = rnd.uniform(.7, 1.15)
        rise = rnd.randint(380, 520)
        what = "Fx_heart" if i % 3 != 2 else "Fx_bubble"
        t = lambda q: start + round((end - start) * q)
        kids.append(place(what, x0, 860, scale=sc, **{"from": start, "to": end}, keys=[
            key(start, x=x0, y=860, alpha=.95, rotation=-10, ease="inout"),
            key(t(.33), x=x0 + sway, y=860 - rise * .38, rotation=10, ease="inout"),
            key(t(.66), x=x0 - sway * .5, y=860 - rise * .72, rotation=-8, ease="inout"),
            key(t(.8), alpha=.95),
            key(end, x=x0 + sway * .3, y=860 - rise, alpha=0, rotation=6)]))

    # the lark flies in from the left, lands with a bounce ...
    fly_in = [key(1, x=-170, y=600, rotation=-24, scale=1.25, ease="inout"),
              key(22, x=170, y=300, rotation=-14, ease="inout"),
              key(42, x=430, y=220, rotation=-2, ease="inout"),
              key(60, x=640, y=318, rotation=8, ease="out"),
              key(66, x=640, y=330, rotation=0)]
    land = [key(66, x=640, y=330, scaleX=1.25, scaleY=1.25, ease="out"),
            key(71, y=350, scaleX=1.5, scaleY=1.02, ease="out"),
            key(80, y=300, scaleX=1.12, scaleY=1.42, ease="inout"),
            key(88, y=334, scaleX=1.34, scaleY=1.18, ease="inout"),
            key(96, y=330, scaleX=1.25, scaleY=1.25, ease="inout"),
            key(120, y=318, rotation=-4, ease="inout"), key(145, y=330, rotation=3, ease="inout"),
            key(168, y=330, rotation=0)]
    # ... then hops up and perches on the title's badge
    perch = (392, 258)
    fly_up = [key(169, x=640, y=330, rotation=0, scale=1.25, ease="inout"),
              key(186, x=600, y=190, rotation=-10, scale=1.0, ease="inout"),
              key(206, x=470, y=140, rotation=-6, scale=.8, ease="inout"),
              key(232, x=perch[0], y=perch[1] - 6, rotation=4, scale=.62, ease="out"),
              key(238, x=perch[0], y=perch[1], rotation=0)]
    settle = [key(238, x=perch[0], y=perch[1], scaleX=.62, scaleY=.62, ease="out"),
              key(242, y=perch[1] + 4, scaleX=.7, scaleY=.55, ease="out"),
              key(249, y=perch[1] - 6, scaleX=.58, scaleY=.67, ease="inout"),
              key(256, y=perch[1], scaleX=.62, scaleY=.62, ease="inout"),
              key(290, rotation=-5, ease="inout"), key(318, rotation=0)]

    # the studio's name fades in under the bird, then leaves
    def name_keys(y):
        return [key(1, y=y + 24, alpha=0), key(76, y=y + 24, alpha=0, ease="out"), key(102, y=y, alpha=1),
                key(164, y=y, alpha=1, ease="in"), key(184, y=y + 30, alpha=0)]
    kids += [text("Little Lark", 0, 470, 84, 1280, WHITE, 6, **{"from": 1, "to": 185}, keys=name_keys(470)),
             text("Studio", 0, 568, 54, 1280, WHITE, 5, **{"from": 1, "to": 185}, keys=name_keys(568))]

    # the title pops in with a bounce
    kids.append(place("Title_logo", 640, 430, **{"from": 184}, keys=[
        key(184, scale=.2, alpha=0, rotation=-12, ease="out"), key(196, alpha=1),
        key(210, scale=1.12, rotation=3, ease="inout"), key(220, scale=.95, rotation=-1, ease="inout"),
        key(230, scale=1.0, rotation=0), key(275, scale=1.0, ease="inout"), key(292, scale=1.03, ease="inout"),
        key(310, scale=1.0)]))

    kids += [place("Lark_flap", **{"from": 1, "to": 65}, keys=fly_in),
             place("Lark", **{"from": 66, "to": 168}, keys=land),
             place("Lark_flap", **{"from": 169, "to": 237}, keys=fly_up),
             place("Lark", **{"from": 238}, keys=settle)]

    # sparkles spin in around the title, twinkle once, and stay
    spots = [(262, 262, "Fx_sparkle", 1.0), (1018, 270, "Fx_star", .9), (232, 520, "Fx_star", .7),
             (1050, 470, "Fx_sparkle", 1.2), (470, 646, "Fx_sparkle", .7), (850, 654, "Fx_star", .8),
             (770, 232, "Fx_sparkle", .6), (1120, 350, "Fx_sparkle", .55), (150, 380, "Fx_sparkle", .6),
             (640, 690, "Fx_sparkle", .5)]
    for i, (x, y, what, m) in enumerate(spots):
        s0 = 214 + i * 7
        kids.append(place(what, x, y, **{"from": s0}, keys=[
            key(s0, scale=.01, rotation=-140, ease="out"), key(s0 + 13, scale=m * 1.35, rotation=10, ease="inout"),
            key(s0 + 22, scale=m, rotation=0, ease="inout"), key(s0 + 42, scale=m * .75, ease="inout"),
            key(min(s0 + 60, 320), scale=m)]))
    # a few early twinkles around the landing bird
    for i, (x, y) in enumerate(((480, 230), (800, 250), (520, 420), (790, 410), (640, 190))):
        s0 = 64 + i * 9
        kids.append(place("Fx_sparkle", x, y, **{"from": s0, "to": s0 + 60}, keys=[
            key(s0, scale=.01, rotation=-90, ease="out"), key(s0 + 14, scale=.8, rotation=0, ease="inout"),
            key(s0 + 40, scale=.6, alpha=1, ease="in"), key(s0 + 60, scale=.01, alpha=0)]))

    kids.append(place(flash, WIDE_L, **{"from": 1, "to": 20}, keys=[key(1, alpha=1, ease="out"), key(20, alpha=0)]))
    # frame 340's action (the main timeline plays on) is the code's
    sym("Intro_1", kids, frames=340, cls="Intro_1")


# ---------------------------------------------------------------------------------------------
# The music button and the application clip

def note_d(x, y, k=1.0):
    """Two beamed eighth notes, (x, y) the top-left of the beam."""
    p = lambda dx, dy: f"{n(x + dx * k)},{n(y + dy * k)}"
    return (f"M{p(0, 4)} L{p(28, -2)} L{p(28, 6)} L{p(0, 12)} Z "
            f"M{p(0, 4)} L{p(5, 4)} L{p(5, 34)} L{p(0, 34)} Z M{p(23, -2)} L{p(28, -2)} L{p(28, 28)} L{p(23, 28)} Z")


def draw_sound_button():
    looks = []
    for on in (True, False):
        s = Svg(84, 88)
        if on:
            body = round_button(s, 42, 40, 36, "#b8e4ff", SKY, "#3f9ee6", "b")
        else:
            body = round_button(s, 42, 40, 36, "#e9def5", "#c9b6de", "#9d86b8", "b")
        s.add(*body)
        notes = [f'<path d="{note_d(30, 24, 1)}" fill="FILL"/>',
                 '<ellipse cx="28" cy="58" rx="8" ry="6.5" transform="rotate(-20 28 58)" fill="FILL"/>',
                 '<ellipse cx="51" cy="52" rx="8" ry="6.5" transform="rotate(-20 51 52)" fill="FILL"/>']
        s.add(*outlined(notes, WHITE, 2.5))
        if not on:
            s.add(path("M20,18 L64,62", "none", O, 11), path("M20,18 L64,62", "none", CORAL, 6))
        looks.append(s.save("music_on.svg" if on else "music_off.svg"))
    sym("mc_sond", [place(looks[0], **{"from": 1, "to": 1}), place(looks[1], **{"from": 2, "to": 2})],
        frames=2, actions={"1": "stop"})


def build_main():
    sym("Screen_container", [])
    sym("Main", [
        place("Intro_1", name="intro", **{"from": 1, "to": 1}),
        place("Screen_container", name="container", **{"from": 3, "to": 3}),
        place("mc_sond", 1190, 10, name="songs_btn", anchor="right", compact={"x": 1156, "scale": 1.4},
              **{"from": 3, "to": 3}),
    ], frames=3, cls="Main")


# ---------------------------------------------------------------------------------------------
# The studio's other games: one bright icon each, 200 x 200

def icon_frame(s, light, main, dark):
    bg = s.lin(0, 4, 0, 196, [(0, light), (1, main)], name="bg")
    return [rect(4, 4, 192, 192, 44, bg, None, 0)], [
        path("M30,22 Q100,8 170,22 Q176,28 170,34 Q100,22 30,34 Q24,28 30,22 Z", WHITE, None, 0, fill_opacity=.45),
        rect(4, 4, 192, 192, 44, "none", O, 4)]


def band_below(y):
    """The part of the icon's rounded square below height y (y in the lower corner zone)."""
    dy = max(0.0, y - 152)
    x = 48 - math.sqrt(max(0.0, 44 ** 2 - dy ** 2))
    start = f"M{n(x)},{n(y)} L{n(200 - x)},{n(y)} "
    if y <= 152:
        start = f"M4,{n(y)} L196,{n(y)} L196,152 "
    return start + "A44,44 0 0 1 152,196 L48,196 A44,44 0 0 1 " + (f"4,152 Z" if y <= 152 else f"{n(x)},{n(y)} Z")


def bubbles(points, stroke="#6aa6d8"):
    out = []
    for x, y, r in points:
        out += [circle(x, y, r, WHITE, stroke, 2, fill_opacity=.55),
                circle(x - r * .35, y - r * .35, r * .28, WHITE, None, 0)]
    return out


def eyes(x1, x2, y, rx=7, ry=9):
    out = []
    for x in (x1, x2):
        out += [ellipse(x, y, rx, ry, O, None, 0), circle(x + rx * .3, y - ry * .4, rx * .38, WHITE, None, 0)]
    return out


def icon_puppy():
    s = Svg(200, 200)
    under, over = icon_frame(s, "#c9ecff", SKY, "#3f9ee6")
    s.add(*under, *bubbles([(34, 60, 12), (164, 48, 9), (168, 92, 14), (30, 104, 7)]))
    ear = "#d99a6c"
    fur = s.lin(0, 50, 0, 150, [(0, "#fff1de"), (1, "#ffdcb8")], name="fur")
    towel = s.lin(0, 20, 0, 90, [(0, "#ffc2dd"), (1, "#ff8fc0")], name="towel")
    s.add(path("M58,66 C36,64 26,94 34,122 C40,136 56,132 60,116 Z", ear),
          path("M142,66 C164,64 174,94 166,122 C160,136 144,132 140,116 Z", ear),
          ellipse(100, 98, 50, 46, fur),
          # a towel wrapped round the head, twisted on top
          path("M74,40 C70,20 90,12 102,18 C112,10 134,16 130,38 Z", towel),
          path("M52,82 C46,46 76,28 100,30 C126,28 156,46 148,82 C130,70 70,70 52,82 Z", towel),
          path("M86,30 C90,22 100,22 102,28 M104,26 C110,20 120,22 120,30", "none", O, 2.5),
          path("M66,48 C82,52 92,62 94,74 M104,34 C116,44 122,58 122,72", "none", WHITE, 4, stroke_opacity=.6),
          *eyes(82, 118, 96),
          ellipse(100, 119, 24, 16, WHITE, O, 2.5),
          path("M92,109 Q100,105 108,109 Q106,117 100,118 Q94,117 92,109 Z", O, None, 0),
          path("M90,123 Q95,129 100,123 Q105,129 110,123", "none", O, 2.5),
          path("M96,127 Q100,136 104,127 Z", "#ff6f91", O, 1.5),
          ellipse(70, 112, 8, 5, PINK, None, 0, fill_opacity=.6), ellipse(130, 112, 8, 5, PINK, None, 0, fill_opacity=.6))
    tub = s.lin(0, 140, 0, 196, [(0, WHITE), (1, "#dbe9ff")], name="tub")
    foam = []
    for i, (x, r) in enumerate(((24, 18), (52, 20), (82, 17), (110, 21), (140, 18), (170, 19))):
        foam.append(f'<circle cx="{x}" cy="{162 - (i % 2) * 4}" r="{r - 2}" fill="FILL"/>')
    s.add(path(band_below(166), tub),
          *outlined(foam, WHITE, 2.5),
          path("M40,184 L160,184", "none", "#a8c8f0", 4))
    s.add(*over)
    return s.save("icon_puppy.svg")


def icon_cupcake():
    s = Svg(200, 200)
    under, over = icon_frame(s, "#ffd3e8", PINK, ROSE)
    s.add(*under)
    flags = [("#ffe27a", 22), (SKY, 52), (MINT, 82), ("#ffe27a", 112), (LILAC, 142), (SKY, 172)]
    s.add(path("M10,26 Q100,52 190,26", "none", O, 2.5))
    for col, x in flags:
        y = 26 + 26 * (1 - ((x - 100) / 90) ** 2) * .9
        s.add(path(poly([(x - 11, y - 4), (x + 11, y - 2), (x, y + 18)]), col, O, 2))
    for x, y, col, a in ((30, 80, BUTTER, 20), (170, 84, MINT, -30), (26, 150, SKY, 40), (176, 150, LILAC, -10),
                         (44, 112, WHITE, 60), (160, 118, BUTTER, 10)):
        s.add(rect(x - 7, y - 3, 14, 6, 3, col, O, 1.5, transform=f"rotate({a} {x} {y})"))
    wrap = s.lin(0, 120, 0, 184, [(0, "#cfa8ff"), (1, "#9c6ee6")], name="wrap")
    s.add(path("M56,122 L144,122 L132,184 L68,184 Z", wrap),
          path("M78,126 L82,180 M100,126 L100,180 M122,126 L118,180", "none", WHITE, 3, stroke_opacity=.5),
          *eyes(86, 114, 146, 5, 6),
          path("M92,160 Q100,168 108,160", "none", O, 2.5),
          ellipse(78, 158, 6, 4, PINK, None, 0), ellipse(122, 158, 6, 4, PINK, None, 0))
    frost = s.lin(0, 50, 0, 130, [(0, WHITE), (1, "#ffc7df")], name="frost")
    tiers = ['<path d="M44,122 C34,104 50,92 66,96 C72,84 128,84 134,96 C150,92 166,104 156,122 Z" fill="FILL"/>',
             '<path d="M60,100 C52,84 66,72 80,76 C88,64 112,64 120,76 C134,72 148,84 140,100 Z" fill="FILL"/>',
             '<path d="M76,78 C72,62 86,56 96,58 C98,48 104,44 108,44 C106,52 118,56 124,66 C126,72 124,76 124,78 Z" '
             'fill="FILL"/>']
    s.add(*outlined(tiers, frost, 2.5))
    for x, y, col, a in ((68, 110, SKY, 30), (92, 114, BUTTER, -20), (118, 110, MINT, 50), (138, 112, LILAC, -40),
                         (80, 90, ROSE, -10), (108, 88, SKY, 70), (96, 70, MINT, 20), (130, 92, BUTTER, 0)):
        s.add(rect(x - 5, y - 2, 10, 4, 2, col, None, 0, transform=f"rotate({a} {x} {y})"))
    s.add(path("M104,40 C106,30 114,24 122,22", "none", "#3fb886", 3.5),
          circle(102, 42, 13, "#ff4d6d"), circle(97, 37, 4, WHITE, None, 0, fill_opacity=.8))
    s.add(*over)
    return s.save("icon_cupcake.svg")


def icon_mermaid():
    s = Svg(200, 200)
    under, over = icon_frame(s, "#b9f4f2", "#5fd3d8", "#2a9fb5")
    s.add(*under, *bubbles([(36, 50, 10), (50, 82, 6), (160, 120, 8), (172, 96, 5)], "#3fa7b8"))
    tail = s.lin(60, 60, 140, 170, [(0, "#9ff0d2"), (1, "#2fb9a5")], name="tail")
    s.add(path("M84,170 C80,130 96,104 122,88 C136,80 142,70 140,62 L152,66 C156,84 144,100 128,112 "
               "C112,126 108,146 118,172 Z", tail))
    for y, x in ((150, 96), (132, 104), (114, 118), (96, 134)):
        s.add(path(f"M{x - 10},{y} Q{x},{y + 10} {x + 10},{y}", "none", WHITE, 2.5, stroke_opacity=.6))
    fin = s.lin(100, 20, 180, 80, [(0, "#f2c9ff"), (1, LILAC)], name="fin")
    s.add(path("M146,64 C130,50 110,46 96,52 C108,56 120,62 128,74 Z", fin),
          path("M146,64 C150,44 164,28 182,26 C178,40 170,54 158,68 Z", fin),
          path("M140,62 C140,58 146,56 150,60", "none", O, 2.5))
    wave = s.lin(0, 150, 0, 196, [(0, "#3fc4d6"), (1, "#2a8fb5")], name="wave")
    s.add(path("M4,160 C24,148 40,148 60,160 C80,172 96,172 116,160 C136,148 156,148 176,160 C186,166 192,166 196,164 "
               "L196,152 A44,44 0 0 1 152,196 L48,196 A44,44 0 0 1 4,152 Z", wave, None, 0),
          path("M4,160 C24,148 40,148 60,160 C80,172 96,172 116,160 C136,148 156,148 176,160 C186,166 192,166 196,164",
               "none", WHITE, 4),
          path(band_below(184), BUTTER, None, 0))
    # a smiling starfish and a shell with a pearl
    s.add(path(star_d(52, 168, 24, 11), BUTTER, O, 2.5),
          *eyes(47, 57, 166, 2.6, 3.2), path("M48,173 Q52,176 56,173", "none", O, 2),
          path("M132,184 C128,164 140,152 156,152 C172,152 184,164 180,184 Z", "#ffb3d6"),
          path("M144,182 L148,160 M156,182 L156,156 M168,182 L164,160", "none", ROSE, 2.5),
          circle(156, 182, 9, WHITE, O, 2.5))
    s.add(*over)
    return s.save("icon_mermaid.svg")


def icon_pony():
    s = Svg(200, 200)
    under, over = icon_frame(s, "#d2f7e3", MINT, "#3fb886")
    s.add(*under)
    for i, col in enumerate((ROSE, "#ffa94d", BUTTER, MINT, SKY, LILAC)):
        r = 86 - i * 8
        s.add(path(f"M{100 - r},{120} A{r},{r} 0 0 1 {100 + r},{120}", "none", col, 8, stroke_opacity=.55))
    head = s.lin(0, 50, 0, 170, [(0, WHITE), (1, "#f3e6ff")], name="head")
    mane = [(PINK, 0), (BUTTER, 1), (SKY, 2), (LILAC, 3)]
    s.add(path("M58,70 C30,90 30,140 50,168 L66,150 C56,120 60,96 72,80 Z", PINK),
          path("M142,70 C170,90 170,140 150,168 L134,150 C144,120 140,96 128,80 Z", LILAC),
          path("M66,62 L60,26 L88,52 Z", head), path("M134,62 L140,26 L112,52 Z", head),
          path("M68,50 L64,36 L80,50 Z", PINK, None, 0), path("M132,50 L136,36 L120,50 Z", PINK, None, 0),
          path("M56,100 C52,62 76,48 100,48 C124,48 148,62 144,100 C142,124 136,136 132,144 L68,144 "
               "C64,136 58,124 56,100 Z", head),
          ellipse(100, 146, 32, 23, "#ffe3ef"),
          ellipse(89, 143, 3.2, 4.5, O, None, 0), ellipse(111, 143, 3.2, 4.5, O, None, 0),
          path("M90,156 Q100,163 110,156", "none", O, 2.5))
    for col, i in mane:
        x = 74 + i * 17
        s.add(circle(x, 54 - (4 if i in (1, 2) else 0), 13, col))
    s.add(*eyes(80, 120, 104, 8, 10),
          path("M70,96 L64,92 M72,92 L68,86 M130,96 L136,92 M128,92 L132,86", "none", O, 2.5),
          ellipse(70, 124, 8, 5, PINK, None, 0, fill_opacity=.6), ellipse(130, 124, 8, 5, PINK, None, 0, fill_opacity=.6))
    for x, col in ((24, "#ff9cc8"), (176, BUTTER), (46, SKY), (156, "#ff9cc8")):
        y = 182 if x in (24, 176) else 176
        petals = "".join(circle(x + 9 * math.cos(a), y + 9 * math.sin(a), 7, col, O, 2)
                         for a in [i * math.pi * 2 / 5 for i in range(5)])
        s.add(petals, circle(x, y, 6, "#ffa94d", O, 2))
    s.add(*over)
    return s.save("icon_pony.svg")


ICONS = {}


def draw_icons():
    for k, f in (("puppy", icon_puppy), ("cupcake", icon_cupcake), ("mermaid", icon_mermaid), ("pony", icon_pony)):
        ICONS[k] = f()


# ---------------------------------------------------------------------------------------------
# Buttons

SOFT = "#c9a0d9"   # a soft plum for background lines, so the controls stand out

BTN = {  # light, main, dark rim
    "rose": ("#ffb3d9", "#ff6fae", "#c8327d"),
    "lilac": ("#e2d0ff", "#b98cf0", "#8355cc"),
    "sky": ("#c9ecff", "#6cc0fb", "#3a8fd6"),
    "mint": ("#c9f7df", "#62d6a0", "#2f9e6f"),
    "coral": ("#ffc2c2", "#ff7b84", "#d2465a"),
    "green": ("#c8f5b8", "#6fd36a", "#3a9c3e"),
    "cream": ("#ffffff", "#fff0e0", "#e2bfa6"),
    "butter": ("#fff6c2", "#ffd84d", "#e0a420"),
}


def icon_shapes(kind, cx, cy, k=1.0):
    if kind == "play":
        return [circle(cx, cy, 40 * k, WHITE, O, 3), path(poly([(cx - 12 * k, cy - 20 * k), (cx + 22 * k, cy),
                                                             (cx - 12 * k, cy + 20 * k)]), ROSE, O, 3)]
    if kind == "star":
        return [path(star_d(cx, cy + 2 * k, 26 * k, 12 * k), WHITE, O, 3)]
    if kind == "more":
        return [rect(cx - 22 * k, cy - 22 * k, 44 * k, 44 * k, 12 * k, WHITE, O, 3),
                path(f"M{n(cx)},{n(cy - 11 * k)} L{n(cx)},{n(cy + 11 * k)} M{n(cx - 11 * k)},{n(cy)} "
                     f"L{n(cx + 11 * k)},{n(cy)}", "none", SKY, 6)]
    if kind == "tick":
        return [path(f"M{n(cx - 18 * k)},{n(cy)} L{n(cx - 5 * k)},{n(cy + 14 * k)} L{n(cx + 20 * k)},{n(cy - 14 * k)}",
                     "none", O, 15), path(f"M{n(cx - 18 * k)},{n(cy)} L{n(cx - 5 * k)},{n(cy + 14 * k)} "
                                          f"L{n(cx + 20 * k)},{n(cy - 14 * k)}", "none", WHITE, 8)]
    if kind == "door":
        # an open door: the frame, the dark doorway and the door swung out towards the viewer
        fx, fy, fw, fh = cx - 20 * k, cy - 32 * k, 34 * k, 64 * k
        return [rect(fx, fy, fw, fh, 5 * k, "#6b3f86", O, 3),
                path(poly([(fx + fw, fy + 2 * k), (fx + fw + 16 * k, fy - 6 * k), (fx + fw + 16 * k, fy + fh + 8 * k),
                           (fx + fw, fy + fh - 2 * k)]), "#ffb38a", O, 3),
                circle(fx + fw + 10 * k, cy + 2 * k, 3.2 * k, O, None, 0),
                path(f"M{n(fx + 6 * k)},{n(cy)} L{n(fx - 16 * k)},{n(cy)}", "none", WHITE, 7),
                path(poly([(fx - 24 * k, cy), (fx - 12 * k, cy - 10 * k), (fx - 12 * k, cy + 10 * k)]), WHITE, O, 2)]
    if kind == "heart":
        return [path(heart_d(cx, cy + 2 * k, 64 * k), WHITE, O, 3),
                ellipse(cx - 12 * k, cy - 8 * k, 6 * k, 4 * k, "#ffe3f0", None, 0)]
    if kind == "home":
        return [path(poly([(cx - 26 * k, cy + 2 * k), (cx, cy - 22 * k), (cx + 26 * k, cy + 2 * k), (cx + 19 * k, cy + 2 * k),
                           (cx + 19 * k, cy + 22 * k), (cx - 19 * k, cy + 22 * k), (cx - 19 * k, cy + 2 * k)]), WHITE, O, 3),
                rect(cx - 6 * k, cy + 6 * k, 12 * k, 16 * k, 3 * k, PINK, O, 2)]
    if kind == "cross":
        d = f"M{n(cx - 14 * k)},{n(cy - 14 * k)} L{n(cx + 14 * k)},{n(cy + 14 * k)} M{n(cx + 14 * k)},{n(cy - 14 * k)} " \
            f"L{n(cx - 14 * k)},{n(cy + 14 * k)}"
        return [path(d, "none", O, 15), path(d, "none", WHITE, 8)]
    return []


RIM = 8


def pill_picture(name, w, h, colors, icon=None, pressed=False, r=None):
    """A pill control w x h (plus its rim below), with an optional icon at its left end."""
    s = Svg(w + 8, h + RIM + 8)
    light, main, dark = colors
    dy = RIM - 2 if pressed else 0
    body = pill(s, 4, 4 + dy, w, h, light, main, dark, "b", r=r, rim=RIM - dy)
    s.add(*body)
    if icon:
        s.add(*icon_shapes(icon, 4 + h / 2 + 4, 4 + dy + h / 2, h / 110))
    return s.save(name)


def icon_picture(name, w, h, colors, icon, pressed=False):
    """A pill control w x h (plus its rim below) with a big icon in its middle and no words."""
    s = Svg(w + 8, h + RIM + 8)
    light, main, dark = colors
    dy = RIM - 2 if pressed else 0
    s.add(*pill(s, 4, 4 + dy, w, h, light, main, dark, "b", rim=RIM - dy))
    s.add(*icon_shapes(icon, 4 + w / 2, 4 + dy + h / 2, h / 90))
    return s.save(name)


def glow_picture(name, w, h, color=BUTTER):
    """A soft halo around a control of w x h (drawn at -26, -26 from the control)."""
    s = Svg(w + 60, h + 60)
    r = (h + 60) / 2
    for inset, col, op in ((0, color, .28), (6, color, .4), (12, WHITE, .55), (18, WHITE, .7)):
        s.add(rect(inset, inset, w + 60 - 2 * inset, h + 60 + RIM - 2 * inset - 8, r - inset, col, None, 0,
                   fill_opacity=op))
    return s.save(name)


def label(t, x0, w, h, size, dy=0, color=WHITE, **kw):
    """A label centred in the box (x0, 0, w, h) of a control."""
    return text(t, x0, 4 + h / 2 - size * .66 + dy, size, w, color, **kw)


def hover_button(name, w, h, colors, t, size, icon=None, pic=None):
    """A two-look control: 1 normal, 2 highlighted; stays on the look the code shows."""
    pic = pic or pill_picture(f"btn_{name.lower()}.svg", w, h, colors, icon)
    glow = glow_picture(f"glow_{w}x{h}.svg", w, h)
    x0 = h * .9 if icon else 0
    kids = [place(glow, -26, -26, **{"from": 2, "to": 2}),
            place(pic), label(t, 4 + x0, w - x0, h, size),
            place("Fx_sparkle", w - 6, 6, scale=.45, **{"from": 2, "to": 2}),
            place("Fx_sparkle", 18, h + 4, scale=.32, **{"from": 2, "to": 2})]
    return sym(name, kids, frames=2, actions={"1": "stop"})


def simple_button(name, w, h, colors, t, size, icon=None, over_colors=None):
    """A simple button: 1 up, 2 over (brighter, glowing), 3 down (pressed in)."""
    base = name.lower()
    up = pill_picture(f"btn_{base}.svg", w, h, colors, icon)
    over = pill_picture(f"btn_{base}_over.svg", w, h, over_colors or tuple(mix(c, WHITE, .25) for c in colors), icon)
    down = pill_picture(f"btn_{base}_down.svg", w, h, colors, icon, pressed=True)
    glow = glow_picture(f"glow_{w}x{h}.svg", w, h)
    x0 = h * .9 if icon else 0
    kids = [place(glow, -26, -26, **{"from": 2, "to": 2}),
            place(up, **{"from": 1, "to": 1}), place(over, **{"from": 2, "to": 2}), place(down, **{"from": 3, "to": 3}),
            label(t, 4 + x0, w - x0, h, size, **{"from": 1, "to": 2}),
            label(t, 4 + x0, w - x0, h, size, RIM - 2, **{"from": 3, "to": 3})]
    return sym(name, kids, frames=3, button=True)


def icon_button_symbol(name, w, h, colors, icon):
    """A simple button of one picture: 1 up, 2 over (brighter, glowing), 3 down (pressed in)."""
    base = name.lower()
    up = icon_picture(f"btn_{base}.svg", w, h, colors, icon)
    over = icon_picture(f"btn_{base}_over.svg", w, h, tuple(mix(c, WHITE, .25) for c in colors), icon)
    down = icon_picture(f"btn_{base}_down.svg", w, h, colors, icon, pressed=True)
    glow = glow_picture(f"glow_{w}x{h}.svg", w, h)
    kids = [place(glow, -26, -26, **{"from": 2, "to": 2}),
            place(up, **{"from": 1, "to": 1}), place(over, **{"from": 2, "to": 2}), place(down, **{"from": 3, "to": 3})]
    return sym(name, kids, frames=3, button=True)


def build_logo_button():
    """The studio's logo as a small control: the lark on a cream badge with the studio's name."""
    s = Svg(240, 116)
    s.add(*pill(s, 4, 4, 232, 100, WHITE, CREAM, "#e2bfa6", "b", r=34, rim=8))
    badge = s.save("logo_small.svg")
    glow = glow_picture("glow_232x100.svg", 232, 100)
    kids = [place(glow, -26, -26, **{"from": 2, "to": 2}), place(badge),
            place("Lark", 58, 52, scale=.42, **{"from": 1, "to": 1}),
            place("Lark_flap", 58, 50, scale=.44, **{"from": 2, "to": 2}),
            text("Little Lark", 104, 22, 25, 124, O, 0),
            text("Studio", 104, 56, 24, 124, ROSE, 0),
            place("Fx_sparkle", 228, 8, scale=.4, **{"from": 2, "to": 2})]
    return sym("Studio_logo_btn", kids, frames=2, actions={"1": "stop"})


# ---------------------------------------------------------------------------------------------
# The title screen

DOLL_AT = (90, 52)   # the doll's box on the title screen


def fairy_lights(s, y0, x_start, x_end, sag=34, pins=4):
    out = []
    xs = [x_start + (x_end - x_start) * i / pins for i in range(pins + 1)]
    cols = [PINK, BUTTER, SKY, MINT, LILAC]
    k = 0
    for a, b in zip(xs, xs[1:]):
        m = (a + b) / 2
        out.append(path(f"M{n(a)},{y0} Q{n(m)},{y0 + sag * 2} {n(b)},{y0}", "none", SOFT, 3))
        for i in range(1, 6):
            t = i / 6
            x = (1 - t) ** 2 * a + 2 * (1 - t) * t * m + t * t * b
            y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * (y0 + sag * 2) + t * t * y0
            c = cols[k % len(cols)]
            k += 1
            out.append(circle(x, y + 12, 17, c, None, 0, fill_opacity=.25))
            out.append(rect(x - 4, y, 8, 7, 2, "#d9b3e6", None, 0))
            out.append(ellipse(x, y + 14, 7, 9, c, SOFT, 2))
            out.append(circle(x - 2, y + 11, 2.5, WHITE, None, 0, fill_opacity=.8))
    return out


def drape(s, x, w, side, gid):
    """A side curtain gathered by a tie-back; side -1 on the left, 1 on the right."""
    g = s.lin(x, 0, x + w, 0, [(0, "#ff9cc8"), (.5, "#ff7eb6"), (1, "#ec5c9f")] if side < 0 else
              [(0, "#ec5c9f"), (.5, "#ff7eb6"), (1, "#ff9cc8")], name=gid)
    edge = x + w if side < 0 else x
    outer = x if side < 0 else x + w
    tie_y = 440
    inner_at_tie = edge + side * w * .62
    d = (f"M{n(outer)},0 L{n(edge)},0 C{n(edge)},{n(tie_y * .5)} {n(inner_at_tie)},{n(tie_y - 60)} "
         f"{n(inner_at_tie)},{tie_y} C{n(inner_at_tie)},{n(tie_y + 80)} {n(edge + side * 10)},{n(tie_y + 180)} "
         f"{n(edge)},800 L{n(outer)},800 Z")
    fold = x + w * .45
    return [path(d, g, SOFT, 3),
            path(f"M{n(fold)},0 C{n(fold)},200 {n((fold + inner_at_tie) / 2)},360 {n((fold + inner_at_tie) / 2)},{tie_y}",
                 "none", "#d94a8f", 3, stroke_opacity=.5),
            rect(min(outer, inner_at_tie) - 6, tie_y - 12, abs(inner_at_tie - outer) + 12, 24, 12, BUTTER, SOFT, 3),
            path(heart_d(inner_at_tie, tie_y, 34), ROSE, SOFT, 3)]


def draw_splash_bg():
    s = Svg(WIDE_W, 800, WIDE_L)
    wall = s.lin(0, 0, 0, 620, [(0, "#ffe4f2"), (1, "#f4dcff")], name="wall")
    s.add(rect(WIDE_L, 0, WIDE_W, 800, 0, wall, None, 0))
    stripes = " ".join(f"M{x},0 L{x + 46},0 L{x + 46},610 L{x},610 Z" for x in range(-368, WIDE_R, 92))
    s.add(path(stripes, WHITE, None, 0, fill_opacity=.32))
    for i, x in enumerate(range(-322, WIDE_R, 92)):
        for y in range(70 + (i % 2) * 80, 600, 160):
            s.add(path(heart_d(x + 23, y, 16), "#ffc2de", None, 0, fill_opacity=.8))
    # the vanity mirror with its lights, behind the title and the controls
    mx, my, mw, mh = 560, 36, 540, 520
    frame = s.lin(0, my, 0, my + mh, [(0, "#fff3c4"), (1, "#f5c96a")], name="frame")
    glass = s.lin(mx, my, mx + mw, my + mh, [(0, "#e4f4ff"), (.5, "#f3e8ff"), (1, "#ffe6f4")], name="glass")
    s.add(rect(mx, my, mw, mh, 70, frame, SOFT, 3), rect(mx + 26, my + 26, mw - 52, mh - 52, 50, glass, SOFT, 2.5),
          path(f"M{mx + 90},{my + 440} L{mx + 360},{my + 60} L{mx + 420},{my + 60} L{mx + 150},{my + 440} Z",
               WHITE, None, 0, fill_opacity=.45),
          path(f"M{mx + 190},{my + 470} L{mx + 470},{my + 80} L{mx + 490},{my + 100} L{mx + 220},{my + 470} Z",
               WHITE, None, 0, fill_opacity=.35))
    bulbs = [(mx + 13, my + 80 + i * 90) for i in range(5)] + [(mx + mw - 13, my + 80 + i * 90) for i in range(5)] \
        + [(mx + 100 + i * 85, my + 13) for i in range(5)]
    for x, y in bulbs:
        s.add(circle(x, y, 20, WHITE, None, 0, fill_opacity=.45), circle(x, y, 10, "#fffbe6", SOFT, 2))
    # the floor and a dressing table
    floor = s.lin(0, 610, 0, 800, [(0, "#f2c4e4"), (1, "#dcb0f0")], name="floor")
    s.add(rect(WIDE_L, 606, WIDE_W, 194, 0, floor, None, 0), rect(WIDE_L - 4, 596, WIDE_W + 8, 20, 0, CREAM, SOFT, 3))
    for x in range(-40, 1320, 120):
        s.add(path(f"M640,616 L{x * 2 - 640},800", "none", WHITE, 3, stroke_opacity=.35))
    table = s.lin(0, 556, 0, 600, [(0, WHITE), (1, "#ffd6ea")], name="table")
    s.add(rect(536, 548, 588, 40, 20, table, SOFT, 3), rect(556, 584, 548, 14, 7, "#f5b8d6", SOFT, 2.5))
    # perfume bottle and a lipstick at the table's ends
    s.add(rect(1060, 500, 40, 50, 12, "#c9b3ff", SOFT, 2.5), rect(1072, 486, 16, 16, 4, GOLD, SOFT, 2),
          circle(1080, 478, 9, PINK, SOFT, 2), ellipse(1072, 518, 5, 10, WHITE, None, 0, fill_opacity=.6),
          rect(570, 514, 24, 36, 4, GOLD, SOFT, 2.5), path("M572,514 L572,494 L592,484 L592,514 Z", ROSE, SOFT, 2.5))
    # the doll's spotlight and stage
    glow = s.rad(270, 380, 300, [(0, WHITE, .85), (1, WHITE, 0)], name="spot")
    s.add(ellipse(270, 400, 260, 360, glow, None, 0))
    s.add(path("M200,0 L340,0 L470,760 L70,760 Z", WHITE, None, 0, fill_opacity=.18))
    top = s.lin(0, 700, 0, 770, [(0, "#ffd1e8"), (1, "#ff9cc8")], name="stage")
    s.add(ellipse(270, 758, 210, 40, "#d94a8f", SOFT, 3), rect(60, 730, 420, 28, 0, "#d94a8f", None, 0),
          path("M60,730 L60,758 M480,730 L480,758", "none", SOFT, 3),
          ellipse(270, 730, 210, 40, top, SOFT, 3), ellipse(270, 730, 180, 30, "none", GOLD, 3, stroke_opacity=.8))
    for i in range(9):
        x = 82 + i * 47
        s.add(circle(x, 752 + 10 * math.sin(math.pi * i / 8), 5, BUTTER, None, 0))
    s.add(*drape(s, 0, 104, -1, "dl"), *drape(s, 1176, 104, 1, "dr"))
    s.add(*fairy_lights(s, 0, 70, 548, sag=30, pins=3))
    for x, y, r in ((500, 420, 14), (470, 180, 10), (1150, 620, 12), (520, 660, 9), (1160, 470, 10),
                    (40, 610, 10), (980, 680, 12)):
        s.add(path(sparkle_d(x, y, r), WHITE, None, 0, fill_opacity=.95))
    return s.save("splash_bg.svg")


def doll_on(x, y, peruca):
    """The doll dressed and made up, built from the play screen's own symbols."""
    at = dict(x=x, y=y)
    return [
        place("Papusa", name="papusa", **at),
        place("Ochi", name="ochi", **at),
        place("Ochi_blink", mouse=False, **at),
        place("Makeup_done", name="machiaj", **at),
        place("Lips_done", name="ruj_holder", **at),
        place("Layer_pantofi_4", name="pantofipatru_papusa_holder", frame=2, **at),
        place("Rochie_prima", name="rochie_prima", **at),
        place(peruca, name="peruca", frame=7, **at),
        # her arms and what she wears on them lie over the hair, as on the play screen
        place("Brate", name="brate", **at),
        place("Rochie_prima_maneci", name="rochie_prima_maneci", **at),
        place("Layer_genti_4", name="gentipatru_papusa_holder", **at),
        place("Layer_bratari_5", name="brataricinci_papusa_holder", **at),
        place("Layer_chestiipar_5", name="chestiiparcinci_papusa_holder", **at),
    ]


def find_peruca():
    """The hair symbol: hair.json's own symbol for HairCanvas's peruca child, if it exists yet."""
    try:
        with open(os.path.join(ART, "library", "hair.json"), encoding="utf-8") as f:
            hair = json.load(f)
    except (OSError, ValueError):
        return "Peruca"
    symbols = hair.get("symbols", {})
    for c in symbols.get("HairCanvas", {}).get("children", []):
        if c.get("name") == "peruca" and "symbol" in c:
            return c["symbol"]
    return "Peruca"


def build_splash():
    bg = draw_splash_bg()
    play = pill_picture("btn_play.svg", 330, 132, BTN["rose"], "play")
    play_over = pill_picture("btn_play_over.svg", 330, 132, tuple(mix(c, WHITE, .2) for c in BTN["rose"]), "play")
    glow = glow_picture("glow_330x132.svg", 330, 132)
    sym("Play_btn", [
        place(glow, -26, -26, **{"from": 2, "to": 2}),
        place(play, **{"from": 1, "to": 1}), place(play_over, **{"from": 2, "to": 2}),
        label("Play", 128, 196, 132, 76),
        place("Fx_sparkle", 322, 10, scale=.6, **{"from": 2, "to": 2}),
        place("Fx_star", 14, 124, scale=.4, **{"from": 2, "to": 2}),
        place("Fx_sparkle", 240, 148, scale=.35, **{"from": 2, "to": 2}),
    ], frames=2, actions={"1": "stop"})
    lv = pill_picture("btn_levels.svg", 236, 96, BTN["lilac"], "star")
    sym("Level_btn_look", [place(lv), label("Levels", 4 + 86, 236 - 96, 96, 42)])
    hover_button("More_btn_hover", 300, 96, BTN["sky"], "More games", 34, "more")
    build_logo_button()
    pv = pill_picture("btn_privacy.svg", 148, 58, BTN["cream"])
    sym("Privacy_btn", [place(pv), label("Privacy", 4, 148, 58, 28, color=O)])

    # gentle life: the title bobs and a few sparkles twinkle (no scaling, so nothing is re-rasterized)
    sym("Title_logo_idle", [place("Title_logo", keys=[key(1, y=0, rotation=0, ease="inout"),
                                                     key(60, y=-8, rotation=-1, ease="inout"),
                                                     key(120, y=0, rotation=0)])], frames=120)
    tw = []
    for i, (x, y, m) in enumerate(((520, 110, .5), (1150, 110, .6), (1140, 330, .45), (520, 330, .4),
                                    (1000, 520, .45), (470, 560, .35), (40, 160, .45), (1240, 560, .4))):
        a = 1 + (i * 23) % 150
        ks = sorted({a, (a + 40) % 150 + 1, (a + 80) % 150 + 1})
        tw.append(place("Fx_sparkle", x, y, scale=m, keys=[key(1, alpha=.2 + .8 * (i % 2), rotation=0),
                                                          key(75, alpha=1 - .8 * (i % 2), rotation=45 * (1 if i % 2 else -1)),
                                                          key(150, alpha=.2 + .8 * (i % 2), rotation=90 * (1 if i % 2 else -1))]))
    sym("Splash_twinkles", tw, frames=150)

    # the doll sways up and down a little on her podium, as if she breathed
    sym("Title_doll", doll_on(0, 0, find_peruca()))
    sym("Title_doll_idle", [place("Title_doll", keys=[key(1, y=0, ease="inout"), key(80, y=-5, ease="inout"),
                                                      key(160, y=0)])], frames=160)

    tx, ty = 830, 196
    sym("SplashScreen", [
        place(bg, WIDE_L),
        place("Title_doll_idle", *DOLL_AT, mouse=False),
        place("Splash_twinkles"),
        place("Title_logo_idle", tx, ty, scale=.9),
        place("Play_btn", 666, 376, name="playBtn"),
        place("Level_btn_look", 560, 560, name="Level_btn"),
        place("More_btn_hover", 814, 560, name="Morebtn"),
        place("Studio_logo_btn", 1030, 674, name="yourLogoSmll", anchor="right"),
        place("Privacy_btn", 14, 722, name="privacy_policy", anchor="left", compact={"y": 676, "scale": 1.6}),
    ], cls="SplashScreen")


# ---------------------------------------------------------------------------------------------
# The level-selection screen

def ribbon_picture(name, w, colors=("#ff9cc8", ROSE, "#b0357f")):
    """A banner ribbon w wide with folded tails, for a heading."""
    light, main, dark = colors
    s = Svg(w + 20, 110)
    g = s.lin(0, 14, 0, 90, [(0, light), (1, main)], name="r")
    s.add(path(f"M70,36 L10,40 L34,66 L12,94 L80,90 Z", dark),
          path(f"M{w - 60},36 L{w + 10},40 L{w - 14},66 L{w + 8},94 L{w - 70},90 Z", dark),
          path(f"M50,20 Q{(w + 20) / 2},4 {w - 30},20 L{w - 30},84 Q{(w + 20) / 2},68 50,84 Z", g),
          path(f"M66,30 Q{(w + 20) / 2},16 {w - 46},30", "none", WHITE, 4, stroke_opacity=.5))
    return s.save(name)


def draw_levels_bg():
    s = Svg(WIDE_W, 800, WIDE_L)
    sky = s.lin(0, 0, 0, 560, [(0, "#b8e4ff"), (1, "#f6e6ff")], name="sky")
    s.add(rect(WIDE_L, 0, WIDE_W, 800, 0, sky, None, 0))
    s.add(*cloud(150, 120, .9), *cloud(1120, 150, 1.0), *cloud(640, 560, .7, "#ffffff", "#eaf4ff"))
    for i, (col, y, amp, ph) in enumerate((("#b4f0cf", 560, 40, 0), ("#93e6bb", 620, 34, 1.7), ("#7ed9aa", 690, 30, .6))):
        x0, x1 = -320, 1600  # the hills run on past the widest screen's edges
        pts = " ".join(f"L{x},{n(y + amp * math.sin(x / 180 + ph))}" for x in range(x0, x1 + 1, 40))
        s.add(path(f"M{x0},{n(y + amp * math.sin(x0 / 180 + ph))} {pts} L{x1},800 L{x0},800 Z", col, "#5fbf8f", 3))
    rnd = 0
    # the flowers of the 1280-unit layout first, then those beyond its sides
    for x in list(range(40, 1280, 96)) + list(range(40 - 96 * 4, 0, 96)) + list(range(1384, WIDE_R, 96)):
        rnd = (rnd * 7 + 3) % 11
        y = 700 + rnd * 8
        col = (PINK, BUTTER, WHITE, LILAC)[rnd % 4]
        s.add(path("M{0},{1} L{0},{2}".format(x, y, y + 22), "none", "#3fb886", 3),
              *[circle(x + 8 * math.cos(a), y + 8 * math.sin(a), 6, col, SOFT, 1.5)
                for a in [k * math.pi * 2 / 5 for k in range(5)]],
              circle(x, y, 5, "#ffa94d", None, 0))
    for x, y, r in ((520, 140, 12), (1230, 300, 10), (40, 400, 12), (760, 150, 9), (980, 640, 11)):
        s.add(path(sparkle_d(x, y, r), WHITE, None, 0))
    return s.save("levels_bg.svg")


def padlock(cx, cy, k, body=None):
    """A padlock centred on (cx, cy), k times the size of the one 84 wide."""
    def at(x, y):
        return f"{n(cx + x * k)},{n(cy + y * k)}"
    shackle = f"M{at(-24, -22)} L{at(-24, -46)} C{at(-24, -70)} {at(24, -70)} {at(24, -46)} L{at(24, -22)}"
    return [path(shackle, "none", O, 17 * k), path(shackle, "none", "#b5a3c9", 9 * k),
            rect(cx - 42 * k, cy - 26 * k, 84 * k, 66 * k, 16 * k, body or GOLD, O, 3.5),
            circle(cx, cy, 9 * k, O, None, 0), rect(cx - 4 * k, cy + 2 * k, 8 * k, 20 * k, 3 * k, O, None, 0)]


# The looks to come, as shadows in their frames: hair and dress of each
LOOKS = [("long", "flared"), ("bun", "gown"), ("pigtails", "short"), ("ponytail", "flared")]


def doll_shadow(kind, dress, fill):
    """A doll's outline in one flat colour, 232 x 300 frame units: what the look will be, not yet shown."""
    cx = 116
    parts = []
    if kind == "long":
        parts.append(path(f"M{cx - 46},110 C{cx - 50},50 {cx + 50},50 {cx + 46},110 L{cx + 52},196 L{cx - 52},196 Z",
                          fill, None, 0))
    elif kind == "bun":
        parts.append(circle(cx, 62, 22, fill, None, 0))
    elif kind == "pigtails":
        parts += [ellipse(cx - 50, 118, 16, 30, fill, None, 0), ellipse(cx + 50, 118, 16, 30, fill, None, 0)]
    else:
        parts.append(path(f"M{cx + 30},78 C{cx + 80},80 {cx + 78},150 {cx + 58},178 C{cx + 62},140 {cx + 50},110 {cx + 30},100 Z",
                          fill, None, 0))
    skirt = {"flared": (150, 60, 246), "gown": (150, 70, 270), "short": (150, 46, 222)}[dress]
    y0, half, y1 = skirt
    parts += [rect(cx - 9, 138, 18, 20, 6, fill, None, 0),
              path(f"M{cx - 24},{y0} L{cx + 24},{y0} L{cx + half},{y1} L{cx - half},{y1} Z", fill, None, 0),
              circle(cx, 108, 36, fill, None, 0)]
    if y1 < 266:
        parts += [rect(cx - 18, y1 - 2, 12, 272 - y1, 5, fill, None, 0), rect(cx + 6, y1 - 2, 12, 272 - y1, 5, fill, None, 0)]
    return parts


def draw_look_frame(k, kind, dress):
    """A gilded picture frame hanging from a nail, a doll's shadow inside and a padlock over it: a look
    that is still locked. Flat on the wall, with no raised edge, so it reads as a picture and not a
    button."""
    s = Svg(240, 380)
    g = s.lin(0, 80, 0, 372, [(0, "#fff0b8"), (1, GOLD)], name="f")
    wall = s.lin(0, 96, 0, 356, [(0, "#f4eefc"), (1, "#e2d6f1")], name="w")
    s.add(path("M120,14 L30,84 M120,14 L210,84", "none", "#b08bb8", 3),
          circle(120, 14, 7, "#c9a0d9", O, 2.5),
          ellipse(120, 374, 92, 5, "#8f6aa8", None, 0, fill_opacity=.18),
          rect(8, 76, 224, 292, 14, g, O, 3.5),
          rect(26, 94, 188, 256, 8, wall, O, 2.5))
    s.group("translate(4 78)", doll_shadow(kind, dress, "#b9a6d1"))
    s.add(circle(184, 306, 38, WHITE, O, 3, fill_opacity=.92), *padlock(184, 310, .42))
    return s.save(f"look_frame_{k}.svg")


def build_levels():
    bg = draw_levels_bg()
    head = ribbon_picture("ribbon_levels.svg", 500)
    # the looks to come, each locked: nothing here looks like it can be pressed
    frames = []
    for k, (kind, dress) in enumerate(LOOKS, start=1):
        sym(f"Look_frame_{k}", [place(draw_look_frame(k, kind, dress))])
    for k, (x, y, r) in enumerate(((96, 190, -2), (386, 206, 1.5), (676, 196, -1), (966, 210, 2)), start=1):
        frames.append(place(f"Look_frame_{k}", x, y, rotation=r))
    simple_button("More_btn_simple", 284, 96, BTN["sky"], "More games", 32, "more")
    icon_button_symbol("Home_look", 128, 104, BTN["rose"], "home")
    sym("LevelSelection", [
        place(bg, WIDE_L),
        place(head, 380, 16), text("Coming soon", 380, 38, 46, 520, WHITE, 4),
        *frames,
        place("Fx_sparkle", 360, 170, scale=.6), place("Fx_star", 1220, 560, scale=.5),
        place("Home_look", 30, 20, name="Home_btn", anchor="left"),  # back to the title, by touch
        # bottom left, clear of the music button above every screen; the bottom middle is the banner's
        place("More_btn_simple", 24, 684, name="Morebtn", anchor="left"),
        place("Studio_logo_btn", 1030, 674, name="yourLogoSmll", anchor="right"),
    ], cls="LevelSelection")


# ---------------------------------------------------------------------------------------------
# The exit dialog

def icon_button(name, icon, title):
    """One of the other games: its icon with its name; up, over (glowing), down (pressed in)."""
    s = Svg(212, 212)
    g = s.rad(106, 106, 106, [(0, WHITE, .95), (.7, BUTTER, .7), (1, BUTTER, 0)], name="g")
    s.add(rect(0, 0, 212, 212, 60, g, None, 0))
    glow = s.save("glow_icon.svg")
    k = .8   # 160 x 160 on the dialog
    kids = [place(glow, -26, -26, **{"from": 2, "to": 2}),
            place(icon, 0, 0, scale=k, **{"from": 1, "to": 2}),
            place(icon, 6, 8, scale=k * .93, **{"from": 3, "to": 3}),
            text(title, -30, 168, 24, 220, O, 0)]
    return sym(name, kids, frames=3, button=True)


# On a phone a dialog's two choices (260 x 110) grow by COMPACT_CHOICE, either side of the card's middle.
COMPACT_CHOICE = 1.12


def choice_compact(mid, y, right):
    w = 260 * COMPACT_CHOICE
    return {"x": round(mid + 15 if right else mid - 15 - w, 2), "y": y, "scale": COMPACT_CHOICE}


def build_exit():
    s = Svg(WIDE_W, 800, WIDE_L)
    s.add(rect(WIDE_L, 0, WIDE_W, 800, 0, O, None, 0, fill_opacity=.6))
    dim = s.save("exit_dim.svg")
    cx, cy, cw, ch = 170, 176, 940, 600
    s = Svg(cw + 16, ch + 24)
    card = s.lin(0, 0, 0, ch, [(0, WHITE), (1, "#fff0f7")], name="card")
    s.add(rect(8, 18, cw, ch, 48, "#c8327d", None, 0), rect(8, 8, cw, ch, 48, card, O, 4),
          rect(28, 28, cw - 40, 104, 30, "#ffe0ef", None, 0),
          path(f"M60,336 L{cw - 44},336", "none", "#f3c1dc", 4, stroke_dasharray="2 14"))
    for x, y in ((60, 60), (cw - 44, 60)):
        s.add(path(heart_d(x, y, 34), PINK, O, 2.5))
    cardpic = s.save("exit_card.svg")
    # the choices are pictures whose colours agree with them: leave is a door, stay a green heart
    icon_button_symbol("Yes_look", 260, 110, BTN["lilac"], "door")
    icon_button_symbol("No_look", 260, 110, BTN["green"], "heart")
    kids = [place(dim, WIDE_L), place(cardpic, cx - 8, cy - 8),
            text("Do you want to leave?", cx, cy + 26, 52, cw, O, 0),
            place("Yes_look", cx + cw / 2 - 290, cy + 150, name="Yes_btn", compact=choice_compact(cx + cw / 2, cy + 144, 0)),
            place("No_look", cx + cw / 2 + 30, cy + 150, name="No_btn", compact=choice_compact(cx + cw / 2, cy + 144, 1)),
            text("More fun from Little Lark", cx, cy + 346, 30, cw, ROSE, 0)]
    for i, (k, title, _, _) in enumerate(GAMES):
        name = f"Game_{k}_btn"
        icon_button(name, ICONS[k], title)
        kids.append(place(name, cx + cw / 2 - 80 + (i - 1.5) * 220, cy + 390, name=f"moreGame{i + 1}"))
    # frame 1's action (the exit panel's loader) is the code's; the top 160 units stay free for it
    sym("Exit_page", kids, cls="Exit_page")


# ---------------------------------------------------------------------------------------------
# Helpers of the play screen that need no reading: the pointing hand, the ticks on what was used,
# and the picture-only question before home throws the makeover away

HAND_W, HAND_H = 96, 132   # the hand picture; its fingertip is at (TIP_X, 4)
TIP_X = 34


def draw_pointing_hand():
    s = Svg(HAND_W, HAND_H)
    t = TIP_X
    g = s.lin(0, 0, 0, HAND_H, [(0, WHITE), (1, "#fff0f6")], name="skin")
    # the index finger up from the palm, the three curled fingers and the thumb, then the cuff
    s.add(rect(t - 13, 4, 26, 78, 13, g, O, 3))
    s.add(path(f"M{t - 14},64 C{t - 40},60 {t - 34},92 {t - 12},90 L{t + 50},96 C{t + 62},84 {t + 62},56 {t + 46},52 "
               f"C{t + 36},46 {t + 28},52 {t + 24},56 C{t + 20},48 {t + 10},46 {t + 8},56 Z", g, O, 3))
    for x in (t + 22, t + 40):
        s.add(path(f"M{x},58 C{x - 2},66 {x - 2},72 {x},78", "none", O, 2.5))
    s.add(path(f"M{t - 14},64 C{t - 26},66 {t - 28},80 {t - 16},84", "none", O, 2.5))
    s.add(rect(t - 18, 94, 72, 30, 10, PINK, O, 3), rect(t - 12, 98, 60, 8, 4, WHITE, None, 0, fill_opacity=.5))
    s.add(ellipse(t - 4, 18, 4, 7, "#ffd3e6", None, 0))
    return s.save("guide_hand.svg")


def draw_tip_glow():
    s = Svg(80, 80)
    g = s.rad(40, 40, 40, [(0, BUTTER, .9), (.55, BUTTER, .45), (1, BUTTER, 0)], name="g")
    s.add(circle(40, 40, 40, g, None, 0))
    return s.save("guide_glow.svg")


def draw_tick():
    s = Svg(52, 56)
    s.add(circle(26, 30, 22, "#3a9c3e", None, 0), circle(26, 26, 22, "#6fd36a", O, 3))
    s.add(*icon_shapes("tick", 26, 26, .72))
    return s.save("guide_tick.svg")


def build_play_helpers():
    """Symbols for the play screen and where they go on it (added to Level_1)."""
    hand, glow, tick = draw_pointing_hand(), draw_tip_glow(), draw_tick()
    # the hand taps: it comes down onto the tip and lifts again, while the tip glows; its origin
    # is the fingertip, so the code sets it on the thing to touch
    sym("Guide_hand", [
        place(glow, -40, -40, keys=[key(1, alpha=.2, ease="inout"), key(24, alpha=1, ease="inout"), key(48, alpha=.2)]),
        place(hand, -TIP_X, 10, keys=[key(1, y=18, ease="inout"), key(24, y=-4, ease="inout"), key(48, y=18)]),
    ], frames=48)
    sym("Guide_tick", [place(tick, -26, -26)])

    # home's question: the house asks, the heart stays, the door leaves
    dim = "front/exit_dim.svg"   # the exit dialog's
    cw, ch = 640, 420
    cx, cy = (1280 - cw) / 2, 150
    s = Svg(cw + 16, ch + 24)
    card = s.lin(0, 0, 0, ch, [(0, WHITE), (1, "#fff0f7")], name="card")
    s.add(rect(8, 18, cw, ch, 48, "#c8327d", None, 0), rect(8, 8, cw, ch, 48, card, O, 4))
    s.add(*round_button(s, 8 + cw / 2, 120, 78, *BTN["rose"], "house"))
    s.add(*icon_shapes("home", 8 + cw / 2, 118, 2.2))
    for x in (70, cw - 54):
        s.add(path(heart_d(x, 70, 34), PINK, O, 2.5))
    cardpic = s.save("home_card.svg")
    sym("Home_confirm", [
        place(dim, WIDE_L), place(cardpic, cx - 8, cy - 8),
        place("Yes_look", cx + cw / 2 - 290, cy + 250, name="Leave_btn", compact=choice_compact(cx + cw / 2, cy + 244, 0)),
        place("No_look", cx + cw / 2 + 30, cy + 250, name="Stay_btn", compact=choice_compact(cx + cw / 2, cy + 244, 1)),
    ])

    level = [dict(place("Guide_hand", name="guide_hand", mouse=False, visible=False), depth=800),
             dict(place("Home_confirm", name="home_confirm", visible=False), depth=950)]
    for name in ("machiaj_btn", "ruj_btn", "ruj_texturi"):
        level.append(dict(place("Guide_tick", name="bifa_" + name, mouse=False, visible=False, **{"from": 1, "to": 1}),
                          depth=605))
    for word in ("rochii", "pantofi", "genti", "lanturi", "bratari", "chestiipar"):
        level.append(dict(place("Guide_tick", name=f"bifa_{word}_btn", mouse=False, visible=False,
                                **{"from": 7, "to": 13}), depth=605))
    ADD_CHILDREN["Level_1"] = level


# ---------------------------------------------------------------------------------------------
# The studio's house adverts (shown by the desktop advert service)

def motif(kind, x, y, k, col):
    """A small background motif of a game's advert."""
    if kind == "puppy":   # a paw print
        return [ellipse(x, y + 6 * k, 12 * k, 10 * k, col, None, 0)] + \
               [circle(x + dx * k, y + dy * k, 5 * k, col, None, 0) for dx, dy in ((-13, -8), (-5, -16), (5, -16), (13, -8))]
    if kind == "cupcake":  # a sprinkle and a heart
        return [rect(x - 10 * k, y - 4 * k, 20 * k, 8 * k, 4 * k, col, None, 0, transform=f"rotate({(x * 7) % 180} {n(x)} {n(y)})")]
    if kind == "mermaid":  # a bubble
        return [circle(x, y, 12 * k, "none", col, 3 * k), circle(x - 4 * k, y - 4 * k, 3 * k, col, None, 0)]
    return [circle(x + 7 * k * math.cos(a), y + 7 * k * math.sin(a), 6 * k, col, None, 0)
            for a in [i * math.pi * 2 / 5 for i in range(5)]] + [circle(x, y, 5 * k, WHITE, None, 0)]


def advert_background(k, colors, w, h, name, r=0, outline=0, wide=False):
    """A house advert's background w x h; a wide one runs on to the widest screen's edges."""
    light, main, dark = colors
    s = Svg(WIDE_W, h, WIDE_L) if wide else Svg(w, h)
    g = s.lin(0, 0, w, h, [(0, light), (1, main)], name="bg")
    if wide:
        s.add(rect(WIDE_L, 0, WIDE_W, h, 0, g, None, 0))
    else:
        s.add(rect(outline / 2, outline / 2, w - outline, h - outline, r, g, O if outline else None, outline))
    step = 90 if h > 200 else 46
    sc = 1.6 if h > 200 else .8
    i = 0
    for y in range(step // 2, h, step):
        x0 = (i % 2) * step // 2 + step // 3
        for x in range(x0 - step * 4 if wide else x0, WIDE_R if wide else w, step):
            # beyond the 1280-unit layout only motifs that keep out of it
            if not x0 <= x < w and -40 * sc < x < w + 40 * sc:
                continue
            if (h > 200 and 60 < y < h - 40) or h <= 200:
                if not (r and (x < r or x > w - r) and (y < r / 2 or y > h - r / 2)):
                    s.add(*motif(k, x, y, sc, WHITE if (x + y) % 3 else mix(light, WHITE, .5)))
        i += 1
    return s, g


def build_adverts():
    banners = []
    for i, (k, title, tag, colors) in enumerate(GAMES[:3]):
        s, _ = advert_background(k, colors, 640, 100, f"banner_{k}.svg", r=22, outline=3)
        light, main, dark = colors
        for j in range(1, len(s.body)):
            s.body[j] = s.body[j].replace("/>", ' fill-opacity="0.45"/>', 1) if "fill-opacity" not in s.body[j] else s.body[j]
        s.add(rect(1.5, 1.5, 637, 97, 22, "none", O, 3))
        banners.append((s.save(f"banner_{k}.svg"), k, title, tag))
    get_small = pill_picture("btn_getit_small.svg", 128, 54, BTN["butter"])
    s = Svg(44, 28)
    s.add(rect(1.5, 1.5, 41, 25, 8, CREAM, O, 2))
    adtag = s.save("ad_tag.svg")
    kids = []
    for i, (pic, k, title, tag) in enumerate(banners):
        f = {"from": i + 1, "to": i + 1}
        kids += [place(pic, **f), place(ICONS[k], 12, 10, scale=.4, **f),
                 text(title, 104, 10, 38, 0, WHITE, 4, align="left", **f),
                 text(tag, 104, 58, 21, 0, O, 0, align="left", **f)]
    kids += [place(get_small, 452, 18), text("Get it", 456, 18 + 4 + 27 - 28 * .66, 28, 128, O, 0),
             place(adtag, 590, 6), text("Ad", 590, 8, 18, 44, O, 0)]
    sym("House_banner", kids, frames=3, actions={"1": "stop"})

    # the close control, shown by the code after a delay
    s = Svg(100, 104)
    s.add(*round_button(s, 50, 48, 44, WHITE, "#f3e8ff", "#b59ad1", "b", rim=6),
          *icon_shapes("cross", 50, 48, 1.3))
    close = s.save("ad_close.svg")
    sym("Ad_close_btn", [place(close)])

    get_big = pill_picture("btn_getit.svg", 340, 120, BTN["butter"])
    s = Svg(280, 56)
    s.add(rect(0, 0, 280, 56, 28, O, None, 0, fill_opacity=.8))
    adlabel = s.save("ad_label.svg")
    kids = []
    for i, (k, title, tag, colors) in enumerate(GAMES):
        s, _ = advert_background(k, colors, 1280, 800, f"advert_{k}.svg", wide=True)
        for j in range(1, len(s.body)):
            s.body[j] = s.body[j].replace("/>", ' fill-opacity="0.4"/>', 1) if "fill-opacity" not in s.body[j] else s.body[j]
        light, main, dark = colors
        halo = s.rad(330, 420, 300, [(0, WHITE, .95), (.7, WHITE, .6), (1, WHITE, 0)], name="halo")
        s.add(circle(330, 420, 300, halo, None, 0),
              path("M-640,700 C-440,660 -220,740 0,700 C200,660 420,740 640,700 C860,660 1080,740 1280,700 "
                   "C1480,660 1720,740 1920,700 L1920,800 L-640,800 Z", dark, None, 0,
                   fill_opacity=.35))
        for x, y, r in ((120, 200, 20), (560, 180, 16), (520, 640, 22), (1200, 620, 18), (640, 110, 12)):
            s.add(path(sparkle_d(x, y, r), WHITE, O, 2.5))
        pic = s.save(f"advert_{k}.svg")
        f = {"from": i + 1, "to": i + 1}
        kids += [place(pic, WIDE_L, **f), place(ICONS[k], 120, 210, scale=2.1, rotation=-4, **f),
                 text(title, 590, 200 + (0 if len(title) < 12 else 8), 92 if len(title) < 12 else 78, 640, WHITE, 7, **f),
                 text(tag, 590, 326, 40, 640, O, 0, **f)]
    kids += [place(get_big, 740, 430), text("Get it", 744, 434 + 60 - 64 * .66, 64, 340, O, 0),
             place("Fx_sparkle", 1080, 440, scale=.7), place("Fx_star", 742, 560, scale=.5),
             place(adlabel, 24, 22), text("Advertisement", 24, 32, 28, 280, WHITE, 0),
             place("Ad_close_btn", 1160, 18, name="close_btn")]  # the service hides it at first
    sym("House_advert", kids, frames=4, actions={"1": "stop"})


# ---------------------------------------------------------------------------------------------

def main(argv):
    global ART
    ART = art_dir(argv)
    SYMBOLS.clear()
    ADD_CHILDREN.clear()
    draw_lark()
    draw_effects()
    draw_title_logo()
    build_intro()
    draw_sound_button()
    build_main()
    draw_icons()
    build_splash()
    build_levels()
    build_exit()
    build_play_helpers()
    build_adverts()
    used = set()
    for s in SYMBOLS.values():
        used.update(c["picture"][len("front/"):] for c in s["children"] if "picture" in c)
    PICTURES.write(ART, only={name[:-4] for name in used})
    write_library(ART, "front.json", {"symbols": SYMBOLS, "add_children": ADD_CHILDREN})
    print(f"front: {len(SYMBOLS)} symbols, {len(used)} pictures")


if __name__ == "__main__":
    main(sys.argv[1:])
