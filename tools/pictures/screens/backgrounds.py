"""The screen backgrounds: start screen, project list (two widths) and
tracking screen, engraved into the brushed metal."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import stage
from drawing import to_u8
from shapes import sd_box, sd_circle
from stage import FRAME, SANS_BOLD, W, font, save, scov, sgrid


# Lines and areas given in stage pixels (inclusive), each S device pixels wide.

def darken(rgb, x0, y0, x1, y1, k):
    S = stage.S
    rgb[y0 * S:(y1 + 1) * S, x0 * S:(x1 + 1) * S] *= k


def hline(rgb, x0, x1, y, col, a=1.0):
    S = stage.S
    seg = rgb[y, x0:x1 + 1] if S == 1 else rgb[y * S:(y + 1) * S, x0 * S:(x1 + 1) * S]
    seg[:] = seg * (1 - a) + np.array(col, float) * a


def vline(rgb, x, y0, y1, col, a=1.0):
    S = stage.S
    seg = rgb[y0:y1 + 1, x] if S == 1 else rgb[y0 * S:(y1 + 1) * S, x * S:(x + 1) * S]
    seg[:] = seg * (1 - a) + np.array(col, float) * a


def panel(rgb, x0, y0, x1, y1, inner=0.86):
    """Engraved frame: light line on the given edges, a dark line just
    inside (top/left deeper) and a faint dark line just outside top/left,
    so the frame reads as cut into the metal."""
    darken(rgb, x0 + 1, y0 + 1, x1 - 1, y1 - 1, inner)
    hline(rgb, x0 - 1, x1, y0 - 1, (0, 0, 0), 0.35)
    vline(rgb, x0 - 1, y0 - 1, y1, (0, 0, 0), 0.35)
    hline(rgb, x0, x1, y0, FRAME)
    hline(rgb, x0, x1, y1, FRAME)
    vline(rgb, x0, y0, y1, FRAME)
    vline(rgb, x1, y0, y1, FRAME)
    hline(rgb, x0 + 1, x1 - 1, y0 + 1, (0, 0, 0), 0.55)
    vline(rgb, x0 + 1, y0 + 2, y1 - 1, (0, 0, 0), 0.55)
    hline(rgb, x0 + 2, x1 - 1, y1 - 1, (0, 0, 0), 0.25)
    vline(rgb, x1 - 1, y0 + 2, y1 - 2, (0, 0, 0), 0.25)


def title_bar(img, x0, x1, titles):
    """Glossy black strip y 12..22 carrying the column titles."""
    S = stage.S
    rgb = np.asarray(img, dtype=np.float64).copy()
    y0, y1 = 12, 22
    rows = {12: 74, 13: 52, 14: 42, 15: 34, 16: 27, 17: 10,
            18: 4, 19: 3, 20: 4, 21: 6, 22: 9}
    for y in range(y0, y1 + 1):
        rgb[y * S:(y + 1) * S, x0 * S:(x1 + 1) * S] = rows[y]
    # ends fall off slightly so the bar looks rounded, not cut
    rgb[y0 * S:(y1 + 1) * S, x0 * S:(x0 + 1) * S] *= 0.55
    rgb[y0 * S:(y1 + 1) * S, x1 * S:(x1 + 1) * S] *= 0.55
    img = Image.fromarray(to_u8(rgb), "RGB")
    d = ImageDraw.Draw(img)
    f = font(SANS_BOLD, 10 * S)
    for x, text in titles:
        d.text((x * S, 21 * S), text, font=f, fill=(255, 255, 255), anchor="ls")
    return img


def watch_silhouette(w, h):
    """Large soft wristwatch shape used as a faint shadow on the start
    screen: round case, bracelet leaving the frame, crown, dial ring."""
    S = stage.S
    X, Y = sgrid(w, h)
    cx, cy, r = 300.0, 131.0, 92.0
    band = sd_box(X, Y, cx - 56, -40, cx + 56, h + 40, 10)
    case = sd_circle(X, Y, cx, cy, r)
    crown = sd_box(X, Y, cx + r - 6, cy - 13, cx + r + 16, cy + 13, 4)
    body = np.minimum(np.minimum(band, case), crown)
    m = scov(body)
    dial = scov(sd_circle(X, Y, cx, cy, r - 20))
    ring = scov(np.abs(sd_circle(X, Y, cx, cy, r - 10)) - 1.5)
    links = np.zeros_like(m)
    outside = np.clip(np.abs(Y - cy) - r + 8, 0, None) > 0
    for k in range(-8, 9):
        yy = cy + np.sign(k) * (r + 4) + k * 22
        links = np.maximum(links, scov(np.abs(Y - yy) - 1.0))
    links *= outside * scov(band)
    lum = 0.75 * m + 0.30 * dial - 0.35 * ring - 0.25 * links
    li = Image.fromarray(to_u8(np.clip(lum, 0, 1) * 255), "L")
    li = li.filter(ImageFilter.GaussianBlur(3.0 * S))
    return np.asarray(li, float) / 255.0


def make_startup(tex):
    S = stage.S
    rgb = tex.copy()
    h, w = rgb.shape[:2]
    sil = watch_silhouette(w // S, h // S)
    rgb *= (1 - 0.16 * sil)[..., None]
    # soft vignette pulls the eye to the middle
    w, h = w // S, h // S
    X, Y = sgrid(w, h)
    vg = ((X / w - 0.5) / 0.75) ** 2 + ((Y / h - 0.5) / 0.8) ** 2
    rgb *= (1 - 0.18 * np.clip(vg, 0, 1))[..., None]
    save(Image.fromarray(to_u8(rgb), "RGB"), "bg_startup.png")


def make_projects(tex, large):
    S = stage.S
    rgb = tex[:, :W * S].copy()
    panel(rgb, 10, 10, 88, 252)
    if large:
        panel(rgb, 94, 10, 508, 252)
        bar_x1 = 506
        titles = [(99, "Task"), (313, "Started"), (404, "Total"),
                  (461, "Paused")]
        name = "bg_projects_large.png"
    else:
        panel(rgb, 94, 10, 508, 252)
        # scrollbar groove: deep, with the divider sharing x 496
        darken(rgb, 497, 11, 507, 251, 0.42)
        hline(rgb, 497, 507, 11, (0, 0, 0), 0.5)
        vline(rgb, 497, 11, 251, (0, 0, 0), 0.4)
        vline(rgb, 496, 10, 252, FRAME)
        vline(rgb, 495, 11, 251, (0, 0, 0), 0.25)
        bar_x1 = 494
        titles = [(99, "Task"), (301, "Started"), (392, "Total"),
                  (449, "Paused")]
        name = "bg_projects.png"
    img = Image.fromarray(to_u8(rgb), "RGB")
    img = title_bar(img, 96, bar_x1, titles)
    save(img, name)


def make_tracking(tex):
    S = stage.S
    rgb = tex[:, :W * S].copy()
    for y0, y1 in ((10, 62), (68, 196), (202, 252)):
        panel(rgb, 10, y0, 508, y1)
    save(Image.fromarray(to_u8(rgb), "RGB"), "bg_tracking.png")
