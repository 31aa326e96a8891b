#!/usr/bin/python3
"""Generate the command-button, tracking-button and status-icon pictures.

Run from the repository root:
    /usr/bin/python3 tools/pictures/buttons/make_buttons.py

Writes PNG files (RGBA, straight alpha) into assets/pictures/, and the same
pictures drawn three times finer into assets/pictures/3x/ for screens with more
device pixels per stage pixel. The output is deterministic: same inputs, same
bytes.
"""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the tools folder free of caches
sys.path.insert(0, HERE)

import icons  # noqa: E402
from paint import SS, col, over, to_pil  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, '..', '..', '..', 'assets', 'pictures'))
FINE = 3  # the finer pictures' device pixels per stage pixel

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


def caption(w, h, text, px, baseline, colour, scale=1):
    """Caption layer with a soft dark drop so it reads on brushed metal."""
    # laid out at 8x and reduced: even letter spacing, no hinting jitter
    ss = 8
    w, h, px, baseline = w * scale, h * scale, px * scale, baseline * scale
    font = ImageFont.truetype(CAPTION_FONT, px * ss)
    mask = Image.new('L', (w * ss, h * ss), 0)
    ImageDraw.Draw(mask).text((w * ss / 2.0, baseline * ss), text, font=font, fill=255, anchor='ms')
    mask = mask.resize((w, h), Image.BOX)
    m = np.asarray(mask, np.float32) / 255.0
    # the drop lies one stage pixel below the letters
    sh = np.zeros_like(m)
    sh[scale:, :] = m[:-scale, :]
    layer = np.zeros((h, w, 4), np.float32)
    layer[..., 3] = sh * 0.6
    top = np.zeros((h, w, 4), np.float32)
    top[..., :3] = col(colour)[:3]
    top[..., 3] = m
    return over(top, layer)


def finer(a, scale):
    """A stage-pixel texture at `scale`: each row stays a brush stroke (rows
    repeat), and along the stroke the values are interpolated."""
    if scale == 1:
        return a
    w = a.shape[1]
    xs = (np.arange(w * scale) + 0.5) / scale - 0.5
    rows = np.array([np.interp(xs, np.arange(w), r) for r in a], np.float32)
    return np.repeat(rows, scale, axis=0)


def panel(w, h, scale=1):
    """Opaque face of an idle tracking button: dark brushed metal with a bevel."""
    s = scale
    y = (np.arange(h * s, dtype=np.float32) + 0.5) / (h * s)
    base = 0.215 - 0.06 * y  # a little lighter at the top
    img = np.repeat(base[:, None], w * s, axis=1)
    # horizontal brushing: smoothed noise per row, fixed seed
    rng = np.random.default_rng(20240611)
    noise = rng.normal(0, 1, (h, w + 64)).astype(np.float32)
    k = np.ones(33, np.float32) / 33
    streak = np.array([np.convolve(r, k, mode='valid') for r in noise])[:, :w]
    grain = rng.normal(0, 0.004, (h, w)).astype(np.float32)
    if s > 1:
        grain = np.repeat(np.repeat(grain, s, axis=0), s, axis=1)
    img = img + finer(streak, s) * 0.03 + grain
    # bevel: light top/left edge, dark bottom/right edge, one stage pixel wide
    img[:s, :] = 0.36
    img[:, :s] = 0.30
    img[s:2 * s, s:-s] = img[s:2 * s, s:-s] * 0.6 + 0.28 * 0.4
    img[-s:, :] = 0.07
    img[:, -s:] = 0.09
    out = np.zeros((h * s, w * s, 4), np.float32)
    out[..., 0] = img
    out[..., 1] = img
    out[..., 2] = img * 1.02
    out[..., 3] = 1.0
    return np.clip(out, 0, 1)


def save(arr, name, scale=1):
    folder = OUT if scale == 1 else os.path.join(OUT, '%dx' % scale)
    to_pil(arr).save(os.path.join(folder, name), optimize=False)
    return name if scale == 1 else '%dx/%s' % (scale, name)


def ss_for(scale):
    # the same supersampling per stage pixel, at least twice per device pixel
    return None if scale == 1 else max(2, SS // scale)


# ------------------------------------------------------------ builders

def command_buttons(scale=1):
    files = []
    ss = ss_for(scale)
    for n, (draw, text, h, ph, dy) in enumerate(COMMANDS):
        x0 = (CMD_W - CMD_ICON) / 2.0
        box = (x0, CMD_ICON_Y, CMD_ICON)
        art = icons.render(draw, CMD_W, h, box, ss=ss, scale=scale)
        base = h - 6
        files.append(save(over(caption(CMD_W, h, text, CMD_FONT_PX, base, GREY_CAPTION, scale), greyed(art)),
                          'btn%d_active.png' % n, scale))
        files.append(save(over(caption(CMD_W, h, text, CMD_FONT_PX, base, HOT_CAPTION, scale), art),
                          'btn%d_hovered.png' % n, scale))
        # the pressed picture sits dy pixels lower on the button, so its
        # drawing moves up by dy to stay in register with the other two
        flash = icons.render(draw, CMD_W, ph, (x0, CMD_ICON_Y - dy, CMD_ICON), shadow=False, ss=ss,
                             scale=scale)
        files.append(save(brightened(flash), 'btn%d_pressed.png' % n, scale))
    return files


def tracking_buttons(scale=1):
    files = []
    ss = ss_for(scale)
    for n, (draw, text, w) in enumerate(TRACKS):
        box = ((w - TR_ICON) / 2.0, TR_ICON_Y, TR_ICON)
        art = icons.render(draw, w, TR_H, box, ss=ss, scale=scale)
        active = over(caption(w, TR_H, text, TR_FONT_PX, TR_BASELINE, GREY_CAPTION, scale),
                      over(greyed(art), panel(w, TR_H, scale)))
        files.append(save(active, 'tbtn%d_active.png' % n, scale))
        files.append(save(over(caption(w, TR_H, text, TR_FONT_PX, TR_BASELINE, HOT_CAPTION, scale), art),
                          'tbtn%d_hovered.png' % n, scale))
        flash = icons.render(draw, w, TR_PRESSED_H, box, shadow=False, ss=ss, scale=scale)
        files.append(save(brightened(flash), 'tbtn%d_pressed.png' % n, scale))
    return files


def status_icons(scale=1):
    files = []
    for draw, name in STATUS:
        box = ((ST_W - ST_ICON) / 2.0, (ST_H - ST_ICON) / 2.0 - 0.5, ST_ICON)
        files.append(save(icons.render(draw, ST_W, ST_H, box, ss=ss_for(scale), scale=scale), name, scale))
    return files


def main():
    os.makedirs(os.path.join(OUT, '%dx' % FINE), exist_ok=True)
    files = []
    for scale in (1, FINE):
        files += command_buttons(scale) + tracking_buttons(scale) + status_icons(scale)
    for f in files:
        print(os.path.join('assets/pictures', f))


if __name__ == '__main__':
    main()
