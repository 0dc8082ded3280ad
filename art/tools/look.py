"""The game's own colours (art/LAYOUT.md), shared by every art generator so that all the areas of
the art keep one look, and the empty socket that every colour palette draws under its swatches."""
import json
import math
import pathlib
import re

PLUM = "#5b2a6e"        # the one outline colour
PINK = "#ff7eb6"
ROSE = "#e84393"
LILAC = "#b98cf0"
SKY = "#7cc8ff"
MINT = "#7ee0b5"
BUTTER = "#ffe27a"
PEACH = "#ffb38a"
CREAM = "#fff6ec"
SKIN = "#ffd9c2"
SKIN_SHADE = "#f5bfa3"
WHITE = "#ffffff"
TEMPLATE = "#ff00ff"    # the colour of a swatch picture that a placement's "recolor" replaces

# The stage is 800 units high and 1160 to 1867 (21:9) wide around the 1280-unit layout:
# full-screen pictures reach from WIDE_L to WIDE_R so that the widest screen shows no edge.
WIDE_L, WIDE_R = -294, 1574
WIDE_W = WIDE_R - WIDE_L


# ---------------------------------------------------------------- writing SVG

def num(v):
    """A number for SVG or JSON: at most two decimals, no trailing zeros."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Gradients:
    """The userSpaceOnUse gradients of one picture, gathered for its defs: numbered g1, g2 ... unless
    given a name."""

    def __init__(self):
        self.defs, self.n = [], 0

    def _id(self, name):
        if name:
            return name
        self.n += 1
        return "g%d" % self.n

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            op = s[2] if len(s) > 2 else 1
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (
                num(s[0]), s[1], "" if op == 1 else ' stop-opacity="%s"' % num(op)))
        return "".join(out)

    def lin(self, x1, y1, x2, y2, stops, name=None):
        i = self._id(name)
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" '
                         'x2="%s" y2="%s">%s</linearGradient>' % (
                             i, num(x1), num(y1), num(x2), num(y2), self._stops(stops)))
        return "url(#%s)" % i

    def rad(self, cx, cy, r, stops, sx=1.0, sy=1.0, name=None, transform=None):
        """Radial gradient; sx, sy stretch it into an ellipse around its centre, or transform gives
        its gradientTransform as written."""
        i = self._id(name)
        if sx != 1 or sy != 1:
            transform = "translate(%s %s) scale(%s %s) translate(%s %s)" % (
                num(cx), num(cy), num(sx), num(sy), num(-cx), num(-cy))
        tr = ' gradientTransform="%s"' % transform if transform else ""
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" '
                         'r="%s"%s>%s</radialGradient>' % (i, num(cx), num(cy), num(r), tr,
                                                           self._stops(stops)))
        return "url(#%s)" % i


def path_element(d, fill="none", stroke=None, sw=3, op=None, fop=None, sop=None, cap="round", extra=""):
    """One <path>: op is the whole shape's opacity, fop and sop its fill's and its stroke's, each
    written when given."""
    a = 'd="%s" fill="%s"' % (d, fill)
    if fop is not None:
        a += ' fill-opacity="%s"' % num(fop)
    if stroke:
        a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="%s"' % (
            stroke, num(sw), cap)
        if sop is not None:
            a += ' stroke-opacity="%s"' % num(sop)
    if op is not None:
        a += ' opacity="%s"' % num(op)
    return "<path %s%s/>" % (a, extra)


class Svg(Gradients):
    """One SVG picture: its size, its gradients and its shapes, bottom first.

    Shapes are given in the coordinates of whoever places the picture; (ox, oy) is where the
    picture's own (0, 0) lies in them, so its placement stands at (ox, oy). A packed picture is
    written on one line with the whole drawing in one translating group, which carries userSpaceOnUse
    gradients along; an unpacked one puts its defs and each shape on a line of its own and has no
    offset. into and file, when given, say where save() and place() keep it (a Pictures and a name)."""

    def __init__(self, w, h, ox=0, oy=0, packed=True, into=None, file=None):
        super().__init__()
        self.w, self.h, self.ox, self.oy, self.packed = w, h, ox, oy, packed
        self.into, self.file = into, file
        self.body = []

    def add(self, *els):
        self.body.extend(els)
        return self

    def path(self, d, fill="none", stroke=None, sw=3, op=1, fop=1, sop=1, cap="round", extra=""):
        """A path; an opacity of 1 is left unwritten."""
        def given(v):
            return None if v == 1 else v
        return self.add(path_element(d, fill, stroke, sw, given(op), given(fop), given(sop), cap, extra))

    def circle(self, cx, cy, r, fill="none", stroke=None, sw=3, op=1):
        return self.ellipse(cx, cy, r, r, fill, stroke, sw, op)

    def ellipse(self, cx, cy, rx, ry, fill="none", stroke=None, sw=3, op=1):
        a = 'cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (num(cx), num(cy), num(rx), num(ry), fill)
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, num(sw))
        if op != 1:
            a += ' opacity="%s"' % num(op)
        return self.add("<ellipse %s/>" % a)

    def group(self, transform, shapes):
        """Shapes under an extra transform (in the placer's coordinates): a list of elements, or a
        function that draws them into this picture."""
        if callable(shapes):
            mark = len(self.body)
            shapes(self)
            shapes, self.body = self.body[mark:], self.body[:mark]
        return self.add('<g transform="%s">%s</g>' % (transform, "".join(shapes)))

    def text(self):
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'.format(
            w=num(self.w), h=num(self.h))
        if self.packed:
            return head + '<defs>%s</defs><g transform="translate(%s %s)">%s</g></svg>\n' % (
                "".join(self.defs), num(-self.ox), num(-self.oy), "".join(self.body))
        defs = "<defs>\n" + "\n".join(self.defs) + "\n</defs>\n" if self.defs else ""
        return head + "\n" + defs + "\n".join(self.body) + "\n</svg>\n"

    def save(self, file=None):
        """Keeps the picture among its folder's pictures; returns its path under art/pictures."""
        return self.into.keep(file or self.file, self)

    def place(self, file=None, **extra):
        """A placement of this picture at its own offset, keeping it as save() does."""
        p = {"picture": self.save(file)}
        if self.ox or self.oy:
            p["x"], p["y"] = self.ox, self.oy
        p.update(extra)
        return p


# ---------------------------------------------------------------- writing the art

TOOLS = pathlib.Path(__file__).resolve().parent
HAND_MADE = "data-hand-made"  # an attribute of a picture's root <svg>: the generators leave it alone
_ROOT = re.compile(r"<svg\b[^>]*>")


def art_dir(argv):
    """The art folder a generator writes into: the one after --art, or the art folder of these tools."""
    if "--art" in argv:
        return pathlib.Path(argv[argv.index("--art") + 1])
    return TOOLS.parent


def _root_attribute(text, name):
    root = _ROOT.search(text)
    found = root and re.search(r"""\s%s\s*=\s*["']([^"']*)["']""" % name, root.group(0))
    return found.group(1) if found else None


def is_hand_made(text):
    return _root_attribute(text, HAND_MADE) is not None


def svg_size(text):
    """The width and height of an SVG's root in units (a number, perhaps with "px"), or None."""
    try:
        return tuple(float(_root_attribute(text, a).removesuffix("px")) for a in ("width", "height"))
    except (AttributeError, ValueError):
        return None


class Pictures:
    """The pictures one generator makes for one folder of art/pictures, kept by name and written
    together: a picture whose file on disk is marked hand-made is left as it is, and so is a hand-made
    one the generator no longer makes; every other SVG of the folder the generator did not make goes."""

    def __init__(self, area):
        self.area, self.texts = area, {}

    def keep(self, name, svg):
        name = name[:-4] if name.endswith(".svg") else name
        text = svg if isinstance(svg, str) else svg.text()
        assert self.texts.get(name, text) == text, "two different pictures named " + name
        self.texts[name] = text
        return "%s/%s.svg" % (self.area, name)

    def hand_made(self, art, name):
        """The text of the hand-made picture that stands in for one of these, or None."""
        path = pathlib.Path(art) / "pictures" / self.area / (name + ".svg")
        if path.is_file():
            text = path.read_text(encoding="utf-8")
            if is_hand_made(text):
                return text
        return None

    def write(self, art, only=None):
        """Writes the kept pictures (those of only, when given) into art/pictures/<area>."""
        folder = pathlib.Path(art) / "pictures" / self.area
        folder.mkdir(parents=True, exist_ok=True)
        names = [n for n in self.texts if only is None or n in only]
        for old in sorted(folder.glob("*.svg")):
            if old.stem not in names and not is_hand_made(old.read_text(encoding="utf-8")):
                old.unlink()
        for name in names:
            path = folder / (name + ".svg")
            text = path.read_text(encoding="utf-8") if path.is_file() else None
            if text is not None and is_hand_made(text):
                print("%s: hand-made, left as it is" % path)
            elif text != self.texts[name]:
                path.write_text(self.texts[name], encoding="utf-8")
        return len(names)


def write_library(art, name, doc):
    """Writes art/library/<name>, one JSON file of symbols."""
    path = pathlib.Path(art) / "library" / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=1) + "\n", encoding="utf-8")


# ---------------------------------------------------------------- palette sockets

def _arc(cx, cy, r, a0, a1):
    """A cubic Bezier along the circle (cx, cy, r) from angle a0 to a1 (degrees, y down, at most 90
    apart), as the 'C' command that continues from the arc's start point."""
    t0, t1 = math.radians(a0), math.radians(a1)
    k = 4 / 3 * math.tan((t1 - t0) / 4) * r
    p0 = (cx + r * math.cos(t0), cy + r * math.sin(t0))
    p3 = (cx + r * math.cos(t1), cy + r * math.sin(t1))
    p1 = (p0[0] - k * math.sin(t0), p0[1] + k * math.cos(t0))
    p2 = (p3[0] + k * math.sin(t1), p3[1] - k * math.cos(t1))
    return "C%s,%s %s,%s %s,%s " % tuple(map(num, p1 + p2 + p3))


def _well_d(x, y, w, h, r):
    """A rounded box with truly circular corners, so that a square one with r = w / 2 is a circle."""
    r = min(r, w / 2, h / 2)
    left, top, right, bottom = x + r, y + r, x + w - r, y + h - r
    return ("M%s,%s " % (num(right), num(y)) + _arc(right, top, r, -90, 0)
            + "L%s,%s " % (num(x + w), num(bottom)) + _arc(right, bottom, r, 0, 90)
            + "L%s,%s " % (num(left), num(y + h)) + _arc(left, bottom, r, 90, 180)
            + "L%s,%s " % (num(x), num(top)) + _arc(left, top, r, 180, 270) + "Z")


def socket(pic, x, y, w, h, r):
    """An empty little well in a palette card, in the box (x, y, w, h) with corner radius r: the card
    draws one a little larger than each swatch, under it. While the swatch is there only a hint of the
    dashed rim shows around it; when the swatch is picked (hidden) the child sees a soft dimple, shaded
    under its top edge and lit along its bottom lip, instead of a hole in the card.
    pic is an Svg."""
    r = min(r, w / 2, h / 2)
    floor = pic.lin(0, y, 0, y + h, [(0, PLUM, 0.17), (0.45, PLUM, 0.08), (1, PLUM, 0.04)])
    pic.body.append('<path d="%s" fill="%s"/>' % (_well_d(x, y, w, h, r), floor))
    # the light along the bottom lip, inside the rim
    i = 3.0
    ri = max(r - i, 1.0)
    left, right, bottom = x + i + ri, x + w - i - ri, y + h - i - ri
    start = math.radians(150)
    lip = ("M%s,%s " % (num(left + ri * math.cos(start)), num(bottom + ri * math.sin(start)))
           + _arc(left, bottom, ri, 150, 90) + "L%s,%s " % (num(right), num(y + h - i))
           + _arc(right, bottom, ri, 90, 30))
    pic.body.append('<path d="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round" '
                    'stroke-opacity="0.85"/>' % (lip, WHITE))
    # the dashed rim, its dashes fitted to go round evenly
    around = 2 * (w - 2 * r) + 2 * (h - 2 * r) + 2 * math.pi * r
    n = max(8, round(around / 9))
    dash = around / n
    pic.body.append('<path d="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round" '
                    'stroke-opacity="0.34" stroke-dasharray="%s %s"/>' % (
                        _well_d(x, y, w, h, r), PLUM, num(dash * 0.5), num(dash * 0.5)))


# ---------------------------------------------------------------- the doll's proportions
# The doll is designed in its own coordinates (art/LAYOUT.md, "The doll"), then shown with a big
# head on a small body, as dolls of this kind are: everything of the head (face, eyes, the face's
# canvases, hair accessories) is placed by the head map, everything of the body (body, clothes,
# shoes, bags, jewels) by the body map, and hair, which falls from the head past the body, is drawn
# through warp(), which is the head map down to the chin and then narrows towards the body map.
# Both maps keep x 180, the doll's middle line. The feet end at y 665 (stage y 685), above the
# advert banner.

HEAD_SCALE, HEAD_Y = 1.42, -14.0
BODY_SCALE, BODY_Y = 0.78, 125.0
CHIN_Y = 228.0       # design y of the chin: the head map holds down to here
WARP_FALL = 30.0     # over this much hair below the chin the fall slows from head to body pace
WARP_NARROW = 60.0   # and over this much it narrows from head to body width


def head_pt(x, y):
    return (180 + HEAD_SCALE * (x - 180), HEAD_Y + HEAD_SCALE * y)


def body_pt(x, y):
    return (180 + BODY_SCALE * (x - 180), BODY_Y + BODY_SCALE * y)


def _placed(p, scale, pt):
    """A placement given in design coordinates, moved and scaled by one of the maps."""
    out = dict(p)
    out["x"], out["y"] = (round(v, 2) for v in pt(p.get("x", 0), p.get("y", 0)))
    out["scale"] = round(p.get("scale", 1) * scale, 4)
    return out


def on_head(p):
    return _placed(p, HEAD_SCALE, head_pt)


def on_body(p):
    return _placed(p, BODY_SCALE, body_pt)


def warp(p):
    """A design point of the hair to where it is shown (see above)."""
    x, y = p[0], p[1]
    if y <= CHIN_Y:
        return head_pt(x, y)
    u = y - CHIN_Y
    s, b = HEAD_SCALE, BODY_SCALE
    if u < WARP_FALL:
        dy = s * u + (b - s) * u * u / (2 * WARP_FALL)
    else:
        dy = (s + b) / 2 * WARP_FALL + b * (u - WARP_FALL)
    t = min(1.0, u / WARP_NARROW)
    k = s + (b - s) * t * t * (3 - 2 * t)
    return (180 + k * (x - 180), head_pt(0, CHIN_Y)[1] + dy)
