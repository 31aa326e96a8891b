"""The illustrations, each drawn in a 100 x 100 unit box.

House style: light from the upper left, a darker outline of each part's own
hue, a soft top-left rim light and bottom-right rim shade, and a crisp
glossy highlight on the main body. The whole icon gets a small soft drop
shadow (added by render(), not here) so it sits on the dark panel.
"""

import math

import numpy as np

from paint import SS, SupersampledCanvas, arrow, band, col, offset_line, parse_path, regular

FONT_DIR = '/usr/share/fonts/truetype/roboto/unhinted/'
SIGN_FONT = FONT_DIR + 'RobotoCondensed-Bold.ttf'


def _ow(c):
    # Outline of about one final pixel, a little heavier on big pictures.
    return 1.0 if c.px > 2.0 else 1.25


def gloss(c, mask, x0, y0, x1, y1, a0=0.75, a1=0.08):
    c.fill(mask, c.lin(x0, y0, x1, y1, [(0, col('#ffffff', a0)), (1, col('#ffffff', a1))]))


# ------------------------------------------------------------ red cross

def cross(c):
    ow = _ow(c)
    m = np.maximum(c.line([(19, 19), (81, 81)], 24), c.line([(81, 19), (19, 81)], 24))
    inner = c.shape(m, c.lin(0, 8, 0, 92, [(0, '#ff8a78'), (0.42, '#ec2a1e'), (1, '#a50d0b')]),
                    '#6d0707', ow)
    c.rim(inner, 1.2, 2.0, 2.5, '#ffffff', 0.45)
    c.rim(inner, -1.5, -2.5, 3.5, '#4a0000', 0.45)
    g = c.erode(inner, 3.0) * c.ellipse(50, 22, 62, 34)
    gloss(c, g, 0, 6, 0, 52, 0.8, 0.05)


# ------------------------------------------------------------ blank sheet

def sheet(c):
    ow = _ow(c)
    x0, y0, x1, y1, f = 19, 5, 81, 95, 21
    page = c.poly([(x0, y0), (x1 - f, y0), (x1, y0 + f), (x1, y1), (x0, y1)])
    inner = c.shape(page, c.lin(x0, y0, x1, y1, [(0, '#ffffff'), (0.55, '#f1f4f8'), (1, '#d5dde7')]),
                    '#6f7d8c', ow)
    # a faint diagonal sheen, like light on a coated page
    sheen = inner * c.half(x0, 62, x1, 18) * (1 - c.half(x0, 80, x1, 36))
    c.fill(sheen, '#ffffff', 0.5)
    c.rim(inner, -1.0, -1.5, 3.0, '#8ea0b4', 0.35)
    # the fold casts a small shadow onto the page
    sh = c.poly([(x1 - f, y0), (x1 - f, y0 + f), (x1, y0 + f)])
    c.fill(c.blur(c.shift(sh, -1.8, 2.2), 1.8) * inner, '#2a3a4e', 0.45)
    fold = c.poly([(x1 - f, y0 - 0.5), (x1 - f, y0 + f), (x1 + 0.5, y0 + f)])
    c.shape(fold, c.lin(x1 - f, y0 + f, x1 - f / 2, y0 + f / 2,
                        [(0, '#c4cfdb'), (0.7, '#eef2f6'), (1, '#ffffff')]), '#6f7d8c', ow)
    c.rim(inner, 1.0, 1.0, 1.2, '#ffffff', 0.9)


# ------------------------------------------------------------ stop sign

def stop_sign(c, label=True):
    ow = _ow(c)
    cx, cy = 50, 50
    outer = c.poly(regular(cx, cy, 47, 8, 22.5))
    c.shape(outer, c.lin(0, 0, 0, 100, [(0, '#d8d8d8'), (1, '#8a8a8a')]), '#3a0505', ow)
    ring = c.poly(regular(cx, cy, 44, 8, 22.5))
    c.fill(ring, c.lin(20, 4, 80, 96, [(0, '#ffffff'), (0.6, '#f0f0f0'), (1, '#c9c9c9')]))
    face = c.poly(regular(cx, cy, 38.5, 8, 22.5))
    c.fill(face, '#6e0808')
    inner = c.erode(face, 0.9 * c.px)
    c.fill(inner, c.rad(40, 30, 75, [(0, '#ff5a48'), (0.5, '#e4211a'), (1, '#9c0a0a')]))
    c.rim(inner, -1.0, -1.8, 3.0, '#3d0000', 0.45)
    c.rim(inner, 1.0, 1.6, 2.0, '#ffffff', 0.25)
    if label:
        t = c.text('STOP', SIGN_FONT, 31, cx, cy + 1)
        c.fill(c.blur(c.shift(t, 0.6, 1.2), 0.8), '#3d0000', 0.6)
        c.fill(t, c.lin(0, 38, 0, 62, [(0, '#ffffff'), (1, '#e6e6e6')]))
    # gloss over the upper half of the sign
    g = c.poly(regular(cx, cy, 43, 8, 22.5)) * c.ellipse(50, 12, 78, 42)
    gloss(c, g, 0, 4, 0, 52, 0.6, 0.04)


# ------------------------------------------------------------ recycling arrows

def _rounded_triangle(cx, cy, R, rc, step=0.4):
    """Clockwise centre line of a rounded equilateral triangle (screen y down)."""
    dirs = [-90, 30, 150]
    C = [(cx + (R - 2 * rc) * math.cos(math.radians(a)), cy + (R - 2 * rc) * math.sin(math.radians(a)))
         for a in dirs]
    pts, marks = [], []
    for i in range(3):
        a_mid = dirs[i]
        # arc around corner i spans the bisector direction +-60 degrees
        a0, a1 = a_mid - 60, a_mid + 60
        n = int(abs(a1 - a0) * math.pi / 180 * rc / step) + 2
        marks.append(len(pts) + n // 2)
        for j in range(n):
            a = math.radians(a0 + (a1 - a0) * j / (n - 1))
            pts.append((C[i][0] + rc * math.cos(a), C[i][1] + rc * math.sin(a)))
        # straight side to the next corner
        nx = C[(i + 1) % 3]
        a = math.radians(a1)
        p = (C[i][0] + rc * math.cos(a), C[i][1] + rc * math.sin(a))
        q = (nx[0] + rc * math.cos(a), nx[1] + rc * math.sin(a))
        L = math.hypot(q[0] - p[0], q[1] - p[1])
        m = int(L / step)
        for j in range(1, m):
            t = j / m
            pts.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return pts, marks


def recycle(c):
    ow = _ow(c)
    pts, marks = _rounded_triangle(50, 59, 48, 9)
    n = len(pts)
    per = n // 3
    w, hw, hl = 18.0, 35.0, 18.0
    back = int(0.43 * per)
    fwd = int(0.47 * per)
    shapes = []
    for i in range(3):
        k = marks[i]
        seg = [pts[(k + j) % n] for j in range(-back, fwd)]
        shapes.append((seg, c.poly(arrow(seg, w, hw, hl, slant=w * 0.9))))
    # all outlines first, so no arrow's outline cuts into its neighbour
    for seg, m in shapes:
        c.fill(m, '#0b5d1a')
    for seg, m in shapes:
        inner = c.erode(m, ow * c.px)
        # darker at the tail, bright at the head: the arrows chase each other
        c.fill(inner, c.lin(seg[0][0], seg[0][1], seg[-1][0], seg[-1][1],
                            [(0, '#1e8a2c'), (0.55, '#3cbf3f'), (1, '#7fe05c')]))
        c.rim(inner, -1.2, -2.0, 2.5, '#06380e', 0.45)
        c.rim(inner, 1.0, 1.6, 1.8, '#ffffff', 0.4)
        hi = c.line(offset_line(seg[int(len(seg) * 0.12):int(len(seg) * 0.8)], -w * 0.16), w * 0.16)
        c.fill(hi * c.erode(inner, 1.0), "#ffffff", 0.4)


# ------------------------------------------------------------ chart

def chart(c):
    ow = _ow(c)
    board = c.rrect(6, 10, 94, 90, 7)
    inner = c.shape(board, c.lin(0, 10, 0, 90, [(0, '#ffffff'), (1, '#d9e2ec')]), '#55657a', ow)
    c.rim(inner, -1.0, -1.5, 3.0, '#7f93aa', 0.35)
    # grid
    for y in (30, 46, 62):
        c.fill(c.line([(22, y), (86, y)], 1.2, False), '#b9c7d6')
    # soft bars behind the line
    for i, hgt in enumerate((14, 24, 20, 36)):
        x = 27 + i * 15
        bar = c.poly([(x, 78 - hgt), (x + 9, 78 - hgt), (x + 9, 78), (x, 78)])
        c.fill(bar, c.lin(0, 40, 0, 78, [(0, '#9fc4ee'), (1, '#c8dcf2')]))
    # axes
    ax = np.maximum(c.line([(20, 18), (20, 78)], 3.0, False), c.line([(18.5, 78), (88, 78)], 3.0, False))
    c.fill(ax, '#4a5666')
    # rising line with an arrow head
    path = parse_path('M 24 70 L 38 58 L 51 63 L 67 42 L 84 22')[0]
    dense = []
    for a, b in zip(path[:-1], path[1:]):
        for j in range(12):
            t = j / 12
            dense.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    dense.append(path[-1])
    line_pts = path[:-1] + [(79.5, 27.4)]
    head = c.poly(arrow([(67, 42), (88, 17)], 8, 19, 14))
    m = np.maximum(c.line(line_pts, 7), head)
    c.fill(c.dilate(m, 1.1 * c.px), '#7a1a08')
    c.fill(m, c.lin(24, 70, 86, 18, [(0, '#ff9a1a'), (1, '#ff3d12')]))
    c.rim(m, -0.8, -1.4, 1.5, '#7a1a08', 0.4)
    c.fill(c.line(offset_line(dense[2:-20], 1.6), 1.6) * m, '#ffffff', 0.55)


# ------------------------------------------------------------ carton + arrow

def carton(c):
    ow = _ow(c)
    # open box in a three-quarter view
    top_b, top_r, top_f, top_l = (42, 40), (80, 52), (46, 66), (8, 54)
    depth = 30
    bot = lambda p: (p[0], p[1] + depth)
    # inside of the box (back walls)
    # back flaps stand open behind the opening
    up = 17
    for a, b, dx, paint in ((top_l, top_b, -5, c.lin(0, 20, 40, 60, [(0, '#f0c98c'), (1, '#c99558')])),
                            (top_b, top_r, 5, c.lin(40, 20, 80, 60, [(0, '#dcae70'), (1, '#b07a42')]))):
        fm = c.poly([a, b, (b[0] + dx, b[1] - up), (a[0] + dx, a[1] - up)])
        fi = c.shape(fm, paint, '#5b3814', ow)
        c.rim(fi, 0.8, 1.0, 1.2, '#ffffff', 0.3)
    hole = c.poly([top_b, top_r, top_f, top_l])
    c.shape(hole, c.lin(0, 40, 0, 66, [(0, '#6b4520'), (1, '#3e2610')]), '#3b230d', ow)
    back_wall = c.poly([top_l, top_b, top_r, (top_r[0], top_r[1] + 10), (top_b[0], top_b[1] + 10),
                        (top_l[0], top_l[1] + 10)]) * hole
    c.fill(back_wall, '#8a5e2e', 0.8)
    # the arrow comes up out of the box
    arr_pts = parse_path('M 46 74 C 44 52 52 28 88 14')[0]
    am = c.poly(arrow([(46, 74)] + arr_pts, 15, 31, 19))
    c.shape(am, c.lin(40, 70, 90, 10, [(0, '#1d8a2a'), (0.5, '#43c444'), (1, '#8ae868')]), '#0b5d1a', ow)
    ai = c.erode(am, ow * c.px)
    c.rim(ai, -1.2, -2.0, 2.5, '#06380e', 0.45)
    c.rim(ai, 1.0, 1.5, 1.8, '#ffffff', 0.35)
    c.fill(c.line(offset_line(arr_pts[3:-8], 2.6), 3.0) * c.erode(ai, 1.0), '#ffffff', 0.55)
    # front walls hide the arrow's tail
    left = c.poly([top_l, top_f, bot(top_f), bot(top_l)])
    right = c.poly([top_f, top_r, bot(top_r), bot(top_f)])
    li = c.shape(left, c.lin(8, 54, 46, 96, [(0, '#e6b679'), (1, '#c48a4c')]), '#5b3814', ow)
    ri = c.shape(right, c.lin(46, 66, 80, 82, [(0, '#b97d40'), (1, '#946030')]), '#5b3814', ow)
    c.rim(li, 1.0, 1.2, 1.5, '#ffffff', 0.3)
    c.rim(ri, -1.0, -1.2, 2.0, '#3a2008', 0.35)
    # tape strip on the front
    tape = c.poly([(62, 59), (68, 56), (68, 86), (62, 89)])
    c.fill(tape * ri, '#e9cf9b', 0.55)
    # printed 'fragile' style mark: a thin line pair gives texture
    c.fill(c.line([(14, 66), (38, 77)], 1.0, False) * li, '#a8743c', 0.6)


# ------------------------------------------------------------ rendering

def render(draw, w, h, box, shadow=True, ss=None, scale=1):
    """Draw an illustration into a w x h picture (stage pixels, `scale` times
    finer); returns straight float RGBA."""
    x0, y0, size = box
    c = SupersampledCanvas(w * scale, h * scale, (x0 * scale, y0 * scale, size * scale), ss or SS, scale)
    draw(c)
    if shadow:
        a = c.a
        s = c.blur(c.shift(a, 1.2 * c.px, 2.0 * c.px), 1.6 * c.px) * 0.45
        c.a = a + s * (1 - a)
    return c.result()


# ------------------------------------------------------------ coffee cup

CUP = dict(hi='#ffffff', mid='#f3ede6', lo='#b9ab9c', line='#5e4a3a')


def coffee(c, steam=True):
    ow = _ow(c)
    p = CUP
    # saucer: underside, then top face with a shallow well
    under = c.ellipse(48, 86.5, 44, 11)
    c.shape(under, c.lin(0, 80, 0, 98, [(0, '#b9ab9c'), (1, '#7c6c5e')]), p['line'], ow)
    top = c.ellipse(48, 83, 46, 12)
    ti = c.shape(top, c.lin(4, 71, 92, 95, [(0, '#ffffff'), (0.6, '#efe8e0'), (1, '#cbbfb2')]), p['line'], ow)
    well = c.ellipse(48, 83, 28, 7)
    c.fill(well, c.lin(0, 76, 0, 90, [(0, '#d9cfc4'), (1, '#fbf8f4')]))
    # cup shadow on the saucer
    c.fill(c.blur(c.ellipse(50, 82, 27, 6), 2.5) * ti, '#3a2a1c', 0.5)
    # handle (a ring, mostly hidden by the body on its left)
    ring = np.clip(c.ellipse(75, 56, 16, 14) - c.ellipse(75, 56, 8.5, 7.5), 0, 1) * c.half(70, 0, 70, 100)
    hi_ = c.shape(ring, c.lin(62, 42, 90, 70, [(0, '#ffffff'), (0.5, '#e9e1d8'), (1, '#a8998a')]), p['line'], ow)
    c.rim(hi_, -0.8, -1.2, 1.5, '#6a5a4c', 0.4)
    # body
    body = np.maximum(c.path('M 17 42 C 17 64 24 81 46 82 C 68 81 75 64 75 42 Z'),
                      c.ellipse(46, 42, 29, 8.5))
    bi = c.shape(body, c.lin(17, 0, 75, 0, [(0, '#f6f0ea'), (0.25, '#ffffff'), (0.55, '#eee6dd'),
                                            (1, '#a8998a')]), p['line'], ow)
    c.rim(bi, -1.2, -1.2, 3.0, '#6a5a4c', 0.35)
    # coloured band around the cup
    bandm = bi * c.path('M 10 52 C 20 60 72 60 82 52 L 82 58 C 72 66 20 66 10 58 Z')
    c.fill(bandm, c.lin(17, 0, 75, 0, [(0, '#d6402a'), (0.3, '#f06a44'), (1, '#8a2010')]))
    # vertical gloss on the left of the body
    g = bi * c.path('M 22 48 C 22 60 26 70 32 76 L 36 76 C 30 68 28 58 29 48 Z')
    c.fill(g, '#ffffff', 0.7)
    # rim and coffee
    rim = c.ellipse(46, 42, 29, 8.5)
    c.fill(rim, p['line'])
    c.fill(c.erode(rim, ow * c.px), c.lin(0, 34, 0, 50, [(0, '#d8cdc1'), (1, '#ffffff')]))
    cof = c.ellipse(46, 42.8, 25.5, 6.6)
    c.fill(cof, c.rad(46, 44, 26, [(0, '#6b3d1c'), (0.7, '#7e4a24'), (0.9, '#c08a55'), (1, '#4a2810')], ry=7))
    c.fill(c.ellipse(40, 41.5, 9, 2.2), '#ffffff', 0.25)
    if steam:
        for x0, ph, ht in ((34, 0, 30), (47, 1, 36), (59, 0, 28)):
            pts = []
            for j in range(31):
                t = j / 30
                y = 36 - ht * t
                x = x0 + 4.5 * math.sin((t * 1.6 + ph * 0.5) * math.pi) * (0.4 + t)
                pts.append((x, y))
            m = c.poly(band(pts, 5.5, 1.0))
            c.fill(m, c.lin(0, 36, 0, 36 - ht, [(0, col('#ffffff', 0.0)), (0.25, col('#ffffff', 0.7)),
                                                (1, col('#ffffff', 0.05))]))


# ------------------------------------------------------------ writing hand

SKIN = [(0, '#ffe2c4'), (0.5, '#f6bf93'), (1, '#d68e5c')]
SKIN_LINE = '#8a4f2a'


def _skin(c, m, x0, y0, x1, y1, ow):
    i = c.shape(m, c.lin(x0, y0, x1, y1, SKIN), SKIN_LINE, ow)
    c.rim(i, 0.8, 1.2, 1.5, '#fff4e8', 0.5)
    c.rim(i, -1.0, -1.4, 2.5, '#9a5428', 0.35)
    return i


def _pen(c, ow, T, B):
    L = math.hypot(B[0] - T[0], B[1] - T[1])
    d = ((B[0] - T[0]) / L, (B[1] - T[1]) / L)
    n = (-d[1], d[0])
    P = lambda s, h: (T[0] + d[0] * s + n[0] * h, T[1] + d[1] * s + n[1] * h)
    shade = lambda stops: c.lin(*P(0, -5), *P(0, 5), stops)
    cone = c.poly([P(0, -0.7), P(13, -4.6), P(13, 4.6), P(0, 0.7)])
    c.shape(cone, shade([(0, '#8b939c'), (0.3, '#ffffff'), (0.6, '#c7ccd2'), (1, '#5d656e')]), '#2e3338', ow)
    grip = c.poly([P(12.5, -4.8), P(31, -4.8), P(31, 4.8), P(12.5, 4.8)])
    c.shape(grip, shade([(0, '#1c1f24'), (0.3, '#5a6270'), (0.55, '#2a2e35'), (1, '#0e1013')]), '#0b0c0e', ow)
    barrel = np.maximum(c.poly([P(30.5, -4.8), P(L - 4, -4.8), P(L - 4, 4.8), P(30.5, 4.8)]),
                        c.ellipse(*P(L - 4.5, 0), 4.8))
    c.shape(barrel, shade([(0, '#0f3a8a'), (0.28, '#6fa8ff'), (0.5, '#2862d0'), (1, '#0b2a66')]), '#07183d', ow)
    ring = c.poly([P(30.5, -4.8), P(33, -4.8), P(33, 4.8), P(30.5, 4.8)])
    c.fill(ring, shade([(0, '#8a6a10'), (0.3, '#fff0a0'), (1, '#7a5a08')]))
    clip = c.line([P(L - 26, -5.2), P(L - 8, -5.2)], 2.4)
    c.shape(clip, '#dfe3e8', '#3a4048', ow * 0.8)


def hand(c):
    ow = _ow(c)
    # paper under the hand, with the line just written
    paper = c.poly([(2, 72), (62, 64), (76, 97), (6, 99)])
    pi = c.shape(paper, c.lin(0, 64, 40, 100, [(0, '#ffffff'), (1, '#d9e0e8')]), '#6f7d8c', ow)
    ink = c.line([(8, 90), (10, 87), (12, 90), (14, 86.5), (16.5, 89.5), (19, 86.5), (21, 87.5)], 1.6)
    c.fill(ink * pi, '#1d4fb8')
    # curled fingers behind
    for (x, y) in ((66, 84), (56, 84), (47, 81)):
        _skin(c, c.ellipse(x, y, 8.5, 6.5), x - 8, y - 6, x + 8, y + 6, ow)
    # pen between thumb and index
    thumb = c.line([(58, 72), (46, 74), (37, 73)], 10)
    _skin(c, thumb, 36, 66, 58, 80, ow)
    _pen(c, ow, (20.5, 86), (70, 8))
    # back of the hand
    back = c.path('M 42 50 C 48 40 64 38 78 44 L 90 52 L 93 74 C 82 82 66 84 58 80 C 50 76 40 62 42 50 Z')
    _skin(c, back, 50, 40, 90, 84, ow)
    # index finger pressing on the pen
    idx = c.line([(54, 46), (42, 55), (33, 66)], 10.5)
    _skin(c, idx, 30, 46, 56, 70, ow)
    c.fill(c.ellipse(35.5, 63.5, 3, 2.2), '#ffffff', 0.45)  # fingernail glint
    # knuckle creases so the fist reads at small sizes
    c.fill(c.line(parse_path('M 44 52 Q 47 55 46 59')[0], 1.3), '#b06a3c', 0.8)
    # cuff
    cuff = c.poly([(82, 42), (101, 49), (101, 85), (86, 80)])
    ci = c.shape(cuff, c.lin(82, 40, 99, 84, [(0, '#6aa6ff'), (1, '#1f4fa8')]), '#0c2a66', ow)
    c.fill(c.line([(86, 45), (89, 81)], 2.2, False) * ci, '#ffffff', 0.5)
    c.fill(c.ellipse(92, 66, 2.2, 2.2), '#ffffff', 0.9)  # cuff button
    # the sleeve fades out instead of being cut off at the edge
    ramp = np.clip((101 - c.X) / 10.0, 0, 1)
    c.rgb *= ramp[..., None]
    c.a *= ramp
