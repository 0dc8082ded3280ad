#!/usr/bin/env python3
"""Wardrobe art: racks, doll layers, default dress and shoes, category buttons.

Writes art/pictures/wardrobe/*.svg and art/library/wardrobe.json. Standard library only; run it again
after any change:

    python3 art/tools/wardrobe_art.py                 # write the pictures and the library file
    python3 art/tools/wardrobe_art.py --preview DIR   # also write preview SVGs (contact sheets, dressed
                                                      # doll) into DIR, to rasterize with svgpreview

Every worn item is drawn once, in doll coordinates (the doll's box is 360 x 700, see LAYOUT.md), in
the four "key" colours below; a bracelet is drawn once round a wrist and placed on both wrists. Each
item's five colour variants are five recolor maps of that one picture. The key colours are the pink
variant's colours, each moved by one step in its last digit, so that an editor shows the picture in
its first variant while no variant's colour is ever also a key.

Each picture is cropped to its item (its placement carries the offset), so a rack can show the same
picture scaled up on its card. The dresses are fitted to the doll's own vest and shorts, which they
must hide, and keep clear of its hands.

The play screen only ever shows racks, so racks shown on one category's stage would stay on top of
the next category's. Each rack therefore stands at its place on its own category's stage and is
parked far off the stage (keys per frame) on the other wardrobe stages.
"""
import math
import os
import re
import sys

from look import PLUM as OUTLINE, WHITE, CREAM, SKIN, SKIN_SHADE
from look import Pictures, Svg, art_dir, on_head, on_body, num as fmt, path_element, svg_size, write_library
GOLD = "#ffd65a"
GOLD_SHADE = "#eaa63c"
LEAF = "#6fd6a4"
LEAF_SHADE = "#3fae7e"

# Key colours of the worn-item pictures: main, shade, light, accent.
KM, KS, KL, KA = "#ff7eb5", "#e84392", "#ffc4df", "#ffe27b"
KEYS = (KM, KS, KL, KA)

# The five variants of every item (main, shade, light, accent).
PALETTES = [
    ("#ff7eb6", "#e84393", "#ffc4de", "#ffe27a"),  # 1 pink with butter
    ("#b98cf0", "#8a5fd0", "#e4d4fc", "#7ee0b5"),  # 2 lilac with mint
    ("#7cc8ff", "#3d98e0", "#cdeaff", "#ff7eb6"),  # 3 sky with pink
    ("#7ee0b5", "#36b98a", "#cff5e4", "#b98cf0"),  # 4 mint with lilac
    ("#ffd95e", "#f0a030", "#fff2bd", "#7cc8ff"),  # 5 sunshine with sky
]


def recolor_map(n):
    """The recolor of variant n (1..5) of a worn item."""
    return {k: v for k, v in zip(KEYS, PALETTES[n - 1])}


# --------------------------------------------------------------------------------------------
# Geometry: every shape is a path of absolute M/L/C/Q/Z commands. Transforms are applied here, so
# the SVGs hold plain coordinates, and a picture's bounds are known without rasterizing it.
# --------------------------------------------------------------------------------------------

K = 0.5522847498  # cubic approximation of a quarter circle


class Shape:
    def __init__(self, cmds, style):
        self.cmds = cmds  # [(op, [x0, y0, x1, y1, ...])]
        self.style = style

    def transformed(self, m):
        a, b, c, d, e, f = m
        out = []
        for op, pts in self.cmds:
            q = []
            for i in range(0, len(pts), 2):
                x, y = pts[i], pts[i + 1]
                q += [a * x + c * y + e, b * x + d * y + f]
            out.append((op, q))
        st = dict(self.style)
        if "sw" in st:
            st["sw"] = st["sw"] * math.sqrt(abs(a * d - b * c))
        return Shape(out, st)

    def points(self):
        for op, pts in self.cmds:
            for i in range(0, len(pts), 2):
                yield pts[i], pts[i + 1]

    def d(self, dx=0.0, dy=0.0):
        parts = []
        for op, pts in self.cmds:
            coords = []
            for i in range(0, len(pts), 2):
                coords.append(fmt(pts[i] - dx) + " " + fmt(pts[i + 1] - dy))
            parts.append(op + (" " + " ".join(coords) if coords else ""))
        return " ".join(parts)


def parse_d(d):
    toks = re.findall(r"[MLCQZ]|-?\d*\.?\d+(?:e-?\d+)?", d)
    cmds = []
    op = None
    for t in toks:
        if t in "MLCQZ":
            op = t
            cmds.append((op, []))
        else:
            cmds[-1][1].append(float(t))
    return cmds


def mat_mul(m1, m2):
    """m1 after m2."""
    a1, b1, c1, d1, e1, f1 = m1
    a2, b2, c2, d2, e2, f2 = m2
    return (a1 * a2 + c1 * b2, b1 * a2 + d1 * b2, a1 * c2 + c1 * d2, b1 * c2 + d1 * d2,
            a1 * e2 + c1 * f2 + e1, b1 * e2 + d1 * f2 + f1)


def translate(x, y):
    return (1, 0, 0, 1, x, y)


def scale(sx, sy=None, cx=0, cy=0):
    sy = sx if sy is None else sy
    return (sx, 0, 0, sy, cx - sx * cx, cy - sy * cy)


def rotate(deg, cx=0, cy=0):
    r = math.radians(deg)
    cs, sn = math.cos(r), math.sin(r)
    return mat_mul(translate(cx, cy), mat_mul((cs, sn, -sn, cs, 0, 0), translate(-cx, -cy)))


def mirror_x(cx):
    return (-1, 0, 0, 1, 2 * cx, 0)


class Pic:
    """A list of shapes, bottom first, with a default outline width."""

    def __init__(self, sw=2.0):
        self.shapes = []
        self.sw = sw

    # -- adding shapes
    def add(self, cmds, fill=None, stroke=OUTLINE, sw=None, op=None, sop=None):
        st = {"fill": fill or "none"}
        if stroke:
            st["stroke"] = stroke
            st["sw"] = self.sw if sw is None else sw
        if op is not None:
            st["op"] = op
        if sop is not None:
            st["sop"] = sop
        self.shapes.append(Shape(cmds, st))
        return self

    def path(self, d, fill=None, stroke=OUTLINE, **kw):
        return self.add(parse_d(d), fill, stroke, **kw)

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=OUTLINE, rot=0, **kw):
        k = K
        cmds = [("M", [cx + rx, cy]),
                ("C", [cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry]),
                ("C", [cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy]),
                ("C", [cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry]),
                ("C", [cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy]),
                ("Z", [])]
        s = Shape(cmds, {})
        if rot:
            s = s.transformed(rotate(rot, cx, cy))
        return self.add(s.cmds, fill, stroke, **kw)

    def circle(self, cx, cy, r, fill=None, stroke=OUTLINE, **kw):
        return self.ellipse(cx, cy, r, r, fill, stroke, **kw)

    def rrect(self, x, y, w, h, r, fill=None, stroke=OUTLINE, **kw):
        r = min(r, w / 2, h / 2)
        k = 1 - K
        cmds = [("M", [x + r, y]), ("L", [x + w - r, y]),
                ("C", [x + w - k * r, y, x + w, y + k * r, x + w, y + r]),
                ("L", [x + w, y + h - r]),
                ("C", [x + w, y + h - k * r, x + w - k * r, y + h, x + w - r, y + h]),
                ("L", [x + r, y + h]),
                ("C", [x + k * r, y + h, x, y + h - k * r, x, y + h - r]),
                ("L", [x, y + r]),
                ("C", [x, y + k * r, x + k * r, y, x + r, y]), ("Z", [])]
        return self.add(cmds, fill, stroke, **kw)

    def poly(self, pts, fill=None, stroke=OUTLINE, closed=True, **kw):
        cmds = [("M", list(pts[0]))] + [("L", list(p)) for p in pts[1:]]
        if closed:
            cmds.append(("Z", []))
        return self.add(cmds, fill, stroke, **kw)

    def line(self, x1, y1, x2, y2, stroke=OUTLINE, **kw):
        return self.add([("M", [x1, y1]), ("L", [x2, y2])], None, stroke, **kw)

    def star(self, cx, cy, R, r=None, n=5, rot=0, fill=None, stroke=OUTLINE, **kw):
        """A star with softly rounded points."""
        r = R * 0.48 if r is None else r
        pts = []
        for i in range(2 * n):
            a = math.radians(rot - 90 + i * 180.0 / n)
            rr = R if i % 2 == 0 else r
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        cmds = []
        # round each outer point: come in along the edges and curve round the tip
        m = len(pts)
        for i in range(m):
            p = pts[i]
            if i % 2 == 0:
                prev, nxt = pts[i - 1], pts[(i + 1) % m]
                t = 0.22
                a1 = (p[0] + (prev[0] - p[0]) * t, p[1] + (prev[1] - p[1]) * t)
                a2 = (p[0] + (nxt[0] - p[0]) * t, p[1] + (nxt[1] - p[1]) * t)
                cmds.append(("M" if not cmds else "L", list(a1)))
                cmds.append(("Q", [p[0], p[1], a2[0], a2[1]]))
            else:
                cmds.append(("L", list(p)))
        cmds.append(("Z", []))
        return self.add(cmds, fill, stroke, **kw)

    def heart(self, cx, cy, w, h, fill=None, stroke=OUTLINE, rot=0, **kw):
        """A heart centred at (cx, cy), w wide and h high."""
        x0, y0 = cx, cy
        hw, hh = w / 2.0, h / 2.0
        top = y0 - hh * 0.45
        d = ("M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f "
             "C %f %f %f %f %f %f C %f %f %f %f %f %f Z") % (
            x0, top,
            x0 - hw * 0.15, y0 - hh * 1.05, x0 - hw * 1.05, y0 - hh * 1.1, x0 - hw, y0 - hh * 0.25,
            x0 - hw * 0.95, y0 + hh * 0.3, x0 - hw * 0.35, y0 + hh * 0.65, x0, y0 + hh,
            x0 + hw * 0.35, y0 + hh * 0.65, x0 + hw * 0.95, y0 + hh * 0.3, x0 + hw, y0 - hh * 0.25,
            x0 + hw * 1.05, y0 - hh * 1.1, x0 + hw * 0.15, y0 - hh * 1.05, x0, top)
        s = Shape(parse_d(d), {})
        if rot:
            s = s.transformed(rotate(rot, cx, cy))
        return self.add(s.cmds, fill, stroke, **kw)

    def flower(self, cx, cy, r, petal, centre, petals=5, rot=0, sw=None):
        """Round petals around a centre; r is the flower's radius."""
        pr = r * 0.46
        for i in range(petals):
            a = math.radians(rot - 90 + i * 360.0 / petals)
            self.circle(cx + (r - pr) * math.cos(a), cy + (r - pr) * math.sin(a), pr, petal, sw=sw)
        self.circle(cx, cy, r * 0.36, centre, sw=sw)
        return self

    def shine(self, cx, cy, rx, ry, rot=0, op=0.75):
        """A soft white highlight."""
        return self.ellipse(cx, cy, rx, ry, WHITE, None, rot=rot, op=op)

    def sparkle(self, cx, cy, r, fill=WHITE, op=1.0):
        """A four-pointed twinkle."""
        k = r * 0.22
        d = "M %f %f Q %f %f %f %f Q %f %f %f %f Q %f %f %f %f Q %f %f %f %f Z" % (
            cx, cy - r, cx + k, cy - k, cx + r, cy, cx + k, cy + k, cx, cy + r,
            cx - k, cy + k, cx - r, cy, cx - k, cy - k, cx, cy - r)
        return self.path(d, fill, None, op=op)

    def extend(self, other, m=None):
        for s in other.shapes:
            self.shapes.append(s.transformed(m) if m else s)
        return self

    def transformed(self, m):
        p = Pic(self.sw)
        p.extend(self, m)
        return p

    # -- output
    def bounds(self):
        x0 = y0 = float("inf")
        x1 = y1 = float("-inf")
        for s in self.shapes:
            pad = s.style.get("sw", 0) / 2.0 if "stroke" in s.style else 0
            for x, y in s.points():
                x0, y0 = min(x0, x - pad), min(y0, y - pad)
                x1, y1 = max(x1, x + pad), max(y1, y + pad)
        return x0, y0, x1, y1

    def elements(self, dx=0.0, dy=0.0, colors=None):
        colors = colors or {}
        out = []
        for s in self.shapes:
            st = s.style
            stroke = st.get("stroke")
            out.append(path_element(s.d(dx, dy), colors.get(st["fill"], st["fill"]), colors.get(stroke, stroke),
                                    st.get("sw", 3), fop=st.get("op"), sop=st.get("sop")))
        return out

    def svg(self, box=None):
        """SVG text and the picture's origin in its own coordinates (the placement offset)."""
        if box is None:
            x0, y0, x1, y1 = self.bounds()
            x0, y0 = math.floor(x0 - 1), math.floor(y0 - 1)
            x1, y1 = math.ceil(x1 + 1), math.ceil(y1 + 1)
        else:
            x0, y0, x1, y1 = box
        w, h = x1 - x0, y1 - y0
        return Svg(w, h, packed=False).add(*self.elements(x0, y0)).text(), (x0, y0, w, h)


def sym(start, segs, cx=180.0):
    """A closed path symmetric about x = cx: `start` lies on the axis (or its mirror closes the
    path), `segs` run down one side: ('L', p), ('Q', c, p), ('C', c1, c2, p)."""
    def mx(p):
        return (2 * cx - p[0], p[1])

    cmds = [("M", list(start))]
    pts = [start]
    for s in segs:
        cmds.append((s[0], [v for p in s[1:] for v in p]))
        pts.append(s[-1])
    # back up the other side, mirrored and reversed
    if abs(pts[-1][0] - cx) > 1e-6:
        cmds.append(("L", list(mx(pts[-1]))))
    for i in range(len(segs) - 1, -1, -1):
        s = segs[i]
        prev = pts[i]
        if s[0] == "L":
            cmds.append(("L", list(mx(prev))))
        elif s[0] == "Q":
            cmds.append(("Q", list(mx(s[1])) + list(mx(prev))))
        else:
            cmds.append(("C", list(mx(s[2])) + list(mx(s[1])) + list(mx(prev))))
    cmds.append(("Z", []))
    return cmds


def scallop_hem(x0, x1, y, n, depth, curve_up=0.0):
    """Commands (without the leading M) of a scalloped edge from (x1, y) back to (x0, y): n round
    bumps hanging down by `depth`; curve_up lifts the middle of the edge (a gently curved hem)."""
    cmds = []
    w = (x1 - x0) / n
    for i in range(n):
        xa = x1 - i * w
        xb = xa - w
        ya = y - curve_up * math.sin(math.pi * (xa - x0) / (x1 - x0))
        yb = y - curve_up * math.sin(math.pi * (xb - x0) / (x1 - x0))
        cmds.append(("C", [xa, ya + depth * 1.3, xb, yb + depth * 1.3, xb, yb]))
    return cmds


def hem_y(x, x0, x1, y, curve):
    return y - curve * math.sin(math.pi * (x - x0) / (x1 - x0))


# --------------------------------------------------------------------------------------------
# Dresses (outline 3), doll coordinates. Every dress covers the doll's own vest (its puff sleeves
# x 88-138 and 222-272, y 262-329; its body down to y 402) and shorts (x 113-247 down to y 476),
# while the skirt stays inside x 103-257 at the hands (y 444-490) and only flares below them.
# --------------------------------------------------------------------------------------------

def mirror_pt(p, cx=180.0):
    return (2 * cx - p[0], p[1])


def side_outline(top, segs, hem, cx=180.0):
    """A closed symmetric outline: from mirror(top) to top, down the right side by `segs`, across the
    bottom by `hem` (commands from the right corner to its mirror), up the left side."""
    cmds = [("M", list(mirror_pt(top, cx))), ("L", list(top))]
    pts = [top]
    for s in segs:
        cmds.append((s[0], [v for p in s[1:] for v in p]))
        pts.append(s[-1])
    for h in hem:
        if len(h) == 2 and isinstance(h[1], list):
            cmds.append(h)
        else:
            cmds.append((h[0], [v for p in h[1:] for v in p]))
    for i in range(len(segs) - 1, -1, -1):
        s = segs[i]
        prev = pts[i]
        if s[0] == "L":
            cmds.append(("L", list(mirror_pt(prev, cx))))
        elif s[0] == "Q":
            cmds.append(("Q", list(mirror_pt(s[1], cx)) + list(mirror_pt(prev, cx))))
        else:
            cmds.append(("C", list(mirror_pt(s[2], cx)) + list(mirror_pt(s[1], cx)) + list(mirror_pt(prev, cx))))
    cmds.append(("Z", []))
    return cmds


# The upper skirt, waist to below the hands (right side; the left is its mirror).
SKIRT_TOP = (224, 376)
SKIRT_HIPS = [("C", (236, 392), (248, 410), (251, 436)),
              ("C", (253, 456), (254, 476), (256, 490))]


def bodice(p, fill, neck="scoop", waist=384):
    """The top of a dress, from the neckline to the waist, over the doll's vest. The neckline starts
    at the neck's sides (x 165 and 195, y 262), so that the neck's outline runs into it."""
    if neck == "scoop":
        start = (180, 276)
        dip = [("Q", (193, 275), (195, 262))]
    elif neck == "sweet":
        start = (180, 279)
        dip = [("C", (183, 269), (190, 263), (195, 262))]
    elif neck == "square":
        start = (180, 281)
        dip = [("L", (200, 281)), ("L", (200, 269)), ("L", (195, 262))]
    else:  # round and high
        start = (180, 272)
        dip = [("Q", (191, 272), (195, 262))]
    # skin in the neckline's dip, so that no vest shows in it
    p.add(sym(start, dip + [("L", (195, 260))]), SKIN, None)
    segs = dip + [
        ("L", (228, 263)),
        ("C", (240, 264), (247, 272), (247, 284)),
        ("L", (248, 300)),
        ("C", (246, 330), (236, 352), (229, waist)),
        ("L", (180, waist)),
    ]
    p.add(sym(start, segs), fill)


SLEEVE = ("M 140 266 C 136 260 112 260 106 263 C 98 267 90 278 88 292 C 86 306 88 322 94 328 "
          "C 100 334 116 334 124 329 C 128 320 128 306 131 298 C 134 288 143 272 140 266 Z")


def sleeves(p, fill, style="puff", trim=None):
    """Short sleeves over the doll's own: puff (gathered, with a cuff), flutter (a frilled edge),
    or plain (a turned-up cuff). They are a picture of their own, `p.sleeves`: worn, they lie over
    her arms, which lie over the hair, so that long hair never hides them."""
    one = Pic(p.sw)
    one.path(SLEEVE, fill)
    if style == "puff":
        for d in ("M 104 266 Q 98 290 100 316", "M 118 263 Q 118 290 116 318", "M 131 270 Q 126 292 125 314"):
            one.path(d, None, OUTLINE, sw=1.6, sop=0.4)
        one.path("M 89 313 C 98 321 118 322 128 312 L 125 327 C 116 336 99 335 93 328 Z", trim or fill)
        one.shine(106, 282, 5, 9, rot=20, op=0.55)
    elif style == "flutter":
        one.path("M 100 268 Q 104 290 102 312", None, OUTLINE, sw=1.6, sop=0.35)
        for i in range(4):
            x = 90 + i * 10.5
            one.circle(x + 5, 327 - (i % 2) * 1.5 - (2 if i == 3 else 0), 6.2, trim or fill, sw=2)
        one.shine(108, 280, 5, 8, rot=20, op=0.5)
    else:
        one.path("M 89 312 C 98 320 118 321 128 311 L 125 327 C 116 336 99 335 93 328 Z", trim or fill)
        one.shine(106, 284, 4, 8, rot=20, op=0.5)
    both = Pic(p.sw)
    both.extend(one)
    both.extend(one, mirror_x(180))
    p.sleeves = both


def fold(p, x_top, y_top, x_bot, y_bot, w, fill, op=None):
    """A narrow shading lens hanging from (x_top, y_top) to (x_bot, y_bot)."""
    mx_ = (x_top + x_bot) / 2.0
    my_ = (y_top + y_bot) / 2.0
    d = "M %f %f Q %f %f %f %f Q %f %f %f %f Z" % (
        x_top, y_top, mx_ - w, my_, x_bot, y_bot, mx_ + w * 0.6, my_, x_top, y_top)
    p.path(d, fill, None, op=op)


def sash(p, fill, y=372, h=18):
    p.path("M 132 %f Q 180 %f 228 %f L 230 %f Q 180 %f 130 %f Z" % (
        y, y + 8, y, y + h, y + h + 8, y + h), fill)


def dress_ball_gown():
    p = Pic(3)
    segs = SKIRT_HIPS + [("C", (276, 530), (304, 566), (316, 604))]
    # petticoat peeking under the hem
    p.add(side_outline((254, 500), [("C", (288, 540), (314, 576), (322, 612))],
                       [("L", (322, 612))] + scallop_hem(38, 322, 612, 9, 5, 6)), KL)
    p.add(side_outline(SKIRT_TOP, segs, scallop_hem(44, 316, 604, 7, 7, 8)), KM)
    for x0, x1 in ((150, 104), (180, 180), (210, 256)):
        fold(p, x0, 500, x1, 562, 7, KS)
    for x, y, r in ((128, 536, 5), (232, 530, 5), (156, 552, 4), (206, 552, 4), (96, 584, 4), (264, 584, 4)):
        p.sparkle(x, y, r)
    # the upper tier, scalloped over a light flounce, with roses where the scallops meet
    flounce = SKIRT_HIPS + [("C", (260, 500), (266, 510), (270, 518))]
    p.add(side_outline(SKIRT_TOP, flounce, scallop_hem(90, 270, 518, 6, 7, 6)), KL)
    tier = SKIRT_HIPS + [("C", (258, 496), (261, 502), (263, 508))]
    p.add(side_outline(SKIRT_TOP, tier, scallop_hem(97, 263, 508, 5, 8, 6)), KM)
    for x0, x1 in ((152, 128), (180, 180), (208, 232)):
        fold(p, x0, 398, x1, 500, 6, KS)
    for x0, x1 in ((166, 152), (194, 207)):
        fold(p, x0, 404, x1, 492, 4, WHITE, op=0.35)
    w = (263 - 97) / 5.0
    for i in range(6):
        x = 97 + i * w
        p.flower(x, hem_y(x, 97, 263, 508, 6), 9 if 0 < i < 5 else 8, KA, WHITE, sw=1.6)
    bodice(p, KM, "sweet")
    p.path("M 150 275 C 160 268 174 270 180 278 C 186 270 200 268 210 275", None, KL, sw=4)
    p.shine(158, 312, 7, 16, rot=-10, op=0.45)
    sash(p, KS)
    p.flower(180, 384, 11, KA, WHITE, sw=2)
    sleeves(p, KL, "puff", KM)
    return p


def dress_sundress():
    p = Pic(3)
    segs = SKIRT_HIPS + [("C", (259, 500), (262, 510), (264, 518))]
    hem = [("Q", (222, 530), (180, 530)), ("Q", (138, 530), (96, 518))]
    p.add(side_outline(SKIRT_TOP, segs, hem), KM)
    # hem band
    p.path("M 96 518 Q 138 530 180 530 Q 222 530 264 518 L 259 500 Q 220 512 180 512 "
           "Q 140 512 101 500 Z", KA)
    for x, y in ((142, 412), (212, 418), (176, 440), (124, 458), (234, 454), (152, 478), (202, 480),
                 (116, 488), (176, 494), (244, 484)):
        p.circle(x, y, 4.5, WHITE, None, op=0.9)
    for x0, x1 in ((158, 138), (204, 224)):
        fold(p, x0, 394, x1, 508, 5, KS, op=0.6)
    bodice(p, KM, "square")
    # a shirred band across the chest
    for y in (294, 302, 310):
        p.path("M 126 %d Q 180 %d 234 %d" % (y, y + 4, y), None, OUTLINE, sw=1.6, sop=0.4)
    # pocket
    p.path("M 202 432 L 228 430 L 230 450 Q 216 458 204 452 Z", KL)
    p.heart(216, 443, 9, 8, KS, sw=1.5)
    sleeves(p, KM, "flutter", KM)
    p.flower(154, 268, 9, KA, WHITE, sw=1.8)
    p.flower(206, 268, 9, KA, WHITE, sw=1.8)
    return p


def tulle_hem(x0, x1, y, n, depth):
    """Commands of a soft pointed edge from (x1, y) back to (x0, y)."""
    cmds = []
    w = (x1 - x0) / n
    for i in range(n):
        xa = x1 - i * w
        xb = xa - w
        xm = (xa + xb) / 2.0
        cmds.append(("C", [xa, y + depth * 0.5, xm + w * 0.2, y + depth, xm, y + depth]))
        cmds.append(("C", [xm - w * 0.2, y + depth, xb, y + depth * 0.5, xb, y]))
    return cmds


def dress_tutu():
    p = Pic(3)
    # three layers of tulle puffing out from the waist, back to front
    for hy, x1, fill, n in ((482, 257, KS, 8), (472, 255, KL, 8), (456, 252, KM, 7)):
        segs = [("C", (240, 380), (x1, 396), (x1, 430)), ("L", (x1 - 1, hy))]
        p.add(side_outline(SKIRT_TOP, segs, tulle_hem(360 - x1, x1, hy, n, 11)), fill)
    for x0, x1 in ((150, 128), (168, 160), (192, 200), (210, 232)):
        p.path("M %f 394 Q %f 420 %f 448" % (x0, (x0 + x1) / 2.0 + (5 if x1 > x0 else -5), x1),
               None, WHITE, sw=2, sop=0.55)
    for x, y, r in ((130, 414, 3.5), (166, 404, 3), (198, 416, 3.5), (234, 406, 3), (182, 436, 3.5),
                    (146, 444, 3), (218, 442, 3), (120, 474, 3), (240, 474, 3)):
        p.sparkle(x, y, r)
    # leotard bodice with a sparkly trim
    bodice(p, KM, "round")
    p.path("M 146 296 Q 180 330 214 296", None, KA, sw=5)
    p.path("M 146 296 Q 180 330 214 296", None, OUTLINE, sw=1.5, sop=0.5)
    for x, y in ((146, 296), (162, 310), (180, 316), (198, 310), (214, 296)):
        p.circle(x, y, 3.5, WHITE, OUTLINE, sw=1.2)
    p.shine(156, 340, 6, 14, rot=-10, op=0.4)
    sash(p, KS, 370, 16)
    p.star(180, 381, 11, fill=KA, sw=2)
    p.circle(180, 382, 2.5, WHITE, None)
    sleeves(p, KL, "puff", KM)
    for side in (1, -1):
        p.sparkle(180 + side * 70, 290, 3.5)
    return p


def bow_shape(p, cx, cy, w, h, loop, knot, tail=None, rot=0, sw=None):
    """A bow: two loops, optional tails, a knot; w, h the size of the loops."""
    b = Pic(p.sw if sw is None else sw)
    hw = w / 2.0
    if tail:
        for side in (1, -1):
            b.path("M %f %f L %f %f L %f %f L %f %f Z" % (
                cx + side * 3, cy + 2, cx + side * hw * 0.55, cy + h * 1.05,
                cx + side * hw * 0.32, cy + h * 0.9, cx + side * hw * 0.12, cy + h * 1.15), tail)
    for side in (1, -1):
        b.path("M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f Z" % (
            cx, cy,
            cx + side * hw * 0.35, cy - h * 0.95, cx + side * hw * 1.1, cy - h * 0.75, cx + side * hw, cy - h * 0.05,
            cx + side * hw * 0.95, cy + h * 0.6, cx + side * hw * 0.35, cy + h * 0.65, cx, cy), loop)
        b.path("M %f %f Q %f %f %f %f" % (cx + side * hw * 0.25, cy - h * 0.12, cx + side * hw * 0.55,
                                         cy - h * 0.2, cx + side * hw * 0.75, cy - h * 0.05),
               None, OUTLINE, sw=(b.sw * 0.6), sop=0.45)
        b.shine(cx + side * hw * 0.55, cy - h * 0.38, hw * 0.18, h * 0.1, rot=side * 20, op=0.6)
    b.ellipse(cx, cy, w * 0.13, h * 0.3, knot)
    p.extend(b, rotate(rot, cx, cy) if rot else None)


def dress_party_bow():
    p = Pic(3)
    # petticoat
    p.add(side_outline((252, 440), [("C", (256, 470), (264, 490), (274, 512))],
                       [("L", (274, 512))] + scallop_hem(86, 274, 512, 7, 4)), KL)
    segs = SKIRT_HIPS + [("C", (260, 496), (264, 500), (266, 504))]
    p.add(side_outline(SKIRT_TOP, segs, scallop_hem(94, 266, 504, 5, 6, 4)), KM)
    for x0, x1 in ((150, 124), (180, 180), (210, 236)):
        fold(p, x0, 396, x1, 498, 6, KS)
    for x0, x1 in ((165, 150), (195, 209)):
        fold(p, x0, 398, x1, 490, 4, WHITE, op=0.35)
    for x, y, s in ((132, 452, 9), (226, 464, 9), (180, 472, 8), (152, 424, 7), (208, 428, 7)):
        p.heart(x, y, s, s * 0.9, KL, sw=1.4)
    bodice(p, KM, "sweet")
    p.path("M 150 275 C 160 268 174 270 180 278 C 186 270 200 268 210 275", None, KL, sw=5)
    p.shine(156, 318, 7, 15, rot=-10, op=0.45)
    sash(p, KA, 368, 20)
    bow_shape(p, 180, 380, 84, 32, KA, KA, tail=KA, sw=2.5)
    sleeves(p, KM, "puff", KL)
    return p


def dress_princess():
    p = Pic(3)
    top = (236, 318)
    segs = [("C", (241, 360), (249, 400), (252, 440)),
            ("C", (254, 468), (255, 482), (258, 500)),
            ("C", (266, 550), (282, 586), (298, 614))]
    p.add(side_outline(top, segs, [("Q", (240, 626), (180, 626)), ("Q", (120, 626), (62, 614))]), KM)
    # centre panel in the light colour, trimmed, with stars
    p.path("M 166 322 L 194 322 Q 214 470 236 618 Q 180 630 124 618 Q 146 470 166 322 Z", KL)
    p.path("M 166 322 Q 146 470 124 618", None, KA, sw=4)
    p.path("M 194 322 Q 214 470 236 618", None, KA, sw=4)
    for y in (360, 420, 480, 540, 600):
        t = (y - 322) / 296.0
        p.star(180, y, 6 + 3 * t, fill=KA, sw=1.4)
    for x0, x1 in ((146, 90), (214, 270)):
        fold(p, x0, 340, x1, 610, 9, KS)
    for x0, x1 in ((156, 110), (204, 252)):
        fold(p, x0, 350, x1, 600, 4, WHITE, op=0.3)
    # bodice with an empire waist band
    bodice(p, KM, "sweet", waist=326)
    p.path("M 118 304 Q 180 316 242 304 L 242 326 Q 180 338 118 326 Z", KA)
    for x in (134, 157, 180, 203, 226):
        p.circle(x, 317 + (5 if x == 180 else 3 if x in (157, 203) else 0), 3.5, WHITE, OUTLINE, sw=1.2)
    sleeves(p, KL, "puff", KA)
    p.star(180, 294, 9, fill=KA, sw=1.8)
    return p


def dress_default():
    """The dress the doll wears before any pick: a simple pastel everyday dress."""
    p = Pic(3)
    body, shade = "#bfe3ff", "#8fc4ee"
    segs = SKIRT_HIPS + [("C", (258, 500), (260, 506), (262, 510))]
    p.add(side_outline(SKIRT_TOP, segs, [("Q", (220, 520), (180, 520)), ("Q", (140, 520), (98, 510))]), body)
    for x0, x1 in ((160, 138), (200, 222)):
        fold(p, x0, 394, x1, 510, 5, shade)
    bodice(p, body, "round")
    sleeves(p, body, "plain", "#e6f4ff")
    # collar and buttons
    for side in (1, -1):
        p.path("M 180 272 Q %f 262 %f 259 Q %f 270 %f 283 Q %f 287 180 278 Z" % (
            180 + side * 10, 180 + side * 23, 180 + side * 30, 180 + side * 22, 180 + side * 10), WHITE, sw=2)
    for y in (300, 322, 344):
        p.circle(180, y, 3.5, "#ffe27a", OUTLINE, sw=1.4)
    p.path("M 134 382 Q 180 390 226 382", None, shade, sw=4)
    p.shine(154, 318, 6, 14, rot=-10, op=0.5)
    return p


# --------------------------------------------------------------------------------------------
# Previews (not part of the game): composite SVGs to rasterize with svgpreview.
# --------------------------------------------------------------------------------------------

def standin_doll():
    """A rough doll drawn from LAYOUT.md's anchors, for previews while the real doll is missing."""
    p = Pic(3)
    skin = SKIN
    p.ellipse(180, 125, 104, 100, "#a8643c")
    p.path("M 80 130 C 70 260 90 330 110 340 L 250 340 C 270 330 290 260 280 130 Z", "#a8643c")
    # legs
    for side in (-1, 1):
        p.path(("M %f 430 C %f 500 %f 540 %f 566 L %f 652 L %f 652 L %f 566 C %f 540 %f 500 %f 430 Z") % tuple(
            180 + side * v for v in (48, 46, 44, 42, 37, 14, 14, 12, 10, 6)), skin)
        p.ellipse(180 + side * 28, 672, 22, 17, skin)
    # arms
    for side in (-1, 1):
        sx = 180 + side * 68
        p.path("M %f 275 L %f 370 L %f 445" % (sx, 180 + side * 84, 180 + side * 92), None, OUTLINE, sw=24)
        p.path("M %f 275 L %f 370 L %f 445" % (sx, 180 + side * 84, 180 + side * 92), None, skin, sw=18)
        p.circle(180 + side * 94, 468, 15, skin)
    # torso and vest
    p.add(sym((180, 262), [("L", (194, 262)), ("L", (248, 270)), ("L", (240, 300)), ("L", (222, 380)),
                           ("L", (245, 430)), ("L", (230, 452)), ("L", (180, 446))]), skin)
    p.add(sym((180, 272), [("L", (204, 266)), ("L", (238, 300)), ("L", (222, 380)), ("L", (242, 430)),
                           ("L", (228, 448)), ("L", (180, 444))]), "#f4f0f8")
    # neck, head, hair
    p.rrect(166, 210, 28, 58, 8, skin)
    p.ellipse(180, 135, 80, 92, skin)
    p.path("M 100 120 C 110 50 250 50 260 120 C 230 90 200 80 180 100 C 160 80 130 90 100 120 Z", "#a8643c")
    for x in (150, 210):
        p.ellipse(x, 140, 17, 14, WHITE, sw=2)
        p.circle(x, 142, 9, "#6a3d9a", None)
        p.circle(x + 3, 139, 3, WHITE, None)
    p.circle(135, 180, 14, "#ff9ec4", None, op=0.5)
    p.circle(225, 180, 14, "#ff9ec4", None, op=0.5)
    p.path("M 168 198 Q 180 206 192 198", None, "#d24a7a", sw=3)
    return p


def svg_inner(path):
    with open(path) as f:
        text = f.read()
    start = text.index(">", text.index("<svg")) + 1
    return text[start:text.rindex("</svg>")]


def doll_parts(art):
    """The doll as the play screen shows it (its body and open eyes), or a stand-in while it is
    missing: a list of (raw SVG or Pic, offset)."""
    body = os.path.join(art, "pictures", "doll", "papusa.svg")
    eyes = os.path.join(art, "pictures", "doll", "ochi_open.svg")
    if not os.path.exists(body):
        return [(standin_doll(), (0, 0))]
    parts = [(svg_inner(body), (0, 0))]
    if os.path.exists(eyes):
        parts.append((svg_inner(eyes), (112, 106)))
    return parts


class Scene(Svg):
    """A preview: pictures and raw SVG put together under transforms."""

    def __init__(self, w, h, bg=None):
        super().__init__(w, h, packed=False)
        if bg:
            self.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, h, bg))

    def put(self, pic, m=None, colors=None):
        q = pic.transformed(m) if m else pic
        self.add(*q.elements(0, 0, colors))

    def put_raw(self, text, m):
        self.group("matrix(%s)" % " ".join(fmt(v) for v in m), [text])


# --------------------------------------------------------------------------------------------
# Shoes (outline 2). One shoe is drawn for the right-hand side foot in local coordinates: origin at
# the foot's centre (211, 672); the foot spans x -18..18, y -27..20, the leg above it is centred at
# x -5 and about 38 wide. The left shoe is its mirror image.
# --------------------------------------------------------------------------------------------

FOOT_R = (211, 672)


def shoe_pair(shoe):
    """Both shoes in doll coordinates."""
    p = Pic(2)
    p.extend(shoe, translate(*FOOT_R))
    p.extend(shoe, mat_mul(mirror_x(180), translate(*FOOT_R)))
    return p


def toe_box(p, fill, top=-12, half=22):
    h = half
    p.path("M %f 6 C %f -6 %f %f -9 %f Q -2 %f 5 %f C %f %f %f -6 %f 6 "
           "C %f 15 13 19 0 19 C -13 19 %f 15 %f 6 Z" % (
               -h, -h - 1, -h + 6, top, top, top + 6, top, h - 7, top, h + 1, h, h, -h, -h), fill)


def shoe_flats():
    p = Pic(2)
    # ribbons criss-crossing up the ankle
    for a, b in (((-16, -9), (11, -32)), ((9, -9), (-20, -32)), ((-20, -32), (11, -54)), ((11, -32), (-21, -54))):
        p.path("M %f %f L %f %f" % (a + b), None, OUTLINE, sw=6.5)
        p.path("M %f %f L %f %f" % (a + b), None, KL, sw=3.5)
    p.ellipse(-5, -55, 18, 3.6, KL, sw=1.6)
    toe_box(p, KM)
    p.path("M -19 -3 C -15 -9 -12 -10 -9 -10 Q -2 -4 5 -10 C 10 -10 15 -8 19 -3", None, KL, sw=3)
    p.rrect(-22, 14, 44, 7, 3.5, KS)
    p.shine(-11, 4, 6, 3, rot=-20, op=0.7)
    bow_shape(p, -2, -8, 20, 9, KA, KA, sw=1.5)
    return p


def shoe_sneakers():
    p = Pic(2)
    p.path("M -23 -30 L 13 -30 C 15 -18 24 -10 24 4 L -24 4 C -24 -10 -22 -18 -23 -30 Z", KM)
    # tongue and laces
    p.path("M -13 -30 L 3 -30 L 4 -4 L -14 -4 Z", KL)
    for y in (-24, -17, -10):
        p.line(-12, y, 3, y + 4, WHITE, sw=2.5)
        p.line(3, y, -12, y + 4, WHITE, sw=2.5)
    # collar
    p.rrect(-26, -35, 41, 8, 4, KS)
    # toe cap
    p.path("M -24 4 C -24 -4 -14 -6 0 -6 C 14 -6 24 -4 24 4 Z", KL)
    # chunky sole
    p.rrect(-26, 3, 52, 17, 7, WHITE)
    p.path("M -24 12 L 24 12", None, KA, sw=3)
    p.star(15, -14, 5, fill=KA, sw=1.3)
    p.shine(-19, -12, 3, 6, rot=15, op=0.6)
    return p


def shoe_boots():
    p = Pic(2)
    p.path("M -27 -88 L 18 -88 C 18 -60 15 -40 13 -24 C 22 -16 25 -6 24 6 C 24 15 14 19 0 19 "
           "C -14 19 -24 15 -24 6 C -25 -6 -23 -16 -23 -24 C -25 -40 -27 -60 -27 -88 Z", KM)
    p.path("M 10 -84 C 10 -60 9 -40 7 -24 C 14 -16 18 -6 18 4", None, KS, sw=5)
    p.shine(-19, -62, 3, 14, op=0.55)
    # fluffy cuff
    cuff = [("M", [-29, -80])]
    n = 5
    x0, x1 = -29.0, 20.0
    for i in range(n):
        xa = x0 + i * (x1 - x0) / n
        xb = xa + (x1 - x0) / n
        cuff.append(("C", [xa, -91, xb, -91, xb, -80]))
    for i in range(n):
        xa = x1 - i * (x1 - x0) / n
        xb = xa - (x1 - x0) / n
        cuff.append(("C", [xa, -69, xb, -69, xb, -80]))
    cuff.append(("Z", []))
    p.add(cuff, KL)
    for y in (-56, -38):
        p.heart(-5, y, 9, 8, KA, sw=1.3)
    p.rrect(-25, 13, 50, 8, 4, KS)
    return p


def shoe_sandals():
    p = Pic(2)
    # straps down the sides to the heel, then the sole with a light footbed
    p.path("M -24 -21 Q -27 -6 -23 10 L -19 10 Q -22 -6 -19 -19 Z", KS)
    p.path("M 11 -21 Q 17 -6 22 10 L 18 10 Q 13 -6 8 -19 Z", KS)
    p.rrect(-24, 9, 48, 12, 6, KL)
    p.path("M -22 12 Q 0 16 22 12", None, WHITE, sw=2.5, sop=0.8)
    p.path("M -22 16.5 L 22 16.5", None, KS, sw=3)
    p.path("M -21 -4 Q 0 2 21 -4 L 22 11 L 17 11 L 17 5 Q 0 10 -17 5 L -17 11 L -22 11 Z", KM)
    p.path("M -23 -25 Q -6 -20 11 -25 L 12 -17 Q -6 -12 -24 -17 Z", KM)
    p.path("M -9 -16 L -1 -16 L 0 0 L -8 0 Z", KM)
    p.flower(-4, -1, 8, KA, WHITE, sw=1.4)
    p.circle(9, -21, 2.2, WHITE, sw=1.1)
    p.shine(-14, -1, 3.5, 1.6, op=0.7)
    return p


def shoe_party():
    p = Pic(2)
    # a small heel peeking out at the back, outer side
    p.path("M 12 8 L 22 8 L 21 23 L 14 23 Z", KS)
    toe_box(p, KM, -14, 23)
    p.path("M -20 -6 C -15 -11 -12 -12 -9 -12 Q -2 -7 5 -12 C 10 -12 15 -10 20 -6", None, KL, sw=3)
    # strap with a jewel
    p.path("M -23 -25 Q -6 -21 11 -25 L 12 -18 Q -6 -14 -24 -18 Z", KM)
    p.path("M -22 -18 L -20 -9", None, OUTLINE, sw=1.6)
    p.path("M 11 -18 L 11 -10", None, OUTLINE, sw=1.6)
    p.circle(-6, -19.5, 5, KA, sw=1.5)
    p.circle(-7.5, -21, 1.5, WHITE, None)
    p.rrect(-23, 15, 46, 6, 3, KS)
    p.shine(-11, 2, 7, 3.2, rot=-20, op=0.8)
    for x, y, r in ((8, 3, 3), (15, -3, 2.4), (-3, 10, 2.2), (12, 11, 2)):
        p.sparkle(x, y, r)
    return p


def shoe_default():
    p = Pic(2)
    body, trim = "#fdfbff", "#8fc4ee"
    toe_box(p, body)
    p.path("M -22 -24 Q -6 -20 10 -24 L 11 -17 Q -6 -13 -23 -17 Z", trim)
    p.path("M -21 -17 L -19 -9", None, OUTLINE, sw=1.6)
    p.path("M 10 -17 L 10 -10", None, OUTLINE, sw=1.6)
    p.circle(6, -20.5, 2.2, WHITE, sw=1.2)
    p.rrect(-22, 14, 44, 7, 3.5, trim)
    p.shine(-10, 4, 6, 3, rot=-20, op=0.9)
    return p


# --------------------------------------------------------------------------------------------
# Bags (outline 2): hanging from the right-hand side hand at (274, 468); the handles end just inside
# the hand, so the fingers seem to close over them.
# --------------------------------------------------------------------------------------------



def strap(p, pts, fill, width=5, sw=2):
    """A handle or strap: a smooth band through pts (a quadratic chain)."""
    d = "M %f %f" % pts[0]
    if len(pts) == 3:
        d += " Q %f %f %f %f" % (pts[1] + pts[2])
    elif len(pts) == 4:
        d += " C %f %f %f %f %f %f" % (pts[1] + pts[2] + pts[3])
    else:
        d += " L %f %f" % pts[1]
    p.path(d, None, OUTLINE, sw=width + 2 * sw)
    p.path(d, None, fill, sw=width)


def bag_round():
    p = Pic(2)
    strap(p, [(256, 502), (248, 456), (300, 456), (300, 502)], GOLD)
    p.circle(278, 524, 31, KM)
    p.path("M 249 534 Q 278 562 307 534 Q 300 552 278 555 Q 256 552 249 534 Z", KS, None)
    p.circle(278, 524, 31, None)
    # kiss-lock clasp
    p.path("M 254 506 Q 278 488 302 506", None, GOLD_SHADE, sw=6)
    p.path("M 254 506 Q 278 488 302 506", None, GOLD, sw=3)
    p.circle(273, 494, 4, GOLD, sw=1.6)
    p.circle(283, 494, 4, GOLD, sw=1.6)
    p.flower(278, 528, 11, KL, KA, sw=1.6)
    p.shine(262, 512, 5, 9, rot=30, op=0.6)
    return p


def bag_heart():
    p = Pic(2)
    # a chain of gold links over the hand
    pts = bezier_pts((258, 508), (250, 452), (306, 452), (298, 508), 15)
    for x, y in pts:
        p.circle(x, y, 3.2, GOLD, sw=1.4)
    p.heart(278, 526, 66, 56, KM, sw=2.2)
    p.heart(278, 524, 44, 36, KL, None)
    p.heart(278, 526, 66, 56, None, sw=2.2)
    p.heart(278, 522, 16, 14, KA, sw=1.6)
    p.shine(258, 508, 5, 8, rot=35, op=0.7)
    p.sparkle(294, 540, 4)
    return p


def bag_backpack():
    p = Pic(2)
    # a loop at the top, round the hand
    strap(p, [(268, 492), (262, 458), (294, 458), (288, 492)], KS, width=5)
    # side straps peeking out
    p.rrect(244, 500, 10, 44, 5, KS)
    p.rrect(302, 500, 10, 44, 5, KS)
    p.rrect(250, 488, 56, 68, 18, KM)
    # flap
    p.path("M 250 508 C 250 494 258 488 278 488 C 298 488 306 494 306 508 L 306 516 "
           "Q 278 526 250 516 Z", KL)
    p.rrect(273, 512, 10, 12, 3, KA, sw=1.6)
    # front pocket with a heart
    p.rrect(258, 528, 40, 22, 8, KL)
    p.path("M 262 536 L 294 536", None, OUTLINE, sw=1.4, sop=0.5)
    p.heart(278, 543, 9, 8, KA, sw=1.3)
    p.shine(257, 500, 3, 7, rot=20, op=0.6)
    return p


def bag_clutch():
    p = Pic(2)
    # a wrist loop round the hand
    strap(p, [(254, 504), (244, 462), (292, 448), (276, 500)], KS, width=3)
    p.rrect(242, 500, 72, 44, 9, KM)
    p.path("M 242 509 Q 242 500 251 500 L 305 500 Q 314 500 314 509 L 278 530 Z", KL)
    p.path("M 248 538 Q 278 544 308 538", None, OUTLINE, sw=1.4, sop=0.35)
    bow_shape(p, 278, 526, 42, 19, KA, KA, sw=1.8)
    p.shine(300, 534, 4, 2.5, op=0.6)
    p.sparkle(254, 530, 3.5)
    return p


def bag_basket():
    p = Pic(2)
    # one arched handle over the hand
    strap(p, [(252, 506), (248, 444), (308, 444), (304, 506)], KS, width=5)
    body = "M 246 504 L 310 504 L 302 550 Q 278 558 254 550 Z"
    p.path(body, KM)
    # weave: staggered light tiles
    for row, y in enumerate((512, 524, 536)):
        x0 = 250 + row * 1.8
        x1 = 306 - row * 1.8
        n = 5
        w = (x1 - x0) / n
        for i in range(n):
            if (i + row) % 2 == 0:
                p.rrect(x0 + i * w + 1, y, w - 2, 9, 3, KL, None)
    p.path(body, None)
    # a cloth peeking out, and the rim
    p.path("M 252 504 Q 258 490 270 496 Q 278 486 288 496 Q 300 490 304 504 Z", WHITE)
    p.path("M 262 500 L 262 494 M 278 498 L 278 490 M 294 500 L 294 494", None, KA, sw=2)
    p.rrect(242, 500, 72, 9, 4.5, KS)
    p.flower(254, 506, 8, KA, WHITE, sw=1.4)
    p.flower(268, 508, 5.5, KL, KA, sw=1.2)
    return p


# --------------------------------------------------------------------------------------------
# Necklaces (outline 2): around the neck base (neck x 166-194), hanging over the neckline.
# --------------------------------------------------------------------------------------------

def bezier_pts(p0, p1, p2, p3, n):
    """n points spread evenly (by length) along a cubic."""
    def at(t):
        u = 1 - t
        return (u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1])
    fine = [at(i / 400.0) for i in range(401)]
    lens = [0.0]
    for a, b in zip(fine, fine[1:]):
        lens.append(lens[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    out = []
    j = 0
    for i in range(n):
        target = lens[-1] * i / (n - 1)
        while j < 400 and lens[j + 1] < target:
            j += 1
        out.append(fine[j])
    return out


def neck_curve(drop=0):
    """The necklace's line: from the neck's left side, down round the neck base, up the right."""
    return [(167, 244), (150, 262 + drop), (160, 290 + drop), (180, 292 + drop)]


def chain(p, drop=0):
    c = neck_curve(drop)
    d = "M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f" % (
        c[0] + c[1] + c[2] + c[3] + mirror_pt(c[2]) + mirror_pt(c[1]) + mirror_pt(c[0]))
    p.path(d, None, OUTLINE, sw=4.5)
    p.path(d, None, GOLD, sw=2)


def u_points(n, drop=0):
    c = neck_curve(drop)
    half = bezier_pts(c[0], c[1], c[2], c[3], n // 2 + 1)
    return half + [mirror_pt(q) for q in reversed(half[:-1])]


def necklace_pearls():
    p = Pic(2)
    pts = u_points(15, 2)
    for i, (x, y) in enumerate(pts):
        mid = i == len(pts) // 2
        r = 6.2 if mid else 4.6
        p.circle(x, y, r, KA if mid else KM, sw=1.6)
        p.circle(x - r * 0.35, y - r * 0.35, r * 0.32, WHITE, None, op=0.9)
    return p


def necklace_heart():
    p = Pic(2)
    chain(p)
    p.circle(180, 292, 3, GOLD, sw=1.4)
    p.heart(180, 305, 26, 24, KM, sw=2)
    p.heart(180, 303, 14, 12, KL, None)
    p.circle(180, 303, 3, KA, sw=1.2)
    p.shine(173, 299, 2.5, 4, rot=30, op=0.8)
    return p


def necklace_star():
    p = Pic(2)
    chain(p)
    p.circle(180, 292, 3, GOLD, sw=1.4)
    p.star(180, 306, 15, fill=KM, sw=2)
    p.star(180, 307, 7, fill=KL, stroke=None)
    p.circle(180, 307, 2.6, KA, sw=1.2)
    p.sparkle(196, 296, 4)
    return p


def necklace_flowers():
    p = Pic(2)
    c = neck_curve(0)
    d = "M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f" % (
        c[0] + c[1] + c[2] + c[3] + mirror_pt(c[2]) + mirror_pt(c[1]) + mirror_pt(c[0]))
    p.path(d, None, OUTLINE, sw=4)
    p.path(d, None, LEAF, sw=2)
    pts = u_points(7, 0)
    for i, (x, y) in enumerate(pts):
        if 0 < i < len(pts) - 1:
            p.ellipse(x + 6, y + 4, 4.5, 2.5, LEAF, sw=1.2, rot=35)
    for i, (x, y) in enumerate(pts):
        big = i == len(pts) // 2
        p.flower(x, y + (2 if big else 0), 9 if big else 6.5, KM if i % 2 == 0 else KL, KA, sw=1.4)
    return p


def necklace_beads():
    p = Pic(2)
    c = neck_curve(4)
    d = "M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f" % (
        c[0] + c[1] + c[2] + c[3] + mirror_pt(c[2]) + mirror_pt(c[1]) + mirror_pt(c[0]))
    p.path(d, None, OUTLINE, sw=2)
    pts = u_points(11, 4)
    fills = [KM, KA, KL, KS]
    for i, (x, y) in enumerate(pts):
        f = fills[i % 4]
        if i % 2 == 1:
            p.ellipse(x, y, 4.2, 5.2, f, sw=1.5)
        else:
            p.circle(x, y, 5.4 if i == len(pts) // 2 else 4.6, f, sw=1.5)
        p.circle(x - 1.6, y - 1.8, 1.5, WHITE, None, op=0.85)
    return p


# --------------------------------------------------------------------------------------------
# Bracelets (outline 2): one bracelet round the wrist in local coordinates (origin at the wrist's
# centre), placed on both wrists at (88, 440) and (272, 440), turned with the forearms.
# --------------------------------------------------------------------------------------------

WRISTS = ((88, 440, 6), (272, 440, -6))


def band(y, thick, half=15.0, sag=4.0):
    """The front of a ring round the wrist: a band curving down in the middle."""
    t = thick / 2.0
    return ("M %f %f Q 0 %f %f %f Q %f %f %f %f Q 0 %f %f %f Q %f %f %f %f Z" % (
        -half, y - t, y - t + 2 * sag, half, y - t, half + t, y, half, y + t,
        y + t + 2 * sag, -half, y + t, -half - t, y, -half, y - t))


def bracelet_bangles():
    p = Pic(2)
    for y, f, h in ((-5, KS, 14.5), (0, KA, 15.5), (5, KM, 15)):
        p.path(band(y, 4.6, h), f, sw=1.6)
    p.shine(-6, 3.6, 4, 1.2, op=0.8)
    p.circle(9, -3.2, 1.3, WHITE, None)
    return p


def bracelet_charms():
    p = Pic(2)
    p.path(band(0, 4, 15), GOLD, sw=1.6)
    for x in (-10, -2, 6, 13):
        p.circle(x, 3.2 - abs(x) * 0.08, 0.9, GOLD_SHADE, None)
    p.line(-8, 5, -8, 8, OUTLINE, sw=1.2)
    p.line(1, 6, 1, 9, OUTLINE, sw=1.2)
    p.line(9, 5, 9, 8, OUTLINE, sw=1.2)
    p.heart(-8, 11.5, 8, 7.5, KM, sw=1.4)
    p.star(1, 12.5, 5.2, fill=KA, sw=1.3)
    p.circle(9, 10.5, 3.2, KL, sw=1.3)
    return p


def bracelet_beads():
    p = Pic(2)
    xs = (-14, -8.4, -2.8, 2.8, 8.4, 14)
    fills = [KM, KL, KA, KM, KL, KA]
    for x, f in zip(xs, fills):
        y = 4.0 * (1 - (x / 16.0) ** 2)
        p.circle(x, y, 4.3, f, sw=1.4)
        p.circle(x - 1.3, y - 1.4, 1.3, WHITE, None, op=0.9)
    return p


def bracelet_watch():
    p = Pic(2)
    p.path(band(0, 7, 15), KM, sw=1.6)
    p.path("M -13 1.5 Q -12 3.5 -11 5", None, OUTLINE, sw=1, sop=0.5)
    p.circle(0, 3, 8.2, KA, sw=1.6)
    p.circle(0, 3, 5.6, WHITE, sw=1.2)
    p.line(0, 3, 0, -0.6, OUTLINE, sw=1.3)
    p.line(0, 3, 2.6, 4, OUTLINE, sw=1.3)
    p.circle(0, -5.6, 1.6, KL, sw=1)
    p.heart(0, 6.2, 2.4, 2.2, KS, None)
    return p


def bracelet_ribbon():
    p = Pic(2)
    p.path(band(0, 6, 15), KM, sw=1.6)
    p.path("M -10 1.6 Q 0 5.6 10 1.6", None, KL, sw=1.2)
    bow_shape(p, 2, 2, 20, 9, KM, KL, tail=KS, sw=1.4)
    return p


# --------------------------------------------------------------------------------------------
# Hair accessories (outline 2): on top of the hair, round (180..250, 35..70).
# --------------------------------------------------------------------------------------------

def hair_bow():
    p = Pic(2)
    b = Pic(2)
    bow_shape(b, 226, 50, 70, 30, KM, KS, tail=KM)
    for x, y in ((206, 44), (214, 56), (240, 42), (248, 54), (200, 54), (234, 58)):
        b.circle(x, y, 2.6, KL, None)
    b.ellipse(226, 50, 9, 9, KS)
    b.shine(223, 46, 2.5, 3, op=0.7)
    p.extend(b, rotate(16, 226, 50))
    return p


def hair_tiara():
    p = Pic(2)
    t = Pic(2)
    top = [(136, 64), (146, 44), (158, 52), (168, 32), (180, 14), (192, 32), (202, 52), (214, 44), (224, 64)]
    t.path("M 130 68 " + " ".join("L %f %f" % q for q in top) + " L 230 68 Q 180 44 130 68 Z", GOLD)
    t.path("M 136 64 Q 180 42 224 64", None, GOLD_SHADE, sw=3)
    # gems
    t.ellipse(180, 40, 7, 9, KM, sw=1.6)
    t.circle(168, 47, 4, KL, sw=1.4)
    t.circle(192, 47, 4, KL, sw=1.4)
    t.circle(146, 56, 3.6, KA, sw=1.3)
    t.circle(214, 56, 3.6, KA, sw=1.3)
    for x, y in ((180, 14), (146, 44), (214, 44), (168, 32), (192, 32)):
        t.circle(x, y, 2.8, KM, sw=1.2)
    t.shine(177.5, 36.5, 2, 3, op=0.9)
    t.sparkle(158, 28, 4)
    t.sparkle(204, 22, 3)
    for s in t.shapes:
        if "sw" in s.style:
            s.style["sw"] /= 1.25
    p.extend(t, scale(1.25, 1.25, 180, 66))
    return p


def hair_flower_crown():
    p = Pic(2)
    cx, cy, rx, ry = 180, 122, 90, 88
    arc = [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
           for a in range(198, 343, 1)]
    d = "M %f %f " % arc[0] + " ".join("L %f %f" % q for q in arc[1:])
    p.path(d, None, OUTLINE, sw=5)
    p.path(d, None, LEAF_SHADE, sw=2)
    angles = [204, 220, 237, 254, 270, 286, 303, 320, 336]
    for i, a in enumerate(angles[:-1]):
        m = math.radians((a + angles[i + 1]) / 2.0)
        x, y = cx + (rx + 6) * math.cos(m), cy + (ry + 6) * math.sin(m)
        p.ellipse(x, y, 7.5, 3.8, LEAF, sw=1.3, rot=math.degrees(m) + 90)
    for i, a in enumerate(angles):
        r = math.radians(a)
        x, y = cx + rx * math.cos(r), cy + ry * math.sin(r)
        big = a == 270
        p.flower(x, y, 14 if big else 11, KM if i % 2 == 0 else KL, KA, rot=a, sw=1.6)
        p.circle(x - 1.5, y - 1.5, 1.3, WHITE, None)
    return p


def hair_headband():
    p = Pic(2)
    cx, cy = 180, 126
    outer = [(cx + 97 * math.cos(math.radians(a)), cy + 101 * math.sin(math.radians(a))) for a in range(196, 345, 2)]
    inner = [(cx + 81 * math.cos(math.radians(a)), cy + 85 * math.sin(math.radians(a))) for a in range(344, 195, -2)]
    d = "M %f %f " % outer[0] + " ".join("L %f %f" % q for q in outer[1:] + inner) + " Z"
    p.path(d, KM)
    hl = [(cx + 92 * math.cos(math.radians(a)), cy + 96 * math.sin(math.radians(a))) for a in range(212, 296, 2)]
    p.path("M %f %f " % hl[0] + " ".join("L %f %f" % q for q in hl[1:]), None, KL, sw=3.5)
    for a in range(205, 340, 10):
        r = math.radians(a)
        p.circle(cx + 88 * math.cos(r), cy + 92 * math.sin(r), 2.4, WHITE, None)
    bow_shape(p, 234, 50, 54, 24, KA, KA, rot=28, sw=2)
    p.circle(234, 50, 2, WHITE, None)
    return p


def hair_star_clip():
    p = Pic(2)
    t = Pic(2)
    clip = Pic(2)
    clip.rrect(196, 56, 44, 11, 5.5, KL)
    clip.line(202, 61.5, 232, 61.5, OUTLINE, sw=1.2)
    t.extend(clip, rotate(-28, 218, 61))
    t.star(240, 46, 17, fill=KM, rot=8, sw=2)
    t.star(240, 47, 8, fill=KL, rot=8, stroke=None)
    t.circle(240, 47, 3, KA, sw=1.2)
    t.circle(205, 70, 2.6, KA, sw=1.1)
    t.circle(214, 65, 2.6, KA, sw=1.1)
    t.sparkle(260, 30, 4.5)
    t.sparkle(222, 30, 3)
    for s in t.shapes:
        if "sw" in s.style:
            s.style["sw"] /= 1.3
    p.extend(t, scale(1.3, 1.3, 226, 56))
    return p


# --------------------------------------------------------------------------------------------
# Cards and buttons
# --------------------------------------------------------------------------------------------

# Key colours of the rack card and of the category button (face, rim, deep rim).
CF, CR, CD = "#ffe3f1", "#ff9ccc", "#e86aa9"
CARD_COLOURS = {
    "rochii": ("#ffe3f0", "#ff9ccb", "#e86aa8"),
    "pantofi": ("#dff1ff", "#8ccfff", "#4fa6e6"),
    "genti": ("#ffe9dc", "#ffb38a", "#ee8a5c"),
    "lanturi": ("#eee3ff", "#c3a3f5", "#9a76dc"),
    "bratari": ("#dcf7ea", "#86dcb6", "#45b888"),
    "chestiipar": ("#fff4cc", "#ffd45c", "#e8a83a"),
}
BUTTON_COLOURS = {
    "rochii": ("#ff7eb6", "#e84393", "#c22d78"),
    "pantofi": ("#7cc8ff", "#3d98e0", "#2a78bd"),
    "genti": ("#ffa877", "#f07c4a", "#cf5f30"),
    "lanturi": ("#b98cf0", "#8a5fd0", "#6d44b3"),
    "bratari": ("#5fd6a2", "#2fae7a", "#218a5e"),
    "chestiipar": ("#ffcf4a", "#eda42a", "#c9801a"),
}


def card_recolor(cols):
    return {k: v for k, v in zip((CF, CR, CD), cols)}


RACK = 180


def rack_card():
    """The display card behind a rack's item: round corners, a darker rim at the bottom."""
    p = Pic(3)
    s = RACK
    p.rrect(2, 4, s - 4, s - 6, 30, CD, None)
    p.rrect(2, 2, s - 4, s - 6, 30, CR)          # rim (shows at the bottom)
    p.rrect(2, 2, s - 4, s - 16, 30, CF, None)   # face
    p.rrect(2, 2, s - 4, s - 6, 30, None)        # one outline round the whole card
    p.ellipse(s / 2, 84, 66, 62, WHITE, None, op=0.75)   # soft spotlight behind the item
    p.rrect(26, 10, s - 52, 10, 5, WHITE, None, op=0.7)  # highlight at the top
    p.sparkle(24, 36, 7, WHITE, op=0.9)
    p.sparkle(156, 140, 6, WHITE, op=0.9)
    p.sparkle(150, 34, 4, WHITE, op=0.8)
    return p


def rack_chosen():
    """Over the card of the item the doll wears: a golden ring and a heart, hidden until it is picked."""
    p = Pic(3)
    s = RACK
    p.rrect(-1, -1, s + 2, s, 32, None, "#ffd24a", sw=16, sop=0.95)
    p.heart(s - 12, 14, 40, 36, "#ff5fa2")
    p.sparkle(12, s - 20, 12, "#fff3a8")
    return p


BTN_W, BTN_H = 170, 150


def cat_button():
    """A category button: a coloured body with a rim, a white window for the icon, room for the
    label below it."""
    p = Pic(3)
    w, h = BTN_W, BTN_H
    p.rrect(2, 4, w - 4, h - 6, 28, CD, None)
    p.rrect(2, 2, w - 4, h - 6, 28, CR)
    p.rrect(2, 2, w - 4, h - 14, 28, CF, None)
    p.rrect(2, 2, w - 4, h - 6, 28, None)
    p.rrect(14, 12, w - 28, 88, 20, WHITE, OUTLINE, sw=2.5)
    p.sparkle(148, 112, 6, WHITE, op=0.8)
    p.sparkle(22, 118, 4, WHITE, op=0.7)
    return p


# --------------------------------------------------------------------------------------------
# The wardrobe
# --------------------------------------------------------------------------------------------

NUMBER_WORDS = ["unu", "doi", "trei", "patru", "cinci"]

# category word -> (label, five designs); each design returns a Pic in doll coordinates, except the
# bracelets, drawn once round a wrist and placed on both.
CATEGORIES = [
    ("rochii", "Dresses", [dress_ball_gown, dress_sundress, dress_tutu, dress_party_bow, dress_princess]),
    ("pantofi", "Shoes", [lambda: shoe_pair(shoe_flats()), lambda: shoe_pair(shoe_sneakers()),
                          lambda: shoe_pair(shoe_boots()), lambda: shoe_pair(shoe_sandals()),
                          lambda: shoe_pair(shoe_party())]),
    ("genti", "Bags", [bag_round, bag_heart, bag_backpack, bag_clutch, bag_basket]),
    ("lanturi", "Necklaces", [necklace_pearls, necklace_heart, necklace_star, necklace_flowers, necklace_beads]),
    ("bratari", "Bracelets", [bracelet_bangles, bracelet_charms, bracelet_beads, bracelet_watch, bracelet_ribbon]),
    ("chestiipar", "Hair", [hair_bow, hair_tiara, hair_flower_crown, hair_headband, hair_star_clip]),
]

# the slot and variant whose picture is a category button's icon
ICONS = {"rochii": (4, 1), "pantofi": (2, 3), "genti": (2, 1), "lanturi": (1, 1), "bratari": (1, 1),
         "chestiipar": (1, 1)}

DOLL_X, DOLL_Y = 460, 20
# Her arms (depth 301) lie above the hair (depth 300), and so do the dresses' sleeves over them
# (SLEEVE_DEPTH), the necklaces, and the bags and bracelets at her hands, so that long hair falling
# over her arms and shoulders leaves in sight what she wears there.
LAYER_DEPTH = {"pantofi": 201, "rochii": 211, "genti": 316, "lanturi": 311, "bratari": 321, "chestiipar": 351}
# the default dress's sleeves, then those of the five dresses
SLEEVE_DEPTH = 302


def worn(word, placements):
    """Placements drawn in the doll's design coordinates, put where the doll's head or body is shown."""
    return [(on_head if word == "chestiipar" else on_body)(p) for p in placements]
# the five racks hang inside the open wardrobe (inner wall x 862-1250, y 126-620), below its rod at
# y 150: two rows of two and one in the middle below, at RACK_SCALE
RACK_SCALE = 0.8
RACK_PLACES = [(893, 160), (1075, 160), (893, 308), (1075, 308), (984, 456)]
BUTTON_PLACES = [(45, 130), (235, 130), (45, 315), (235, 315), (45, 500), (235, 500)]
# the play screen's stages: the hub, one per category in the table's order, then the final stage
HUB_STAGE = 7
CATEGORY_STAGE = {word: HUB_STAGE + 1 + i for i, (word, _, _) in enumerate(CATEGORIES)}
LAST_CATEGORY_STAGE = HUB_STAGE + len(CATEGORIES)
FINAL_STAGE = LAST_CATEGORY_STAGE + 1
# where a category's racks wait on the other wardrobe stages: far off the stage, so that racks shown
# on an earlier stage neither cover the current category's racks nor catch its presses
PARKED_DX = 2400


def rnd(v):
    return round(v, 2)


class Built:
    """The pictures made and what the library needs to know of them."""

    def __init__(self, art):
        self.art = art
        self.pictures = Pictures("wardrobe")
        self.pics = {}  # name -> (x0, y0, w, h), pic

    def write(self, name, pic, box=None):
        """Keeps a picture; returns its box. A hand-made picture in its place keeps the origin but
        brings its own size, which its rack card and button are fitted to."""
        text, box = pic.svg(box)
        for bad in ("<text", "clipPath", "<mask", "<use", "<filter", "<image"):
            assert bad not in text
        self.pictures.keep(name, text)
        hand = self.pictures.hand_made(self.art, name)
        if hand:
            size = svg_size(hand)
            if not size:
                sys.exit("wardrobe/%s.svg: the hand-made picture's <svg> gives no width and height" % name)
            box = (box[0], box[1]) + size
        self.pics[name] = (box, pic)
        return box


def check_recolor(maps):
    for m in maps:
        clash = set(m) & set(v for k, v in m.items() if k != v)
        assert not clash, "a recolor value is also one of its keys: %s" % clash


def fit(box, area_w, area_h, cx, cy, max_scale):
    """Scale and translation that centre a picture's box in an area."""
    x0, y0, w, h = box
    s = min(area_w / float(w), area_h / float(h), max_scale)
    return s, cx - s * w / 2.0, cy - s * h / 2.0


def layer_children(word, k, box, picture=None):
    name = "wardrobe/%s.svg" % (picture or "%s_%d" % (word, k))
    out = []
    for n in range(1, 6):
        base = {"picture": name, "recolor": recolor_map(n), "from": n, "to": n}
        if word == "bratari":
            x0, y0 = box[0], box[1]
            for wx, wy, rot in WRISTS:
                r = math.radians(rot)
                tx = wx + math.cos(r) * x0 - math.sin(r) * y0
                ty = wy + math.sin(r) * x0 + math.cos(r) * y0
                c = dict(base)
                c.update({"x": rnd(tx), "y": rnd(ty), "rotation": rot})
                out.append(c)
        else:
            c = dict(base)
            c.update({"x": box[0], "y": box[1]})
            out.append(c)
    return worn(word, out)


def union(a, b):
    """The box (x0, y0, w, h) around two boxes, or the first when there is no second."""
    if b is None:
        return a
    x0, y0 = min(a[0], b[0]), min(a[1], b[1])
    return x0, y0, max(a[0] + a[2], b[0] + b[2]) - x0, max(a[1] + a[3], b[1] + b[3]) - y0


def item_pictures(built, word, k):
    """The pictures of slot k worn together, bottom first, with their boxes: a dress and its
    sleeves, or the one picture of any other item."""
    names = ["%s_%d" % (word, k)] + (["%s_%d_sleeves" % (word, k)] if word == "rochii" else [])
    return [(n, built.pics[n][0]) for n in names]


def shown_item(pictures, variant, area_w, area_h, cx, cy, max_scale, lining=False):
    """Placements that show an item's pictures in variant n, fitted together into an area."""
    box = None
    for _, b in pictures:
        box = union(b, box)
    s, x, y = fit(box, area_w, area_h, cx, cy, max_scale)
    colours = recolor_map(variant)
    if lining:
        # off the doll, the skin inside a neckline is the dress's lining
        colours[SKIN] = PALETTES[variant - 1][2]
    return [{"picture": "wardrobe/%s.svg" % name, "recolor": colours,
             "x": rnd(x + s * (b[0] - box[0])), "y": rnd(y + s * (b[1] - box[1])), "scale": rnd(s)}
            for name, b in pictures]


def rack_children(word, pictures):
    """A rack card holding the item as it is worn: a dress with its sleeves."""
    out = [{"picture": "wardrobe/rack_card.svg", "recolor": card_recolor(CARD_COLOURS[word])}]
    chosen = {"name": "ales", "symbol": "Rack_chosen", "visible": False, "mouse": False}
    for n in range(1, 6):
        for c in shown_item(pictures, n, 150, 146, RACK / 2.0, 86, 3.4, lining=word == "rochii"):
            out.append(dict(c, **{"from": n, "to": n}))
    return out + [chosen]


def build(art):
    check_recolor([recolor_map(n) for n in range(1, 6)])
    check_recolor([card_recolor(c) for c in CARD_COLOURS.values()])
    check_recolor([card_recolor(c) for c in BUTTON_COLOURS.values()])
    b = Built(art)
    symbols = {}
    level = []
    b.write("rack_card", rack_card(), (0, 0, RACK, RACK))
    b.write("rack_chosen", rack_chosen(), (-8, -8, RACK + 16, RACK + 16))
    symbols["Rack_chosen"] = {"class": "", "frames": 1, "children": [
        {"picture": "wardrobe/rack_chosen.svg", "x": -8, "y": -8}]}
    b.write("cat_button", cat_button(), (0, 0, BTN_W, BTN_H))

    dress = dress_default()
    box = b.write("rochie_prima", dress)
    symbols["Rochie_prima"] = {"class": "", "frames": 1, "children": worn("rochii", [
        {"picture": "wardrobe/rochie_prima.svg", "x": box[0], "y": box[1]}])}
    box = b.write("rochie_prima_sleeves", dress.sleeves)
    symbols["Rochie_prima_maneci"] = {"class": "", "frames": 1, "children": worn("rochii", [
        {"picture": "wardrobe/rochie_prima_sleeves.svg", "x": box[0], "y": box[1]}])}
    box = b.write("pantofi_prima", shoe_pair(shoe_default()))
    symbols["Pantofi_prima"] = {"class": "", "frames": 1, "children": worn("pantofi", [
        {"picture": "wardrobe/pantofi_prima.svg", "x": box[0], "y": box[1]}])}
    level.append({"name": "pantofi_prima", "symbol": "Pantofi_prima", "from": 1, "to": FINAL_STAGE,
                  "x": DOLL_X, "y": DOLL_Y, "depth": 200})
    level.append({"name": "rochie_prima", "symbol": "Rochie_prima", "from": 1, "to": FINAL_STAGE,
                  "x": DOLL_X, "y": DOLL_Y, "depth": 210})
    level.append({"name": "rochie_prima_maneci", "symbol": "Rochie_prima_maneci", "from": 1, "to": FINAL_STAGE,
                  "x": DOLL_X, "y": DOLL_Y, "depth": SLEEVE_DEPTH})

    racks = []
    for ci, (word, label, designs) in enumerate(CATEGORIES):
        for k, design in enumerate(designs, 1):
            pic = design()
            box = b.write("%s_%d" % (word, k), pic)
            symbols["Layer_%s_%d" % (word, k)] = {
                "class": "", "frames": 5, "actions": {"1": "stop"},
                "children": layer_children(word, k, box)}
            nw = NUMBER_WORDS[k - 1]
            level.append({"name": "%s%s_papusa_holder" % (word, nw), "symbol": "Layer_%s_%d" % (word, k),
                          "from": HUB_STAGE, "to": FINAL_STAGE, "x": DOLL_X, "y": DOLL_Y,
                          "depth": LAYER_DEPTH[word] + k - 1})
            if word == "rochii":
                # the dress's sleeves, frame n those of variant n, on a layer of their own above her arms
                name = "rochii_%d_sleeves" % k
                box = b.write(name, pic.sleeves)
                symbols["Layer_rochii_%d_sleeves" % k] = {
                    "class": "", "frames": 5, "actions": {"1": "stop"},
                    "children": layer_children(word, k, box, name)}
                level.append({"name": "rochii%s_maneci_holder" % nw, "symbol": "Layer_rochii_%d_sleeves" % k,
                              "from": HUB_STAGE, "to": FINAL_STAGE, "x": DOLL_X, "y": DOLL_Y,
                              "depth": SLEEVE_DEPTH + k})
            symbols["Rack_%s_%d" % (word, k)] = {
                "class": "", "frames": 5, "actions": {"1": "stop"},
                "children": rack_children(word, item_pictures(b, word, k))}
            hx, hy = RACK_PLACES[k - 1]
            keys = []
            for f in range(HUB_STAGE, FINAL_STAGE):
                home = f == CATEGORY_STAGE[word]
                keys.append({"f": f, "x": hx if home else hx + PARKED_DX, "y": hy})
            racks.append({"name": "%s%s_holder" % (word, nw), "symbol": "Rack_%s_%d" % (word, k),
                          "from": HUB_STAGE, "to": LAST_CATEGORY_STAGE, "x": hx, "y": hy, "scale": RACK_SCALE, "depth": 510,
                          "anchor": "right", "keys": keys})

        # the category's button
        slot, variant = ICONS[word]
        symbols["Cat_%s" % word] = {"class": "", "frames": 1, "children": [
            {"picture": "wardrobe/cat_button.svg", "recolor": card_recolor(BUTTON_COLOURS[word])}] +
            shown_item(item_pictures(b, word, slot), variant, 128, 82, BTN_W / 2.0, 56, 3.0) + [
            {"text": label, "size": 27, "color": "#ffffff", "outline": 4, "outlineColor": OUTLINE,
             "align": "center", "width": BTN_W, "x": 0, "y": 104},
        ]}
        bx, by = BUTTON_PLACES[ci]
        level.append({"name": "%s_btn" % word, "symbol": "Cat_%s" % word, "from": HUB_STAGE, "to": LAST_CATEGORY_STAGE,
                      "x": bx, "y": by, "depth": 500, "anchor": "left"})
    level += racks

    doc = {"symbols": symbols, "add_children": {"Level_1": level}}
    b.pictures.write(art)
    write_library(art, "wardrobe.json", doc)
    return b, doc


# --------------------------------------------------------------------------------------------
# Previews: the library's own symbols drawn into composite SVGs (texts left out)
# --------------------------------------------------------------------------------------------

def placement_matrix(c):
    sx = c.get("scaleX", c.get("scale", 1))
    sy = c.get("scaleY", c.get("scale", 1))
    r = math.radians(c.get("rotation", 0))
    cs, sn = math.cos(r), math.sin(r)
    return (cs * sx, sn * sx, -sn * sy, cs * sy, c.get("x", 0), c.get("y", 0))


def draw_symbol(scene, built, doc, name, frame, m):
    sym = doc["symbols"][name]
    for c in sym["children"]:
        if not (c.get("from", 1) <= frame <= c.get("to", sym["frames"])):
            continue
        pm = mat_mul(m, placement_matrix(c))
        if "picture" in c:
            pname = c["picture"].split("/")[-1][:-4]
            box, pic = built.pics[pname]
            scene.put(pic, mat_mul(pm, translate(-box[0], -box[1])), c.get("recolor"))
        elif "symbol" in c:
            draw_symbol(scene, built, doc, c["symbol"], c.get("frame", 1), pm)


def put_doll(sc, m, art):
    for part, (dx, dy) in doll_parts(art):
        mm = mat_mul(m, translate(dx, dy))
        if isinstance(part, Pic):
            sc.put(part, mm)
        else:
            sc.put_raw(part, mm)


def previews(built, doc, out):
    os.makedirs(out, exist_ok=True)
    written = []
    # contact sheets: one per category, slots down, variants across
    for word, label, designs in CATEGORIES:
        sc = Scene(5 * 190 + 10, 5 * 190 + 10, "#f7f0fa")
        for k in range(1, 6):
            for n in range(1, 6):
                draw_symbol(sc, built, doc, "Rack_%s_%d" % (word, k), n,
                            translate(10 + (n - 1) * 190, 10 + (k - 1) * 190))
        written.append(os.path.join(out, "sheet_%s.svg" % word))
        with open(written[-1], "w") as f:
            f.write(sc.text())
    # the category buttons
    sc = Scene(len(CATEGORIES) * 190 + 10, 170, "#f7f0fa")
    for i, (word, _, _) in enumerate(CATEGORIES):
        draw_symbol(sc, built, doc, "Cat_%s" % word, 1, translate(10 + i * 190, 10))
    written.append(os.path.join(out, "buttons.svg"))
    with open(written[-1], "w") as f:
        f.write(sc.text())
    # dolls: the defaults, then slot k of every category in variant k
    sc = Scene(6 * 360, 700, "#fdeef6")
    for i in range(6):
        m = translate(i * 360, 0)
        put_doll(sc, m, built.art)
        if i == 0:
            draw_symbol(sc, built, doc, "Pantofi_prima", 1, m)
            draw_symbol(sc, built, doc, "Rochie_prima", 1, m)
            draw_symbol(sc, built, doc, "Rochie_prima_maneci", 1, m)
            continue
        layers = ["Layer_%s_%d" % (word, i) for word in LAYER_DEPTH]
        depth = dict(zip(layers, LAYER_DEPTH.values()), **{"Layer_rochii_%d_sleeves" % i: SLEEVE_DEPTH + i})
        for name in sorted(depth, key=depth.get):
            draw_symbol(sc, built, doc, name, i, m)
    written.append(os.path.join(out, "dolls.svg"))
    with open(written[-1], "w") as f:
        f.write(sc.text())
    return written


def main(argv):
    art = art_dir(argv)
    built, doc = build(art)
    print("wrote %d pictures into %s" % (len(built.pics), art))
    if "--preview" in argv:
        for p in previews(built, doc, argv[argv.index("--preview") + 1]):
            print("preview", p)


if __name__ == "__main__":
    main(sys.argv[1:])
