#!/usr/bin/env python3
"""Draws the doll, her eyes, the makeup and lipstick canvases and the play screen Level_1.

Writes art/pictures/doll/*.svg and art/library/doll.json. Run it again after any change:
    python3 art/tools/doll_art.py
Every picture is plain SVG that the game's rasterizer draws right: paths and shapes, fills and
strokes, userSpaceOnUse gradients, group transforms. Doll-aligned pictures are drawn in doll
coordinates (box 360 x 700) and cut to their own small box, so each texture stays small.
"""
import math
import pathlib
import sys

from look import PLUM, PINK, ROSE, LILAC, SKY, MINT, BUTTER, PEACH, CREAM, SKIN, SKIN_SHADE, WHITE, TEMPLATE
from look import Pictures, Svg, art_dir, num, socket, on_head, on_body, write_library, WIDE_L, WIDE_R, WIDE_W
from wardrobe_art import HUB_STAGE, LAST_CATEGORY_STAGE, FINAL_STAGE

PICTURES = Pictures("doll")

MAKEUP_COLOURS = ["#101EB2", "#0174E7", "#06A6FC", "#61E1FD", "#FC1DB4", "#A01EE0", "#47EB6E",
                  "#FEEB60", "#FF0000", "#FF7E7E", "#FF6B41", "#04F8FF", "#CE47FF", "#9A1E33",
                  "#3F65FF", "#FD5F9A", "#24A4B6", "#EE2225", "#FFEF7B", "#D0DEFF", "#F3FF04",
                  "#543EA2", "#F0175E", "#1DE405"]
LIPSTICK_COLOURS = ["#D10090", "#E10100", "#972200", "#8A06D2", "#AA00BA", "#2820E7", "#FF0000",
                    "#4326C7", "#006260", "#FD32BF", "#FFCD00", "#BD0000", "#009998", "#B00073",
                    "#FFF700", "#B522EC", "#FF49D4", "#EA005B", "#C11018", "#4065FF", "#BC00FF"]

DOLL_AT = (460, 20)  # where every doll-aligned clip stands on the play screen


# ---------------------------------------------------------------- small geometry and colour helpers

def pts(points):
    return " ".join(num(x) + "," + num(y) for x, y in points)


def mix(a, b, t):
    a, b = a.lstrip("#"), b.lstrip("#")
    ca = [int(a[i:i + 2], 16) for i in (0, 2, 4)]
    cb = [int(b[i:i + 2], 16) for i in (0, 2, 4)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def smooth(points, closed=True, k=1.0):
    """A Catmull-Rom curve through the points, as SVG path data."""
    n = len(points)
    if closed:
        get = lambda i: points[i % n]
        segs = n
    else:
        get = lambda i: points[max(0, min(n - 1, i))]
        segs = n - 1
    d = "M" + num(points[0][0]) + "," + num(points[0][1])
    for i in range(segs):
        p0, p1, p2, p3 = get(i - 1), get(i), get(i + 1), get(i + 2)
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 6, p1[1] + (p2[1] - p0[1]) * k / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 6, p2[1] - (p3[1] - p1[1]) * k / 6)
        d += " C" + pts([c1, c2, p2])
    return d + (" Z" if closed else "")


def limb_edges(centre, widths):
    """The two side lines of a tapered limb (left and right of the direction of travel)."""
    left, right = [], []
    n = len(centre)
    for i, (p, w) in enumerate(zip(centre, widths)):
        a = centre[max(0, i - 1)]
        b = centre[min(n - 1, i + 1)]
        tx, ty = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(tx, ty)
        tx, ty = tx / ln, ty / ln
        nx, ny = -ty, tx
        left.append((p[0] + nx * w / 2, p[1] + ny * w / 2))
        right.append((p[0] - nx * w / 2, p[1] - ny * w / 2))
    return left, right


def limb(centre, widths, cap0=0.8, cap1=0.9):
    """Closed outline of a tapered limb along a centre line, rounded at both ends."""
    left, right = limb_edges(centre, widths)
    n = len(centre)

    def tangent(i, j):
        tx, ty = centre[j][0] - centre[i][0], centre[j][1] - centre[i][1]
        ln = math.hypot(tx, ty)
        return tx / ln, ty / ln
    t0 = tangent(0, 1)
    t1 = tangent(n - 2, n - 1)
    start = (centre[0][0] - t0[0] * widths[0] / 2 * cap0, centre[0][1] - t0[1] * widths[0] / 2 * cap0)
    end = (centre[-1][0] + t1[0] * widths[-1] / 2 * cap1, centre[-1][1] + t1[1] * widths[-1] / 2 * cap1)
    return smooth(left + [end] + right[::-1] + [start])


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def star_path(cx, cy, r_out, r_in, n=5, rot=-90, round_=0.0):
    """A star; round_ (0..0.5) softens its tips and inner corners."""
    p = star_points(cx, cy, r_out, r_in, n, rot)
    if round_ <= 0:
        return "M" + pts(p) + " Z"
    m = len(p)
    d = ""
    for i in range(m):
        a, b, c = p[i - 1], p[i], p[(i + 1) % m]
        t = round_ if i % 2 == 0 else round_ * 0.5
        s0 = (b[0] + (a[0] - b[0]) * t, b[1] + (a[1] - b[1]) * t)
        s1 = (b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t)
        d += ("M" if i == 0 else " L") + pts([s0]) + " Q" + pts([b, s1])
    return d + " Z"


def sparkle_path(cx, cy, r, thin=0.22):
    """A four-pointed twinkle with concave sides."""
    q = r * thin
    d = "M%s,%s" % (num(cx), num(cy - r))
    for (ax, ay), (bx, by) in [((cx + q, cy - q), (cx + r, cy)), ((cx + q, cy + q), (cx, cy + r)),
                               ((cx - q, cy + q), (cx - r, cy)), ((cx - q, cy - q), (cx, cy - r))]:
        d += " Q%s,%s %s,%s" % (num(ax), num(ay), num(bx), num(by))
    return d + " Z"


def heart_path(cx, cy, s):
    """A heart of width about 2 s, centred on (cx, cy)."""
    return ("M{0},{1} C{2},{3} {4},{5} {0},{6} C{7},{5} {8},{3} {0},{1} Z").format(
        num(cx), num(cy - s * 0.35), num(cx - s * 0.2), num(cy - s * 1.05), num(cx - s * 1.15),
        num(cy - s * 0.35), num(cy + s * 0.95), num(cx + s * 1.15), num(cx + s * 0.2))


def rounded_rect(x, y, w, h, r):
    return ("M{0},{1} H{2} Q{3},{1} {3},{4} V{5} Q{3},{6} {2},{6} H{0} Q{7},{6} {7},{5} V{4} "
            "Q{7},{1} {0},{1} Z").format(num(x + r), num(y), num(x + w - r), num(x + w), num(y + r),
                                         num(y + h - r), num(y + h), num(x))


# ---------------------------------------------------------------- pictures

def Pic(name, w, h, ox=0, oy=0):
    """One picture of the doll's folder, named as its file; see look.Svg for (ox, oy)."""
    return Svg(w, h, ox, oy, into=PICTURES, file=name)


def outline(sw=3):
    return {"stroke": PLUM, "sw": sw}


def text(s, x, y, width, size, color=WHITE, outline_=3, outline_color=PLUM, align="center", **extra):
    t = {"text": s, "size": size, "color": color, "align": align, "width": width, "x": x, "y": y}
    if outline_:
        t["outline"] = outline_
        t["outlineColor"] = outline_color
    t.update(extra)
    return t


# ---------------------------------------------------------------- pressable controls

def pill_button(p, x, y, w, h, r, base, rim, hi_op=0.5):
    """A soft rounded control: darker rim at the bottom, light highlight at the top."""
    p.path(rounded_rect(x, y + 6, w, h, r), fill=rim, **outline())
    p.path(rounded_rect(x, y, w, h, r), fill=p.lin(0, y, 0, y + h, [(0, mix(base, WHITE, 0.35)),
                                                                     (0.55, base), (1, mix(base, rim, 0.35))]),
           **outline())
    p.path(rounded_rect(x + r * 0.45, y + 5, w - r * 0.9, h * 0.3, min(h * 0.15, r)), fill=WHITE,
           op=hi_op)


def round_button(p, cx, cy, r, base, rim, hi_op=0.55):
    p.circle(cx, cy + 5, r, fill=rim, **outline())
    p.circle(cx, cy, r, fill=p.rad(cx - r * 0.3, cy - r * 0.4, r * 1.5,
                                   [(0, mix(base, WHITE, 0.45)), (0.6, base), (1, mix(base, rim, 0.4))]),
             **outline())
    p.ellipse(cx - r * 0.12, cy - r * 0.55, r * 0.55, r * 0.22, fill=WHITE, op=hi_op)


def button_symbol(children, w, h, extra_frames=None):
    """A simple button (up, over, down) from one look: the over look grows a little, the down look
    sinks. The look is given as a list of placements in a w x h box at the symbol's origin."""
    def framed(f, s, dy):
        out = []
        cx, cy = w / 2, h / 2
        for c in children:
            c = dict(c)
            c["from"], c["to"] = f, f
            x, y = c.get("x", 0), c.get("y", 0)
            sc = c.get("scale", 1)
            c["x"] = round(cx + (x - cx) * s, 2)
            c["y"] = round(cy + (y - cy) * s + dy, 2)
            if s != 1 or sc != 1:
                c["scale"] = round(sc * s, 4)
            if "text" in c:
                c["size"] = round(c["size"] * s, 1)
                c["width"] = round(c["width"] * s, 1)
                c.pop("scale", None)
                if "outline" in c:
                    c["outline"] = round(c["outline"] * s, 1)
            out.append(c)
        return out
    return {"class": "", "frames": 3, "button": True,
            "children": framed(1, 1, 0) + framed(2, 1.05, -1) + framed(3, 0.96, 4)}


# ---------------------------------------------------------------- the doll (doll coordinates)

HEAD = (180, 135, 80, 92)
EYES = [(150, 140), (210, 140)]
CHEEKS = [(138, 179), (222, 179)]  # the blush circles lie inside the face outline
LIPS_C = (180, 198)


def mirror(points):
    return [(360 - x, y) for x, y in points]


def skin_fill(p, x1, x2):
    return p.lin(x1, 0, x2, 0, [(0, "#ffe6d8"), (0.45, SKIN), (1, SKIN_SHADE)])


def draw_papusa():
    """The doll's body, her arms and her head, three pictures: the body and the arms are placed by
    the body map, the head by the head map (look.py), the head over the top of the neck. The arms,
    from the shoulders down with the vest's short sleeves, lie on a layer of their own above the
    hair, so that long hair falls behind them."""
    p = Pic("papusa_body", 360, 700)
    ol = outline()
    # legs, behind the shorts
    left_leg = [(147, 436), (149, 500), (152, 560), (153, 604), (155, 652)]
    widths = [62, 54, 40, 37, 27]
    for side, leg in (("l", left_leg), ("r", mirror(left_leg))):
        p.path(limb(leg, widths, 0.5, 0.6), fill=skin_fill(p, leg[-1][0] - 41, leg[-1][0] + 39), **ol)
        # a soft knee
        kx = leg[2][0]
        p.path("M%s,556 q6,5 12,0" % num(kx - 6), stroke=SKIN_SHADE, sw=2.5)
    # feet, seen from the front, toes a little outward; drawn over the ankles so the leg flows on
    for (cx, turn), leg in zip(((152, -1), (208, 1)), (left_leg, mirror(left_leg))):
        ax = leg[-1][0]
        a, b = limb_edges(leg, widths)
        if a[-1][0] > b[-1][0]:
            a, b = b, a
        side = a[2:] + [ (cx - 17 + turn * 2, 668), (cx - 15 + turn * 3, 685),
                (cx + turn * 3, 692), (cx + 15 + turn * 3, 685), (cx + 17 + turn * 2, 668)] + b[2:][::-1]
        d = smooth(side, False, 1.0)
        p.path(d + " Z", fill=skin_fill(p, ax - 41, ax + 39))
        p.path(d, **ol)
        p.path("M%s,686 q4,3 8,0" % num(cx - 4 + turn * 3), stroke=SKIN_SHADE, sw=2)
    # neck, under the head and the vest
    p.path("M166,205 L166,268 Q180,276 194,268 L194,205 Z", fill=skin_fill(p, 160, 200), **ol)
    # the chin's shadow, just below where the head ends on the neck
    p.path("M167,238 Q180,252 193,238 L193,226 L167,226 Z", fill=SKIN_SHADE, op=0.8)
    # shorts
    shorts = [(138, 380), (180, 383), (222, 380), (236, 404), (246, 432), (247, 470), (213, 476),
              (182, 470), (180, 452), (178, 470), (147, 476), (113, 470), (114, 432), (124, 404)]
    cream = p.lin(110, 0, 250, 0, [(0, "#fffdf8"), (0.5, CREAM), (1, "#f1dfcf")])
    p.path(smooth(shorts, True, 0.55), fill=cream, **ol)
    p.path("M180,392 L180,452", stroke="#e6d2c0", sw=2)
    p.path("M118,462 Q146,468 177,463 M183,463 Q214,468 242,462", stroke="#ead7c6", sw=2.5)
    # vest body
    vest = [(166, 262), (140, 267), (122, 274), (117, 300), (126, 342), (136, 381), (134, 398),
            (180, 402), (226, 398), (224, 381), (234, 342), (243, 300), (238, 274), (220, 267),
            (194, 262), (180, 270)]
    p.path(smooth(vest, True, 0.5), fill=cream, **ol)
    p.path("M138,386 Q180,392 222,386", stroke="#ead7c6", sw=2.5)
    p.path("M168,266 Q180,276 192,266", stroke="#f2c6d6", sw=3)
    body = p
    # arms with short sleeves
    p = Pic("papusa_arms", 232, 244, 64, 254)
    arm = [(109, 292), (103, 326), (96, 370), (91, 408), (88, 446)]
    arm_w = [29, 26, 23, 21, 19]
    for a in (arm, mirror(arm)):
        xs = [x for x, _ in a]
        p.path(limb(a, arm_w, 0.6, 0.4), fill=skin_fill(p, min(xs) - 16, max(xs) + 16), **ol)
    for hx, turn in ((86, 1), (274, -1)):
        hand = [(hx - 9 * turn, 446), (hx + 9 * turn, 446), (hx + 14 * turn, 462), (hx + 12 * turn, 480),
                (hx + 2 * turn, 490), (hx - 10 * turn, 484), (hx - 14 * turn, 466)]
        p.path(smooth(hand, True, 0.9), fill=skin_fill(p, hx - 16, hx + 16), **ol)
        # the thumb, lying along the front of the hand
        p.path("M%s,456 Q%s,466 %s,474" % (num(hx + 9 * turn), num(hx + 4 * turn), num(hx + 7 * turn)),
               stroke=SKIN_SHADE, sw=2.5)
    for a in (arm, mirror(arm)):
        s = 1 if a[0][0] < 180 else -1
        x0 = a[0][0]
        sleeve = [(x0 + 28 * s, 267), (x0 + 2 * s, 265), (x0 - 14 * s, 278), (x0 - 20 * s, 304),
                  (x0 - 16 * s, 323), (x0 - 2 * s, 328), (x0 + 13 * s, 324), (x0 + 17 * s, 300)]
        p.path(smooth(sleeve, True, 0.6), fill=cream, **ol)
        p.path("M%s,316 Q%s,322 %s,317" % (num(x0 - 15 * s), num(x0 - 3 * s), num(x0 + 12 * s)),
               stroke="#ead7c6", sw=2.5)
    arms = p
    p = Pic("papusa_head", 200, 210, 80, 30)
    # ears
    for ex, s in ((101, -1), (259, 1)):
        p.ellipse(ex, 150, 12, 17, fill=skin_fill(p, ex - 12, ex + 12), **ol)
        p.path("M%s,141 q%s,8 0,18" % (num(ex - 2 * s), num(6 * s)), stroke=SKIN_SHADE, sw=3)
    # head
    cx, cy, rx, ry = HEAD
    p.ellipse(cx, cy, rx, ry, fill=p.rad(165, 112, 118, [(0, "#ffe9dc"), (0.55, SKIN), (1, "#f7c8ac")]),
              **ol)
    # thin base cap at the hairline, under every hairstyle
    cap = ("M101,118 C96,66 134,40 180,40 C226,40 264,66 259,118 C248,92 226,66 180,63 "
           "C134,66 112,92 101,118 Z")
    p.path(cap, fill=p.lin(0, 40, 0, 118, [(0, "#a06a4c"), (1, "#7a4a36")]), **ol)
    p.path("M132,58 C150,48 170,46 186,47", stroke="#c48f6d", sw=4, op=0.8)
    # brows
    for bx, s in ((150, -1), (210, 1)):
        p.path("M%s,106 Q%s,95 %s,101" % (num(bx + 16 * s), num(bx - 1 * s), num(bx - 15 * s)),
               stroke="#9a6470", sw=3)
    # natural rosy cheeks
    for chx, chy in CHEEKS:
        p.circle(chx, chy, 20, fill=p.rad(chx, chy, 20, [(0, "#ff9fb8", 0.55), (1, "#ff9fb8", 0)]))
    # nose and the closed-mouth smile
    p.path("M176,162 Q180,169 185,162", stroke="#d9957c", sw=2.6)
    p.circle(178, 159, 2.2, fill=WHITE, op=0.6)
    p.path("M163,196.5 Q180,205 197,196.5", stroke="#c4567c", sw=2.6)
    return body, arms, p


EYE_RX, EYE_RY = 21, 17


def eye_white(cx, cy):
    return (cx, cy, EYE_RX, EYE_RY)


def draw_ochi():
    ox, oy = 112, 106
    out = []
    opened = Pic("ochi_open", 136, 58, ox, oy)
    closed = Pic("ochi_blink", 136, 58, ox, oy)
    for (cx, cy), s in zip(EYES, (-1, 1)):
        p = opened
        # lashes at the outer corner, outside the eyelid band
        for (x1, y1, x2, y2, qx, qy) in ((cx + 20 * s, cy - 2, cx + 30 * s, cy - 8, cx + 26 * s, cy - 2),
                                          (cx + 18 * s, cy - 8, cx + 26 * s, cy - 16, cx + 24 * s, cy - 9)):
            p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (x1, y1, qx, qy, x2, y2))), stroke=PLUM, sw=3.2)
        ex, ey, rx, ry = eye_white(cx, cy)
        p.ellipse(ex, ey, rx, ry, fill=p.lin(0, ey - ry, 0, ey + ry, [(0, "#f1ecfb"), (0.35, WHITE), (1, WHITE)]),
                  stroke=PLUM, sw=2.4)
        ix, iy = cx - 1 * s, cy + 1.5
        p.circle(ix, iy, 14, fill=p.rad(ix, iy + 7, 17, [(0, "#e3a862"), (0.5, "#a5643a"), (1, "#5e3327")]),
                 stroke="#3b1d2e", sw=1.5)
        p.circle(ix, iy + 0.5, 7, fill="#2a1230")
        p.circle(ix + 5, iy - 5.5, 4.8, fill=WHITE)
        p.circle(ix - 5, iy + 5.5, 2.3, fill=WHITE, op=0.9)
        p.circle(ix + 6.5, iy + 5, 1.3, fill=WHITE, op=0.7)
        # the upper lid line, thicker
        k = EYE_RY * 4 / 3
        p.path("M%s,%s C%s,%s %s,%s %s,%s" % tuple(map(num, (cx - EYE_RX - 0.5, cy - 1, cx - EYE_RX, cy - k - 0.5,
                                                              cx + EYE_RX, cy - k - 0.5, cx + EYE_RX + 0.5, cy - 1))),
               stroke=PLUM, sw=4.2)
        # blink: a closed lid
        q = closed
        q.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (cx - 21, cy - 1, cx, cy + 12, cx + 21, cy - 1))),
               stroke=PLUM, sw=4)
        for (x1, y1, x2, y2) in ((cx + 18 * s, cy + 2, cx + 27 * s, cy + 8), (cx + 12 * s, cy + 5, cx + 18 * s, cy + 13)):
            q.path("M%s,%s L%s,%s" % tuple(map(num, (x1, y1, x2, y2))), stroke=PLUM, sw=3)
    return opened, closed


def draw_happy_eyes():
    """Eyes shut in a smile: an arc bowed upwards over each eye, lashes at the outer corner, as on
    the hairstyle buttons' little faces."""
    p = Pic("ochi_happy", 136, 58, 112, 106)
    for (cx, cy), s in zip(EYES, (-1, 1)):
        p.path(smooth([(cx - 19, cy + 4), (cx, cy - 9), (cx + 19, cy + 4)], False), stroke=PLUM, sw=4.2)
        for (x1, y1, x2, y2) in ((cx + 18 * s, cy + 1, cx + 27 * s, cy - 4), (cx + 13 * s, cy - 4, cx + 19 * s, cy - 11)):
            p.path("M%s,%s L%s,%s" % tuple(map(num, (x1, y1, x2, y2))), stroke=PLUM, sw=3)
    return p


def draw_smile():
    """What a smile adds to the face while the lips stay as painted: the corners of the mouth drawn
    up, and the cheeks lifted, rounder and rosier, with a gleam on top."""
    p = Pic("smile", 150, 70, 105, 150)
    for (chx, chy), s in zip(CHEEKS, (-1, 1)):
        p.ellipse(chx, chy - 4, 19, 14, fill=p.rad(chx, chy - 4, 19, [(0, "#ff8fb0", 0.55), (1, "#ff8fb0", 0)]))
        p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (chx - 13, chy - 13, chx, chy - 20, chx + 13, chy - 13))),
               stroke="#f2a38e", sw=2.2, op=0.8)
        p.circle(chx + 5 * s, chy - 9, 3, fill=WHITE, op=0.75)
    for x, s in ((157, -1), (203, 1)):
        p.path("M%s,198.5 Q%s,198 %s,192" % (num(x - 1 * s), num(x + 5 * s), num(x + 7 * s)),
               stroke="#c4567c", sw=2.6)
    return p


TROPHY_POP = [(1, 0.01, None), (8, 0.01, None), (22, 1.18, "out"), (29, 0.94, "inout"), (35, 1, "inout")]

BLINK_EVERY = 200  # frames between blinks (a little over three seconds at 60 a second)
BLINK_FOR = 8


def ochi_symbol(S):
    """The eyes, open on frame 1 and closed on frame 2, and the blink: a small clip of the closed
    lids that shows for a moment every few seconds. The blink is a child of the play screen on the
    stages where nothing is painted on the eyes, and of the title doll."""
    opened, closed = draw_ochi()
    happy = draw_happy_eyes()
    S["Ochi"] = {"class": "", "frames": 3, "actions": {"1": "stop"}, "children": [
        on_head(opened.place(**{"from": 1, "to": 1})), on_head(closed.place(**{"from": 2, "to": 2})),
        on_head(happy.place(**{"from": 3, "to": 3}))]}
    S["Doll_Smile"] = {"class": "", "children": [on_head(draw_smile().place())]}
    lids = Pic("ochi_lids", 136, 58, 112, 106)
    for (cx, cy), s in zip(EYES, (-1, 1)):
        ex, ey, rx, ry = eye_white(cx, cy)
        lids.ellipse(ex, ey, rx + 1.6, ry + 1.6, fill=lids.lin(0, ey - ry, 0, ey + ry, [(0, "#ffe2d2"), (1, SKIN_SHADE)]))
    lids.body += closed.body
    S["Ochi_blink"] = {"class": "", "frames": BLINK_EVERY, "children": [
        on_head(lids.place(**{"from": BLINK_EVERY - BLINK_FOR + 1, "to": BLINK_EVERY}))]}


# ---------------------------------------------------------------- face shapes the canvases share

def eyelid_path(cx, cy):
    """The eyelid band above one eye: from the upper lid line up to 33 above the eye's centre, under
    the brow, so that a finger finds it."""
    rx, ry = EYE_RX + 0.5, EYE_RY + 0.5
    lower = []
    for i in range(17):
        t = math.pi * (1 - i / 16)
        x = cx + rx * math.cos(t)
        lower.append((x, cy - ry * math.sin(t) - 2.2))
    upper = [(cx + rx + 1.5, cy - 2), (cx + 19, cy - 23), (cx, cy - 33), (cx - 19, cy - 23), (cx - rx - 1.5, cy - 2)]
    d = "M" + pts(lower[:1]) + " L" + pts(lower[1:])
    d += " " + smooth(upper, False, 1.0).replace("M", "L", 1)
    return d + " Z"


def bezier(p0, p1, p2, p3, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


# lips: centre (180, 198), 46 wide, 23 high (65 x 33 on the stage, big enough for a finger), a
# cupid's bow on top
LIP_UPPER = [((157, 198), (161, 193), (165, 187.5), (170.5, 187.5)),
             ((170.5, 187.5), (175, 187.5), (177.5, 191.5), (180, 191.5)),
             ((180, 191.5), (182.5, 191.5), (185, 187.5), (189.5, 187.5)),
             ((189.5, 187.5), (195, 187.5), (199, 193), (203, 198))]
LIP_LOWER = [((203, 198), (199.5, 207.5), (190, 210.5), (180, 210.5)),
             ((180, 210.5), (170, 210.5), (160.5, 207.5), (157, 198))]
LIP_CREASE = "M158.5,198 Q180,203.5 201.5,198"


def lips_d(scale=1.0, at=LIPS_C):
    def tr(p):
        return (at[0] + (p[0] - 180) * scale, at[1] + (p[1] - 198) * scale)
    d = "M" + pts([tr(LIP_UPPER[0][0])])
    for seg in LIP_UPPER + LIP_LOWER:
        d += " C" + pts([tr(q) for q in seg[1:]])
    return d + " Z"


def _curve(segs):
    out = []
    for seg in segs:
        out += bezier(*seg)
    return out


_TOP = sorted(_curve(LIP_UPPER))
_BOT = sorted(_curve(LIP_LOWER))


def _interp(curve, x):
    for (x0, y0), (x1, y1) in zip(curve, curve[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0 or 1)
    return None


def lip_span(x):
    """Top and bottom of the lips at x, or None outside them."""
    if x <= 157 or x >= 203:
        return None
    return _interp(_TOP, x), _interp(_BOT, x)


def lip_band(y0, y1, x0=157, x1=203, step=0.5):
    """The part of the lips between heights y0 and y1 (and x0..x1), as a polygon path or None."""
    top, bot = [], []
    x = x0
    while x <= x1:
        s = lip_span(x)
        if s:
            a, b = max(s[0], y0), min(s[1], y1)
            if a < b:
                top.append((x, a))
                bot.append((x, b))
        x += step
    if len(top) < 2:
        return None
    return "M" + pts(top) + " L" + pts(bot[::-1]) + " Z"


def inside_lips(x, y, margin=1.0):
    s = lip_span(x)
    return bool(s) and s[0] + margin < y < s[1] - margin


def scatter(n, seed, margin=1.5):
    """n well-spread points inside the lips, the same for every run (a fixed little generator)."""
    state = seed
    out = []
    tries = 0
    while len(out) < n and tries < 5000:
        tries += 1
        state = (state * 1103515245 + 12345) % (1 << 31)
        x = 158 + (state % 10000) / 10000 * 44
        state = (state * 1103515245 + 12345) % (1 << 31)
        y = 189 + (state % 10000) / 10000 * 20
        if inside_lips(x, y, margin) and all(math.hypot(x - a, y - b) > 3.2 for a, b, _ in out):
            state = (state * 1103515245 + 12345) % (1 << 31)
            out.append((x, y, (state % 1000) / 1000))
    return out


# ---------------------------------------------------------------- lip textures (drawn over the lips)

def texture_gloss(p):
    p.path(lips_d(), fill=p.lin(0, 189, 0, 209, [(0, WHITE, 0.35), (0.5, WHITE, 0.05), (1, WHITE, 0.25)]))
    p.path("M166,203.5 Q176,207.5 186,205.5 Q180,203 166,203.5 Z", fill=WHITE, op=0.85)
    p.ellipse(192, 204.5, 3, 1.6, fill=WHITE, op=0.8)
    p.path("M164,194 Q168,190.5 173,191 Q168,192.5 164,194 Z", fill=WHITE, op=0.8)
    p.path("M188,191.5 Q192,190.6 195,192.6", stroke=WHITE, sw=1.4, op=0.7)


def texture_glitter(p):
    cols = [WHITE, "#fff2a8", "#ffd1f0", "#d9f4ff"]
    for i, (x, y, r) in enumerate(scatter(70, 7, 1.0)):
        p.circle(x, y, 0.6 + r * 0.8, fill=cols[i % 4], op=0.95)
    p.path(lips_d(), fill=p.lin(160, 190, 200, 208, [(0, WHITE, 0.18), (0.5, WHITE, 0), (1, WHITE, 0.18)]))


def texture_sparkles(p):
    for x, y, r in scatter(9, 21, 2.5):
        p.path(sparkle_path(x, y, 2.6 + r * 2.2), fill=WHITE, op=0.95)
    for x, y, r in ((154, 190, 5.5), (206, 205, 4.5), (186, 186, 4)):
        p.path(sparkle_path(x, y, r), fill="#fff6b0", stroke=WHITE, sw=0.8)


def texture_hearts(p):
    spots = [(163.5, 198.5, 3.0), (172, 193.8, 2.9), (180, 203.6, 3.4), (188, 193.8, 2.9), (196.5, 198.5, 3.0),
             (171.5, 204, 2.8), (188.5, 204, 2.8)]
    for i, (x, y, s) in enumerate(spots):
        p.path(heart_path(x, y, s), fill=WHITE if i % 2 else "#ffd6ec", op=0.95)


def texture_dots(p):
    for row, y in enumerate(range(191, 209, 4)):
        for x in range(159, 203, 4):
            xx = x + (2 if row % 2 else 0)
            if inside_lips(xx, y, 1.2):
                p.circle(xx, y, 1.15, fill=WHITE, op=0.9)


def texture_stripes(p):
    x = 156.5
    i = 0
    while x < 204:
        d = lip_band(180, 220, x, x + 2.2, 0.25)
        if d:
            p.path(d, fill=WHITE if i % 2 == 0 else "#ffe3f3", op=0.7)
        x += 5
        i += 1


def texture_shimmer(p):
    p.path(lips_d(), fill=p.lin(157, 190, 203, 206, [(0, "#e8d4ff", 0.55), (0.3, WHITE, 0.15), (0.5, WHITE, 0.6),
                                                     (0.7, WHITE, 0.15), (1, "#ffd6f0", 0.55)]))
    for x, y, r in scatter(24, 3, 1.5):
        p.circle(x, y, 0.5 + r * 0.4, fill=WHITE, op=0.9)


def texture_stars(p):
    for x, y, r in scatter(7, 11, 3.0):
        p.path(star_path(x, y, 3 + r * 1.3, 1.4 + r * 0.6), fill="#ffe27a", stroke="#fff8d6", sw=0.7)


def texture_ombre(p):
    p.path(lips_d(), fill=p.rad(180, 199, 24, [(0, WHITE, 0.7), (0.35, WHITE, 0.3), (0.6, PLUM, 0.15),
                                               (1, PLUM, 0.7)], sx=1.0, sy=0.5))


def texture_pearl(p):
    p.path(lips_d(), fill=p.lin(160, 190, 200, 208, [(0, "#fff0fb", 0.65), (0.35, "#e6f0ff", 0.45),
                                                     (0.65, "#fff6e0", 0.5), (1, "#f3e0ff", 0.65)]))
    p.ellipse(176, 204, 7, 2, fill=WHITE, op=0.85)
    p.ellipse(170, 192.5, 3, 1.2, fill=WHITE, op=0.8)
    p.ellipse(190, 192.5, 3, 1.2, fill=WHITE, op=0.8)


def texture_rainbow(p):
    cols = ["#ff5e7e", "#ffa24c", "#ffe45c", "#6fe08a", "#5cc8ff", "#b98cf0"]
    y = 188.5
    h = 20.5 / len(cols)
    for c in cols:
        d = lip_band(y, y + h + 0.2)
        if d:
            p.path(d, fill=c, op=0.55)
        y += h
    p.path("M166,204 Q176,207 186,205.5", stroke=WHITE, sw=1.6, op=0.8)


def texture_glow(p):
    p.ellipse(180, 199, 38, 24, fill=p.rad(180, 199, 38, [(0, "#ffd6f0", 0.0), (0.5, "#ff9ad5", 0.45),
                                                          (1, "#ff9ad5", 0)], sy=0.63))
    p.path(lips_d(), fill=p.rad(180, 198, 22, [(0, WHITE, 0.55), (1, "#ffb8e6", 0.25)], sy=0.5),
           stroke="#fff0fa", sw=1.2)
    for x, y in ((150, 192), (211, 193), (180, 181), (180, 217)):
        p.path(sparkle_path(x, y, 3), fill=WHITE, op=0.9)


TEXTURES = [("gloss", texture_gloss), ("glitter", texture_glitter), ("sparkles", texture_sparkles),
            ("hearts", texture_hearts), ("dots", texture_dots), ("stripes", texture_stripes),
            ("shimmer", texture_shimmer), ("stars", texture_stars), ("ombre", texture_ombre),
            ("pearl", texture_pearl), ("rainbow", texture_rainbow), ("glow", texture_glow)]
TEX_BOX = (128, 164, 104, 70)  # x, y, w, h in doll coordinates: every texture picture's box


# ---------------------------------------------------------------- tools: brushes and lipsticks

BRUSH_TURN = 215  # upright tools are turned so that the tip points down-left, the handle up-right


def draw_makeup_brush():
    """The makeup brush in its own coordinates: the bristle tip at (0, 0)."""
    box = (-22, -160, 140, 176)
    tr = "rotate(%d)" % BRUSH_TURN
    tip = "M0,0 C-9,6 -14,20 -13,32 C-12,40 -9,46 -9,50 L9,50 C9,46 12,40 13,32 C14,20 9,6 0,0 Z"
    white = Pic("brush_tip", box[2], box[3], box[0], box[1])
    white.group(tr, lambda p: p.path(tip, fill=WHITE))
    line = Pic("brush_tip_line", box[2], box[3], box[0], box[1])
    line.group(tr, lambda p: p.path(tip, stroke=PLUM, sw=2.5))
    body = Pic("brush_body", box[2], box[3], box[0], box[1])

    def build(p):
        p.path("M-11,46 L11,46 L9,72 L-9,72 Z", fill=p.lin(-11, 0, 11, 0, [(0, "#f4f0fa"), (0.35, WHITE),
                                                                        (1, "#c9bde0")]), stroke=PLUM, sw=2.5)
        for y in (54, 62):
            p.path("M-10,%d L10,%d" % (y, y), stroke="#a996c9", sw=1.6)
        p.path("M-8,71 L-6,172 Q0,182 6,172 L8,71 Z", fill=p.lin(-8, 0, 8, 0, [(0, "#ffb3d6"), (0.4, PINK),
                                                                             (1, ROSE)]), stroke=PLUM, sw=2.5)
        p.path("M-4,80 L-3,164", stroke=WHITE, sw=2.4, op=0.6)
        p.path("M-7,120 L7,120 M-7,126 L7,126", stroke=BUTTER, sw=2.6)
    body.group(tr, build)
    return white, line, body


def draw_lipstick(p, bullet=True, case=True, bullet_col=TEMPLATE, detail=True):
    """An upright lipstick with its slanted tip at (0, 0) and the case below it."""
    if bullet:
        p.path("M1,3 Q1,-0.5 -2.5,0.8 L-19,10 L-19,38 L1,38 Z", fill=bullet_col, stroke=PLUM, sw=2.2)
        if detail:
            p.path("M-16,13 L-16,35 L-12.5,35 L-12.5,9.5 Z", fill=WHITE, op=0.45)
            p.path("M-3,3 L-3,36 L0,36 L0,2 Z", fill=PLUM, op=0.18)
    if case:
        p.path(rounded_rect(-22, 34, 26, 12, 2), fill=p.lin(-22, 0, 4, 0, [(0, "#fff1b8"), (0.4, BUTTER),
                                                                          (1, "#d9a63c")]), stroke=PLUM, sw=2.2)
        p.path(rounded_rect(-23.5, 45, 29, 60, 6), fill=p.lin(-23.5, 0, 5.5, 0, [(0, "#ffb3d6"), (0.4, PINK),
                                                                                (1, ROSE)]), stroke=PLUM, sw=2.5)
        p.path("M-18,52 L-18,97", stroke=WHITE, sw=3, op=0.55)
        p.path("M-23.5,92 L5.5,92", stroke=BUTTER, sw=2.6)


def draw_lipstick_tool():
    box = (-18, -100, 100, 116)
    tr = "rotate(%d)" % BRUSH_TURN
    bullet = Pic("lipstick_bullet", box[2], box[3], box[0], box[1])
    bullet.group(tr, lambda p: draw_lipstick(p, case=False))
    case = Pic("lipstick_case", box[2], box[3], box[0], box[1])
    case.group(tr, lambda p: draw_lipstick(p, bullet=False))
    return bullet, case


# ---------------------------------------------------------------- palette pieces

PANEL_L = (-440, 80, 410, 590)   # left panel in canvas coordinates
PANEL_R = (390, 80, 410, 590)    # right panel in canvas coordinates
HEADER_H = 76


def draw_card(name, base, rim, sockets=()):
    """A palette card of the panel's size, drawn at its own (0, 0); sockets are the boxes
    (x, y, w, h, r) in card coordinates of the empty wells under its swatches."""
    x, y, w, h = 0, 0, PANEL_L[2], PANEL_L[3]
    p = Pic(name, w + 2, h + 10, -1, -1)
    p.path(rounded_rect(x, y + 7, w, h, 34), fill=PLUM, op=0.18)
    p.path(rounded_rect(x, y, w, h, 34), fill=p.lin(0, 0, 0, h, [(0, "#fffdfb"), (1, "#fff1f6")]), **outline())
    p.path("M%s,%s" % (num(x + 34), num(y)) + " H%s Q%s,%s %s,%s V%s H%s V%s Q%s,%s %s,%s Z" % tuple(map(num, (
        w - 34, w, 0, w, 34, HEADER_H, 0, 34, 0, 0, 34, 0))),
        fill=p.lin(0, 0, 0, HEADER_H, [(0, mix(base, WHITE, 0.35)), (1, base)]), **outline())
    p.path(rounded_rect(26, 8, w - 52, 16, 8), fill=WHITE, op=0.4)
    p.path("M16,%s H%s" % (num(HEADER_H + 10), num(w - 16)), stroke=rim, sw=2, op=0.35,
           extra=' stroke-dasharray="2 10"')
    # little sparkles in the corners of the header
    p.path(sparkle_path(22, 22, 7), fill=WHITE, op=0.9)
    p.path(sparkle_path(w - 118, 56, 5), fill=WHITE, op=0.8)
    for box in sockets:
        socket(p, *box)
    return p


# The swatches' places on the left panel, in canvas coordinates. A picked swatch is hidden while its
# colour is on the brush, so the card draws an empty socket at each place, a little larger than the
# swatch: 4 units wider on each side, and as tall as the rows allow without two sockets overlapping.

def makeup_swatch_centres():
    px, py, pw, ph = PANEL_L
    return [(px + pw / 2 + (k % 4 - 1.5) * 92, py + HEADER_H + 56 + (k // 4) * 80)
            for k in range(len(MAKEUP_COLOURS))]


# The compact layout of a phone (stage units of the 1280-unit layout): controls at least 118
# units across, which on a 6-inch phone in landscape is over 9 mm. The makeup swatches grow by
# COMPACT_SWATCH into two blocks of three columns and four rows, one at each side of the doll,
# the reset button below the left one, beside the back hand.
COMPACT_SWATCH = 1.55
COMPACT_COLUMNS_L = (20, 150, 280)      # anchored to the left edge
COMPACT_COLUMNS_R = (882, 1012, 1142)   # anchored to the right edge
COMPACT_ROWS = (150, 280, 410, 540)
COMPACT_RESET = (210, 670)


def compact_swatch(k):
    """Where makeup swatch k goes in the compact layout, in canvas (doll) coordinates."""
    side, i = divmod(k, 12)
    x = (COMPACT_COLUMNS_R if side else COMPACT_COLUMNS_L)[i % 3]
    return {"x": x - DOLL_AT[0], "y": COMPACT_ROWS[i // 3] - DOLL_AT[1], "scale": COMPACT_SWATCH,
            "anchor": "right" if side else "left"}


# The lipstick swatches (112 x 72) grow by COMPACT_LIPSTICK into two blocks of three columns, four
# rows at the left edge and three at the right; the textures (112 x 116) by COMPACT_TEXTURE into four
# columns of three rows at the right edge. Each palette's reset button stands where the makeup's does.
COMPACT_LIPSTICK = 1.6
COMPACT_LIPSTICK_COLUMNS_L = (14, 201, 388)
COMPACT_LIPSTICK_COLUMNS_R = (713, 900, 1087)
COMPACT_LIPSTICK_ROWS = (150, 273, 396, 519)
COMPACT_TEXTURE = 1.1
COMPACT_TEXTURE_COLUMNS = (748, 878, 1008, 1138)
COMPACT_TEXTURE_ROWS = (150, 290, 430)


def compact_place(x, y, scale, anchor):
    """A compact placement at stage (x, y), in canvas (doll) coordinates."""
    return {"x": x - DOLL_AT[0], "y": y - DOLL_AT[1], "scale": scale, "anchor": anchor}


def compact_lipstick(k):
    side, i = divmod(k, 12)
    x = (COMPACT_LIPSTICK_COLUMNS_R if side else COMPACT_LIPSTICK_COLUMNS_L)[i % 3]
    return compact_place(x, COMPACT_LIPSTICK_ROWS[i // 3], COMPACT_LIPSTICK, "right" if side else "left")


def compact_texture(k):
    return compact_place(COMPACT_TEXTURE_COLUMNS[k % 4], COMPACT_TEXTURE_ROWS[k // 4], COMPACT_TEXTURE, "right")


COMPACT_RESET_PLACE = compact_place(*COMPACT_RESET, 1.5, "left")


# The hairstyle buttons (128 x 114) grow by COMPACT_HAIRSTYLE into three rows of five columns, three
# at the left edge and two at the right.
COMPACT_HAIRSTYLE = 1.15
COMPACT_HAIRSTYLE_COLUMNS = ((20, "left"), (170, "left"), (320, "left"), (969, "right"), (1119, "right"))
COMPACT_HAIRSTYLE_ROWS = (150, 295, 440)


def compact_hairstyle(k):
    c, r = (3 + (k - 9) % 2, (k - 9) // 2) if k >= 9 else (k % 3, k // 3)
    x, anchor = COMPACT_HAIRSTYLE_COLUMNS[c]
    return {"x": x, "y": COMPACT_HAIRSTYLE_ROWS[r], "scale": COMPACT_HAIRSTYLE, "anchor": anchor}


def lipstick_swatch_places():
    """The top centre of each lipstick swatch."""
    px, py, pw, ph = PANEL_L
    return [(px + pw / 2 + (k % 3 - 1) * 126, py + HEADER_H + 14 + (k // 3) * 70)
            for k in range(len(LIPSTICK_COLOURS))]


def makeup_sockets():
    # the swatch is a disc of radius 35.5 over the centre with its rim 5 units lower; rows 80 apart
    px, py = PANEL_L[:2]
    return [(cx - px - 39.5, cy - py - 36.5, 79, 78, 39) for cx, cy in makeup_swatch_centres()]


def lipstick_sockets():
    # the swatch is 112 wide and 70.5 tall from its top with corners of 23.5; rows 70 apart
    px, py = PANEL_L[:2]
    return [(cx - px - 60, y - py + 1, 120, 68.4, 27) for cx, y in lipstick_swatch_places()]


def card_symbol(card_pic, title):
    return {"class": "", "children": [
        card_pic.place(),
        text(title, 20, 14, 270, 44, outline_=4)]}


def draw_makeup_swatch():
    p = Pic("swatch_makeup", 76, 82)
    c = 38
    p.circle(c, c + 5, 34, fill="#d7b9ea", **outline())
    p.circle(c, c, 34, fill=p.lin(0, 4, 0, 72, [(0, WHITE), (1, "#efe3f7")]), **outline())
    p.circle(c, c, 25, fill=TEMPLATE, stroke=PLUM, sw=2)
    p.circle(c, c, 24, fill=p.rad(c - 8, c - 9, 34, [(0, WHITE, 0.5), (0.45, WHITE, 0.05), (0.8, "#000000", 0.05),
                                                     (1, "#000000", 0.22)]))
    p.path("M22,32 Q26,20 38,17", stroke=WHITE, sw=4, op=0.75)
    p.circle(50, 49, 2.2, fill=WHITE, op=0.6)
    return p


def draw_lipstick_swatch():
    p = Pic("swatch_lipstick", 112, 72)
    p.path(rounded_rect(1.5, 7, 109, 62, 22), fill="#e3c3ee", **outline())
    p.path(rounded_rect(1.5, 1.5, 109, 62, 22), fill=p.lin(0, 0, 0, 64, [(0, WHITE), (1, "#f6eafb")]), **outline())
    # a swipe of the colour
    p.path("M14,36 C18,20 34,18 44,26 C52,32 60,24 64,30 C68,40 54,48 42,44 C32,41 26,50 18,46 C13,44 12,40 14,36 Z",
           fill=TEMPLATE, stroke=PLUM, sw=2)
    p.path("M20,33 C24,26 32,25 38,28", stroke=WHITE, sw=2.6, op=0.6)
    p.group("translate(91 9) scale(0.48)", lambda q: draw_lipstick(q))
    return p


def draw_reset():
    p = Pic("reset_button", 80, 86)
    round_button(p, 40, 40, 36, "#b9e8ff", "#5aa9dc")

    def eraser(q):
        q.path(rounded_rect(-18, -10, 36, 20, 5), fill=WHITE, stroke=PLUM, sw=2.5)
        q.path("M0,-10 L13,-10 Q18,-10 18,-5 L18,5 Q18,10 13,10 L0,10 Z", fill=PINK, stroke=PLUM, sw=2.5)
        q.path("M-14,-5 L-4,-5", stroke="#dfe8ff", sw=2.5)
    p.group("translate(44 36) rotate(-35)", eraser)
    p.path("M18,60 Q26,56 34,60 Q42,64 50,60", stroke=PLUM, sw=2.5, op=0.6)
    return p


def reset_symbol(pic):
    return button_symbol([pic.place()], 80, 86)


def draw_texture_thumb(k, name, fn):
    p = Pic("texture_thumb_%02d_%s" % (k, name), 112, 116)
    p.path(rounded_rect(1.5, 7.5, 109, 106, 28), fill="#e6c4f0", **outline())
    p.path(rounded_rect(1.5, 1.5, 109, 106, 28), fill=p.rad(56, 40, 80, [(0, WHITE), (1, "#ffe4f1")]), **outline())

    def lips(q):
        q.path(lips_d(), fill=q.lin(0, 189, 0, 209, [(0, "#ff6fa8"), (1, "#e8438e")]), stroke=PLUM, sw=1.6)
        q.path(LIP_CREASE, stroke="#a8356f", sw=1.3)
        fn(q)
    p.group("translate(56 56) scale(1.85) translate(-180 -198)", lips)
    return p


# ---------------------------------------------------------------- sparkles and stars

def draw_twinkle():
    p = Pic("twinkle", 72, 72, -36, -36)
    p.circle(0, 0, 34, fill=p.rad(0, 0, 34, [(0, "#fff6c4", 0.85), (0.35, "#ffe27a", 0.35), (1, "#ffe27a", 0)]))
    p.path(sparkle_path(0, 0, 31, 0.2), fill=p.rad(0, 0, 30, [(0, WHITE), (0.35, "#fff1a0"), (1, "#ffc83a")]),
           **outline(2))
    p.circle(0, 0, 5, fill=WHITE)
    return p


def draw_gold_star():
    p = Pic("gold_star", 60, 60, -30, -30)
    p.path(star_path(0, 2, 26, 12, round_=0.35), fill="#f2b640", **outline(2.5))
    p.path(star_path(0, 0, 26, 12, round_=0.35), fill=p.rad(-5, -6, 30, [(0, "#fff8d0"), (0.5, BUTTER),
                                                                      (1, "#f5b83d")]), **outline(2.5))
    p.path("M-9,-6 Q-6,-12 0,-14", stroke=WHITE, sw=3, op=0.8)
    return p


def draw_pink_star():
    p = Pic("pink_star", 48, 48, -24, -24)
    p.path(star_path(0, 0, 21, 10, round_=0.35), fill=p.rad(-4, -5, 24, [(0, "#ffe0f0"), (0.6, PINK),
                                                                      (1, ROSE)]), **outline(2))
    p.path("M-7,-5 Q-5,-10 0,-11", stroke=WHITE, sw=2.4, op=0.8)
    return p


# ---------------------------------------------------------------- the canvases

def sparkle_keys(x0, y0, x1, y1, f0, f1, scale=1.0, spin=90):
    mid = f0 + (f1 - f0) // 3
    return [{"f": f0, "x": x0, "y": y0, "scale": 0.1 * scale, "rotation": 0, "alpha": 0},
            {"f": mid, "x": x0 + (x1 - x0) * 0.6, "y": y0 + (y1 - y0) * 0.6, "scale": 1.1 * scale,
             "alpha": 1, "ease": "out"},
            {"f": f1, "x": x1, "y": y1, "scale": 0.2 * scale, "rotation": spin, "alpha": 0, "ease": "in"}]


CHEEK_R = 23  # the blush circles; the soft rim starts at 0.62 of this


def draw_makeup_gloss():
    """What lies above the eye shadow and the blush and makes them read as makeup: a soft shade
    along the lash line, a light on the brow bone and shimmer specks on the lids; on the cheeks a
    soft light high on the cheekbone and a few specks. Thin and light, so the paint's own colour
    fills most of each area."""
    p = Pic("makeup_gloss", 144, 100, 108, 104)
    for (cx, cy), s in zip(EYES, (-1, 1)):
        # the lid's own roundness: light in the middle of the lid, a soft crease under the brow
        p.path(eyelid_path(cx, cy), fill=p.rad(cx + 2 * s, cy - 20, 15, [(0, WHITE, 0.3), (1, WHITE, 0)], sy=0.6))
        p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (cx - 19, cy - 20, cx, cy - 35, cx + 19, cy - 20))),
               stroke=PLUM, sw=5, op=0.07)
        p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (cx - 20, cy - 4, cx, cy - 24, cx + 20, cy - 4))),
               stroke=PLUM, sw=2.4, op=0.16)
        p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (cx - 12, cy - 27, cx + 2 * s, cy - 30.5, cx + 14, cy - 26))),
               stroke=WHITE, sw=3, op=0.3)
        for dx, dy, r in ((-9, -21, 1.1), (6 * s, -24, 0.9), (13 * s, -18, 1.2), (-2, -26, 0.8)):
            p.circle(cx + dx, cy + dy, r, fill=WHITE, op=0.85)
    for (cx, cy), s in zip(CHEEKS, (-1, 1)):
        # the cheek's curve: a little shade towards the jaw
        p.circle(cx, cy, CHEEK_R, fill=p.rad(cx - 4 * s, cy - 8, CHEEK_R + 6, [(0, SKIN_SHADE, 0), (0.6, SKIN_SHADE, 0),
                                                                                (1, SKIN_SHADE, 0.16)]))
        p.ellipse(cx + 7 * s, cy - 9, 9, 4.5, fill=p.rad(cx + 7 * s, cy - 9, 9, [(0, WHITE, 0.6), (1, WHITE, 0)],
                                                          sy=0.5))
        for dx, dy, r in ((11 * s, -2, 1.0), (-4 * s, -13, 0.8), (15 * s, -11, 0.9)):
            p.circle(cx + dx, cy + dy, r, fill=WHITE, op=0.8)
    return p


def makeup_canvas(S):
    """MakeupCanvas: the eyelids and cheeks of the face; its palette on the left panel."""
    fond = Pic("makeup_base", 24, 12, 158, 80)
    fond.ellipse(170, 86, 10, 4, fill=WHITE, op=0.12)
    mask = Pic("makeup_mask", 144, 100, 108, 104)
    for cx, cy in EYES:
        # eye shadow: deepest along the lash line, thinning towards the brow and the corners, and
        # never quite opaque, so the lid's skin shows through
        mask.path(eyelid_path(cx, cy), fill=mask.rad(cx, cy - 15, 27, [(0, "#ff66aa", 0.8), (0.4, "#ff66aa", 0.72),
                                                                          (0.75, "#ff66aa", 0.32),
                                                                          (1, "#ff66aa", 0)], sy=0.72))
    for cx, cy in CHEEKS:
        # blush: a soft round flush that fades out over its whole radius
        mask.circle(cx, cy, CHEEK_R, fill=mask.rad(cx, cy, CHEEK_R, [(0, "#ff66aa", 0.66), (0.35, "#ff66aa", 0.55),
                                                                       (0.7, "#ff66aa", 0.25),
                                                                       (1, "#ff66aa", 0)]))
    hit = Pic("makeup_hit", 164, 188, 98, 41)
    hit.ellipse(*HEAD, fill=SKIN)
    gloss = draw_makeup_gloss()
    card = draw_card("makeup_card", PINK, ROSE, makeup_sockets())
    S["Doll_MakeupCard"] = card_symbol(card, "Makeup")
    swatch = draw_makeup_swatch()
    reset = draw_reset()
    S["Doll_ResetButton"] = reset_symbol(reset)
    tip, tip_line, body = draw_makeup_brush()
    S["Doll_MakeupBrush"] = {"class": "", "children": [
        tip.place(name="varf_machiaj"), tip_line.place(), body.place()]}

    px, py, pw, ph = PANEL_L
    kids = [on_head(fond.place(name="fond")),
            on_head(mask.place(name="masca", alpha=0, mouse=False)),
            on_head(hit.place(name="hit_area", alpha=0)),
            on_head(gloss.place(name="luciu", mouse=False)),
            # on a phone the swatches spread out on both sides of the doll, with no card
            {"name": "suport", "symbol": "Doll_MakeupCard", "x": px, "y": py, "anchor": "left",
             "compact": {"scale": 0}}]
    swatch_pic = swatch.save()
    for k, (col, (cx, cy)) in enumerate(zip(MAKEUP_COLOURS, makeup_swatch_centres())):
        kids.append({"name": "machiaj%d" % (k + 1), "picture": swatch_pic, "x": round(cx - 38, 2),
                     "y": round(cy - 38, 2), "recolor": {TEMPLATE: col.lower()}, "hand": True, "anchor": "left",
                     "compact": compact_swatch(k)})
    kids.append({"name": "reset_machiaj", "symbol": "Doll_ResetButton", "x": px + pw - 92, "y": py - 2,
                 "hand": True, "anchor": "left",
                 "compact": COMPACT_RESET_PLACE})
    kids.append({"name": "pensula", "symbol": "Doll_MakeupBrush", "x": px + pw - 120, "y": py + ph - 14,
                 "mouse": False})
    S["MakeupCanvas"] = {"class": "MakeupCanvas", "children": kids}


def lipstick_canvas(S):
    """LipstickCanvas: the lips; the colour palette on the left panel, the textures on the right."""
    shadow = Pic("lips_shadow", 60, 20, 150, 200)
    shadow.ellipse(180, 211, 17, 3.6, fill=shadow.rad(180, 211, 17, [(0, "#c0587a", 0.28), (1, "#c0587a", 0)],
                                                      sy=0.25))
    natural = Pic("lips_natural", 52, 26, 154, 186)
    natural.path(lips_d(), fill=natural.lin(0, 189, 0, 209, [(0, "#f5a0b4"), (1, "#ee8aa4")]), op=0.8)
    mask = Pic("lips_mask", 52, 26, 154, 186)
    mask.path(lips_d(), fill="#ff66aa")
    # The paintable area is the lips, with a small margin for a finger: a box around the mouth would
    # lie over the cheeks and take the presses that paint blush there.
    hit = Pic("lips_hit", 60, 34, 150, 182)
    hit.path(lips_d(), fill="#ff66aa", stroke="#ff66aa", sw=6)
    line = Pic("lips_line", 52, 26, 154, 186)
    line.path(lips_d(), stroke="#b44a74", sw=1.5)
    line.path(LIP_CREASE, stroke="#a13f68", sw=2)
    line.path("M166,204.5 Q172,206.6 178,206.2", stroke=WHITE, sw=1.3, op=0.45)

    tex_frames = []
    tx, ty, tw, th = TEX_BOX
    for k, (name, fn) in enumerate(TEXTURES):
        t = Pic("lip_texture_%02d_%s" % (k + 1, name), tw, th, tx, ty)
        fn(t)
        tex_frames.append(on_head(t.place(**{"from": k + 2, "to": k + 2})))
    S["Doll_LipTextures"] = {"class": "", "frames": 13, "actions": {"1": "stop"}, "children": tex_frames}

    card = draw_card("lipstick_card", ROSE, "#b0357f", lipstick_sockets())
    S["Doll_LipstickCard"] = card_symbol(card, "Lipstick")
    tcard = draw_card("sparkle_card", LILAC, "#7d55c7")
    S["Doll_SparkleCard"] = card_symbol(tcard, "Sparkle")
    swatch = draw_lipstick_swatch().save()

    bullet, case = draw_lipstick_tool()
    bullet_pic = bullet.save()
    S["Doll_LipstickColour"] = {"class": "", "frames": 21, "actions": {"1": "stop"}, "children": [
        {"picture": bullet_pic, "x": bullet.ox, "y": bullet.oy, "recolor": {TEMPLATE: c.lower()},
         "from": k + 1, "to": k + 1} for k, c in enumerate(LIPSTICK_COLOURS)]}
    S["Doll_Lipstick"] = {"class": "", "children": [
        {"name": "ruj_cursor", "symbol": "Doll_LipstickColour"}, case.place()]}

    # the star burst of a texture pick: small stars fly out from the rim of the lips and a twinkle
    # lights each corner, so the new texture itself stays in sight
    burst = [{"symbol": "Doll_Twinkle", "from": 2, "to": 34,
              "keys": sparkle_keys(180 + s * 27, 196, 180 + s * 34, 192, 2, 34, 0.45, 120 * s)} for s in (-1, 1)]
    for i in range(6):
        a = math.radians(-90 + i * 60 + 30)
        c, sn = math.cos(a), math.sin(a)
        burst.append({"symbol": "Doll_PinkStar" if i % 2 else "Doll_GoldStar", "from": 2 + i, "to": 40,
                      "keys": sparkle_keys(round(180 + 28 * c, 1), round(198 + 14 * sn, 1),
                                           round(180 + 62 * c, 1), round(198 + 38 * sn, 1), 2 + i, 38, 0.32, 160)})
    S["Doll_LipStar"] = {"class": "", "frames": 40, "actions": {"1": "stop", "40": "gotoAndStop 1"},
                         "children": burst}

    px, py, pw, ph = PANEL_L
    kids = [on_head(shadow.place(name="umbra")), on_head(natural.place(name="buze")),
            on_head(mask.place(name="masca", alpha=0, mouse=False)),
            on_head(hit.place(name="hit_area", alpha=0)),
            on_head(line.place(name="contur", mouse=False)),
            {"name": "textura_ruj_holder", "symbol": "Doll_LipTextures", "mouse": False},
            {"name": "suport", "symbol": "Doll_LipstickCard", "x": px, "y": py, "anchor": "left",
             "compact": {"scale": 0}}]
    for k, (col, (cx, y)) in enumerate(zip(LIPSTICK_COLOURS, lipstick_swatch_places())):
        kids.append({"name": "ruj%d" % (k + 1), "picture": swatch, "x": round(cx - 56, 2), "y": y,
                     "recolor": {TEMPLATE: col.lower()}, "hand": True, "anchor": "left",
                     "compact": compact_lipstick(k)})
    kids.append({"name": "reset_ruj", "symbol": "Doll_ResetButton", "x": px + pw - 92, "y": py - 2, "hand": True,
                 "anchor": "left", "compact": COMPACT_RESET_PLACE})
    qx, qy, qw, qh = PANEL_R
    kids.append({"name": "suport_textura_ruj", "symbol": "Doll_SparkleCard", "x": qx, "y": qy, "anchor": "right",
                 "compact": {"scale": 0}})
    for k, (name, fn) in enumerate(TEXTURES):
        r, c = divmod(k, 3)
        cx = qx + qw / 2 + (c - 1) * 128
        y = qy + HEADER_H + 18 + r * 122
        thumb = draw_texture_thumb(k + 1, name, fn)
        kids.append({"name": "textura_ruj%d" % (k + 1), "picture": thumb.save(), "x": round(cx - 56, 2),
                     "y": y, "hand": True, "anchor": "right", "compact": compact_texture(k)})
    kids.append({"name": "reset_textura_ruj", "symbol": "Doll_ResetButton", "x": qx + qw - 92, "y": qy - 2,
                 "hand": True, "anchor": "right", "compact": COMPACT_RESET_PLACE})
    kids.append(on_head({"name": "stea", "symbol": "Doll_LipStar", "mouse": False}))
    kids.append({"name": "pensula", "symbol": "Doll_Lipstick", "x": px + pw - 70, "y": py + ph - 40,
                 "mouse": False})
    S["LipstickCanvas"] = {"class": "LipstickCanvas", "children": kids}


def finished_looks(S):
    """Static made-up face for the title screen, in doll coordinates."""
    mk = Pic("makeup_done", 144, 100, 108, 104)
    for cx, cy in EYES:
        mk.path(eyelid_path(cx, cy), fill=mk.lin(0, cy - 33, 0, cy - 2, [(0, "#ffc4e4"), (1, "#f77fbf")]))
        mk.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (cx - 10, cy - 19, cx, cy - 22, cx + 10, cy - 19))),
                stroke=WHITE, sw=2, op=0.6)
    for cx, cy in CHEEKS:
        mk.circle(cx, cy, CHEEK_R, fill=mk.rad(cx, cy, CHEEK_R, [(0, "#ff7eb6", 0.7), (0.6, "#ff7eb6", 0.4),
                                                                 (1, "#ff7eb6", 0)]))
    S["Makeup_done"] = {"class": "", "children": [on_head(mk.place()), on_head({"picture": "doll/makeup_gloss.svg", "x": 108, "y": 104})]}
    lp = Pic("lips_done", 52, 26, 154, 186)
    lp.path(lips_d(), fill=lp.lin(0, 189, 0, 209, [(0, "#ff5fa8"), (1, "#e0307f")]), stroke="#a8356f", sw=1.5)
    lp.path(LIP_CREASE, stroke="#9c2c63", sw=1.8)
    texture_gloss(lp)
    S["Lips_done"] = {"class": "", "children": [on_head(lp.place())]}


# ---------------------------------------------------------------- play screen backgrounds (stage units)

def bulb(p, x, y, r=9):
    p.circle(x, y, r * 2.2, fill=p.rad(x, y, r * 2.2, [(0, "#fff6c8", 0.7), (1, "#fff6c8", 0)]))
    p.circle(x, y, r, fill=p.rad(x - r * 0.3, y - r * 0.3, r * 1.3, [(0, WHITE), (0.6, "#fff3b0"), (1, BUTTER)]),
             stroke="#e0a93c", sw=2)


def bottle_shelf(p, x, y, w, items):
    p.path(rounded_rect(x, y + 6, w, 16, 6), fill="#c98ab0", **outline())
    p.path(rounded_rect(x, y, w, 16, 6), fill=p.lin(0, y, 0, y + 16, [(0, "#ffffff"), (1, "#f1d6e8")]), **outline())
    for kind, bx, col in items:
        base = y
        if kind == "perfume":
            p.path(rounded_rect(bx - 22, base - 44, 44, 44, 12), fill=col, **outline())
            p.path(rounded_rect(bx - 15, base - 38, 10, 28, 5), fill=WHITE, op=0.5)
            p.path(rounded_rect(bx - 6, base - 56, 12, 12, 3), fill=BUTTER, **outline(2.5))
            p.circle(bx, base - 64, 8, fill=PINK, **outline(2.5))
        elif kind == "polish":
            p.path(rounded_rect(bx - 14, base - 30, 28, 30, 8), fill=col, **outline())
            p.path(rounded_rect(bx - 7, base - 52, 14, 22, 4), fill="#6b4a8a", **outline(2.5))
            p.path(rounded_rect(bx - 9, base - 26, 6, 18, 3), fill=WHITE, op=0.5)
        elif kind == "jar":
            p.path(rounded_rect(bx - 26, base - 34, 52, 34, 10), fill=col, **outline())
            p.path(rounded_rect(bx - 28, base - 44, 56, 14, 6), fill=WHITE, **outline(2.5))
            p.path("M%s,%s q6,-8 12,0" % (num(bx - 6), num(base - 18)), stroke=WHITE, sw=3)
        elif kind == "flower":
            p.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % tuple(map(num, (bx - 16, base, bx - 20, base - 34, bx + 20,
                                                                   base - 34, bx + 16, base))),
                   fill=SKY, **outline())
            p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (bx, base - 34, bx - 6, base - 60, bx, base - 80))),
                   stroke="#3fae7e", sw=4)
            for a in range(5):
                t = math.radians(a * 72 - 90)
                p.circle(bx + 11 * math.cos(t), base - 86 + 11 * math.sin(t), 9, fill=PINK, **outline(2))
            p.circle(bx, base - 86, 7, fill=BUTTER, **outline(2))


def plant(p, x, y, s=1.0):
    for dx, dy, rot in ((-30, -70, -35), (0, -95, 0), (32, -72, 35), (-14, -50, -60), (16, -52, 60)):
        p.group("translate(%s %s) rotate(%d)" % (num(x + dx * s), num(y + dy * s), rot),
                lambda q: q.path("M0,%s C%s,%s %s,%s 0,%s C%s,%s %s,%s 0,%s Z" % tuple(map(num, (
                    40 * s, -22 * s, 20 * s, -20 * s, -30 * s, -40 * s, 22 * s, -30 * s, 20 * s, 40 * s, 40 * s))),
                    fill=q.lin(0, -40 * s, 0, 40 * s, [(0, "#a6f0c9"), (1, "#3fb884")]), **outline(2.5)))
    p.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % tuple(map(num, (x - 42 * s, y - 20 * s, x + 42 * s, y - 20 * s,
                                                           x + 32 * s, y + 50 * s, x - 32 * s, y + 50 * s))),
           fill=p.lin(x - 42 * s, 0, x + 42 * s, 0, [(0, "#ffcfa8"), (1, "#f29a64")]), **outline())
    p.path(rounded_rect(x - 48 * s, y - 30 * s, 96 * s, 18 * s, 6 * s), fill=PEACH, **outline())


def draw_salon():
    p = Pic("bg_salon", WIDE_W, 800, WIDE_L)
    p.path("M%d,0 H%d V640 H%d Z" % (WIDE_L, WIDE_R, WIDE_L), fill=p.lin(0, 0, 0, 640, [(0, "#ffe4f1"), (1, "#ffc9e2")]))
    for x in range(-320, WIDE_R, 80):
        p.path("M%d,0 H%d V640 H%d Z" % (x, x + 40, x), fill=WHITE, op=0.22)
    for x in range(-280, WIDE_R, 80):
        for y in range(120, 620, 120):
            p.path(heart_path(x + 20, y + (40 if (x // 80) % 2 else 0), 5), fill=WHITE, op=0.45)
    # floor
    p.path("M%d,636 H%d V800 H%d Z" % (WIDE_L, WIDE_R, WIDE_L), fill=p.lin(0, 636, 0, 800, [(0, "#f4c3e3"), (1, "#dea2d3")]))
    for i in range(-8, 24):
        x = 640 + i * 90
        p.path("M%s,640 L%s,800" % (num(640 + (x - 640) * 0.55), num(x)), stroke=WHITE, sw=2, op=0.35)
    for y in (670, 712, 760):
        p.path("M%d,%d H%d" % (WIDE_L, y, WIDE_R), stroke=WHITE, sw=2, op=0.3)
    p.path("M%d,626 H%d V642 H%d Z" % (WIDE_L - 10, WIDE_R + 10, WIDE_L - 10), fill=WHITE, **outline())
    # the vanity mirror with its lights, behind the doll
    mx0, mx1, top, bottom = 452, 828, 70, 632
    r = (mx1 - mx0) / 2
    frame = "M%s,%s V%s A%s,%s 0 0 1 %s,%s V%s Z" % tuple(map(num, (mx0, bottom, top + r, r, r, mx1, top + r, bottom)))
    p.path(frame, fill=p.lin(mx0, 0, mx1, 0, [(0, "#ffe9a8"), (0.5, BUTTER), (1, "#f0bf4f")]), **outline())
    g = 20
    glass = "M%s,%s V%s A%s,%s 0 0 1 %s,%s V%s Z" % tuple(map(num, (mx0 + g, bottom, top + r, r - g, r - g,
                                                                   mx1 - g, top + r, bottom)))
    p.path(glass, fill=p.lin(0, top, 0, bottom, [(0, "#dff3ff"), (0.6, "#c4e6ff"), (1, "#e8dcff")]),
           stroke="#d99a3a", sw=2.5)
    p.path("M%s,420 L%s,180 L%s,160 L%s,440 Z" % (num(mx0 + 60), num(mx0 + 200), num(mx0 + 250), num(mx0 + 80)),
           fill=WHITE, op=0.35)
    p.path("M%s,520 L%s,300 L%s,290 L%s,530 Z" % (num(mx1 - 120), num(mx1 - 40), num(mx1 - 25), num(mx1 - 100)),
           fill=WHITE, op=0.3)
    for i in range(9):
        a = math.pi * (1 - i / 8)
        bulb(p, 640 + (r - 10) * math.cos(a), top + r - (r - 10) * math.sin(a))
    for y in (330, 420, 510, 600):
        bulb(p, mx0 + 10, y)
        bulb(p, mx1 - 10, y)
    # the dressing table the mirror stands on
    p.path(rounded_rect(400, 600, 480, 40, 14), fill=p.lin(0, 600, 0, 640, [(0, WHITE), (1, "#f4d2e6")]), **outline())
    # scalloped valance along the top
    d = "M-320,0 H1600 V34"
    for x in range(1600, -320, -64):
        d += " Q%d,70 %d,34" % (x - 32, x - 64)
    p.path(d + " Z", fill=p.lin(0, 0, 0, 60, [(0, "#ff9cca"), (1, PINK)]), **outline())
    for x in range(-288, WIDE_R, 64):
        p.circle(x, 40, 5, fill=WHITE, op=0.85)
    # shelves with pretty things (left), a round window and a plant (right)
    bottle_shelf(p, 40, 260, 370, [("perfume", 90, "#c7a4ff"), ("polish", 160, ROSE), ("polish", 200, SKY),
                                   ("jar", 270, MINT), ("perfume", 350, "#ffb0d4")])
    bottle_shelf(p, 40, 460, 370, [("flower", 100, ""), ("jar", 190, "#ffd18a"), ("polish", 260, LILAC),
                                   ("perfume", 340, "#9fdcff")])
    plant(p, 110, 600, 0.9)
    return p


def draw_wardrobe_room():
    p = Pic("bg_wardrobe", WIDE_W, 800, WIDE_L)
    p.path("M%d,0 H%d V640 H%d Z" % (WIDE_L, WIDE_R, WIDE_L), fill=p.lin(0, 0, 0, 640, [(0, "#efe6ff"), (1, "#ddcdfb")]))
    for y in range(60, 640, 70):
        for x in range(-350, WIDE_R + 20, 70):
            xx = x + (35 if (y // 70) % 2 else 0)
            p.path("M%d,%d l8,10 l-8,10 l-8,-10 Z" % (xx, y), fill=WHITE, op=0.45)
    # wooden floor
    p.path("M%d,636 H%d V800 H%d Z" % (WIDE_L, WIDE_R, WIDE_L), fill=p.lin(0, 636, 0, 800, [(0, "#ffd9b5"), (1, "#f2b98a")]))
    for y in (668, 706, 752):
        p.path("M%d,%d H%d" % (WIDE_L, y, WIDE_R), stroke="#d8976a", sw=2, op=0.55)
    for i, y in enumerate((636, 668, 706, 752)):
        first = 60 + i * 90  # the board ends, running on beyond the 1280-unit layout at both sides
        for x in [x for x in range(first - 520, WIDE_R, 260) if x < 0 or first <= x < 1280 or x > 1282]:
            p.path("M%d,%d V%d" % (x, y, y + (32 if i < 2 else 40)), stroke="#d8976a", sw=2, op=0.55)
    p.path("M%d,626 H%d V642 H%d Z" % (WIDE_L - 10, WIDE_R + 10, WIDE_L - 10), fill=WHITE, **outline())
    # a tall window with curtains on the left
    p.path(rounded_rect(70, 120, 320, 400, 40), fill=p.lin(0, 120, 0, 520, [(0, "#bfe6ff"), (1, "#f0f9ff")]),
           **outline())
    p.path("M70,420 Q150,360 230,400 Q300,350 390,410 V480 H70 Z", fill="#c9f0dc", op=0.9)
    p.path(rounded_rect(70, 120, 320, 400, 40), fill="none", stroke=WHITE, sw=12)
    p.path("M230,120 V520 M70,320 H390", stroke=WHITE, sw=10)
    for side in (-1, 1):
        x0 = 70 if side < 0 else 390
        d = "M%d,100 Q%d,300 %d,560 L%d,560 Q%d,330 %d,100 Z" % (x0 - side * 30, x0 + side * 60, x0 - side * 10,
                                                                  x0 + side * 70, x0 + side * 100, x0 + side * 80)
        p.path(d, fill=p.lin(x0 - 40, 0, x0 + 90, 0, [(0, "#ffb5d6"), (1, PINK)]), **outline())
    p.path(rounded_rect(30, 92, 400, 20, 10), fill=BUTTER, **outline())
    # the open wardrobe the racks hang in, on the right
    p.path(rounded_rect(842, 104, 428, 536, 26), fill=p.lin(842, 0, 1270, 0, [(0, WHITE), (1, "#f4e6ff")]),
           **outline())
    p.path(rounded_rect(862, 126, 388, 494, 16), fill=p.lin(0, 126, 0, 616, [(0, "#e9dcff"), (1, "#d5c0fb")]),
           **outline(2.5))
    p.path(rounded_rect(856, 96, 400, 26, 13), fill=p.lin(0, 96, 0, 122, [(0, "#ffc4df"), (1, PINK)]), **outline())
    p.path("M880,150 H1232", stroke="#c7a05a", sw=8)
    p.path("M880,150 H1232", stroke=BUTTER, sw=4)
    p.path("M862,400 H1250", stroke="#bfa5ef", sw=3)
    # a round rug for the doll
    p.ellipse(640, 708, 250, 50, fill="#b8f0d4", **outline())
    p.ellipse(640, 708, 216, 38, fill="none", stroke=WHITE, sw=5, op=0.9)
    # fairy lights along the top
    d = "M-320,40"
    for x in range(-320, WIDE_R, 160):
        d += " Q%d,90 %d,40" % (x + 80, x + 160)
    p.path(d, stroke="#8a6bb8", sw=2.5)
    cols = [PINK, BUTTER, MINT, SKY, LILAC]
    for i, x in enumerate(range(-280, WIDE_R, 80), start=-4):
        t = ((x % 160) / 160)
        y = 40 + 100 * t * (1 - t) * (1 if True else 0) * 1.0
        p.circle(x, y + 8, 9, fill=p.rad(x, y + 8, 18, [(0, cols[i % 5], 0.6), (1, cols[i % 5], 0)]))
        p.circle(x, y + 8, 6.5, fill=cols[i % 5], **outline(2))
    return p


def draw_closet_contents():
    """What the open wardrobe holds on the hub, before a category puts its racks there: dresses on
    hangers along the rail, and shoes and bags on the shelf below."""
    p = Pic("closet_contents", 388, 470, 862, 140)
    cols = [(PINK, ROSE), (SKY, "#4f9fe0"), (MINT, "#3fb98a"), (LILAC, "#8c5fd6"), (BUTTER, "#e0b23a")]
    for i, (base, dark) in enumerate(cols):
        x = 918 + i * 69
        # the hanger on the rail
        p.path("M%s,150 q0,-10 8,-8 q6,2 0,10 l0,8" % num(x - 4), stroke="#8a6bb8", sw=2.5)
        p.path("M%s,172 L%s,160 L%s,172" % (num(x - 24), num(x), num(x + 24)), stroke="#8a6bb8", sw=3)
        length = 150 + (i % 2) * 34
        dress = ("M%s,170 Q%s,178 %s,170 L%s,228 L%s,%s Q%s,%s %s,%s L%s,228 Z" % tuple(map(num, (
            x - 14, x, x + 14, x + 16, x + 32, 170 + length, x, 178 + length, x - 32, 170 + length, x - 16))))
        p.path(dress, fill=p.lin(x - 32, 0, x + 32, 0, [(0, mix(base, WHITE, 0.35)), (0.55, base), (1, dark)]),
               **outline(2.5))
        p.path("M%s,228 H%s" % (num(x - 16), num(x + 16)), stroke=dark, sw=4)
        p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (x - 24, 150 + length, x, 157 + length, x + 24,
                                                       150 + length))), stroke=WHITE, sw=2.5, op=0.6)
    # shoes and bags on the shelf floor
    floor = 596
    for i, (x, base, dark) in enumerate(((902, ROSE, "#b0357f"), (1094, SKY, "#4f9fe0"))):
        for dx in (0, 34):
            sx = x + dx
            p.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z" % tuple(map(num, (
                sx, floor, sx, floor - 26, sx + 12, floor - 24, sx + 30, floor - 8, sx + 30, floor,
                sx + 15, floor + 2, sx, floor))), fill=base, **outline(2))
            p.path("M%s,%s V%s" % (num(sx + 3), num(floor), num(floor + 8)), stroke=dark, sw=4)
    for x, base, dark in ((1000, LILAC, "#8c5fd6"), (1186, PEACH, "#e0784a")):
        p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (x - 16, floor - 44, x, floor - 78, x + 16, floor - 44))),
               stroke=PLUM, sw=5)
        p.path("M%s,%s Q%s,%s %s,%s" % tuple(map(num, (x - 16, floor - 44, x, floor - 78, x + 16, floor - 44))),
               stroke=base, sw=2.5)
        p.path(rounded_rect(x - 34, floor - 50, 68, 50, 12),
               fill=p.lin(0, floor - 50, 0, floor, [(0, mix(base, WHITE, 0.35)), (1, base)]), **outline(2.5))
        p.path(heart_path(x, floor - 28, 9), fill=WHITE, op=0.85)
    return p


def draw_show_stage():
    p = Pic("bg_stage", WIDE_W, 800, WIDE_L)
    p.path("M%d,0 H%d V640 H%d Z" % (WIDE_L, WIDE_R, WIDE_L), fill=p.lin(0, 0, 0, 640, [(0, "#3a2470"), (1, "#6a3f9e")]))
    for x, y, s in ((300, 180, 6), (980, 150, 7), (560, 110, 4), (730, 90, 5), (420, 330, 4), (880, 330, 5),
                    (200, 420, 5), (1090, 430, 4), (640, 60, 4)):
        p.path(sparkle_path(x, y, s * 2), fill=WHITE, op=0.8)
    # spotlights on the doll
    for x0 in (360, 920):
        p.path("M%d,0 L%d,0 L%d,700 L%d,700 Z" % (x0 - 20, x0 + 20, 640 + (x0 - 640) * 0.1 + 170,
                                                   640 + (x0 - 640) * 0.1 - 170),
               fill=p.lin(0, 0, 0, 700, [(0, "#fff6d0", 0.5), (1, "#fff6d0", 0.05)]))
    # the stage floor
    p.path("M%d,612 H%d V800 H%d Z" % (WIDE_L, WIDE_R, WIDE_L), fill=p.lin(0, 612, 0, 800, [(0, "#ffc98f"), (1, "#e8915c")]))
    for x in range(-1030, 2350, 90):
        p.path("M%s,612 L%s,800" % (num(640 + (x - 640) * 0.7), num(x)), stroke="#c97747", sw=2, op=0.5)
    p.ellipse(640, 700, 260, 56, fill=p.rad(640, 700, 260, [(0, "#fff6d0", 0.75), (1, "#fff6d0", 0)], sy=0.22))
    p.path("M%d,606 H%d V620 H%d Z" % (WIDE_L - 10, WIDE_R + 10, WIDE_L - 10), fill="#f0b070", **outline())
    for x in range(-280, WIDE_R, 80):
        bulb(p, x, 612, 6)
    # curtains
    for side in (-1, 1):
        x0 = 0 if side < 0 else 1280
        w = 210
        d = "M%d,0 L%d,0 Q%d,300 %d,640 L%d,640 Z" % (x0, x0 - side * w, x0 - side * (w - 50),
                                                       x0 - side * (w - 100), x0)
        p.path(d, fill=p.lin(x0, 0, x0 - side * w, 0, [(0, "#b8245e"), (0.5, ROSE), (1, "#ff7eb6")]), **outline())
        for k in (0.3, 0.55, 0.8):
            p.path("M%s,20 Q%s,300 %s,630" % (num(x0 - side * w * k), num(x0 - side * (w * k - 30)),
                                               num(x0 - side * (w * k - 60) * 0.9)), stroke="#a31d55", sw=3, op=0.6)
        p.path(rounded_rect(x0 - 18 if side > 0 else 0, 300, 18, 30, 6), fill=BUTTER, **outline(2.5))
    d = "M-320,0 H1600 V60"
    for x in range(1600, -320, -80):
        d += " Q%d,110 %d,60" % (x - 40, x - 80)
    p.path(d + " Z", fill=p.lin(0, 0, 0, 100, [(0, "#c22a68"), (1, ROSE)]), **outline())
    for x in range(-280, WIDE_R, 80):
        p.path(star_path(x, 70, 9, 4), fill=BUTTER, **outline(1.5))
    return p


# ---------------------------------------------------------------- play screen controls

def icon_palette(p, cx, cy):
    p.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % tuple(map(num, (
        cx - 44, cy, cx - 44, cy - 34, cx + 40, cy - 40, cx + 44, cy - 6, cx + 46, cy + 14, cx + 18, cy + 10,
        cx + 12, cy + 22, cx + 4, cy + 38, cx - 44, cy + 36, cx - 44, cy))),
        fill=p.lin(0, cy - 40, 0, cy + 38, [(0, WHITE), (1, "#f3e4ee")]), **outline())
    p.circle(cx + 20, cy + 18, 7, fill=WHITE, **outline(2.5))
    for (dx, dy), col in zip(((-26, -4), (-10, -22), (12, -22), (26, -6), (-22, 18)),
                             ("#ff66b0", "#7cc8ff", BUTTER, MINT, LILAC)):
        p.circle(cx + dx, cy + dy, 8.5, fill=col, **outline(2))
    p.group("translate(%s %s) rotate(20) scale(0.42)" % (num(cx + 16), num(cy + 20)),
            lambda q: [q.path("M0,0 C-9,6 -14,20 -13,32 C-12,40 -9,46 -9,50 L9,50 C9,46 12,40 13,32 C14,20 9,6 0,0 Z",
                              fill="#ff66b0", stroke=PLUM, sw=5),
                       q.path("M-11,46 L11,46 L9,72 L-9,72 Z", fill="#e6e0f0", stroke=PLUM, sw=5),
                       q.path("M-8,71 L-6,172 Q0,182 6,172 L8,71 Z", fill=PINK, stroke=PLUM, sw=5)])


def icon_lipstick(p, cx, cy):
    p.path("M%s,%s C%s,%s %s,%s %s,%s" % tuple(map(num, (cx - 40, cy + 34, cx - 20, cy + 18, cx + 10, cy + 44,
                                                         cx + 40, cy + 30))), stroke=ROSE, sw=9)
    p.group("translate(%s %s) rotate(12) scale(0.78)" % (num(cx + 6), num(cy - 42)),
            lambda q: draw_lipstick(q, bullet_col="#ff3d8b"))


def icon_sparkle_lips(p, cx, cy):
    p.group("translate(%s %s) scale(1.75) translate(-180 -198)" % (num(cx), num(cy + 6)),
            lambda q: [q.path(lips_d(), fill=q.lin(0, 189, 0, 209, [(0, "#ff6fa8"), (1, "#e0307f")]), stroke=PLUM,
                              sw=1.7),
                       q.path(LIP_CREASE, stroke="#9c2c63", sw=1.4), texture_gloss(q)])
    for x, y, s in ((cx - 34, cy - 26, 11), (cx + 32, cy - 30, 8), (cx + 38, cy + 26, 6), (cx - 2, cy - 38, 6)):
        p.path(sparkle_path(x, y, s), fill=BUTTER, stroke="#e0a93c", sw=1.5)


def draw_tool_button(name, base, rim, icon):
    p = Pic(name, 366, 162)
    pill_button(p, 3, 3, 360, 150, 75, base, rim)
    p.circle(78, 78, 58, fill=p.rad(66, 62, 70, [(0, WHITE), (1, "#fbeef6")]), **outline())
    icon(p, 78, 80)
    return p


def draw_logo():
    p = Pic("logo_card", 236, 84)
    pill_button(p, 3, 3, 230, 72, 36, "#fffaf3", "#f0cde0", 0.7)
    glow = Pic("logo_glow", 260, 108, -12, -12)
    glow.path(rounded_rect(-8, -8, 252, 92, 46), fill=glow.rad(118, 40, 130, [(0, "#ffd54a", 0.95), (0.7, "#ffd54a", 0.6),
                                                                            (1, "#ffd54a", 0)], sy=0.4))
    return p, glow


def draw_more():
    p = Pic("more_games", 186, 84)
    pill_button(p, 3, 3, 180, 72, 36, SKY, "#4a94d0")
    for i, col in enumerate((PINK, BUTTER, MINT, LILAC)):
        r, c = divmod(i, 2)
        p.path(rounded_rect(20 + c * 19, 20 + r * 19, 16, 16, 5), fill=col, **outline(2))
    glow = Pic("more_games_glow", 210, 108, -12, -12)
    glow.path(rounded_rect(-8, -8, 202, 92, 46), fill=glow.rad(93, 40, 110, [(0, "#ffd54a", 0.95), (0.7, "#ffd54a", 0.6),
                                                                           (1, "#ffd54a", 0)], sy=0.45))
    return p, glow


def draw_rate():
    p = Pic("rate_us", 112, 84)
    pill_button(p, 3, 3, 106, 72, 36, BUTTER, "#e0a93c")
    p.path(star_path(28, 40, 17, 8, round_=0.3), fill=WHITE, **outline(2.5))
    return p


def draw_home():
    p = Pic("home", 84, 90)
    round_button(p, 42, 42, 38, PINK, ROSE)
    p.path("M20,44 L42,24 L64,44 L58,44 L58,62 L26,62 L26,44 Z", fill=WHITE, **outline(2.5))
    p.path(rounded_rect(37, 48, 10, 14, 3), fill=PINK, **outline(2))
    return p


def draw_replay():
    """The play-again face of the home button on the final stage: an arrow running round, laid over
    the house in the button's own pink."""
    p = Pic("replay", 84, 90)
    p.circle(42, 42, 30, fill=p.rad(42 - 11, 42 - 15, 57, [(0, mix(PINK, WHITE, 0.45)), (0.6, PINK)]))
    p.path("M28,56 A18,18 0 1 1 58,50", stroke=PLUM, sw=10)
    p.path("M28,56 A18,18 0 1 1 58,50", stroke=WHITE, sw=5.5)
    p.path("M50,44 L64,42 L60,58 Z", fill=WHITE, **outline(2.5))
    return p


def draw_back_hand():
    p = Pic("back_hand", 126, 92)
    pill_button(p, 3, 3, 120, 80, 40, MINT, "#3fb884")

    def hand(q):
        q.path(rounded_rect(18, 32, 50, 15, 7.5), fill=WHITE, **outline(2.5))
        q.path("M56,28 C66,22 86,22 94,30 L94,62 C86,68 66,68 58,62 C52,58 52,36 56,28 Z", fill=WHITE, **outline(2.5))
        for y in (46, 54):
            q.path("M60,%d C50,%d 50,%d 60,%d" % (y, y, y + 9, y + 9), fill=WHITE, **outline(2.5))
        q.path("M62,30 C66,20 80,20 82,28", fill="none", **outline(2.5))
        q.path(rounded_rect(92, 26, 16, 40, 6), fill=PINK, **outline(2.5))
    p.group("translate(0 0)", hand)
    return p


def draw_next(bright):
    p = Pic("next_bright" if bright else "next_idle", 156, 118, -8, -8)
    if bright:
        p.path(rounded_rect(-6, -6, 152, 112, 56), fill=p.rad(70, 48, 90, [(0, "#fff6b0", 0.9), (0.6, "#fff3b0", 0.55),
                                                                         (1, "#fff3b0", 0)], sy=0.75))
        base, rim, arrow = "#ff5fa8", "#c52a78", WHITE
    else:
        base, rim, arrow = "#ddd3e6", "#b3a5c2", "#f7f3fa"
    pill_button(p, 3, 3, 134, 88, 44, base, rim, 0.45 if bright else 0.3)
    p.path("M38,36 H70 V22 L104,48 L70,74 V60 H38 Z", fill=arrow, stroke=PLUM if bright else "#9f90b0", sw=3)
    if bright:
        for x, y, s in ((122, 10, 9), (16, 86, 7), (132, 80, 6)):
            p.path(sparkle_path(x, y, s), fill=WHITE, stroke="#f0b93c", sw=1.2)
    return p


def draw_done():
    p = Pic("done_button", 306, 126)
    pill_button(p, 3, 3, 300, 114, 57, "#5fd49c", "#2e9c68")
    p.circle(62, 60, 38, fill=WHITE, **outline())
    p.path("M44,60 L57,74 L82,46", stroke="#2e9c68", sw=9)
    return p


def draw_trophy():
    """The final stage's prize: a gold cup on a ribbon, flat on the scenery (nothing to press)."""
    p = Pic("trophy", 320, 268, -160, -110)  # down to y 158: the ribbon ends at 150, its outline past that
    # the ribbon behind the cup, its ends folded back
    for s in (-1, 1):
        p.path("M%s,100 L%s,126 L%s,112 L%s,150 L%s,150 Z" % tuple(map(num, (s * 120, s * 156, s * 150, s * 156,
                                                                            s * 112))),
               fill="#c22d78", **outline(2.5))
    p.path("M-130,96 Q0,80 130,96 L130,150 Q0,134 -130,150 Z", fill=p.lin(0, 86, 0, 150, [(0, "#ff9cca"), (1, ROSE)]),
           **outline())
    # the cup
    gold = p.lin(-60, 0, 60, 0, [(0, "#fff1b8"), (0.45, BUTTER), (1, "#e0a93c")])
    for s in (-1, 1):
        p.path("M%s,-70 C%s,-72 %s,-30 %s,-6" % tuple(map(num, (s * 52, s * 92, s * 88, s * 40))), stroke=PLUM,
               sw=13)
        p.path("M%s,-70 C%s,-72 %s,-30 %s,-6" % tuple(map(num, (s * 52, s * 92, s * 88, s * 40))), stroke=BUTTER,
               sw=7)
    p.path("M-62,-92 L62,-92 C62,-20 34,6 0,8 C-34,6 -62,-20 -62,-92 Z", fill=gold, **outline())
    p.path("M-12,6 L12,6 L16,40 L-16,40 Z", fill=gold, **outline())
    p.path(rounded_rect(-42, 40, 84, 30, 8), fill=p.lin(0, 40, 0, 70, [(0, "#c08cf0"), (1, "#7d55c7")]), **outline())
    p.path("M-44,-80 Q-44,-30 -14,-6", stroke=WHITE, sw=6, op=0.7)
    p.path(star_path(0, -48, 26, 12, round_=0.3), fill=WHITE, stroke="#e0a93c", sw=2)
    return p


def draw_again_ring():
    """A round glow with an arrow running round it, behind the play-again button of the final stage."""
    p = Pic("again_ring", 260, 160, -130, -80)
    p.circle(0, 0, 80, fill=p.rad(0, 0, 80, [(0, "#fff6c4", 0.9), (0.6, "#ffe27a", 0.5), (1, "#ffe27a", 0)]))
    p.path("M-58,-20 A62,62 0 0 1 50,-36", stroke=WHITE, sw=8)
    p.path("M36,-54 L58,-32 L30,-24 Z", fill=WHITE, stroke=WHITE, sw=3)
    return p


def draw_black():
    p = Pic("black_screen", WIDE_W, 800, WIDE_L)
    p.path("M%d,0 H%d V800 H%d Z" % (WIDE_L, WIDE_R, WIDE_L), fill="#000000")
    return p


def draw_level_complete():
    p = Pic("well_done_panel", 640, 460, -320, -230)
    p.path(rounded_rect(-300, -170, 600, 380, 44), fill=PLUM, op=0.2)
    p.path(rounded_rect(-300, -180, 600, 380, 44), fill=p.lin(0, -180, 0, 200, [(0, WHITE), (1, "#fff0f7")]),
           **outline())
    p.path(rounded_rect(-284, -164, 568, 348, 32), fill="none", stroke="#ffc4df", sw=4,
           extra=' stroke-dasharray="3 12"')
    # ribbon banner
    p.path("M-250,-196 L250,-196 L232,-150 L250,-104 L-250,-104 L-232,-150 Z",
           fill=p.lin(0, -196, 0, -104, [(0, "#ff9cca"), (1, ROSE)]), **outline())
    p.path(rounded_rect(-200, -188, 400, 16, 8), fill=WHITE, op=0.35)
    for dx, y, s in ((-150, 50, 0.85), (0, 26, 1.15), (150, 50, 0.85)):
        p.group("translate(%s %s) scale(%s)" % (num(dx), num(y), num(s)), lambda q: [
            q.path(star_path(0, 6, 62, 30, round_=0.4), fill="#e0a93c", **outline(3 / s)),
            q.path(star_path(0, 0, 62, 30, round_=0.4), fill=q.rad(-10, -14, 70, [(0, "#fffbe0"), (0.55, BUTTER),
                                                                                (1, "#f5b83d")]), **outline(3 / s)),
            q.path("M-22,-16 Q-15,-30 0,-34", stroke=WHITE, sw=5, op=0.8)])
    for x, y, col in ((-250, 120, PINK), (-200, 160, SKY), (240, 130, MINT), (190, 166, LILAC), (-260, -40, BUTTER),
                      (262, -30, PINK), (-90, 150, MINT), (90, 156, SKY)):
        p.path(heart_path(x, y, 14) if (x + y) % 3 == 0 else sparkle_path(x, y, 13), fill=col, **outline(2))
    return p


# ---------------------------------------------------------------- symbols of the play screen

def draw_spotlight():
    """A soft cone of light from above onto the doll on the show stage."""
    p = Pic("spotlight", 560, 720, 360, 0)
    p.path("M560,0 L720,0 L900,690 L380,690 Z", fill=p.lin(0, 0, 0, 690, [(0, "#fff8d8", 0.5), (1, "#fff8d8", 0.12)]))
    p.ellipse(640, 690, 250, 26, fill=p.rad(640, 690, 250, [(0, "#fff8d8", 0.6), (1, "#fff8d8", 0)], sy=0.1))
    return p


CONFETTI = [PINK, SKY, MINT, BUTTER, LILAC, PEACH, ROSE]


def confetti_symbols(S):
    """Confetti falling over the final stage for as long as it shows: small pieces, each falling the
    height of the stage in 150 frames from its own start, turning as it goes."""
    piece = Pic("confetti", 14, 10, -7, -5)
    piece.path(rounded_rect(-7, -5, 14, 10, 3), fill=TEMPLATE)
    pic = piece.save()
    frames = 150
    kids = []
    for i in range(18):
        x = 40 + (i * 233) % 620 + (i % 3) * 20
        if 330 < x < 460:
            x += 480  # leave the trophy's column free
        phase = (i * 47) % frames + 1
        y_at = lambda f: -20 + 740 * ((f - phase) % frames) / frames
        sway = 18 if i % 2 else -18
        keys = [{"f": 1, "x": x, "y": round(y_at(1), 1), "rotation": 0}]
        last = (phase - 2) % frames + 1  # the frame before it wraps back to the top
        if 1 < last < frames:
            keys += [{"f": last, "x": x + sway, "y": 720, "rotation": 300},
                     {"f": last + 1, "x": x, "y": -20, "rotation": 0}]
        keys.append({"f": frames, "x": x + sway / 2, "y": round(y_at(frames), 1), "rotation": 200})
        kids.append({"picture": pic, "recolor": {TEMPLATE: CONFETTI[i % len(CONFETTI)]}, "keys": keys})
    S["Doll_Confetti"] = {"class": "", "frames": frames, "children": kids}
    # sparkles that light up in turn about the doll's head and hands while she stands in the light
    frames = 120
    kids = []
    for i, (x, y, sc) in enumerate(((512, 70, 0.55), (800, 40, 0.45), (816, 300, 0.5), (486, 360, 0.4),
                                    (660, 8, 0.35), (548, 520, 0.35), (760, 560, 0.4))):
        a = 1 + (i * 37) % frames
        b, c = (a + 30 - 1) % frames + 1, (a + 60 - 1) % frames + 1
        keys = sorted([(a, 0.0, 0), (b, 1.0, 45), (c, 0.0, 90)])
        if keys[0][0] != 1:
            keys.insert(0, (1, keys[-1][1], 0))
        kids.append({"symbol": "Fx_sparkle", "x": x, "y": y, "scale": sc,
                     "keys": [{"f": f, "alpha": al, "rotation": r} for f, al, r in keys]})
    S["Doll_Twinkles"] = {"class": "", "frames": frames, "children": kids}


def hover_symbol(look, glow):
    """Two looks, 1 normal and 2 highlighted (a glow behind, a little larger)."""
    def grown(c, s, w, h):
        c = dict(c)
        x, y = c.get("x", 0), c.get("y", 0)
        c["x"], c["y"] = round(w / 2 + (x - w / 2) * s, 2), round(h / 2 + (y - h / 2) * s - 1, 2)
        if "text" in c:
            c["size"] = round(c["size"] * s, 1)
            c["width"] = round(c["width"] * s, 1)
        else:
            c["scale"] = round(c.get("scale", 1) * s, 4)
        return c
    w, h = look["w"], look["h"]
    kids = [dict(c, **{"from": 1, "to": 1}) for c in look["children"]]
    kids.append(dict(glow, **{"from": 2, "to": 2}))
    kids += [dict(grown(c, 1.05, w, h), **{"from": 2, "to": 2}) for c in look["children"]]
    return {"class": "", "frames": 2, "actions": {"1": "stop"}, "children": kids}


def play_screen(S):
    twinkle = draw_twinkle()
    S["Doll_Twinkle"] = {"class": "", "children": [twinkle.place()]}
    S["Doll_GoldStar"] = {"class": "", "children": [draw_gold_star().place()]}
    S["Doll_PinkStar"] = {"class": "", "children": [draw_pink_star().place()]}
    S["Doll_Sparkles"] = {"class": "", "frames": 36, "actions": {"1": "stop", "36": "gotoAndStop 1"}, "children": [
        {"symbol": "Doll_Twinkle", "from": 2, "to": 36, "keys": sparkle_keys(0, 0, 0, -12, 2, 36, 1.0, 90)},
        {"symbol": "Doll_GoldStar", "from": 6, "to": 34, "keys": sparkle_keys(0, 0, 46, -34, 6, 34, 0.45, 140)},
        {"symbol": "Doll_PinkStar", "from": 10, "to": 36, "keys": sparkle_keys(0, 0, -40, 30, 10, 36, 0.6, -120)}]}

    for name, label, base, rim, icon in (("Doll_MakeupBtn", "Makeup", PINK, ROSE, icon_palette),
                                         ("Doll_LipstickBtn", "Lipstick", "#ff8fb1", "#e0457a", icon_lipstick),
                                         ("Doll_SparkleBtn", "Sparkle", LILAC, "#7d55c7", icon_sparkle_lips)):
        pic = draw_tool_button(name.lower(), base, rim, icon)
        S[name] = button_symbol([pic.place(), text(label, 140, 50, 210, 44, outline_=4)], 366, 162)

    logo, logo_glow = draw_logo()
    look = {"w": 236, "h": 84, "children": [
        logo.place(), {"symbol": "Lark", "x": 44, "y": 40, "scale": 0.3},
        text("Little Lark", 78, 10, 150, 28, color=PLUM, outline_=0, align="left"),
        text("Studio", 80, 42, 150, 20, color="#b0357f", outline_=0, align="left")]}
    S["Doll_Logo"] = hover_symbol(look, logo_glow.place())
    more, more_glow = draw_more()
    look = {"w": 186, "h": 84, "children": [more.place(), text("More", 62, 6, 110, 26, outline_=3),
                                            text("games", 62, 36, 110, 26, outline_=3)]}
    S["Doll_More"] = hover_symbol(look, more_glow.place())
    S["Doll_Rate"] = button_symbol([draw_rate().place(), text("Rate", 46, 22, 60, 25, color=PLUM, outline_=0)],
                                   112, 84)
    S["Doll_Home"] = button_symbol([draw_home().place()], 84, 90)
    S["Doll_Back"] = button_symbol([draw_back_hand().place()], 126, 92)
    S["Doll_Done"] = button_symbol([draw_done().place(), text("Done!", 110, 28, 180, 52, outline_=4)], 306, 126)
    S["Doll_Trophy_look"] = {"class": "", "children": [draw_trophy().place(),
                                                        text("Well done!", -150, 92, 300, 40, outline_=4)]}
    # the trophy pops in: from nothing, a little past its size, and settles; then it stands
    S["Doll_Trophy"] = {"class": "", "frames": TROPHY_POP[-1][0], "actions": {str(TROPHY_POP[-1][0]): "stop"},
                        "children": [{"name": "trofeu", "symbol": "Doll_Trophy_look", "keys": [
                            dict({"f": f, "scale": sc}, **({"ease": e} if e else {})) for f, sc, e in TROPHY_POP]}]}
    S["Doll_Again_label"] = {"class": "", "children": [draw_again_ring().place(),
                                                        text("Play again", -130, 96, 260, 38, outline_=4)]}
    # idle: a grey arrow that stands still; offered: the bright arrow breathing gently about its middle
    bright = draw_next(True).place()
    S["Doll_Next_bright"] = {"class": "", "children": [dict(bright, x=bright["x"] - 70, y=bright["y"] - 47)]}
    S["Doll_Next_pulse"] = {"class": "", "frames": 70, "children": [
        {"symbol": "Doll_Next_bright", "x": 70, "y": 47, "keys": [
            {"f": 1, "scale": 1}, {"f": 35, "scale": 1.08, "ease": "inout"}, {"f": 70, "scale": 1, "ease": "inout"}]}]}
    S["Doll_Next"] = {"class": "", "frames": 2, "actions": {"1": "stop"}, "children": [
        dict(draw_next(False).place(), **{"from": 1, "to": 1}),
        {"symbol": "Doll_Next_pulse", "from": 2, "to": 2}]}
    panel = draw_level_complete()
    S["Doll_WellDone"] = {"class": "", "children": [
        panel.place(), text("Well done!", -250, -185, 500, 58, outline_=5)]}

    def at(d, **kw):
        d = dict(d)
        d.update(kw)
        return d

    confetti_symbols(S)
    salon, room, stage = draw_salon(), draw_wardrobe_room(), draw_show_stage()
    last, final = LAST_CATEGORY_STAGE, FINAL_STAGE
    dx, dy = DOLL_AT
    kids = [
        salon.place(**{"from": 1, "to": 6, "depth": 10}),
        room.place(**{"from": HUB_STAGE, "to": last, "depth": 10}),
        dict(draw_closet_contents().place(), **{"from": HUB_STAGE, "to": HUB_STAGE, "mouse": False, "depth": 20}),
        stage.place(**{"from": final, "to": final, "depth": 10}),
        {"name": "papusa", "symbol": "Papusa", "x": dx, "y": dy, "depth": 100},
        {"name": "ochi", "symbol": "Ochi", "x": dx, "y": dy, "depth": 110},
        # her arms, above the hair and below what she wears on them
        {"name": "brate", "symbol": "Brate", "x": dx, "y": dy, "depth": 301},
        # the doll blinks where nothing is painted on her eyes; the lids close over the eye shadow
        {"name": "clipire", "symbol": "Ochi_blink", "x": dx, "y": dy, "from": 1, "to": 1, "mouse": False,
         "depth": 135},
        {"name": "clipire", "symbol": "Ochi_blink", "x": dx, "y": dy, "from": 5, "to": final, "mouse": False,
         "depth": 135},
        # the smile at a pick, above the lips and the blink; the lips themselves stay as painted
        {"name": "zambet", "symbol": "Doll_Smile", "x": dx, "y": dy, "visible": False, "mouse": False,
         "depth": 136},
        dict(draw_spotlight().place(), **{"from": final, "to": final, "mouse": False, "depth": 50}),
        {"symbol": "Doll_Confetti", "from": final, "to": final, "mouse": False, "depth": 420},
        {"symbol": "Doll_Twinkles", "from": final, "to": final, "mouse": False, "depth": 421},
        {"name": "machiaj", "symbol": "MakeupCanvas", "x": dx, "y": dy, "depth": 120},
        {"name": "ruj_holder", "symbol": "LipstickCanvas", "x": dx, "y": dy, "depth": 130},
        {"name": "hairstyle_holder", "symbol": "HairCanvas", "x": dx, "y": dy, "depth": 300},
    ]
    for i, (x, y, sc, rot) in enumerate(((488, 130, 1.2, 0), (808, 96, 0.9, 20), (474, 470, 0.9, 10),
                                         (818, 520, 1.15, -15))):
        kids.append({"name": "stea%d" % (i + 1), "symbol": "Doll_Sparkles", "x": x, "y": y, "scale": sc,
                     "rotation": rot, "mouse": False, "depth": 400})
    for i, name in enumerate(("machiaj_btn", "ruj_btn", "ruj_texturi")):
        sym = ("Doll_MakeupBtn", "Doll_LipstickBtn", "Doll_SparkleBtn")[i]
        kids.append({"name": name, "symbol": sym, "x": 872, "y": 130 + i * 185, "from": 1, "to": 1, "hand": True,
                     "depth": 500, "anchor": "right"})
    for k in range(15):
        r, c = divmod(k, 3)
        kids.append({"name": "hairstyle%d" % (k + 1), "symbol": "Hairstyle_btn", "frame": k + 1,
                     "x": 846 + c * 145, "y": 104 + r * 115, "from": 5, "to": 5, "hand": True, "depth": 500,
                     "anchor": "right", "compact": compact_hairstyle(k)})
    kids.append({"name": "next_vopsea", "symbol": "Doll_Done", "x": 902, "y": 540, "from": 6, "to": 6,
                 "hand": True, "depth": 500, "anchor": "right"})
    kids.append({"name": "Next_btn", "symbol": "Doll_Trophy", "x": 225, "y": 250, "from": final, "to": final,
                 "depth": 500, "anchor": "left"})
    # on a phone the home button grows 1.4 times from its corner at (158, 448), and its face and
    # label with it, the label kept on its middle
    kids.append({"symbol": "Doll_Again_label", "x": 225, "y": 520, "from": final, "to": final, "mouse": False,
                 "depth": 590, "anchor": "left", "compact": {"x": 252, "y": 549, "scale": 1.4}})
    # on the final stage the home button reads as "play again"
    kids.append(dict(draw_replay().place(), x=158, y=448, scale=1.6, mouse=False, depth=601, anchor="left",
                     compact={"scale": 1.4}, **{"from": final, "to": final}))
    kids += [
        # Next is not drawn on the final stage, where it leads nowhere
        {"name": "next1", "symbol": "Doll_Next", "x": 1120, "y": 690, "hand": True, "depth": 600, "anchor": "right",
         "keys": [{"f": 1, "alpha": 1}, {"f": last, "alpha": 1}, {"f": final, "alpha": 0}]},
        # the back hand is drawn only on the stages where it leads back (not on the hairstyle pick)
        {"name": "mana_mc", "symbol": "Doll_Back", "x": 30, "y": 700, "hand": True, "depth": 600, "from": 2, "to": 6,
         "anchor": "left", "compact": {"y": 678, "scale": 1.3},
         "keys": [{"f": 2, "alpha": 1}, {"f": 4, "alpha": 1}, {"f": 5, "alpha": 0}, {"f": 6, "alpha": 1}]},
        # home in the corner; on the final stage the big play-again button under the trophy
        {"name": "Restart_btn", "symbol": "Doll_Home", "x": 22, "y": 8, "hand": True, "depth": 600, "anchor": "left",
         "compact": {"scale": 1.4},
         "keys": [{"f": 1, "x": 22, "y": 8, "scale": 1}, {"f": last, "x": 22, "y": 8, "scale": 1},
                  {"f": final, "x": 158, "y": 448, "scale": 1.6}]},
        {"name": "yourLogoSmll", "symbol": "Doll_Logo", "x": 118, "y": 10, "hand": True, "depth": 600, "anchor": "left",
         "compact": {"x": 152, "scale": 1.4}},
        # the top bar's right-hand buttons grow towards the doll, keeping the music button's place
        # (x 1156 to 1274 on a phone)
        {"name": "Morebtn", "symbol": "Doll_More", "x": 880, "y": 10, "hand": True, "depth": 600, "anchor": "right",
         "compact": {"x": 719, "scale": 1.4}},
        {"name": "rate_us_btn", "symbol": "Doll_Rate", "x": 1076, "y": 10, "hand": True, "depth": 600, "anchor": "right",
         "compact": {"x": 989, "scale": 1.4}},
        at(draw_black().place(), name="ecran_negru", visible=False, depth=900),
        {"name": "level_complete_mc", "symbol": "Doll_WellDone", "x": 640, "y": 400, "visible": False,
         "depth": 910},
    ]
    S["Level_1"] = {"class": "Level_1", "frames": final, "children": kids}


# ---------------------------------------------------------------- write everything

def wrap_named_pictures(S):
    """The game drives every named child as a clip (frames, masks, tints, hit tests), so a named
    picture goes into a one-picture symbol of its own; the instance keeps its place and flags."""
    for sym in list(S.values()):
        for i, c in enumerate(sym.get("children", [])):
            if "name" not in c or "picture" not in c:
                continue
            inner = {"picture": c.pop("picture")}
            key = pathlib.Path(inner["picture"]).stem
            if "recolor" in c:
                inner["recolor"] = c.pop("recolor")
                key += "_" + "_".join(v.lstrip("#") for v in inner["recolor"].values())
            wrapper = "Pic_" + key
            S.setdefault(wrapper, {"class": "", "children": [inner]})
            sym["children"][i] = dict(c, symbol=wrapper)


def main(argv):
    S = {}
    body, arms, head = draw_papusa()
    S["Papusa"] = {"class": "", "children": [on_body(body.place()), on_head(head.place())]}
    S["Brate"] = {"class": "", "children": [on_body(arms.place())]}
    ochi_symbol(S)
    makeup_canvas(S)
    lipstick_canvas(S)
    finished_looks(S)
    play_screen(S)
    wrap_named_pictures(S)

    art = art_dir(argv)
    n = PICTURES.write(art)
    write_library(art, "doll.json", {"symbols": S})
    print("wrote %d pictures and %d symbols" % (n, len(S)))


if __name__ == "__main__":
    main(sys.argv[1:])
