#!/usr/bin/env python3
"""Draws the doll's hair: the hair canvas (15 hairstyles and the doll's own hair, their highlights,
dye masks and paintable areas, the dye palette and the dye brush) and the hairstyle buttons.

Writes art/pictures/hair/*.svg and art/library/hair.json. Run it again after any change:
    python3 art/tools/hair_art.py
    python3 art/tools/hair_art.py --preview DIR   also writes preview sheets (PNG) into DIR,
                                                  using svgpreview and ImageMagick
Every shape is built here as cubic Bezier outlines, so the same hairstyle can be drawn in full on
the doll, flattened and shrunk into its dye mask, grown into its paintable area and cut to fit the
small window of its hairstyle button. Only what the game's rasterizer draws right is written:
paths, fills, strokes, userSpaceOnUse gradients, per-shape opacity.
"""
import json
import math
import pathlib
import re
import subprocess
import sys


from look import PLUM, PINK, ROSE, LILAC, SKY, MINT, BUTTER, PEACH, CREAM, SKIN, SKIN_SHADE, WHITE, TEMPLATE
from look import Pictures, art_dir, num, socket, warp, write_library, HEAD_SCALE
import look

OUTLINE = 3.0

DYE_COLOURS = ["#101EB2", "#0174E7", "#FFFFFF", "#5D3413", "#FC1DB4", "#A01EE0", "#47EB6E",
               "#FF5300", "#FF0000", "#660000", "#FF6B41", "#04F8FF", "#CE47FF", "#9A1E33",
               "#3C3C3C", "#FD5F9A", "#24A4B6", "#EE2225", "#FFEF7B", "#FFFF00", "#004141",
               "#543EA2", "#F0175E", "#1DE405"]

# The doll's head and face, in doll coordinates (box 360 x 700).
HEAD = (180, 135, 80, 92)
FACE_BOX = (105, 110, 255, 228)  # no hair inside: the face from forehead to chin
NECK_X = (166, 194)


# ---------------------------------------------------------------- numbers and colours

def mix(a, b, t):
    a, b = a.lstrip("#"), b.lstrip("#")
    ca = [int(a[i:i + 2], 16) for i in (0, 2, 4)]
    cb = [int(b[i:i + 2], 16) for i in (0, 2, 4)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


class Hue:
    """The colours of one head of hair: highlight, body, shadow and the strand lines."""

    def __init__(self, light, base, dark, line):
        self.light, self.base, self.dark, self.line = light, base, dark, line

    def stops(self):
        return [(0, self.light), (0.42, self.base), (1, self.dark)]


HUES = {
    "brown": Hue("#b98456", "#8f5b3a", "#5f3823", "#5a3321"),
    "black": Hue("#6a5a7a", "#3e3248", "#231a2c", "#17101f"),
    "blonde": Hue("#fff0b0", "#f6cd5e", "#d89a38", "#c08226"),
    "auburn": Hue("#e58652", "#b9502c", "#7e2d1b", "#752817"),
    "chestnut": Hue("#c98a5c", "#9c5a35", "#683520", "#5f2f1b"),
    "honey": Hue("#f8d58e", "#e3a852", "#b3742c", "#a4671f"),
    "darkbrown": Hue("#8a6450", "#5c3c2c", "#3a2419", "#2e1b12"),
    "copper": Hue("#ffac6a", "#e77a36", "#aa4a1c", "#9c4016"),
    "lightbrown": Hue("#dcb286", "#b98a5e", "#87603d", "#7a5233"),
    "strawberry": Hue("#fccfa4", "#eda474", "#c2754a", "#b46840"),
    "espresso": Hue("#94654c", "#5e3a2a", "#362016", "#2a160e"),
    "blueblack": Hue("#5e6488", "#343852", "#1c1e30", "#111222"),
    "caramel": Hue("#f0c080", "#cf9050", "#9a6230", "#8c5426"),
    "platinum": Hue("#fffdf4", "#f3e6bf", "#d2bb88", "#bca26c"),
    "red": Hue("#e8745a", "#c2432f", "#86231b", "#7a1d16"),
    "mocha": Hue("#d09a78", "#a5694a", "#6f4130", "#633826"),
}


# ---------------------------------------------------------------- curves

def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def length(a):
    return math.hypot(a[0], a[1])


class Curve:
    """A chain of cubic Bezier segments (p0, c1, c2, p1), closed or open."""

    def __init__(self, segs, closed):
        self.segs, self.closed = segs, closed

    def map(self, f):
        return Curve([tuple(f(p) for p in s) for s in self.segs], self.closed)

    def d(self):
        s0 = self.segs[0][0]
        out = "M" + num(s0[0]) + "," + num(s0[1])
        for _, c1, c2, p1 in self.segs:
            out += " C" + " ".join(num(p[0]) + "," + num(p[1]) for p in (c1, c2, p1))
        return out + (" Z" if self.closed else "")

    def points(self, step=1.2):
        """The curve flattened into a polyline (closed curves without the repeated first point)."""
        out = []
        for p0, c1, c2, p1 in self.segs:
            est = length(sub(c1, p0)) + length(sub(c2, c1)) + length(sub(p1, c2))
            n = max(2, int(math.ceil(est / step)))
            for i in range(n):
                t = i / n
                a, b, c, e = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
                out.append((a * p0[0] + b * c1[0] + c * c2[0] + e * p1[0],
                            a * p0[1] + b * c1[1] + c * c2[1] + e * p1[1]))
        if not self.closed:
            out.append(self.segs[-1][3])
        return out


def smooth(nodes, closed=True, k=1.0):
    """A smooth curve through the nodes. A node (x, y, 'c') is a corner: the curve turns sharply
    there, as at the tip of a lock of hair."""
    pts = [(n[0], n[1]) for n in nodes]
    corner = [len(n) > 2 and n[2] == "c" for n in nodes]
    n = len(pts)

    def at(i):
        return pts[i % n] if closed else pts[max(0, min(n - 1, i))]

    def tangents(i):
        """Incoming and outgoing tangent at node i."""
        if not closed and i == 0:
            t = sub(at(1), at(0))
            return t, mul(t, 0.5 * k)
        if not closed and i == n - 1:
            t = sub(at(n - 1), at(n - 2))
            return mul(t, 0.5 * k), t
        if corner[i % n]:
            return mul(sub(at(i), at(i - 1)), 0.5 * k), mul(sub(at(i + 1), at(i)), 0.5 * k)
        t = mul(sub(at(i + 1), at(i - 1)), 0.5 * k)
        return t, t

    segs = []
    for i in range(n if closed else n - 1):
        a, b = at(i), at(i + 1)
        ta = tangents(i)[1]
        tb = tangents(i + 1)[0]
        segs.append((a, add(a, mul(ta, 1 / 3)), sub(b, mul(tb, 1 / 3)), b))
    return Curve(segs, closed)


def ellipse(cx, cy, rx, ry, rot=0.0):
    k = 0.5523
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def p(x, y):
        return (cx + x * c - y * s, cy + x * s + y * c)
    q = [(rx, 0), (0, ry), (-rx, 0), (0, -ry)]
    segs = []
    for i in range(4):
        a, b = q[i], q[(i + 1) % 4]
        ha = (-a[1] / ry * rx * k if ry else 0, a[0] / rx * ry * k if rx else 0)
        hb = (-b[1] / ry * rx * k if ry else 0, b[0] / rx * ry * k if rx else 0)
        segs.append((p(*a), p(a[0] + ha[0], a[1] + ha[1]), p(b[0] - hb[0], b[1] - hb[1]), p(*b)))
    return Curve(segs, True)


def rounded_rect(x, y, w, h, r):
    k = 0.5523 * r
    P = [((x + r, y), (x + w - r, y)), ((x + w, y + r), (x + w, y + h - r)),
         ((x + w - r, y + h), (x + r, y + h)), ((x, y + h - r), (x, y + r))]
    segs = []
    corners = [((x + w - r + k, y), (x + w, y + r - k)), ((x + w, y + h - r + k), (x + w - r + k, y + h)),
               ((x + r - k, y + h), (x, y + h - r + k)), ((x, y + r - k), (x + r - k, y))]
    for i in range(4):
        a, b = P[i]
        segs.append((a, a, b, b))
        c1, c2 = corners[i]
        segs.append((b, c1, c2, P[(i + 1) % 4][0]))
    return Curve(segs, True)


def mirror_nodes(nodes):
    return [(360 - n[0], n[1]) + tuple(n[2:]) for n in nodes]


def sym(right, k=1.0):
    """A closed outline symmetric about x = 180, from the right half's nodes: they run from a
    point on the centre line around the right side to another point on the centre line."""
    left = mirror_nodes(right[1:-1])[::-1]
    return smooth(list(right) + left, True, k)


def lines(*node_lists, k=1.0, mirror=False):
    out = []
    for nodes in node_lists:
        out.append(smooth(nodes, False, k))
        if mirror:
            out.append(smooth(mirror_nodes(nodes), False, k))
    return out


# ---------------------------------------------------------------- polygons

def area(poly):
    a = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        a += x0 * y1 - x1 * y0
    return a / 2


def offset(poly, d):
    """The polygon moved inward by d (outward for negative d), joints mitred."""
    pts = []
    for p in poly:
        if not pts or length(sub(p, pts[-1])) > 0.05:
            pts.append(p)
    if length(sub(pts[0], pts[-1])) <= 0.05:
        pts.pop()
    sign = 1 if area(pts) > 0 else -1  # y down: positive area runs clockwise on screen
    n = len(pts)
    normals = []
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        e = sub(b, a)
        l = length(e) or 1
        # inward normal: for a clockwise (on screen) outline, the right-hand side
        normals.append((-e[1] / l * sign, e[0] / l * sign))
    out = []
    for i in range(n):
        n1, n2 = normals[i - 1], normals[i]
        m = add(n1, n2)
        ml = length(m)
        if ml < 1e-6:
            m = n2
            ml = 1
        m = mul(m, 1 / ml)
        cos = m[0] * n2[0] + m[1] * n2[1]
        k = d / max(cos, 0.3)
        out.append(add(pts[i], mul(m, k)))
    return out


def clip_half(poly, a, b, keep_left):
    """Sutherland-Hodgman: the part of the polygon on one side of the line a-b."""
    def side(p):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])

    def cut(p, q):
        sp, sq = side(p), side(q)
        t = sp / (sp - sq)
        return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)
    out = []
    n = len(poly)
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        ip = (side(p) >= 0) == keep_left
        iq = (side(q) >= 0) == keep_left
        if ip:
            out.append(p)
            if not iq:
                out.append(cut(p, q))
        elif iq:
            out.append(cut(p, q))
    return out


def convex_ccw(poly):
    """The convex polygon with its vertices in the order for which 'inside' is the left side."""
    return poly if area(poly) > 0 else poly[::-1]


def clip_convex(poly, window):
    w = convex_ccw(window)
    out = poly
    for i in range(len(w)):
        if len(out) < 3:
            return []
        out = clip_half(out, w[i], w[(i + 1) % len(w)], True)
    return out if len(out) >= 3 else []


def clip_polyline(line, window):
    """The parts of a polyline inside a convex window (Cyrus-Beck per segment)."""
    w = convex_ccw(window)
    parts, cur = [], []
    for p, q in zip(line, line[1:]):
        t0, t1 = 0.0, 1.0
        ok = True
        for i in range(len(w)):
            a, b = w[i], w[(i + 1) % len(w)]
            def side(r):
                return (b[0] - a[0]) * (r[1] - a[1]) - (b[1] - a[1]) * (r[0] - a[0])
            sp, sq = side(p), side(q)
            if sp < 0 and sq < 0:
                ok = False
                break
            if sp < 0:
                t0 = max(t0, sp / (sp - sq))
            elif sq < 0:
                t1 = min(t1, sp / (sp - sq))
        if not ok or t0 >= t1:
            if len(cur) > 1:
                parts.append(cur)
            cur = []
            continue
        a = (p[0] + (q[0] - p[0]) * t0, p[1] + (q[1] - p[1]) * t0)
        b = (p[0] + (q[0] - p[0]) * t1, p[1] + (q[1] - p[1]) * t1)
        if not cur or length(sub(cur[-1], a)) > 0.01:
            if len(cur) > 1:
                parts.append(cur)
            cur = [a]
        cur.append(b)
        if t1 < 1:
            parts.append(cur)
            cur = []
    if len(cur) > 1:
        parts.append(cur)
    return parts


def poly_d(poly, closed=True):
    return "M" + " L".join(num(x) + "," + num(y) for x, y in poly) + (" Z" if closed else "")


def inside(poly, p):
    x, y = p
    c = False
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            c = not c
    return c


# ---------------------------------------------------------------- pictures

PICTURES = Pictures("hair")


def Svg(w, h, ox=0, oy=0):
    """One picture of the hair's folder; see look.Svg for (ox, oy)."""
    return look.Svg(w, h, ox, oy, into=PICTURES)


def save(svg, name, **extra):
    """Keeps the picture to be written as hair/<name>.svg and returns its placement."""
    return svg.place(name, **extra)


# ---------------------------------------------------------------- hairstyles as parts

class Part:
    def __init__(self, curve, hue=None, grad=None, strands=(), fill=None, tie=False, outline=True):
        self.curve, self.hue, self.grad, self.strands = curve, hue, grad, list(strands)
        self.fill = fill  # (light, base, dark) for a hair tie; hair parts use their hue
        self.tie = tie
        self.outline = outline  # False: a part that fills in between others, drawn without a line


class Hairdo:
    """One hairstyle: its parts bottom first (hair and hair ties)."""

    def __init__(self, title, hue):
        self.title, self.hue = title, HUES[hue]
        self.parts = []

    def hair(self, curve, strands=(), grad=None, hue=None):
        self.parts.append(Part(curve, HUES[hue] if hue else self.hue, grad, strands))
        return self

    def tie(self, curve, colours=(PINK, ROSE)):
        base, dark = colours
        self.parts.append(Part(curve, fill=(mix(base, WHITE, 0.45), base, dark), tie=True))
        return self


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def part_fill(svg, part, xf, stops=None):
    """The gradient of a part, its coordinates taken through the transform xf; stops, when given,
    replace the colours of its hue."""
    if part.tie:
        x0, y0, x1, y1 = bbox([xf(p) for p in part.curve.points(3)])
        lt, base, dk = part.fill
        return svg.lin(x0, y0, x0, y1, [(0, lt), (0.5, base), (1, dk)])
    g = part.grad
    if g is None:
        x0, y0, x1, y1 = bbox(part.curve.points(3))
        g = ("lin", (x0 + x1) / 2, y0, (x0 + x1) / 2, y1)
    if g[0] == "lin":
        a, b = xf((g[1], g[2])), xf((g[3], g[4]))
        return svg.lin(a[0], a[1], b[0], b[1], stops or part.hue.stops())
    c = xf((g[1], g[2]))
    r = length(sub(xf((g[1] + g[3], g[2])), c))
    sx, sy = (g[4], g[5]) if len(g) > 5 else (1, 1)
    return svg.rad(c[0], c[1], r, stops or part.hue.stops(), sx, sy)


def draw_hair(svg, hd, xf=lambda p: p, window=None, sw=OUTLINE, strand_w=2.6):
    """The hairstyle's parts with outlines and strand lines; with a window, cut to it."""
    for part in hd.parts:
        fill = part_fill(svg, part, xf)
        c = part.curve.map(xf)
        line = PLUM if part.outline else None
        if window is None:
            svg.path(c.d(), fill=fill, stroke=line, sw=sw)
        else:
            poly = clip_convex(c.points(0.8), window)
            if poly:
                svg.path(poly_d(poly), fill=fill, stroke=line, sw=sw)
        for s in part.strands:
            sc = s.map(xf)
            col = part.hue.line if part.hue else mix(part.fill[2], PLUM, 0.3)
            if window is None:
                svg.path(sc.d(), stroke=col, sw=strand_w, sop=0.85)
            else:
                for pl in clip_polyline(sc.points(0.8), window):
                    svg.path(poly_d(pl, False), stroke=col, sw=strand_w, sop=0.85)


def draw_strand_lights(svg, hd, xf, window, sw):
    """The shine of a hairstyle button: a thin light beside each strand line, along the hair."""
    for part in hd.parts:
        if part.tie:
            continue
        for st in part.strands:
            pts = st.map(xf).points(0.8)
            lit = [(q[0] + sw * 0.8, q[1]) for q in pts[:max(2, len(pts) * 2 // 3)]]
            for pl in clip_polyline(lit, window):
                svg.path(poly_d(pl, False), stroke=WHITE, sw=sw, sop=0.55)


def visible_runs(line, covers):
    """The pieces of a polyline that no shape of covers hides: what of a lower part's outline or
    strands the hair drawn above it leaves in sight."""
    runs, run = [], []
    for p in line:
        if any(e.inside(p) for e in covers):
            if len(run) > 1:
                runs.append(run)
            run = []
        else:
            run.append(p)
    if len(run) > 1:
        runs.append(run)
    return runs


def dye_d(hd):
    """The dye's whole shape as one path: every part's ring turned the same way round and every
    hole the other way, so that where parts overlap the shape is filled once, with no seam."""
    rings = []
    for body, holes in mask_shapes(hd):
        rings.append(body if area(body) > 0 else body[::-1])
        rings += [h if area(h) < 0 else h[::-1] for h in holes]
    return " ".join(poly_d(r) for r in rings)


def draw_over_dye(svg, hd):
    """What lies above the dye, so that dye tints the hair rather than covering it: the hair's
    light and shade, see-through, over its whole shape; the strand lines with a light beside each
    one; and the outlines, each cut where a part drawn above hides it in the wig."""
    x0, y0, x1, y1 = bbox([p for part in hd.parts for p in part.curve.points(3)])
    top = (180, y0 + (y1 - y0) * 0.08)
    svg.path(dye_d(hd), fill=svg.rad(top[0], top[1], max(y1 - y0, x1 - x0) * 0.9,
                                     [(0, WHITE, 0.32), (0.22, WHITE, 0.1), (0.4, hd.hue.dark, 0.04),
                                      (1, hd.hue.dark, 0.55)]))
    edges = [Edges(part.curve.points(1.0)) for part in hd.parts]
    for i, part in enumerate(hd.parts):
        if part.tie:
            continue
        covers = edges[i + 1:]
        for st in part.strands:
            for run in visible_runs(st.points(0.8), covers):
                svg.path(poly_d(run, False), stroke=part.hue.line, sw=2.4, sop=0.75)
                lit = [(q[0] + 1.8, q[1] + 0.4) for q in run[:max(2, len(run) * 2 // 3)]]
                svg.path(poly_d(lit, False), stroke=WHITE, sw=1.6, sop=0.4)
        if part.outline:
            for run in visible_runs(part.curve.points(0.8), covers):
                svg.path(poly_d(run, False), stroke=PLUM, sw=OUTLINE)


class Edges:
    """A polygon's edges sorted into horizontal bands, for quick inside tests."""

    def __init__(self, poly, band=8.0):
        self.band, self.rows = band, {}
        n = len(poly)
        for i in range(n):
            a, b = poly[i], poly[(i + 1) % n]
            if a[1] == b[1]:
                continue
            for r in range(int(math.floor(min(a[1], b[1]) / band)), int(math.floor(max(a[1], b[1]) / band)) + 1):
                self.rows.setdefault(r, []).append((a, b))

    def inside(self, p):
        x, y = p
        c = False
        for (x0, y0), (x1, y1) in self.rows.get(int(math.floor(y / self.band)), ()):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                c = not c
        return c


def inset_within(poly, d):
    """The polygon shrunk by d; where a thin tip makes the shrunk outline cross over, the points
    that would fall outside the polygon are dropped."""
    edges = Edges(poly)
    return [p for p in offset(poly, d) if edges.inside(p)]


def mask_shapes(hd):
    """The dye's shape, one (outline, holes) per hair part: the part shrunk by half an outline,
    with a hole wherever a hair tie drawn above it covers it. Each hole is the grown tie cut to the
    shrunk part and runs the other way round, so one path with the part's outline and its holes
    fills the hair and leaves the tie bare; cutting the part into pieces instead would leave
    seams where the pieces meet and slivers reaching out across the face."""
    out = []
    for i, part in enumerate(hd.parts):
        if part.tie:
            continue
        body = inset_within(part.curve.points(1.0), OUTLINE / 2)
        holes = []
        for above in hd.parts[i + 1:]:
            if above.tie:
                grown = offset(above.curve.points(1.5), -OUTLINE / 2 - 0.5)
                hole = clip_convex(body, grown)
                if hole and abs(area(hole)) > 0.01:
                    holes.append(hole if (area(hole) > 0) != (area(body) > 0) else hole[::-1])
        out.append((body, holes))
    return out


def mask_polys(hd):
    """Every outline of the dye's shape, the parts' and their holes'."""
    return [ring for body, holes in mask_shapes(hd) for ring in [body] + holes]


def mask_d(body, holes):
    return " ".join(poly_d(ring) for ring in [body] + holes)


# ---------------------------------------------------------------- the hairstyles (doll coordinates)
# The head is the ellipse centre (180, 135), rx 80, ry 92. Hair may reach y 0; the face box
# x 105-255, y 110-228 stays clear, so side locks hang outside x 103.5 and 256.5 there, and a
# fringe stops at y 110. Every hairstyle covers the doll's own thin hairline cap (down to y 67 at
# the middle of the forehead and to y 118 at the temples). Long hair falls beside the face and in
# front of the shoulders, leaving the neck (x 166-194) clear.

def scallop(pts, h, closed=False):
    """Nodes for a bumpy (curly) edge through the points: a round bump between each pair, bulging
    to the left of the direction of travel (outward on an outline that runs clockwise on screen)."""
    out = []
    n = len(pts)
    for i in range(n if closed else n - 1):
        a, b = pts[i], pts[(i + 1) % n]
        e = sub(b, a)
        l = length(e) or 1
        nrm = (e[1] / l, -e[0] / l)
        out.append((a[0], a[1], "c"))
        out.append(add(add(a, mul(e, 0.5)), mul(nrm, h * (a[2] if len(a) > 2 else 1))))
    if not closed:
        out.append((pts[-1][0], pts[-1][1], "c"))
    return out


def tips(a, b, n, depth, lean=0.0):
    """Nodes for a ragged edge of n lock tips from a to b (tips at the line, notches depth above
    it, shifted by lean towards b)."""
    out = []
    for i in range(n):
        t0 = i / n
        t1 = (i + 0.5 + lean) / n
        p = add(a, mul(sub(b, a), t0))
        q = add(a, mul(sub(b, a), t1))
        out.append((p[0], p[1], "c"))
        out.append((q[0], q[1] - depth))
    out.append((b[0], b[1], "c"))
    return out


def braid(path, w, step, hue=None):
    """The lobes of a three-strand braid along a path, from its top: ellipses leaning in turn."""
    lobes = []
    pl = smooth(path, False).points(0.5)
    total = sum(length(sub(q, p)) for p, q in zip(pl, pl[1:]))
    d, i, acc, j = 0.0, 0, 0.0, 0
    while d <= total:
        while j < len(pl) - 2 and acc + length(sub(pl[j + 1], pl[j])) < d:
            acc += length(sub(pl[j + 1], pl[j]))
            j += 1
        seg = sub(pl[j + 1], pl[j])
        t = (d - acc) / (length(seg) or 1)
        c = add(pl[j], mul(seg, t))
        ang = math.degrees(math.atan2(seg[1], seg[0])) - 90
        side = 1 if i % 2 == 0 else -1
        nrm = (math.cos(math.radians(ang)), math.sin(math.radians(ang)))
        c = add(c, mul(nrm, side * w * 0.17))
        lobes.append((c, ang + side * 38, side))
        d += step
        i += 1
    return lobes


# The hairline of hair pulled back from the face, right half, from above the ear to the middle of
# the forehead: just below the doll's own hairline cap, and out of the face box.
BACK_LINE = [(272, 129, "c"), (262, 126), (257.5, 118), (255.6, 111), (251, 104.5), (240, 92), (222, 80),
             (200, 71.5), (180, 68.5)]
# The outer curve of the hair over the crown, right half, from the top.
DOME = [(180, 19), (217, 23), (249, 41), (270, 71), (280, 108)]


def plain():
    """The doll's own hair: brown, shoulder length, parted in the middle."""
    h = Hairdo("plain", "brown")
    right = DOME + [(282, 150), (283, 196), (287, 236), (297, 266, "c"), (284, 260), (277, 273, "c"),
                    (265, 262), (253, 272, "c"), (240, 262), (224, 266, "c"), (210, 259), (197, 258, "c"),
                    (197, 240, "c"), (226, 231), (256.5, 229, "c"), (256.5, 176), (256.5, 124), (252, 106),
                    (240, 91), (221, 79), (199, 71), (180, 68, "c")]
    h.hair(sym(right), lines([(180, 68), (181, 46)],
                             [(189, 44), (226, 50), (258, 82), (268, 128)],
                             [(284, 260), (273, 212), (270, 160)],
                             [(265, 262), (262, 236)],
                             [(240, 262), (236, 246)], mirror=True)[1:],
           grad=("rad", 160, 40, 250, 1, 1.3))
    return h


def bob():
    """A chin-length bob with a blunt fringe."""
    h = Hairdo("bob", "black")
    right = [(180, 17), (219, 21), (252, 40), (275, 72), (288, 110), (293, 152), (295, 194), (292, 222),
             (282, 238), (268, 242), (256.5, 234, "c"), (256.5, 180), (256.5, 118, "c")]
    right += tips((256, 110), (180, 108.5), 5, 9, 0.1)[1:]
    # the fringe's tips, from the temple to the middle
    right = [(180, 17), (219, 21), (252, 40), (275, 72), (288, 110), (293, 152), (295, 194), (292, 222),
             (282, 238), (268, 242), (256.5, 234, "c"), (256.5, 180), (256.5, 120, "c"), (254, 108, "c"),
             (244, 99), (234, 108, "c"), (222, 98), (208, 108.5, "c"), (195, 98), (180, 108.5, "c")]
    h.hair(sym(right), lines([(244, 99), (240, 76), (232, 52)],
                             [(222, 98), (219, 70), (210, 44)],
                             [(195, 98), (192, 66), (186, 38)],
                             [(276, 120), (281, 170), (280, 214)],
                             [(266, 86), (270, 120)], mirror=True) + lines([(180, 106), (180, 80)]),
           grad=("rad", 150, 40, 260, 1, 1.2))
    return h


def long_straight():
    """Long straight hair parted in the middle, tucked behind the ears."""
    h = Hairdo("long_straight", "blonde")
    # behind the ear the hair runs round it, so the ear shows in front
    right = DOME + [(284, 150), (286, 210), (289, 270), (292, 330), (294, 392), (291, 438, "c"),
                    (281, 428), (270, 446, "c"), (258, 432), (246, 442, "c"), (235, 424), (231, 372),
                    (225, 320), (215, 287), (201, 267), (197, 257, "c"), (197, 238, "c"), (226, 231),
                    (256.5, 229, "c"), (258, 192), (266, 170), (274, 150), (270, 132), (260, 124),
                    (255.6, 111), (251, 104.5), (240, 92), (221, 80), (199, 72), (180, 69, "c")]
    h.hair(sym(right), lines([(180, 69), (181, 46)],
                             [(190, 45), (228, 51), (262, 88), (276, 140)],
                             [(281, 428), (272, 360), (266, 290), (256, 250)],
                             [(258, 432), (252, 370), (244, 310)], mirror=True)[1:],
           grad=("lin", 180, 20, 180, 440))
    return h


def long_curly():
    """Long curly hair, full of ringlets, with a curly fringe."""
    h = Hairdo("long_curly", "auburn")
    outer = scallop([(180, 8), (214, 10), (246, 24), (272, 48), (289, 80), (298, 116), (304, 154),
                     (308, 194), (310, 236), (312, 278), (312, 320), (308, 360), (300, 398), (286, 426)], 9)
    bottom = scallop([(286, 426), (264, 430), (244, 416)], 9)[1:]
    inner = scallop([(244, 416), (238, 380), (234, 340), (228, 304), (216, 280), (200, 266)], 7)[1:] \
        + [(197, 240, "c"), (226, 232), (256.5, 229, "c")] \
        + scallop([(256.5, 229), (256.5, 201), (256.5, 174), (256.5, 147), (256.5, 122)], -6)[1:]
    # the side lock runs straight up past the corner of the face, so the first curl of the fringe
    # hangs beside the others above the brow and not down into the face
    fringe = scallop([(257, 106), (246, 101), (228, 106), (212, 97), (196, 106), (180, 100)], 5)
    right = outer + bottom + inner + fringe
    marks = [(284, 150, 1), (290, 214, -1), (284, 280, 1), (288, 346, -1), (266, 392, 1), (254, 318, -1),
             (272, 104, -1), (244, 48, 1), (208, 30, -1), (272, 246, 1)]
    marks += [(360 - x, y, -s) for x, y, s in marks]
    h.hair(sym(right), curl_marks(marks, 8), grad=("rad", 170, 60, 330, 1, 1.3))
    return h


def wavy_line(a, b, amp, waves, phase=0.0):
    """Nodes of a wavy strand from a to b."""
    n = max(2, int(waves * 4))
    d = sub(b, a)
    l = length(d) or 1
    nrm = (-d[1] / l, d[0] / l)
    return [add(add(a, mul(d, i / n)), mul(nrm, amp * math.sin(phase + i / n * waves * 2 * math.pi)))
            for i in range(n + 1)]


def curl_marks(centres, r=7):
    """Little C-shaped curl lines for curly hair, at (x, y, turn) centres."""
    out = []
    for cx, cy, s in centres:
        out.append(smooth([(cx + r * s, cy - r * 0.9), (cx - r * 0.2 * s, cy - r * 1.05), (cx - r * s, cy),
                           (cx - r * 0.2 * s, cy + r), (cx + r * 0.7 * s, cy + r * 0.55)], False))
    return out


def mirror_curve(c):
    return c.map(lambda p: (360 - p[0], p[1]))


def high_ponytail():
    """A high ponytail swinging out to one side, with a scrunchie."""
    h = Hairdo("high_ponytail", "chestnut")
    # the tail arches no higher than the crown, clear of the valance along the top of the salon
    tail = smooth([(194, 20, "c"), (214, 12), (246, 10), (280, 21), (306, 45), (321, 86), (326, 132), (322, 186),
                   (314, 240), (304, 286), (310, 324, "c"), (292, 306), (287, 326, "c"), (280, 298),
                   (274, 312, "c"), (276, 276), (286, 228), (294, 178), (295, 130), (288, 90), (272, 60),
                   (250, 44), (226, 38), (206, 36, "c")])
    h.hair(tail, lines([(226, 22), (270, 36), (302, 78), (310, 140), (304, 210), (292, 270)],
                       [(250, 31), (286, 64), (300, 122), (298, 190), (288, 252)],
                       [(212, 26), (246, 21), (284, 34)]),
           grad=("lin", 250, 10, 300, 320))
    cap = [(180, 25), (216, 28), (247, 45), (268, 74), (278, 106), (277, 122)] + BACK_LINE
    h.hair(sym(cap), lines([(180, 69), (184, 50), (194, 32)],
                           [(222, 80), (216, 56), (204, 32)],
                           [(252, 106), (244, 72), (212, 34)],
                           [(140, 76), (160, 50), (190, 30)],
                           [(108, 110), (120, 72), (186, 30)]),
           grad=("rad", 160, 45, 240, 1, 1.1))
    h.tie(ellipse(203, 26, 15, 11, -25))
    return h


def two_braids():
    """Parted in the middle and plaited into two braids that hang in front of the shoulders."""
    h = Hairdo("two_braids", "honey")
    for side in (1, -1):
        path = [(268, 244), (272, 300), (274, 360), (272, 412)]
        if side < 0:
            path = mirror_nodes(path)
        lobes = braid(path, 40, 19)
        for c, ang, s in reversed(lobes):
            h.hair(ellipse(c[0], c[1], 14.5, 19.5, ang),
                   lines([(c[0] - 5 * s, c[1] - 9), (c[0] + 4 * s, c[1] + 9)]))
        bx = path[-1][0]
        tuft = smooth([(bx - 9, 420, "c"), (bx - 15, 438), (bx - 16, 456, "c"), (bx - 6, 446), (bx, 462, "c"),
                       (bx + 6, 446), (bx + 16, 456, "c"), (bx + 15, 438), (bx + 9, 420, "c")])
        h.hair(tuft, lines([(bx, 428), (bx, 448)]))
        h.tie(ellipse(bx, 420, 14, 7))
    right = DOME + [(284, 150), (286, 196), (284, 230), (278, 250, "c"), (268, 246), (258, 252, "c"),
                    (256.5, 236), (256.5, 176), (256.5, 124), (252, 106), (240, 91), (221, 79), (199, 71), (180, 68, "c")]
    h.hair(sym(right), lines([(189, 44), (226, 50), (258, 82), (272, 140), (272, 230)],
                             [(200, 34), (240, 44), (270, 90)], mirror=True) + lines([(180, 68), (181, 46)]),
           grad=("rad", 160, 40, 240, 1, 1.2))
    return h


def top_bun():
    """Everything up in a round bun on top of the head."""
    h = Hairdo("top_bun", "darkbrown")
    cap = [(180, 27), (216, 30), (247, 46), (268, 75), (278, 106), (277, 122)] + BACK_LINE
    h.hair(sym(cap), lines([(252, 106), (244, 72), (200, 40)], [(222, 80), (212, 56), (192, 40)], mirror=True)
           + lines([(180, 69), (180, 44)]), grad=("rad", 160, 45, 240, 1, 1.1))
    h.tie(smooth([(154, 39), (180, 36), (206, 39), (209, 47), (180, 51), (151, 47)], True, 0.7), (LILAC, "#8d5fd0"))
    h.hair(ellipse(180, 26, 36, 25), [smooth([(182, 26), (192, 22), (186, 14), (170, 17), (166, 30), (186, 37),
                                              (208, 28), (202, 10), (178, 5), (152, 14), (146, 30)], False)],
           grad=("rad", 166, 12, 50, 1.3, 1))
    return h


def pigtails():
    """Two bunches tied high at the sides, springing out and down."""
    h = Hairdo("pigtails", "copper")
    for side in (1, -1):
        bunch = [(272, 90, "c"), (300, 80), (320, 98), (328, 136), (326, 182), (316, 222), (326, 252, "c"),
                 (304, 240), (302, 266, "c"), (290, 238), (276, 252, "c"), (280, 210), (284, 166), (282, 128),
                 (272, 112, "c")]
        st = [[(294, 100), (306, 140), (302, 196), (300, 236)], [(282, 112), (292, 160), (286, 220)]]
        if side < 0:
            bunch, st = mirror_nodes(bunch), [mirror_nodes(s) for s in st]
        h.hair(smooth(bunch), lines(*st), grad=("lin", 180 + side * 110, 90, 180 + side * 120, 260))
    cap = [(180, 22), (216, 25), (248, 42), (268, 70), (277, 94), (276, 118)] + BACK_LINE
    h.hair(sym(cap), lines([(190, 42), (232, 52), (262, 90)], [(200, 72), (240, 80), (266, 100)], mirror=True)
           + lines([(180, 68), (181, 46)]), grad=("rad", 160, 40, 240, 1, 1.1))
    for side in (1, -1):
        h.tie(ellipse(180 + side * 93, 101, 9, 15, side * -20))
    return h


def side_ponytail():
    """Swept to one side and tied low, the ponytail falling over the shoulder."""
    h = Hairdo("side_ponytail", "lightbrown")
    # the lock beside the face narrows into the tie and the tail springs out below it, both kept
    # left of the corner of the chin, so the tie stays out of the face too
    tail = smooth([(86, 226, "c"), (74, 262), (66, 310), (66, 360), (74, 400), (96, 430, "c"), (100, 412),
                   (116, 424, "c"), (114, 398), (108, 352), (110, 300), (112, 258), (102, 227, "c")])
    h.hair(tail, lines([(86, 240), (76, 300), (80, 370), (96, 414)], [(100, 240), (94, 310), (104, 380)]),
           grad=("lin", 90, 220, 90, 430))
    cap = smooth([(180, 20), (216, 24), (248, 42), (269, 72), (278, 106), (277, 122)] + BACK_LINE[:7]
                 + [(226, 78, "c"), (204, 84), (178, 93), (150, 101), (126, 106), (106, 109, "c"), (103.5, 126),
                    (103.5, 180), (101, 219, "c"), (84, 219, "c"), (80, 180), (78, 140), (81, 104), (92, 72),
                    (113, 44), (144, 25)])
    h.hair(cap, lines([(226, 78), (220, 52), (200, 32), (170, 26)], [(252, 106), (246, 66), (222, 40)],
                      [(210, 86), (160, 84), (118, 96), (94, 130), (92, 200)],
                      [(196, 60), (140, 56), (102, 84), (88, 140)]),
           grad=("rad", 200, 40, 250, 1, 1.2))
    h.tie(ellipse(91.5, 223, 12.5, 8.5, 8), (MINT, "#3fae86"))
    return h


def wavy_fringe():
    """Long, loose waves and a soft wispy fringe."""
    h = Hairdo("wavy_fringe", "strawberry")
    right = DOME + [(282, 146), (292, 184), (284, 224), (294, 266), (304, 306), (296, 346), (306, 384),
                    (300, 414, "c"), (288, 398), (278, 418, "c"), (268, 398), (254, 410, "c"), (248, 384),
                    (240, 348), (244, 308), (230, 282), (206, 266), (197, 256, "c"), (197, 238, "c"), (226, 231),
                    (256.5, 229, "c"), (256.5, 176), (256.5, 120, "c"), (255.6, 110.5, "c")] \
        + scallop([(254, 104), (236, 94), (216, 96), (198, 92), (180, 95)], 9)[1:-1] + [(180, 95, "c")]
    h.hair(sym(right, 0.95), lines(wavy_line((276, 130), (286, 390), 6, 2.5), wavy_line((262, 250), (266, 392), 5, 1.6),
                                   [(236, 94), (234, 66), (226, 42)], [(216, 96), (212, 60), (204, 36)],
                                   [(198, 92), (194, 58), (188, 34)], mirror=True),
           grad=("lin", 180, 20, 180, 420))
    return h


def puff(cx, cy, r, n):
    pts = [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]
    return smooth(scallop(pts, r * 0.2, True))


def afro_puffs():
    """Two big round puffs of curls high on the head."""
    h = Hairdo("afro_puffs", "espresso")
    cap = [(180, 28), (216, 31), (247, 47), (268, 75), (278, 106), (277, 122)] + BACK_LINE
    h.hair(sym(cap), lines([(180, 69), (180, 40)], [(200, 70), (208, 48)], [(160, 70), (152, 48)],
                           [(240, 92), (250, 74)], [(120, 92), (110, 74)]), grad=("rad", 160, 45, 240, 1, 1.1))
    for side in (1, -1):
        cx = 180 + side * 70
        h.tie(ellipse(180 + side * 44, 58, 9, 15, side * 40), (SKY, "#3c8fd0"))
        h.hair(puff(cx, 45, 40, 16), curl_marks([(cx - 14, 30, 1), (cx + 14, 40, -1), (cx - 4, 60, 1),
                                                (cx + 20, 16, -1), (cx - 22, 54, -1)], 6),
               grad=("rad", cx - 12, 28, 56, 1, 1))
    return h


def side_fringe():
    """Long hair with a deep side part and a sweeping fringe."""
    h = Hairdo("side_fringe", "blueblack")
    hair = smooth(mirror_nodes(DOME[1:])[::-1] + DOME + [
        (284, 150), (286, 210), (290, 270), (294, 330), (294, 388), (288, 420, "c"), (278, 410), (266, 424, "c"),
        (254, 410), (242, 418, "c"), (236, 396), (232, 350), (226, 308), (216, 284), (201, 266), (197, 256, "c"),
        (197, 238, "c"), (226, 231), (256.5, 229, "c"), (256.5, 176), (256.5, 122, "c"),
        (255.6, 110.5), (250, 105.5, "c"), (226, 101), (196, 94), (170, 84), (142, 79, "c"), (126, 88), (113, 103),
        (103.5, 118), (103.5, 176), (103.5, 229, "c"), (134, 231), (163, 238, "c"), (163, 256, "c"), (159, 266),
        (144, 284), (134, 308), (128, 350), (124, 396), (118, 418, "c"), (106, 410), (94, 424, "c"), (82, 410),
        (72, 420, "c"), (66, 388), (66, 330), (70, 270), (74, 210), (76, 150)])
    h.hair(hair, lines([(142, 79), (170, 52), (214, 40), (254, 62), (272, 110)],
                       [(170, 84), (212, 74), (248, 90), (266, 130)],
                       [(142, 79), (118, 70), (96, 110), (90, 200)],
                       [(278, 410), (274, 330), (266, 280)], [(254, 410), (250, 340)],
                       [(82, 410), (86, 330), (94, 280)], [(106, 410), (110, 340)]),
           grad=("lin", 180, 20, 180, 420))
    return h


def space_buns():
    """Two little buns on top and the rest of the hair loose to the shoulders."""
    h = Hairdo("space_buns", "caramel")
    right = DOME + [(282, 150), (283, 196), (290, 236), (302, 262, "c"), (286, 258), (280, 280, "c"), (268, 262),
                    (254, 276, "c"), (246, 262), (226, 266, "c"), (210, 259), (197, 258, "c"), (197, 240, "c"),
                    (226, 232), (256.5, 229, "c"), (256.5, 176), (256.5, 124), (252, 106), (240, 91), (221, 79),
                    (199, 71), (180, 68, "c")]
    h.hair(sym(right), lines([(180, 68), (181, 46)], [(204, 72), (216, 58)], [(238, 90), (254, 64)],
                             [(274, 120), (276, 200), (290, 250)], [(266, 200), (268, 256)], mirror=True)[1:],
           grad=("rad", 160, 40, 250, 1, 1.3))
    for side in (1, -1):
        cx = 180 + side * 60
        h.tie(ellipse(cx - side * 3, 52, 21, 7, side * 14), (PINK, ROSE))
        h.hair(ellipse(cx, 31, 30, 27), [smooth([(cx, 33), (cx + 8 * side, 27), (cx, 19), (cx - 12 * side, 26),
                                                 (cx - 7 * side, 42), (cx + 14 * side, 40), (cx + 20 * side, 22),
                                                 (cx + 6 * side, 9), (cx - 14 * side, 10)], False)],
               grad=("rad", cx - 9, 17, 38, 1, 1))
    return h


def pixie():
    """A short pixie cut with a feathered fringe swept to the side."""
    h = Hairdo("pixie", "platinum")
    hair = smooth([(176, 17), (214, 19), (246, 34), (268, 60), (280, 90), (282, 114), (277, 129, "c"), (269, 121),
                   (264, 130, "c"), (257.5, 118), (255.6, 110.5), (254, 100, "c"), (246, 105), (230, 107.5, "c"),
                   (226, 94, "c"), (214, 104), (196, 106.5, "c"), (192, 92, "c"), (178, 102), (160, 104.5, "c"),
                   (156, 90, "c"), (142, 99), (124, 101.5, "c"), (119, 93, "c"), (111, 103), (103, 113, "c"),
                   (98, 118), (91, 129, "c"),
                   (86, 118), (79, 98), (83, 70), (100, 44), (126, 26), (150, 19)])
    h.hair(hair, lines([(226, 94), (226, 66), (216, 44)], [(192, 92), (190, 62), (178, 40)],
                       [(156, 90), (152, 64), (140, 46)], [(119, 93), (114, 72), (106, 62)],
                       [(252, 98), (250, 70), (238, 48)], [(268, 100), (264, 74)], [(92, 112), (90, 90)]),
           grad=("rad", 170, 40, 200, 1, 1.1))
    return h


def fishtail():
    """A thick fishtail braid brought forward over one shoulder."""
    h = Hairdo("fishtail", "red")
    # the braid falls from under the hair onto the chest, inside the shoulder, clear of the sleeve
    path = smooth([(260, 240), (236, 296), (220, 356), (214, 416)], False).points(0.5)
    acc, marks = 0.0, [path[0]]
    for p, q in zip(path, path[1:]):
        acc += length(sub(q, p))
        if acc >= 11:
            marks.append(q)
            acc = 0.0
    leaves = []
    for i, c in enumerate(marks):
        w = 40 - 12 * i / len(marks)
        for s in (1, -1):
            leaves.append((c, s, w))
    for c, s, w in reversed(leaves):
        ex = c[0] + s * w * 0.25
        h.hair(ellipse(ex, c[1] + 4, w * 0.31, 7, s * -27))
    bx = marks[-1][0]
    by = marks[-1][1] + 12
    tuft = smooth([(bx - 9, by, "c"), (bx - 16, by + 18), (bx - 16, by + 34, "c"), (bx - 6, by + 24),
                   (bx, by + 40, "c"), (bx + 6, by + 24), (bx + 16, by + 34, "c"), (bx + 15, by + 18),
                   (bx + 9, by, "c")])
    h.hair(tuft, lines([(bx, by + 6), (bx, by + 28)]))
    h.tie(ellipse(bx, by, 14, 7), (BUTTER, "#e0b23a"))
    hair = smooth([(180, 19), (217, 23), (249, 41), (270, 71), (282, 108), (290, 160), (298, 204), (301, 232),
                   (292, 254), (274, 262), (250, 256), (224, 246), (196, 242, "c"), (196, 231, "c"),
                   (226, 229), (256.5, 222), (256.5, 176), (256.5, 122, "c"), (255.6, 110.5), (250, 105.5, "c"),
                   (222, 99), (194, 90), (168, 80), (150, 75, "c"), (134, 80), (118, 92), (106, 106),
                   (103.5, 118), (100, 126), (88, 130, "c"), (82, 104), (92, 70), (112, 42), (143, 23)])
    h.hair(hair, lines([(150, 75), (176, 50), (222, 42), (262, 74), (280, 130), (290, 210)],
                       [(172, 82), (216, 78), (252, 100), (270, 160), (276, 220)],
                       [(150, 75), (126, 66), (104, 90), (94, 118)]),
           grad=("rad", 200, 40, 240, 1, 1.2))
    return h


def half_up():
    """The top half smoothed back, the rest falling in curls from behind the ears."""
    h = Hairdo("half_up", "mocha")
    for side in (1, -1):
        curls = [(270, 124, "c")] + scallop([(284, 118), (298, 150), (306, 192), (308, 236), (306, 280),
                                             (300, 322), (292, 356)], 8)[1:] \
            + scallop([(292, 356), (274, 370), (256, 360), (244, 340)], 8)[1:] \
            + scallop([(244, 340), (240, 306), (244, 272), (250, 246), (256.5, 229)], 6)[1:] \
            + [(258, 192), (268, 172), (274, 150), (272, 134)]
        marks = [(290, 170, 1), (294, 226, -1), (290, 284, 1), (280, 338, -1), (262, 300, 1), (262, 252, -1)]
        if side < 0:
            curls = mirror_nodes(curls)
            marks = [(360 - x, y, -s) for x, y, s in marks]
        h.hair(smooth(curls), curl_marks(marks, 8), grad=("lin", 180, 120, 180, 370))
    cap = [(180, 20), (216, 24), (248, 42), (269, 72), (280, 104), (282, 122)] + BACK_LINE
    h.hair(sym(cap), lines([(200, 71), (212, 46), (200, 30)], [(226, 82), (240, 56), (222, 34)],
                           [(250, 104), (262, 74), (246, 46)], mirror=True) + lines([(180, 68), (180, 36)]),
           grad=("rad", 160, 40, 240, 1, 1.1))
    return h


# Frame 1 is the doll's own hair; frames 2-16 are the hairstyles of the buttons 1-15, in order.
STYLES = [plain, bob, long_straight, long_curly, high_ponytail, two_braids, top_bun, pigtails, side_ponytail,
          wavy_fringe, afro_puffs, side_fringe, space_buns, pixie, fishtail, half_up]


def curve_through(points):
    """A closed curve of straight segments through the points."""
    n = len(points)
    return Curve([(points[i], points[i], points[(i + 1) % n], points[(i + 1) % n]) for i in range(n)], True)


def lock_reach(poly, y, x0, s):
    """How far out from the middle line (at cx = 180) a filling beside the face reaches on row y:
    from x0 outward (s = 1 right, -1 left) to a little past where the lock's hair begins, and never
    within a few units of where it ends."""
    xs = []
    n = len(poly)
    for i in range(n):
        (ax, ay), (bx, by) = poly[i], poly[(i + 1) % n]
        if (ay > y) != (by > y):
            xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
    out = sorted(abs(x - 180) for x in xs if (x - x0) * s > 0)
    d = abs(x0 - 180)
    # an odd count of edges further out: x0 lies in the hair already
    enter, leave = (d, out[0]) if len(out) % 2 else ((out[0], out[1]) if len(out) >= 2 else (d, d))
    return max(d, min(enter + 4, leave - 3))


def fill_beside_face(hd):
    """Where a side lock hangs straight down beside the face, the space between the lock and the
    jaw would show the scenery through: hair fills it, from just outside the face's outline to over
    the lock's inner edge and down to the hair below the chin, drawn above the hair without a line
    of its own so that lock, filling and hair read as one."""
    cx, cy, rx, ry = HEAD
    fillers = []
    for s in (1, -1):
        holders = [part for part in hd.parts if not part.tie and all(
            inside(part.curve.points(1.0), (cx + s * (rx + 1), y)) for y in (200, 222))]
        if not holders:
            continue
        # the filling takes the colour of the lock it continues
        lock = holders[0]
        grad = lock.grad
        if grad is None:
            x0, y0, x1, y1 = bbox(lock.curve.points(3))
            grad = ("lin", (x0 + x1) / 2, y0, (x0 + x1) / 2, y1)
        jaw = []
        for i in range(25):
            y = 163 + (224 - 163) * i / 24
            jaw.append((cx + s * (rx + 1.5) * math.sqrt(max(0.0, 1 - ((y - cy) / (ry + 1.5)) ** 2)), y))
        # the outer side runs just under the lock's own inner edge, however that edge curls, so
        # that no gap is left between the two and the lock's inner line is covered
        lock_poly = lock.curve.points(1.0)
        outer = [(cx + s * 17, 236)]
        for i in range(15):
            y = 232 - (232 - 163) * i / 14
            outer.append((cx + s * (lock_reach(lock_poly, y, cx + s * (rx - 1.5), s)), y))
        ring = jaw + outer
        if s < 0:
            ring = ring[::-1]
        fillers.append(Part(curve_through(ring), lock.hue, grad, outline=False))
    # above the hair parts, below the hair ties
    at = next((i for i, p in enumerate(hd.parts) if p.tie), len(hd.parts))
    hd.parts[at:at] = fillers
    return hd


def warped(hd):
    """The hairstyle as it is shown on the doll: every point through look.warp."""
    out = Hairdo(hd.title, "brown")
    out.hue = hd.hue
    for p in hd.parts:
        g = p.grad
        if g and g[0] == "lin":
            g = ("lin",) + warp((g[1], g[2])) + warp((g[3], g[4]))
        elif g:
            g = ("rad",) + warp((g[1], g[2])) + (g[3] * HEAD_SCALE,) + tuple(g[4:])
        out.parts.append(Part(p.curve.map(warp), p.hue, g, [st.map(warp) for st in p.strands], p.fill, p.tie,
                              p.outline))
    return out


def hair_box(hd, grow):
    pts = [p for part in hd.parts for p in part.curve.points(2)]
    x0, y0, x1, y1 = bbox(pts)
    x0, y0 = math.floor(x0 - grow), math.floor(y0 - grow)
    x1, y1 = math.ceil(x1 + grow), math.ceil(y1 + grow)
    return x0, y0, x1 - x0, y1 - y0


HIT_GROW = 9  # how far the paintable area reaches beyond the hair


def hair_frames(styles):
    """Placements of the four hair clips: peruca, lumini, masca, hit_area, one frame per style."""
    wig, shine, mask, hit = [], [], [], []
    for f, hd in enumerate(styles, start=1):
        span = {"from": f, "to": f}
        name = "%02d_%s" % (f, hd.title)
        x, y, w, h = hair_box(hd, 4)
        s = Svg(w, h, x, y)
        draw_hair(s, hd)
        wig.append(save(s, "wig_" + name, **span))
        s = Svg(w, h, x, y)
        draw_over_dye(s, hd)
        shine.append(save(s, "shine_" + name, **span))
        s = Svg(w, h, x, y)
        # the dye is never quite opaque: the hair's own colour shows through it a little
        s.path(dye_d(hd), fill=PLUM, fop=0.85)
        mask.append(save(s, "mask_" + name, **span))
        x, y, w, h = hair_box(hd, HIT_GROW + 2)
        s = Svg(w, h, x, y)
        for part in hd.parts:
            # a filling beside the jaw is not grown: grown, it would reach into the face and take
            # the presses that paint blush on the cheek's rim
            grow = {"stroke": PLUM, "sw": HIT_GROW * 2} if part.outline else {}
            s.path(part.curve.d(), fill=PLUM, **grow)
        hit.append(save(s, "hit_" + name, **span))
    return wig, shine, mask, hit


# ---------------------------------------------------------------- the hairstyle buttons

CARD_W, CARD_H = 128, 114  # the picture; the card itself is 120 x 100 with a 6 unit rim below
WINDOW = (12, 10, 104, 82, 12)  # the thumbnail's window in the card: x, y, w, h, corner radius
THUMB_SCALE = 0.27
THUMB_TOP = 6  # the doll's y at the window's top edge


def thumb_xf(p):
    x0, y0, w, h, _ = WINDOW
    return (x0 + w / 2 + (p[0] - 180) * THUMB_SCALE, y0 + (p[1] - THUMB_TOP) * THUMB_SCALE)


def thumb_face(svg, window):
    """A small head and shoulders under the hair: the doll's skin, a happy face, a cream top."""
    s = THUMB_SCALE
    sw = 1.6

    def put(curve, fill, stroke=PLUM, width=sw):
        poly = clip_convex(curve.map(thumb_xf).points(0.6), window)
        if poly:
            svg.path(poly_d(poly), fill=fill, stroke=stroke, sw=width)

    skin = svg.lin(*thumb_xf((100, 0)), *thumb_xf((260, 0)), [(0, "#ffe6d8"), (0.45, SKIN), (1, SKIN_SHADE)])
    top = smooth([(108, 292), (128, 268), (166, 258), (180, 266), (194, 258), (232, 268), (252, 292),
                  (262, 360), (98, 360)], True, 0.8)
    put(smooth([(166, 200), (194, 200), (194, 266), (180, 272), (166, 266)], True, 0.3), skin)
    put(top, svg.lin(*thumb_xf((100, 0)), *thumb_xf((260, 0)), [(0, "#fffdf8"), (0.5, CREAM), (1, "#f1dfcf")]))
    for ex in (101, 259):
        put(ellipse(ex, 150, 12, 17), skin)
    put(ellipse(180, 135, 80, 92), svg.rad(*thumb_xf((165, 112)), 118 * s, [(0, "#ffe9dc"), (0.55, SKIN),
                                                                          (1, "#f7c8ac")]))
    for cx in (150, 210):
        # happy closed eyes
        arc = smooth([(cx - 13, 144), (cx, 133), (cx + 13, 144)], False)
        for pl in clip_polyline(arc.map(thumb_xf).points(0.5), window):
            svg.path(poly_d(pl, False), stroke=PLUM, sw=1.7)
    for cx in (135, 225):
        poly = clip_convex(ellipse(cx, 178, 16, 11).map(thumb_xf).points(0.5), window)
        if poly:
            svg.path(poly_d(poly), fill="#ff9fb8", fop=0.7)
    smile = smooth([(163, 194), (180, 205), (197, 194)], False)
    for pl in clip_polyline(smile.map(thumb_xf).points(0.5), window):
        svg.path(poly_d(pl, False), stroke="#c4567c", sw=1.7)


def hairstyle_card(hd):
    svg = Svg(CARD_W, CARD_H)
    x, y, w, h = 4, 3, 120, 100
    svg.path(rounded_rect(x, y + 6, w, h, 18).d(), fill="#c99be8", stroke=PLUM, sw=OUTLINE)
    svg.path(rounded_rect(x, y, w, h, 18).d(),
             fill=svg.lin(0, y, 0, y + h, [(0, "#ffffff"), (0.5, "#fff0f7"), (1, "#ffd6ea")]),
             stroke=PLUM, sw=OUTLINE)
    wx, wy, ww, wh, wr = WINDOW
    frame = rounded_rect(wx, wy, ww, wh, wr)
    window = frame.points(1.0)
    svg.path(frame.d(), fill=svg.lin(0, wy, 0, wy + wh, [(0, "#f4eeff"), (1, "#ddd0fa")]))
    thumb_face(svg, window)
    draw_hair(svg, hd, thumb_xf, window, sw=2.0, strand_w=1.1)
    draw_strand_lights(svg, hd, thumb_xf, window, 0.9)
    svg.path(frame.d(), stroke=PLUM, sw=2.6)
    # a small gloss on the card's lower edge, so it reads as a raised button
    svg.path(smooth([(22, 97), (64, 99.5), (106, 97)], False).d(), stroke=WHITE, sw=2.4, sop=0.7)
    return svg


# ---------------------------------------------------------------- the dye palette
# In canvas (doll) coordinates the left panel is x -440 .. -30, y 80 .. 670.

CARD = (-440, 80, 410, 590)
# The compact layout of a phone (stage units of the 1280-unit layout; the canvas stands at the doll's
# origin): every control grows by COMPACT_SCALE to 118 units across, the swatches in two blocks of four
# columns at the doll's sides, sixteen at the left edge and eight at the right, with the brush sizes and
# the reset button in a row under the right-hand ones. The places are the buttons' top-left corners.
DOLL_AT = (460, 20)
COMPACT_SCALE = 1.6
COMPACT_COLUMNS_L = (14, 144, 274, 404)
COMPACT_COLUMNS_R = (758, 888, 1018, 1148)
COMPACT_ROWS = (150, 280, 410, 540)


def compact_place(slot):
    """Slot 0-15 the left block, 16-27 the right one, row by row."""
    side, i = divmod(slot, 16)
    x = (COMPACT_COLUMNS_R if side else COMPACT_COLUMNS_L)[i % 4]
    half = (SWATCH_R + 4) * COMPACT_SCALE  # the buttons' origin is their disc's centre
    return {"x": round(x + half - DOLL_AT[0], 2), "y": round(COMPACT_ROWS[i // 4] + half - DOLL_AT[1], 2),
            "scale": COMPACT_SCALE, "anchor": "right" if side else "left"}


COLUMNS = [-373, -281, -189, -97]
ROWS = [183, 256, 329, 402, 475, 548]
TOOL_ROW = 624
SWATCH_R = 33


def round_button(svg, cx, cy, r, base, rim, hi=0.55):
    svg.path(ellipse(cx, cy + 5, r, r).d(), fill=rim, stroke=PLUM, sw=OUTLINE)
    svg.path(ellipse(cx, cy, r, r).d(), fill=svg.rad(cx - r * 0.3, cy - r * 0.4, r * 1.5,
                                                   [(0, mix(base, WHITE, 0.5)), (0.6, base),
                                                    (1, mix(base, rim, 0.45))]),
             stroke=PLUM, sw=OUTLINE)
    svg.path(ellipse(cx - r * 0.12, cy - r * 0.56, r * 0.52, r * 0.2).d(), fill=WHITE, fop=hi)


def palette_card():
    x, y, w, h = CARD
    svg = Svg(w + 8, h + 12, x - 4, y - 2)
    svg.path(rounded_rect(x, y + 8, w, h, 36).d(), fill="#e8b3d6", stroke=PLUM, sw=OUTLINE)
    svg.path(rounded_rect(x, y, w, h, 36).d(),
             fill=svg.lin(0, y, 0, y + h, [(0, "#fffdf9"), (0.6, CREAM), (1, "#ffeaf2")]),
             stroke=PLUM, sw=OUTLINE)
    # the title ribbon
    svg.path(rounded_rect(x + 22, y + 14, w - 44, 54, 27).d(), fill="#c2326f", fop=0.35)
    svg.path(rounded_rect(x + 22, y + 10, w - 44, 54, 27).d(),
             fill=svg.lin(0, y + 10, 0, y + 64, [(0, "#ffa6cc"), (0.55, PINK), (1, ROSE)]),
             stroke=PLUM, sw=OUTLINE)
    svg.path(rounded_rect(x + 44, y + 15, w - 88, 10, 5).d(), fill=WHITE, fop=0.45)
    # a dotted line between the colours and the brush tools; it runs under the last row of swatches,
    # so it leaves out the dots that would fall into a socket
    wells = sockets()
    dot_y = TOOL_ROW - 47
    for cx in range(-400, -64, 16):
        if not any(in_socket(box, (cx, dot_y), 3.5) for box in wells):
            svg.path(ellipse(cx, dot_y, 2.6, 2.6).d(), fill=LILAC, fop=0.8)
    # an empty socket where each swatch sits, so a picked (hidden) swatch leaves a little well
    for box in wells:
        socket(svg, *box)
    return svg


def sockets():
    """The boxes (x, y, w, h, r) of the swatches' sockets: 4 units wider than a swatch on each side
    (a disc of radius SWATCH_R + 1.5 over its centre, with its rim 5 units lower) and as tall as the
    rows allow without two sockets overlapping."""
    r = SWATCH_R + 1.5
    pitch = ROWS[1] - ROWS[0]
    h = pitch - 1.6
    return [(cx - r - 4, cy + 2.5 - h / 2, 2 * r + 8, h, h / 2) for cy in ROWS for cx in COLUMNS]


def in_socket(box, p, margin=0.0):
    """Whether p lies inside the rounded socket box (x, y, w, h, r), or within margin of it."""
    x, y, w, h, r = box
    qx = min(max(p[0], x + r), x + w - r)
    qy = min(max(p[1], y + r), y + h - r)
    return math.hypot(p[0] - qx, p[1] - qy) < r + margin


def swatch():
    """One colour swatch, centred on (0, 0); the template colour is replaced per swatch."""
    r = SWATCH_R
    svg = Svg(2 * r + 8, 2 * r + 13, -r - 4, -r - 4)
    svg.path(ellipse(0, 5, r, r).d(), fill=TEMPLATE, stroke=PLUM, sw=OUTLINE)
    svg.path(ellipse(0, 5, r, r).d(), fill=PLUM, fop=0.38)
    svg.path(ellipse(0, 0, r, r).d(), fill=TEMPLATE, stroke=PLUM, sw=OUTLINE)
    # shading low on the drop and a glossy highlight high on it
    svg.path(smooth([(-r + 4, 6), (0, r - 2.5), (r - 4, 6), (0, r - 10)], True).d(), fill=PLUM, fop=0.13)
    svg.path(ellipse(-9, -14, 13, 7.5, -28).d(), fill=WHITE, fop=0.6)
    svg.path(ellipse(10, -21, 3.2, 3.2).d(), fill=WHITE, fop=0.55)
    return svg


def size_button(k):
    r = SWATCH_R
    svg = Svg(2 * r + 8, 2 * r + 13, -r - 4, -r - 4)
    round_button(svg, 0, 0, r, "#ffffff", "#c9aef0", 0.8)
    dot = (5, 10, 17)[k]
    svg.path(ellipse(0, 2, dot, dot).d(), fill=svg.rad(-dot * 0.3, 2 - dot * 0.4, dot * 1.4,
                                                      [(0, "#9a5bb8"), (1, PLUM)]))
    svg.path(ellipse(-dot * 0.3, 2 - dot * 0.35, dot * 0.3, dot * 0.22).d(), fill=WHITE, fop=0.5)
    return svg


def reset_button():
    r = SWATCH_R
    svg = Svg(2 * r + 8, 2 * r + 13, -r - 4, -r - 4)
    round_button(svg, 0, 0, r, SKY, "#3c8fd0")

    def rot(p, a=-35):
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        return (p[0] * c - p[1] * s, p[0] * s + p[1] * c + 1)
    body = rounded_rect(-17, -9, 34, 18, 5).map(rot)
    tip = rounded_rect(-17, -9, 14, 18, 5).map(rot)
    svg.path(body.d(), fill=svg.lin(0, -12, 0, 14, [(0, "#ffffff"), (1, "#e4e9ff")]), stroke=PLUM, sw=2.5)
    svg.path(tip.d(), fill=svg.lin(0, -8, 0, 16, [(0, "#ffc1da"), (1, PINK)]), stroke=PLUM, sw=2.5)
    svg.path(smooth([rot((-2, -9)), rot((-2, 9))], False).d(), stroke=PLUM, sw=2)
    # wipe marks under the eraser
    for a, b in (((-22, 22), (-8, 22)), ((-18, 17), (-12, 17))):
        svg.path(smooth([a, b], False).d(), stroke=WHITE, sw=3)
    return svg


# ---------------------------------------------------------------- the dye brush
# Drawn along an axis from its tip at (0, 0) up and to the right, so the finger hides little of it.

BRUSH_ANGLE = -50


def brush_xf(u, v):
    c, s = math.cos(math.radians(BRUSH_ANGLE)), math.sin(math.radians(BRUSH_ANGLE))
    return (u * c - v * s, u * s + v * c)


def brush_curve(nodes, closed=True, k=1.0):
    return smooth([brush_xf(n[0], n[1]) + tuple(n[2:]) for n in nodes], closed, k)


BRISTLES = [(0, -6), (2, 0), (0, 6), (10, 11), (24, 13), (36, 12, "c"), (36, -12, "c"), (24, -13), (10, -11)]


def brush_pictures():
    box = (-20, -118, 130, 136)  # x, y, w, h around the tip
    handle = Svg(box[2], box[3], box[0], box[1])
    # handle, lacquered pink with a round end, then a silver ferrule
    stick = brush_curve([(50, -8), (112, -7), (122, -6), (126, 0), (122, 6), (112, 7), (50, 8)], True, 0.6)
    a, b = brush_xf(80, -8), brush_xf(80, 8)
    handle.path(stick.d(), fill=handle.lin(a[0], a[1], b[0], b[1], [(0, "#ffc0dc"), (0.45, PINK), (1, ROSE)]),
                stroke=PLUM, sw=OUTLINE)
    handle.path(brush_curve([(60, -3.5), (108, -3)], False).d(), stroke=WHITE, sw=2.6, sop=0.6)
    handle.path(ellipse(*brush_xf(116, 0), 2.6, 2.6).d(), fill=PLUM, fop=0.7)
    ferrule = brush_curve([(33, -13, "c"), (52, -10, "c"), (52, 10, "c"), (33, 13, "c")], True)
    a, b = brush_xf(40, -13), brush_xf(40, 13)
    handle.path(ferrule.d(), fill=handle.lin(a[0], a[1], b[0], b[1], [(0, "#ffffff"), (0.4, "#dcd6ee"),
                                                                        (1, "#a89cc8")]),
                stroke=PLUM, sw=OUTLINE)
    handle.path(brush_curve([(42, -11.5), (42, 11.5)], False).d(), stroke="#8f82b4", sw=2)
    tip = Svg(box[2], box[3], box[0], box[1])
    tip.path(brush_curve(BRISTLES, True, 0.9).d(), fill=WHITE)
    rim = Svg(box[2], box[3], box[0], box[1])
    rim.path(brush_curve(BRISTLES, True, 0.9).d(), stroke=PLUM, sw=OUTLINE)
    for v in (-5, 0, 5):
        rim.path(brush_curve([(24, v * 1.7), (14, v)], False).d(), stroke=PLUM, sw=1.6, sop=0.3)
    rim.path(brush_curve([(26, -7), (12, -5.5)], False).d(), stroke=WHITE, sw=2.4, sop=0.55)
    return handle, tip, rim


# ---------------------------------------------------------------- the library

def build():
    styles = [fill_beside_face(make()) for make in STYLES]
    assert len(styles) == 16, len(styles)
    wig, shine, mask, hit = hair_frames([warped(hd) for hd in styles])
    stop = {"1": "stop"}
    symbols = {
        "HairWig": {"class": "", "frames": 16, "actions": stop, "children": wig},
        "HairShine": {"class": "", "frames": 16, "actions": stop, "children": shine},
        "HairMask": {"class": "", "frames": 16, "actions": stop, "children": mask},
        "HairHitArea": {"class": "", "frames": 16, "actions": stop, "children": hit},
    }
    # the hairstyle buttons: frame k shows hairstyle k
    cards = []
    for k, hd in enumerate(styles[1:], start=1):
        cards.append(save(hairstyle_card(hd), "button_%02d_%s" % (k, hd.title), **{"from": k, "to": k}))
    # the golden ring of the hairstyle the doll wears, hidden until it is picked
    ring = Svg(CARD_W + 12, CARD_H + 12, -6, -6)
    ring.path(rounded_rect(-1, -2, 130, 110, 22).d(), stroke="#ffd24a", sw=9, sop=0.95)
    ring.path(rounded_rect(-1, -2, 130, 110, 22).d(), stroke=PLUM, sw=2)
    symbols["Hairstyle_chosen"] = {"class": "", "frames": 1, "children": [save(ring, "button_chosen")]}
    cards.append({"name": "ales", "symbol": "Hairstyle_chosen", "visible": False, "mouse": False})
    symbols["Hairstyle_btn"] = {"class": "", "frames": 15, "actions": stop, "children": cards}

    # the dye palette
    symbols["HairDyeCard"] = {"class": "", "frames": 1, "children": [
        save(palette_card(), "palette_card"),
        {"text": "Hair colour", "size": 36, "color": WHITE, "outline": 3, "outlineColor": PLUM,
         "align": "center", "width": CARD[2], "x": CARD[0], "y": CARD[1] + 13},
    ]}
    sw = save(swatch(), "swatch")
    symbols["HairDyeSwatch"] = {"class": "", "frames": 24, "actions": stop, "children": [
        dict(sw, recolor={TEMPLATE: c.lower()}, **{"from": k, "to": k}) for k, c in enumerate(DYE_COLOURS, 1)]}
    symbols["HairSizeButton"] = {"class": "", "frames": 3, "actions": stop, "children": [
        save(size_button(k - 1), "size_%d" % k, **{"from": k, "to": k}) for k in (1, 2, 3)]}
    symbols["HairDyeReset"] = {"class": "", "frames": 1, "children": [save(reset_button(), "reset")]}
    handle, tip, rim = brush_pictures()
    symbols["HairDyeBrushTip"] = {"class": "", "frames": 1, "children": [save(tip, "brush_tip")]}
    symbols["HairDyeBrush"] = {"class": "", "frames": 1, "children": [
        {"name": "varf_machiaj", "symbol": "HairDyeBrushTip"},
        save(rim, "brush_tip_outline"),
        save(handle, "brush_handle"),
    ]}

    canvas = [
        {"name": "peruca", "symbol": "HairWig"},
        {"name": "lumini", "symbol": "HairShine", "mouse": False},
        {"name": "masca", "symbol": "HairMask", "alpha": 0, "mouse": False},
        {"name": "hit_area", "symbol": "HairHitArea", "alpha": 0},
        {"name": "suport", "symbol": "HairDyeCard", "anchor": "left", "compact": {"scale": 0}},
    ]
    for k in range(24):
        canvas.append({"name": "machiaj%d" % (k + 1), "symbol": "HairDyeSwatch", "frame": k + 1,
                       "x": COLUMNS[k % 4], "y": ROWS[k // 4], "hand": True, "anchor": "left",
                       "compact": compact_place(k)})
    for k in range(3):
        canvas.append({"name": "marime%d" % (k + 1), "symbol": "HairSizeButton", "frame": k + 1,
                       "x": COLUMNS[k], "y": TOOL_ROW, "hand": True, "anchor": "left",
                       "compact": compact_place(24 + k)})
    canvas.append({"name": "reset_hairstyle_holder", "symbol": "HairDyeReset", "x": COLUMNS[3], "y": TOOL_ROW,
                   "hand": True, "anchor": "left", "compact": compact_place(27)})
    canvas.append({"name": "pensula", "symbol": "HairDyeBrush", "mouse": False, "x": -150, "y": 190})
    symbols["HairCanvas"] = {"class": "HairCanvas", "frames": 1, "children": canvas}
    return styles, {"symbols": symbols}


def write(art, lib):
    PICTURES.write(art)
    write_library(art, "hair.json", lib)


# ---------------------------------------------------------------- checks and previews

def check(styles):
    """Every hairstyle and its mask keep out of the face (the face's ellipse a little inside its
    outline, from the fringe's lowest line to the chin); every mask lies inside its hair."""
    x0, y0, x1, y1 = FACE_BOX
    cx, cy, rx, ry = HEAD
    bad = []
    for f, hd in enumerate(styles, start=1):
        polys = [part.curve.points(1.0) for part in hd.parts]
        masks = mask_polys(hd)
        for y in range(y0 + 1, y1, 2):
            for x in range(x0 + 1, x1, 2):
                if ((x - cx) / (rx - 2)) ** 2 + ((y - cy) / (ry - 2)) ** 2 < 1 and any(
                        inside(p, (x, y)) for p in polys):
                    bad.append("frame %d (%s): hair at (%d, %d) in the face" % (f, hd.title, x, y))
                    break
            else:
                continue
            break
        for m in masks:
            for q in m[::7]:
                if not any(inside(p, q) for p in polys):
                    bad.append("frame %d (%s): mask point %s outside the hair" % (f, hd.title, q))
                    break
    return bad


def embed(text, x, y, prefix):
    """The inside of an SVG file as a group at (x, y), its ids made unique with a prefix."""
    body = re.sub(r"^.*?<svg[^>]*>", "", text, count=1, flags=re.S)
    body = body.rsplit("</svg>", 1)[0]
    body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), body)
    body = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s%s)" % (prefix, m.group(1)), body)
    return '<g transform="translate(%s %s)">%s</g>' % (num(x), num(y), body)


def find_doll(art, doll_dir):
    """The doll's body and open eyes as (svg text, x, y) to draw under the hair in previews."""
    out = []
    placements = {}
    lib = pathlib.Path(art) / "library" / "doll.json"
    if lib.exists():
        try:
            doc = json.loads(lib.read_text())
            for sym in doc.get("symbols", {}).values():
                for c in sym.get("children", []):
                    if "picture" in c:
                        placements.setdefault(c["picture"].split("/")[-1], (c.get("x", 0), c.get("y", 0)))
        except ValueError:
            pass
    for name, default in (("papusa.svg", (0, 0)), ("ochi_open.svg", (112, 106))):
        path = pathlib.Path(doll_dir) / name
        if path.exists():
            x, y = placements.get(name, default)
            out.append((path.read_text(), x, y))
    return out


def run(cmd):
    subprocess.run(cmd, check=True)


def preview(styles, art, out_dir, doll_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    doll = find_doll(art, doll_dir)
    tiles, dyed = [], []
    for f, hd in enumerate(styles, start=1):
        for dye in (None, "#fc1db4"):
            parts = [embed(t, x, y, "d%d_" % i) for i, (t, x, y) in enumerate(doll)]
            name = "%02d_%s" % (f, hd.title)
            for kind in ("wig", "dye", "shine"):
                if kind == "dye":
                    if not dye:
                        continue
                    # dye brushed over everything, then kept only inside the mask, as the game does
                    m = Svg(360, 520)
                    for body, holes in mask_shapes(hd):
                        m.path(mask_d(body, holes), fill=dye)
                    parts.append(embed(m.text(), 0, 0, "m_"))
                    continue
                text = PICTURES.texts["%s_%s" % (kind, name)]
                x0, y0, _, _ = hair_box(hd, 4)
                parts.append(embed(text, x0, y0, kind[0] + "_"))
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="360" height="520" viewBox="0 0 360 520">'
                   '<rect x="0" y="0" width="360" height="520" fill="#fbeaf3"/>%s</svg>' % "".join(parts))
            path = out / ("on_doll_%s%s.svg" % (name, "_dyed" if dye else ""))
            path.write_text(svg)
            png = path.with_suffix(".png")
            run(["svgpreview", str(path), str(png)])
            path.unlink()
            (dyed if dye else tiles).append(str(png))
    for files, sheet in ((tiles, "sheet_hairstyles.png"), (dyed, "sheet_dyed.png")):
        run(["montage"] + files + ["-tile", "8x2", "-geometry", "+4+4", "-background", "#ffffff",
                                   str(out / sheet)])
    # the buttons, as the right panel shows them, 3 columns of 5
    cards = []
    for k in range(1, 16):
        name = [n for n in PICTURES.texts if n.startswith("button_%02d_" % k)][0]
        p = out / ("card_%02d.svg" % k)
        p.write_text(PICTURES.texts[name])
        run(["svgpreview", str(p), str(p.with_suffix(".png")), "2"])
        p.unlink()
        cards.append(str(p.with_suffix(".png")))
    run(["montage"] + cards + ["-tile", "3x5", "-geometry", "+10+6", "-background", "#fbeaf3",
                               str(out / "sheet_buttons.png")])


def main(argv):
    styles, lib = build()
    problems = check(styles)
    for p in problems:
        print(p, file=sys.stderr)
    art = art_dir(argv)
    write(art, lib)
    if "--preview" in argv:
        i = argv.index("--preview")
        doll_dir = art / "pictures" / "doll"
        if "--doll" in argv:
            doll_dir = argv[argv.index("--doll") + 1]
        preview(styles, art, argv[i + 1], doll_dir)
    print("hair: %d pictures, %d symbols%s" % (len(PICTURES.texts), len(lib["symbols"]),
                                               ", %d problems" % len(problems) if problems else ""))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
