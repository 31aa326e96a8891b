#!/usr/bin/python3
"""Check the button and status pictures written by make_buttons.py.

Run from the repository root:
    /usr/bin/python3 tools/pictures/buttons/check_buttons.py

Asserts every file exists with its exact size as RGBA, that each
active/hovered pair has one size, that backgrounds are transparent or
opaque where the app expects it, and that the pictures of one button are
drawn in register.
"""

import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
DIR = os.path.normpath(os.path.join(HERE, '..', '..', '..', 'assets', 'pictures'))

CMD = {0: (62, 47), 1: (56, 44), 2: (59, 46), 3: (63, 45)}    # active/hovered H, pressed H
CMD_PRESSED_Y = {0: 0, 1: 0, 2: 1, 3: 0}
TRACK_W = {0: 129, 1: 129, 2: 112, 3: 127}
TRACK_H, TRACK_PRESSED_H = 127, 96
STATUS = ('icon_running.png', 'icon_paused.png', 'icon_stopped.png')

failures = []
checked = 0


def check(cond, msg):
    global checked
    checked += 1
    if not cond:
        failures.append(msg)


def load(name, size):
    path = os.path.join(DIR, name)
    check(os.path.isfile(path), '%s: missing' % name)
    if not os.path.isfile(path):
        return None
    im = Image.open(path)
    check(im.format == 'PNG', '%s: not a PNG' % name)
    check(im.mode == 'RGBA', '%s: mode %s, want RGBA' % (name, im.mode))
    check(im.size == size, '%s: size %s, want %s' % (name, im.size, size))
    return np.asarray(im.convert('RGBA'))


def corners_clear(a):
    return all(a[y, x, 3] == 0 for y in (0, -1) for x in (0, -1))


def colour_centroid(a, rows):
    """Alpha-weighted centre of the coloured picture within the given rows."""
    al = a[:rows, :, 3].astype(np.float64)
    ys, xs = np.mgrid[0:al.shape[0], 0:al.shape[1]]
    s = al.sum()
    return (xs * al).sum() / s, (ys * al).sum() / s


for n, (h, ph) in CMD.items():
    act = load('btn%d_active.png' % n, (65, h))
    hov = load('btn%d_hovered.png' % n, (65, h))
    prs = load('btn%d_pressed.png' % n, (65, ph))
    if act is None or hov is None or prs is None:
        continue
    check(act.shape == hov.shape, 'btn%d: active and hovered differ in size' % n)
    for tag, a in (('active', act), ('hovered', hov), ('pressed', prs)):
        check(corners_clear(a), 'btn%d_%s: corners not transparent' % (n, tag))
    check(prs[-1, :, 3].max() == 0, 'btn%d_pressed: picture runs into the bottom edge' % n)
    # caption present in active/hovered (below the pressed area), none in pressed
    check(act[ph:, :, 3].max() > 128 and hov[ph:, :, 3].max() > 128, 'btn%d: caption missing' % n)
    # icon in register: same shape in all three (pressed shifted by its y offset)
    dy = CMD_PRESSED_Y[n]
    top = 40
    cx_a, cy_a = colour_centroid(act, top)
    cx_h, cy_h = colour_centroid(hov, top)
    cx_p, cy_p = colour_centroid(prs, top - dy)
    check(abs(cx_a - cx_h) < 0.05 and abs(cy_a - cy_h) < 0.05, 'btn%d: hovered icon out of register' % n)
    check(abs(cx_a - cx_p) < 0.6 and abs(cy_a - (cy_p + dy)) < 0.8, 'btn%d: pressed icon out of register' % n)
    # the idle icon is grey, the hovered one is coloured
    sat = lambda a: (a[..., :3].max(-1).astype(int) - a[..., :3].min(-1))[a[..., 3] > 200].mean()
    check(sat(act[:top]) < 4, 'btn%d_active: icon not grey' % n)
    check(sat(hov[:top]) > 12 or n == 0, 'btn%d_hovered: icon not coloured' % n)

for n, w in TRACK_W.items():
    act = load('tbtn%d_active.png' % n, (w, TRACK_H))
    hov = load('tbtn%d_hovered.png' % n, (w, TRACK_H))
    prs = load('tbtn%d_pressed.png' % n, (w, TRACK_PRESSED_H))
    if act is None or hov is None or prs is None:
        continue
    check(act.shape == hov.shape, 'tbtn%d: active and hovered differ in size' % n)
    check(act[..., 3].min() == 255, 'tbtn%d_active: face not opaque' % n)
    check(corners_clear(hov) and corners_clear(prs), 'tbtn%d: hovered/pressed corners not transparent' % n)
    check(hov[TRACK_PRESSED_H:, :, 3].max() > 128, 'tbtn%d_hovered: caption missing' % n)
    check(prs[-1, :, 3].max() == 0, 'tbtn%d_pressed: picture runs into the bottom edge' % n)
    cx_h, cy_h = colour_centroid(hov, 92)
    cx_p, cy_p = colour_centroid(prs, 92)
    check(abs(cx_h - cx_p) < 0.6 and abs(cy_h - cy_p) < 0.8, 'tbtn%d: pressed picture out of register' % n)

for name in STATUS:
    a = load(name, (62, 67))
    if a is not None:
        check(corners_clear(a), '%s: background not transparent' % name)

if failures:
    print('FAILED %d of %d checks:' % (len(failures), checked))
    for f in failures:
        print('  ' + f)
    sys.exit(1)
print('OK: %d checks passed on %d pictures in %s' % (checked, 4 * 3 * 2 + len(STATUS), os.path.relpath(DIR)))
