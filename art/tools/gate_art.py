#!/usr/bin/env python3
"""Generates the grown-up check that stands before every link out of the game: the symbol
Parental_gate, a card over a dimmed screen that asks a sum in words ("What is twenty-three plus forty?")
to be answered on big number keys, with a close button.

The code writes the question into the text named "question" and the digits typed so far into the
text named "answer" (keeping their looks), and listens to the keys key0 .. key9 and close_btn.

Writes art/pictures/gate/*.svg and art/library/gate.json with the front art's drawing helpers.
Standard library only; run it again after a change:  python3 art/tools/gate_art.py
"""
import sys

import front_art as fa
from look import PLUM as O, ROSE, WHITE, Pictures, art_dir, write_library

PICTURES = Pictures("gate")
fa.PICTURES = PICTURES  # the front art's helpers (pills, glows) then draw into this folder


CARD_X, CARD_Y, CARD_W, CARD_H = 240, 70, 800, 660
KEY_W, KEY_H, KEY_GAP = 118, 104, 26
# On a phone the keys grow by COMPACT_KEY, closer together so that a row still fits the card, and
# the close button by COMPACT_CLOSE, keeping to the card's corner.
COMPACT_KEY, COMPACT_KEY_GAP, COMPACT_ROW_GAP = 1.12, 12, 14
COMPACT_CLOSE = 1.25


def build_keys():
    """Ten number keys sharing one look: up, over (brighter, glowing), down (pressed in)."""
    colors = fa.BTN["sky"]
    up = fa.pill_picture("key.svg", KEY_W, KEY_H, colors, r=30)
    over = fa.pill_picture("key_over.svg", KEY_W, KEY_H, tuple(fa.mix(c, WHITE, .25) for c in colors), r=30)
    down = fa.pill_picture("key_down.svg", KEY_W, KEY_H, colors, pressed=True, r=30)
    glow = fa.glow_picture("glow_key.svg", KEY_W, KEY_H)
    for d in range(10):
        kids = [fa.place(glow, -26, -26, **{"from": 2, "to": 2}),
                fa.place(up, **{"from": 1, "to": 1}), fa.place(over, **{"from": 2, "to": 2}),
                fa.place(down, **{"from": 3, "to": 3}),
                fa.label(str(d), 4, KEY_W, KEY_H, 64, **{"from": 1, "to": 2}),
                fa.label(str(d), 4, KEY_W, KEY_H, 64, fa.RIM - 2, **{"from": 3, "to": 3})]
        fa.sym(f"Gate_key_{d}", kids, frames=3, button=True)


def build_gate():
    s = fa.Svg(fa.WIDE_W, 800, fa.WIDE_L)
    s.add(fa.rect(fa.WIDE_L, 0, fa.WIDE_W, 800, 0, O, None, 0, fill_opacity=.72))
    dim = s.save("gate_dim.svg")

    s = fa.Svg(CARD_W + 16, CARD_H + 24)
    card = s.lin(0, 0, 0, CARD_H, [(0, WHITE), (1, "#f1f8ff")], name="card")
    s.add(fa.rect(8, 18, CARD_W, CARD_H, 48, "#3a8fd6", None, 0), fa.rect(8, 8, CARD_W, CARD_H, 48, card, O, 4),
          fa.rect(28, 28, CARD_W - 40, 150, 30, "#e3f3ff", None, 0))
    # the answer's well: two digits fit, with room to spare
    s.add(fa.rect(CARD_W / 2 - 122, 238, 260, 96, 28, "#f6fbff", O, 3),
          fa.path(f"M{CARD_W / 2 - 92},310 L{CARD_W / 2 + 108},310", "none", "#bcdcf5", 4,
                  stroke_dasharray="18 14", stroke_linecap="round"))
    for x, y in ((62, 62), (CARD_W - 46, 62)):
        s.add(fa.path(fa.star_d(x, y, 24, 11), fa.BUTTER, O, 2.5))
    cardpic = s.save("gate_card.svg")

    s = fa.Svg(100, 104)
    s.add(*fa.round_button(s, 50, 48, 44, WHITE, "#f3e8ff", "#b59ad1", "b", rim=6),
          *fa.icon_shapes("cross", 50, 48, 1.3))
    close = s.save("gate_close.svg")
    fa.sym("Gate_close_btn", [fa.place(close)])

    build_keys()
    kids = [fa.place(dim, fa.WIDE_L), fa.place(cardpic, CARD_X - 8, CARD_Y - 8),
            fa.text("For grown-ups", CARD_X, CARD_Y + 24, 48, CARD_W, O, 0),
            fa.text("Answer to leave the game", CARD_X, CARD_Y + 84, 28, CARD_W, ROSE, 0),
            fa.text("What is twenty-three plus seventy-three?", CARD_X, CARD_Y + 178, 40, CARD_W, O, 0, name="question"),
            fa.text("", CARD_X, CARD_Y + 262, 66, CARD_W, O, 0, name="answer"),
            fa.place("Gate_close_btn", CARD_X + CARD_W - 66, CARD_Y - 34, name="close_btn",
                     compact={"x": CARD_X + CARD_W - 84, "y": CARD_Y - 50, "scale": COMPACT_CLOSE})]

    def key_place(col, row, w, h, gap, row_gap):
        row_w = 5 * w + 4 * gap
        return CARD_X + (CARD_W - row_w) / 2 + col * (w + gap), CARD_Y + 380 + row * (h + row_gap)

    for d in range(10):
        row, col = divmod((d + 9) % 10, 5)  # 1 2 3 4 5 / 6 7 8 9 0
        x, y = key_place(col, row, KEY_W, KEY_H, KEY_GAP, 28)
        cx, cy = key_place(col, row, KEY_W * COMPACT_KEY, KEY_H * COMPACT_KEY, COMPACT_KEY_GAP, COMPACT_ROW_GAP)
        kids.append(fa.place(f"Gate_key_{d}", x, y, name=f"key{d}",
                             compact={"x": round(cx, 2), "y": round(cy, 2), "scale": COMPACT_KEY}))
    fa.sym("Parental_gate", kids)


def main(argv):
    art = art_dir(argv)
    fa.SYMBOLS.clear()
    build_gate()
    used = set()
    for sym in fa.SYMBOLS.values():
        used.update(c["picture"][len("gate/"):] for c in sym["children"] if "picture" in c)
    PICTURES.write(art, only={name[:-4] for name in used})
    write_library(art, "gate.json", {"symbols": fa.SYMBOLS})
    print(f"gate: {len(fa.SYMBOLS)} symbols, {len(used)} pictures")


if __name__ == "__main__":
    main(sys.argv[1:])
