#!/usr/bin/env python3
"""Where the demo's picture is on a screenshot, found by its letterbox bars.

Prints one line: "box X Y W H inset yes|no outside MAX", where X Y W H is the
picture (from the top of the upper bar to the bottom of the lower one, across
the bars' width), inset whether the inset's light frame is where it belongs
in that picture (120 x 90 of 800 x 600, 20 from the right, 45 from the top),
and MAX the brightest channel of the rows beside the picture (0: black
pillars). "box none" when no bars are seen.
"""
import sys

import numpy as np
from PIL import Image

image = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(int)
r, g, b = image[..., 0], image[..., 1], image[..., 2]
# The bars' red: red at least 20 and over twice the green, green about the blue.
bars = (r >= 20) & (r > 2 * g) & (np.abs(g - b) <= 5)

columns = bars.sum(axis=0)
if columns.max() < 20:
    print("box none")
    sys.exit(0)
inside = np.flatnonzero(columns >= columns.max() // 2)
x0, x1 = inside.min(), inside.max()
rows = bars[:, x0:x1 + 1].sum(axis=1)
inside = np.flatnonzero(rows >= (x1 - x0 + 1) // 2)
y0, y1 = inside.min(), inside.max()
width, height = x1 - x0 + 1, y1 - y0 + 1

# The inset's top edge: a light line over most of its width, within a pixel
# or two of where it belongs.
top = y0 + round(45 * height / 600)
left = x0 + round(664 * width / 800)
right = x0 + round(776 * width / 800)
light = image[top - 3:top + 4, left:right].min(axis=2)
inset = light.size > 0 and (light >= 150).mean(axis=1).max() >= 0.8

beside = np.concatenate([image[y0:y1 + 1, :x0].ravel(), image[y0:y1 + 1, x1 + 1:].ravel()])
print(f"box {x0} {y0} {width} {height} inset {'yes' if inset else 'no'} "
      f"outside {beside.max() if beside.size else 0}")
