"""The game's own colours (art/LAYOUT.md), shared by every art generator so that all the areas of
the art keep one look."""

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
