"""The game's own colours (art/LAYOUT.md), shared by every art generator so that all the areas of
the art keep one look, and the empty socket that every colour palette draws under its swatches."""
import math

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


# ---------------------------------------------------------------- palette sockets

def _num(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _arc(cx, cy, r, a0, a1):
    """A cubic Bezier along the circle (cx, cy, r) from angle a0 to a1 (degrees, y down, at most 90
    apart), as the 'C' command that continues from the arc's start point."""
    t0, t1 = math.radians(a0), math.radians(a1)
    k = 4 / 3 * math.tan((t1 - t0) / 4) * r
    p0 = (cx + r * math.cos(t0), cy + r * math.sin(t0))
    p3 = (cx + r * math.cos(t1), cy + r * math.sin(t1))
    p1 = (p0[0] - k * math.sin(t0), p0[1] + k * math.cos(t0))
    p2 = (p3[0] + k * math.sin(t1), p3[1] - k * math.cos(t1))
    return "C%s,%s %s,%s %s,%s " % tuple(map(_num, p1 + p2 + p3))


def _well_d(x, y, w, h, r):
    """A rounded box with truly circular corners, so that a square one with r = w / 2 is a circle."""
    r = min(r, w / 2, h / 2)
    left, top, right, bottom = x + r, y + r, x + w - r, y + h - r
    return ("M%s,%s " % (_num(right), _num(y)) + _arc(right, top, r, -90, 0)
            + "L%s,%s " % (_num(x + w), _num(bottom)) + _arc(right, bottom, r, 0, 90)
            + "L%s,%s " % (_num(left), _num(y + h)) + _arc(left, bottom, r, 90, 180)
            + "L%s,%s " % (_num(x), _num(top)) + _arc(left, top, r, 180, 270) + "Z")


def socket(pic, x, y, w, h, r):
    """An empty little well in a palette card, in the box (x, y, w, h) with corner radius r: the card
    draws one a little larger than each swatch, under it. While the swatch is there only a hint of the
    dashed rim shows around it; when the swatch is picked (hidden) the child sees a soft dimple, shaded
    under its top edge and lit along its bottom lip, instead of a hole in the card.
    pic is a picture of either generator: it has lin() for gradients and a body list of shapes."""
    r = min(r, w / 2, h / 2)
    floor = pic.lin(0, y, 0, y + h, [(0, PLUM, 0.17), (0.45, PLUM, 0.08), (1, PLUM, 0.04)])
    pic.body.append('<path d="%s" fill="%s"/>' % (_well_d(x, y, w, h, r), floor))
    # the light along the bottom lip, inside the rim
    i = 3.0
    ri = max(r - i, 1.0)
    left, right, bottom = x + i + ri, x + w - i - ri, y + h - i - ri
    start = math.radians(150)
    lip = ("M%s,%s " % (_num(left + ri * math.cos(start)), _num(bottom + ri * math.sin(start)))
           + _arc(left, bottom, ri, 150, 90) + "L%s,%s " % (_num(right), _num(y + h - i))
           + _arc(right, bottom, ri, 90, 30))
    pic.body.append('<path d="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round" '
                    'stroke-opacity="0.85"/>' % (lip, WHITE))
    # the dashed rim, its dashes fitted to go round evenly
    around = 2 * (w - 2 * r) + 2 * (h - 2 * r) + 2 * math.pi * r
    n = max(8, round(around / 9))
    dash = around / n
    pic.body.append('<path d="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round" '
                    'stroke-opacity="0.34" stroke-dasharray="%s %s"/>' % (
                        _well_d(x, y, w, h, r), PLUM, _num(dash * 0.5), _num(dash * 0.5)))
