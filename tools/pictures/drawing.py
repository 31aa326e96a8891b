"""Drawing pieces shared by the picture generators under tools/pictures.

Canvas is a premultiplied RGBA layer that shapes are composited onto by
coverage; box_blur is the running-sum blur both generators build their soft
shapes and brushed noise from. Both are plain numpy, deterministic, and keep
the number types they are given, so the committed pictures stay byte for byte
what the generators have always written.
"""

import enum

import numpy as np
from PIL import Image


class Edges(enum.Enum):
    """What a blur sees beyond the ends of an axis."""
    ZERO = 'constant'   # transparent outside: shapes fade out at the border
    WRAP = 'wrap'       # the axis repeats: noise stays seamless


class Coverage(enum.Enum):
    """Whether Canvas.over clamps coverage x alpha to 0..1 before compositing."""
    CLAMPED = enum.auto()
    AS_GIVEN = enum.auto()


def box_blur(a, radius, axis, edges, passes=3, dtype=None):
    """Blur a along one axis with a box 2 * radius + 1 wide, `passes` times
    (three passes come close to a gaussian). Running sums are taken in
    float64; each pass's result is stored as `dtype` (default: a's own)."""
    dtype = a.dtype if dtype is None else dtype
    n = a.shape[axis]
    width = 2 * radius + 1
    pad = [(0, 0)] * a.ndim
    # one extra sample in front, so that sums[i + width] - sums[i] covers
    # exactly the window centred on i
    pad[axis] = (radius + 1, radius)
    for _ in range(passes):
        sums = np.cumsum(np.pad(a, pad, mode=edges.value), axis=axis, dtype=np.float64)
        hi = sums.take(range(width, width + n), axis=axis)
        lo = sums.take(range(0, n), axis=axis)
        a = ((hi - lo) / width).astype(dtype, copy=False)
    return a


def to_u8(a):
    """0..255 floats to bytes, rounding half to even."""
    return np.clip(np.rint(a), 0, 255).astype(np.uint8)


class Canvas:
    """A premultiplied RGBA layer of w x h pixels.

    `rgb` holds colour already multiplied by `a`, in whatever range the caller
    draws with (0..255 for 8-bit colours, 0..1 for unit colours); `a` is 0..1.
    `fill` is an 8-bit (r, g, b, a) the layer starts as.
    """

    def __init__(self, w, h, fill=(0, 0, 0, 0), dtype=np.float64, coverage=Coverage.CLAMPED):
        self.w, self.h = w, h
        self.coverage = coverage
        alpha = fill[3] / 255.0
        self.rgb = np.zeros((h, w, 3), dtype) + np.array(fill[:3], dtype) * alpha
        self.a = np.zeros((h, w), dtype) + alpha

    def over(self, color, coverage, alpha=1.0):
        """Composite a straight colour over the layer. color: (3,) or (h, w, 3);
        coverage: (h, w)."""
        k = coverage * alpha
        if self.coverage is Coverage.CLAMPED:
            k = np.clip(k, 0, 1)
        col = np.asarray(color, self.rgb.dtype)
        if col.ndim == 1:
            col = col[None, None, :]
        self.rgb = self.rgb * (1 - k)[..., None] + col * k[..., None]
        self.a = self.a * (1 - k) + k

    def image(self):
        """The layer as an 8-bit straight-alpha RGBA picture (colours 0..255);
        fully transparent pixels come out as zero bytes."""
        a = np.clip(self.a, 0, 1)
        safe = np.where(a > 0, a, 1)[..., None]
        out = np.dstack([to_u8(self.rgb / safe), to_u8(a * 255)])
        out[a <= 0] = 0
        return Image.fromarray(out, "RGBA")
