"""Comparing pictures: the browser's with the Linux capture's.

Two pictures agree when their mean absolute difference over every channel
of every pixel is at most MEAN_TOLERANCE (of 255) and at most
FAR_TOLERANCE of the pixels differ by more than FAR_LEVEL in some channel.
WebGL through gl4es rounds colours and texture filtering a little apart
from Mesa's desktop GL; a wrong scene, a missing layer or a shifted picture
is far beyond both.
"""
import io

import numpy
from PIL import Image

MEAN_TOLERANCE = 2.0
FAR_LEVEL = 48
FAR_TOLERANCE = 0.005


def load(png):
    if isinstance(png, (bytes, bytearray)):
        png = io.BytesIO(png)
    return numpy.asarray(Image.open(png).convert("RGB"), dtype=numpy.int16)


def difference(a, b):
    """(mean absolute difference, share of far pixels); a and b as load gives."""
    if a.shape != b.shape:
        return 255.0, 1.0
    diff = numpy.abs(a - b)
    return float(diff.mean()), float((diff.max(axis=2) > FAR_LEVEL).mean())


def agree(a, b):
    mean, far = difference(a, b)
    return mean <= MEAN_TOLERANCE and far <= FAR_TOLERANCE
