"""A tiny supersampled painter on top of Pillow and numpy.

Shapes are rasterised as hard masks at SS times the final size and the
premultiplied result is reduced with LANCZOS, which gives clean antialiased
edges without depending on any external renderer. Everything is
deterministic: no randomness unless a seeded generator is passed in.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from drawing import Canvas, Coverage, Edges, box_blur  # noqa: E402

SS = 6  # supersampling factor


# ---------------------------------------------------------------- colours

def col(c, a=None):
    """'#rrggbb' / '#rrggbbaa' / tuple -> (r, g, b, a) floats in 0..1."""
    if isinstance(c, str):
        h = c.lstrip('#')
        v = [int(h[i:i + 2], 16) / 255.0 for i in range(0, len(h), 2)]
        if len(v) == 3:
            v.append(1.0)
    else:
        v = [float(x) for x in c]
        if len(v) == 3:
            v.append(1.0)
    if a is not None:
        v[3] = a
    return tuple(v)


def mix(c1, c2, t):
    a, b = col(c1), col(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---------------------------------------------------------------- filters

def gblur(a, sigma):
    """Gaussian-like blur (three box passes per axis)."""
    if sigma < 0.4:
        return a
    w = int(round(math.sqrt(4 * sigma * sigma + 1)))
    r = max(1, w // 2)
    for axis in (0, 1):
        a = box_blur(a, r, axis, Edges.ZERO, dtype=np.float32)
    return a


def shift(a, dx, dy):
    """Shift a 2D array by whole pixels, filling with zeros."""
    dx, dy = int(round(dx)), int(round(dy))
    out = np.zeros_like(a)
    h, w = a.shape
    ys0, ys1 = max(0, dy), min(h, h + dy)
    xs0, xs1 = max(0, dx), min(w, w + dx)
    out[ys0:ys1, xs0:xs1] = a[ys0 - dy:ys1 - dy, xs0 - dx:xs1 - dx]
    return out


# ---------------------------------------------------------------- paths

def bez3(p0, p1, p2, p3, n=24):
    pts = []
    for i in range(1, n + 1):
        t = i / n
        u = 1 - t
        pts.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return pts


def bez2(p0, p1, p2, n=20):
    pts = []
    for i in range(1, n + 1):
        t = i / n
        u = 1 - t
        pts.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return pts


def parse_path(d):
    """Absolute-only subset of SVG path data: M L H V C S Q Z."""
    toks = d.replace(',', ' ').split()
    subs, cur, i = [], [], 0
    pos = (0.0, 0.0)
    last_c2 = None
    cmd = None
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            cmd = t
            i += 1
            if cmd == 'Z':
                if cur:
                    subs.append(cur)
                cur = []
                continue
        nums = lambda k: [float(x) for x in toks[i:i + k]]
        if cmd == 'M':
            x, y = nums(2)
            i += 2
            if cur:
                subs.append(cur)
            cur = [(x, y)]
            pos = (x, y)
            cmd = 'L'
            last_c2 = None
        elif cmd == 'L':
            x, y = nums(2)
            i += 2
            cur.append((x, y))
            pos = (x, y)
            last_c2 = None
        elif cmd == 'H':
            x, = nums(1)
            i += 1
            pos = (x, pos[1])
            cur.append(pos)
            last_c2 = None
        elif cmd == 'V':
            y, = nums(1)
            i += 1
            pos = (pos[0], y)
            cur.append(pos)
            last_c2 = None
        elif cmd == 'C':
            a = nums(6)
            i += 6
            c1, c2, p = (a[0], a[1]), (a[2], a[3]), (a[4], a[5])
            cur += bez3(pos, c1, c2, p)
            pos, last_c2 = p, c2
        elif cmd == 'S':
            a = nums(4)
            i += 4
            c1 = (2 * pos[0] - last_c2[0], 2 * pos[1] - last_c2[1]) if last_c2 else pos
            c2, p = (a[0], a[1]), (a[2], a[3])
            cur += bez3(pos, c1, c2, p)
            pos, last_c2 = p, c2
        elif cmd == 'Q':
            a = nums(4)
            i += 4
            c1, p = (a[0], a[1]), (a[2], a[3])
            cur += bez2(pos, c1, p)
            pos = p
            last_c2 = None
        else:
            raise ValueError('bad path command %r' % cmd)
    if cur:
        subs.append(cur)
    return subs


def polyline_normals(pts):
    pts = np.asarray(pts, np.float64)
    d = np.zeros_like(pts)
    d[1:-1] = pts[2:] - pts[:-2]
    d[0] = pts[1] - pts[0]
    d[-1] = pts[-1] - pts[-2]
    d /= np.maximum(np.hypot(d[:, 0], d[:, 1]), 1e-9)[:, None]
    n = np.stack([-d[:, 1], d[:, 0]], axis=1)
    return pts, d, n


def band(pts, w0, w1=None):
    """Polygon of a strip of width w0 (tapering to w1) along a polyline."""
    pts, d, n = polyline_normals(pts)
    if w1 is None:
        w1 = w0
    t = np.linspace(0, 1, len(pts))[:, None]
    hw = (w0 + (w1 - w0) * t) / 2
    left = pts + n * hw
    right = pts - n * hw
    return [tuple(p) for p in left] + [tuple(p) for p in right[::-1]]


def offset_line(pts, off):
    pts, d, n = polyline_normals(pts)
    return [tuple(p) for p in pts + n * off]


def arrow(pts, w, head_w, head_l, slant=0.0):
    """Polygon of a thick arrow whose shaft follows pts and ends in a head.

    slant > 0 cuts the tail obliquely (the outer edge starts later)."""
    pts, d, n = polyline_normals(pts)
    # pull the shaft back so the head tip lands at the last point
    end, dir_, nor = pts[-1], d[-1], n[-1]
    base = end - dir_ * head_l
    keep = [p for p in pts[:-1] if np.dot(p - base, dir_) < 0]
    shaft = np.array(keep + [base])
    sp, sd, sn = polyline_normals(shaft)
    left = sp + sn * w / 2
    right = sp - sn * w / 2
    if slant:
        run = np.concatenate([[0], np.cumsum(np.hypot(*np.diff(sp, axis=0).T))])
        left = left[run >= slant]
    head = [tuple(base + nor * head_w / 2), tuple(end), tuple(base - nor * head_w / 2)]
    return [tuple(p) for p in left] + head + [tuple(p) for p in right[::-1]]


def regular(cx, cy, r, n, rot_deg=0.0, ry=None):
    ry = r if ry is None else ry
    return [(cx + r * math.cos(math.radians(rot_deg + 360.0 * i / n)),
             cy + ry * math.sin(math.radians(rot_deg + 360.0 * i / n))) for i in range(n)]


def rotate(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


# ---------------------------------------------------------------- canvas

class SupersampledCanvas(Canvas):
    """A layer of w x h final pixels, drawn at SS x resolution in unit
    colours (0..1).

    Drawing coordinates are 'units': the square (0,0)-(100,100) is mapped
    onto the final-pixel box (x0, y0, size). A picture drawn `scale` times
    finer than the stage passes its scale, so that outlines and offsets
    measured in stage pixels keep their size.
    """

    def __init__(self, w, h, box, ss=SS, scale=1):
        # the layer itself is the supersampled W x H; coverage is taken as
        # computed, so a blurred mask's rounding stays in
        super().__init__(w * ss, h * ss, dtype=np.float32, coverage=Coverage.AS_GIVEN)
        self.w, self.h, self.ss = w, h, ss  # final pixels
        self.W, self.H = w * ss, h * ss
        x0, y0, size = box
        self.k = size * ss / 100.0
        self.ox, self.oy = x0 * ss, y0 * ss
        self.px = 100.0 * scale / size  # units per stage pixel
        xs = ((np.arange(self.W) + 0.5 - self.ox) / self.k).astype(np.float32)
        ys = ((np.arange(self.H) + 0.5 - self.oy) / self.k).astype(np.float32)
        self.X, self.Y = np.meshgrid(xs, ys)

    # -- masks
    def _T(self, pts):
        return [(self.ox + x * self.k, self.oy + y * self.k) for x, y in pts]

    def _draw(self):
        img = Image.new('L', (self.W, self.H), 0)
        return img, ImageDraw.Draw(img)

    @staticmethod
    def _m(img):
        return np.asarray(img, np.float32) / 255.0

    def poly(self, *polys):
        img, d = self._draw()
        for p in polys:
            d.polygon(self._T(p), fill=255)
        return self._m(img)

    def path(self, dstr):
        return self.poly(*parse_path(dstr))

    def ellipse(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        img, d = self._draw()
        (x0, y0), (x1, y1) = self._T([(cx - rx, cy - ry), (cx + rx, cy + ry)])
        d.ellipse([x0, y0, x1, y1], fill=255)
        return self._m(img)

    def rrect(self, x0, y0, x1, y1, r):
        img, d = self._draw()
        (a, b), (c, e) = self._T([(x0, y0), (x1, y1)])
        d.rounded_rectangle([a, b, c, e], radius=r * self.k, fill=255)
        return self._m(img)

    def line(self, pts, width, caps=True):
        img, d = self._draw()
        tp = self._T(pts)
        wpx = width * self.k
        d.line(tp, fill=255, width=max(1, int(round(wpx))), joint='curve')
        if caps:
            for x, y in (tp[0], tp[-1]):
                d.ellipse([x - wpx / 2, y - wpx / 2, x + wpx / 2, y + wpx / 2], fill=255)
        return self._m(img)

    def text(self, s, font_path, size, cx, cy):
        """Mask of text, centred on (cx, cy); size is the em size in units."""
        img, d = self._draw()
        f = ImageFont.truetype(font_path, max(4, int(round(size * self.k))))
        (x, y), = self._T([(cx, cy)])
        d.text((x, y), s, font=f, fill=255, anchor='mm')
        return self._m(img)

    def half(self, x0, y0, x1, y1):
        """Mask of the half plane to the left of the directed line."""
        return (((x1 - x0) * (self.Y - y0) - (y1 - y0) * (self.X - x0)) < 0).astype(np.float32)

    # -- mask morphology
    def blur(self, m, r):
        return gblur(m, r * self.k)

    def erode(self, m, r):
        """Shrink a mask by r units (rounded corners)."""
        b = gblur(m, r * self.k / 2.0)
        return (b > 0.977).astype(np.float32)

    def dilate(self, m, r):
        b = gblur(m, r * self.k / 2.0)
        return (b > 0.023).astype(np.float32)

    def shift(self, m, dx, dy):
        return shift(m, dx * self.k, dy * self.k)

    # -- paints (straight-alpha colour fields)
    def _ramp(self, t, stops):
        ts = [s[0] for s in stops]
        cs = [col(s[1]) for s in stops]
        out = np.empty(t.shape + (4,), np.float32)
        for i in range(4):
            out[..., i] = np.interp(t, ts, [c[i] for c in cs])
        return out

    def lin(self, x0, y0, x1, y1, stops):
        dx, dy = x1 - x0, y1 - y0
        t = ((self.X - x0) * dx + (self.Y - y0) * dy) / (dx * dx + dy * dy)
        return self._ramp(t, stops)

    def rad(self, cx, cy, rx, stops, ry=None):
        ry = rx if ry is None else ry
        t = np.sqrt(((self.X - cx) / rx) ** 2 + ((self.Y - cy) / ry) ** 2)
        return self._ramp(t, stops)

    # -- compositing
    def fill(self, mask, paint, opacity=1.0):
        if isinstance(paint, np.ndarray):
            rgb, a = paint[..., :3], paint[..., 3] * mask * opacity
        else:
            c = col(paint)
            rgb, a = np.array(c[:3], np.float32), mask * (c[3] * opacity)
        self.over(rgb, a.astype(np.float32))

    def shape(self, mask, paint, outline=None, ow=1.0):
        """Fill with an outline of ow final pixels; returns the inner mask."""
        if outline is None:
            self.fill(mask, paint)
            return mask
        self.fill(mask, outline)
        inner = self.erode(mask, ow * self.px)
        self.fill(inner, paint)
        return inner

    def shadow(self, mask, dx, dy, blur, alpha, color='#000000'):
        m = self.blur(self.shift(mask, dx, dy), blur)
        self.fill(m, col(color, alpha))

    def rim(self, mask, dx, dy, blur, color, alpha):
        """Light or shade the edges of mask that face (-dx, -dy)."""
        cover = self.blur(self.shift(mask, dx, dy), blur)
        self.fill(mask * np.clip(1 - cover, 0, 1), col(color, alpha))

    # -- output
    def result(self):
        """Reduce to final size; returns straight-alpha float (h, w, 4)."""
        out = np.zeros((self.h, self.w, 4), np.float32)
        for i, channel in enumerate((self.rgb[..., 0], self.rgb[..., 1], self.rgb[..., 2], self.a)):
            im = Image.fromarray(np.ascontiguousarray(channel), 'F')
            out[..., i] = np.asarray(im.resize((self.w, self.h), Image.LANCZOS))
        a = np.clip(out[..., 3], 0, 1)
        rgb = np.clip(out[..., :3], 0, a[..., None])
        rgb = np.where(a[..., None] > 1e-4, rgb / np.maximum(a[..., None], 1e-4), 0)
        out[..., :3] = rgb
        out[..., 3] = a
        return out


def to_pil(arr):
    """Straight-alpha float (h, w, 4) -> 8-bit RGBA image."""
    a = np.clip(arr, 0, 1)
    a8 = np.round(a * 255).astype(np.uint8)
    a8[a8[..., 3] == 0] = 0
    return Image.fromarray(a8, 'RGBA')


def from_pil(img):
    return np.asarray(img.convert('RGBA'), np.float32) / 255.0


def over(top, bottom):
    """Straight-alpha 'over' of float arrays."""
    at, ab = top[..., 3:4], bottom[..., 3:4]
    ao = at + ab * (1 - at)
    rgb = top[..., :3] * at + bottom[..., :3] * ab * (1 - at)
    rgb = np.where(ao > 1e-6, rgb / np.maximum(ao, 1e-6), 0)
    return np.concatenate([rgb, ao], axis=-1).astype(np.float32)
