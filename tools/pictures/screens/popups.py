"""The popups over the dimmed screen (new task, delete) and their capsule
buttons' lit and pressed faces."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import stage
from drawing import Canvas, to_u8
from metal import brushed
from shapes import sd_box
from stage import H, SANS_BOLD, SERIF, TEXTURE_SEED, W, font, save, scov, sgrid, vgrad


VEIL = 52
BTN_Y = 176
BUTTONS = {"first": (102, 124), "second": (292, 122)}


def tracked_text(draw, cx, baseline, text, f, fill, spacing=1):
    """Capitals with a little extra letter spacing, centred on cx."""
    S = stage.S
    adv = [f.getlength(c) for c in text]
    spacing *= S
    total = sum(adv) + spacing * (len(text) - 1)
    x = cx * S - total / 2
    for c, a in zip(text, adv):
        draw.text((round(x), baseline * S), c, font=f, fill=fill, anchor="ls")
        x += a + spacing


def capsule_rgba(w, h, top, bottom, caption, ink, gloss=0.35, rim=None,
                 glow=None):
    """A fully rounded bar with a glossy upper half and a centred caption.
    Returns (RGBA image, coverage); transparent outside the capsule."""
    S = stage.S
    X, Y = sgrid(w, h)
    d = sd_box(X, Y, 0, 0, w, h, h / 2)
    m = scov(d)
    rgb = vgrad(h, w, top, bottom, scale=S)
    # glass highlight: a lighter lens on the upper half
    hl = scov(sd_box(X, Y, 5, 1.5, w - 5, h * 0.5, h * 0.25), 1.5)
    t = np.clip(1 - (Y - 1.5) / (h * 0.5), 0, 1)
    rgb += (255 - rgb) * (gloss * hl * t)[..., None]
    if glow is not None:
        # inner halo near the rim
        k = np.clip(1 + d / 3.0, 0, 1) ** 2
        rgb = rgb * (1 - k[..., None] * 0.6) + np.array(glow, float) * (
            k[..., None] * 0.6)
    if rim is not None:
        k = scov(np.abs(d + 0.5) - 0.5)
        rgb = rgb * (1 - k[..., None] * 0.5) + np.array(rim, float) * (
            k[..., None] * 0.5)
    img = Image.fromarray(to_u8(rgb), "RGB")
    dr = ImageDraw.Draw(img)
    f = font(SANS_BOLD, 11 * S)
    tracked_text(dr, w / 2, 16, caption, f, ink, spacing=1)
    arr = np.asarray(img, float)
    out = np.dstack([to_u8(arr), to_u8(m * 255)])
    out[m <= 0] = 0
    return Image.fromarray(out, "RGBA"), m


def plain_capsule(caption, w):
    return capsule_rgba(w, 24, (189, 189, 189), (142, 142, 142), caption,
                        (0, 0, 0), gloss=0.35, rim=(96, 96, 96))


def lit_capsule(caption, w):
    return capsule_rgba(w, 24, (255, 255, 255), (214, 216, 220), caption,
                        (0, 0, 0), gloss=0.5, glow=(255, 246, 214))


def face_capsule(caption, w):
    return capsule_rgba(w, 24, (196, 232, 255), (92, 176, 250), caption,
                        (6, 30, 62), gloss=0.45, rim=(150, 214, 255))


def popup(box, title_lines, captions, field=False):
    S = stage.S
    x0, y0, x1, y1 = box
    c = Canvas(W * S, H * S, (0, 0, 0, VEIL))
    X, Y = sgrid(W, H)
    # drop shadow: blurred box offset downwards, black, into the veil
    sh = Image.fromarray(to_u8(scov(sd_box(X, Y, x0 - 1, y0 + 1, x1 + 2,
                                           y1 + 4, 4)) * 255), "L")
    sh = np.asarray(sh.filter(ImageFilter.GaussianBlur(4.0 * S)), float) / 255
    c.over((0, 0, 0), sh, 0.6)
    # the box: dark brushed steel with a gentle gradient
    bw, bh = x1 - x0 + 1, y1 - y0 + 1
    metal = brushed(bw, bh, TEXTURE_SEED + 7, base=47, contrast=0.5)
    if S == 1:
        t = np.linspace(0, 1, bh)[:, None, None]
    else:
        t = np.clip(((np.arange(bh * S) + 0.5) / S - 0.5) / (bh - 1), 0, 1)[:, None, None]
    metal = metal * (1.08 - 0.22 * t)
    rgb = np.zeros((H * S, W * S, 3))

    def px(ya, yb, xa, xb):
        """Stage pixels ya..yb-1 by xa..xb-1 of an S-times-finer array."""
        return np.s_[ya * S:yb * S, xa * S:xb * S]

    rgb[px(y0, y1 + 1, x0, x1 + 1)] = metal
    # border: light 1px line, brighter on top, plus an inner highlight row
    rgb[px(y0, y0 + 1, x0, x1 + 1)] = (132, 132, 132)
    rgb[px(y1, y1 + 1, x0, x1 + 1)] = (88, 88, 88)
    rgb[px(y0, y1 + 1, x0, x0 + 1)] = (110, 110, 110)
    rgb[px(y0, y1 + 1, x1, x1 + 1)] = (100, 100, 100)
    rgb[px(y0 + 1, y0 + 2, x0 + 1, x1)] = rgb[px(y0 + 1, y0 + 2, x0 + 1, x1)] * 0.6 + 90 * 0.4
    boxm = np.zeros((H * S, W * S))
    boxm[px(y0, y1 + 1, x0, x1 + 1)] = 1
    c.over(rgb, boxm)

    img = c.image()
    d = ImageDraw.Draw(img)
    cx = (x0 + x1 + 1) / 2.0
    if len(title_lines) == 1:
        f = font(SERIF, 22 * S)
        d.text((round(cx * S), 71 * S), title_lines[0], font=f,
               fill=(255, 255, 255, 255), anchor="ms")
        # fine engraved rule under the title
        rule_y = 84
        if S == 1:
            for x in range(x0 + 40, x1 - 39):
                fade = min(1.0, (x - x0 - 40) / 60.0, (x1 - 40 - x) / 60.0)
                a = 0.5 * max(fade, 0)
                p = img.getpixel((x, rule_y))
                q = img.getpixel((x, rule_y + 1))
                img.putpixel((x, rule_y), tuple(
                    int(round(v * (1 - a))) for v in p[:3]) + (255,))
                img.putpixel((x, rule_y + 1), tuple(
                    int(round(v * (1 - a) + 150 * a)) for v in q[:3]) + (255,))
        else:
            # the same rule, its fade along device pixels
            arr = np.asarray(img, float).copy()
            xs = (np.arange((x0 + 40) * S, (x1 - 39) * S) + 0.5) / S - 0.5
            fade = np.minimum(1.0, np.minimum((xs - x0 - 40) / 60.0,
                                              (x1 - 40 - xs) / 60.0))
            a = (0.5 * np.maximum(fade, 0))[None, :, None]
            cols = np.s_[(x0 + 40) * S:(x1 - 39) * S]
            top = np.s_[rule_y * S:(rule_y + 1) * S]
            low = np.s_[(rule_y + 1) * S:(rule_y + 2) * S]
            arr[top, cols, :3] = arr[top, cols, :3] * (1 - a)
            arr[low, cols, :3] = arr[low, cols, :3] * (1 - a) + 150 * a
            arr[top, cols, 3] = 255
            arr[low, cols, 3] = 255
            img = Image.fromarray(to_u8(arr), "RGBA")
            d = ImageDraw.Draw(img)
    else:
        f = font(SERIF, 19 * S)
        for i, line in enumerate(title_lines):
            d.text((round(cx * S), (85 + i * 23) * S), line, font=f,
                   fill=(255, 255, 255, 255), anchor="ms")
    if field:
        d.rectangle([158 * S, 112 * S, 359 * S + S - 1, 126 * S + S - 1],
                    outline=(192, 192, 192, 255), fill=(21, 21, 21, 255),
                    width=S)
        # inner top shadow makes the field look sunken
        if S == 1:
            d.line([159, 113, 358, 113], fill=(8, 8, 8, 255))
        else:
            d.rectangle([159 * S, 113 * S, 359 * S - 1, 114 * S - 1],
                        fill=(8, 8, 8, 255))
    # capsules, each with a 1px darker lip below/right (one px larger)
    c2 = Canvas(W * S, H * S)
    arr = np.asarray(img, float)
    c2.rgb = arr[..., :3] * (arr[..., 3:] / 255)
    c2.a = arr[..., 3] / 255
    for (bx, bw_), cap in zip(BUTTONS.values(), captions):
        lip = scov(sd_box(X, Y, bx + 1, BTN_Y + 1, bx + bw_ + 1, BTN_Y + 25,
                          12))
        c2.over((12, 12, 12), lip, 0.85)
        face, m = plain_capsule(cap, bw_)
        fa = np.asarray(face, float)
        col = np.zeros((H * S, W * S, 3))
        cm = np.zeros((H * S, W * S))
        col[px(BTN_Y, BTN_Y + 24, bx, bx + bw_)] = fa[..., :3]
        cm[px(BTN_Y, BTN_Y + 24, bx, bx + bw_)] = fa[..., 3] / 255
        c2.over(col, cm)
    return c2.image()


def make_popups():
    save(popup((60, 36, 458, 226), ["New Task"], ["CREATE", "CANCEL"],
               field=True), "popup_new_task_bg.png")
    save(popup((59, 35, 460, 228),
               ["Are you sure you want to delete", "the selected items ?"],
               ["YES", "NO"]), "popup_delete_bg.png")
    for key, cap in (("first", "CREATE"), ("second", "CANCEL"),
                     ("first", "YES"), ("second", "NO")):
        w = BUTTONS[key][1]
        save(lit_capsule(cap, w)[0], "popup_%s_lit.png" % cap.lower())
        save(face_capsule(cap, w)[0], "popup_%s_face.png" % cap.lower())
