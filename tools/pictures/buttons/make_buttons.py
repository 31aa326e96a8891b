#!/usr/bin/python3
"""Generate the command-button, tracking-button and status-icon pictures.

Run from the repository root:
    /usr/bin/python3 tools/pictures/buttons/make_buttons.py

Writes PNG files (RGBA, straight alpha) into assets/pictures/. The output is
deterministic: same inputs, same bytes.
"""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the tools folder free of caches
sys.path.insert(0, HERE)

import icons  # noqa: E402
from paint import col, over, to_pil  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, '..', '..', '..', 'assets', 'pictures'))

CAPTION_FONT = '/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf'

GREY_CAPTION = '#9a9a9a'
HOT_CAPTION = '#ffffff'

# Command buttons: (icon, caption, active/hovered height, pressed height, pressed y offset)
COMMANDS = [
    (icons.sheet, 'New Task', 62, 47, 0),
    (icons.chart, 'Continue', 56, 44, 0),
    (icons.cross, 'Delete', 59, 46, 1),
    (icons.carton, 'Export', 63, 45, 0),
]
CMD_W = 65
CMD_ICON = 38     # icon box edge, px
CMD_ICON_Y = 2    # icon box top, px
CMD_FONT_PX = 11

# Tracking buttons: (icon, caption, width)
TRACKS = [
    (icons.hand, 'Resume', 129),
    (icons.coffee, 'Pause', 129),
    (icons.stop_sign, 'Stop', 112),
    (icons.recycle, 'Swap', 127),
]
TR_H = 127
TR_PRESSED_H = 96
TR_ICON = 80
TR_ICON_Y = 7
TR_FONT_PX = 15
TR_BASELINE = 113

# Status icons
STATUS = [
    (icons.hand, 'icon_running.png'),
    (icons.coffee, 'icon_paused.png'),
    (icons.stop_sign, 'icon_stopped.png'),
]
ST_W, ST_H = 62, 67
ST_ICON = 60


# ------------------------------------------------------------ treatments

def greyed(arr):
    """The idle look: desaturated, medium grey, slightly flattened contrast."""
    out = arr.copy()
    lum = arr[..., 0] * 0.299 + arr[..., 1] * 0.587 + arr[..., 2] * 0.114
    g = 0.26 + 0.5 * lum
    out[..., 0] = out[..., 1] = out[..., 2] = g
    return out


def brightened(arr):
    """The press flash: the same colours pushed a little towards light."""
    out = arr.copy()
    out[..., :3] = 1 - (1 - arr[..., :3]) * 0.88
    return out


def caption(w, h, text, px, baseline, colour):
    """Caption layer with a soft dark drop so it reads on brushed metal."""
    # laid out at 8x and reduced: even letter spacing, no hinting jitter
    ss = 8
    font = ImageFont.truetype(CAPTION_FONT, px * ss)
    mask = Image.new('L', (w * ss, h * ss), 0)
    ImageDraw.Draw(mask).text((w * ss / 2.0, baseline * ss), text, font=font, fill=255, anchor='ms')
    mask = mask.resize((w, h), Image.BOX)
    m = np.asarray(mask, np.float32) / 255.0
    sh = np.zeros_like(m)
    sh[1:, :] = m[:-1, :]
    layer = np.zeros((h, w, 4), np.float32)
    layer[..., 3] = sh * 0.6
    top = np.zeros((h, w, 4), np.float32)
    top[..., :3] = col(colour)[:3]
    top[..., 3] = m
    return over(top, layer)


def panel(w, h):
    """Opaque face of an idle tracking button: dark brushed metal with a bevel."""
    y = (np.arange(h, dtype=np.float32) + 0.5) / h
    base = 0.215 - 0.06 * y  # a little lighter at the top
    img = np.repeat(base[:, None], w, axis=1)
    # horizontal brushing: smoothed noise per row, fixed seed
    rng = np.random.default_rng(20240611)
    noise = rng.normal(0, 1, (h, w + 64)).astype(np.float32)
    k = np.ones(33, np.float32) / 33
    streak = np.array([np.convolve(r, k, mode='valid') for r in noise])[:, :w]
    img = img + streak * 0.03 + rng.normal(0, 0.004, (h, w)).astype(np.float32)
    # bevel: light top/left edge, dark bottom/right edge
    img[0, :] = 0.36
    img[:, 0] = 0.30
    img[1, 1:-1] = img[1, 1:-1] * 0.6 + 0.28 * 0.4
    img[-1, :] = 0.07
    img[:, -1] = 0.09
    out = np.zeros((h, w, 4), np.float32)
    out[..., 0] = img
    out[..., 1] = img
    out[..., 2] = img * 1.02
    out[..., 3] = 1.0
    return np.clip(out, 0, 1)


def save(arr, name):
    to_pil(arr).save(os.path.join(OUT, name), optimize=False)
    return name


# ------------------------------------------------------------ builders

def command_buttons():
    files = []
    for n, (draw, text, h, ph, dy) in enumerate(COMMANDS):
        x0 = (CMD_W - CMD_ICON) / 2.0
        box = (x0, CMD_ICON_Y, CMD_ICON)
        art = icons.render(draw, CMD_W, h, box)
        base = h - 6
        files.append(save(over(caption(CMD_W, h, text, CMD_FONT_PX, base, GREY_CAPTION), greyed(art)),
                          'btn%d_active.png' % n))
        files.append(save(over(caption(CMD_W, h, text, CMD_FONT_PX, base, HOT_CAPTION), art),
                          'btn%d_hovered.png' % n))
        # the pressed picture sits dy pixels lower on the button, so its
        # drawing moves up by dy to stay in register with the other two
        flash = icons.render(draw, CMD_W, ph, (x0, CMD_ICON_Y - dy, CMD_ICON), shadow=False)
        files.append(save(brightened(flash), 'btn%d_pressed.png' % n))
    return files


def tracking_buttons():
    files = []
    for n, (draw, text, w) in enumerate(TRACKS):
        box = ((w - TR_ICON) / 2.0, TR_ICON_Y, TR_ICON)
        art = icons.render(draw, w, TR_H, box)
        active = over(caption(w, TR_H, text, TR_FONT_PX, TR_BASELINE, GREY_CAPTION),
                      over(greyed(art), panel(w, TR_H)))
        files.append(save(active, 'tbtn%d_active.png' % n))
        files.append(save(over(caption(w, TR_H, text, TR_FONT_PX, TR_BASELINE, HOT_CAPTION), art),
                          'tbtn%d_hovered.png' % n))
        flash = icons.render(draw, w, TR_PRESSED_H, box, shadow=False)
        files.append(save(brightened(flash), 'tbtn%d_pressed.png' % n))
    return files


def status_icons():
    files = []
    for draw, name in STATUS:
        box = ((ST_W - ST_ICON) / 2.0, (ST_H - ST_ICON) / 2.0 - 0.5, ST_ICON)
        files.append(save(icons.render(draw, ST_W, ST_H, box), name))
    return files


def main():
    os.makedirs(OUT, exist_ok=True)
    files = command_buttons() + tracking_buttons() + status_icons()
    for f in files:
        print(os.path.join('assets/pictures', f))


if __name__ == '__main__':
    main()
