#!/usr/bin/python3
"""Check the embedded Horavel fonts without Qt.

    /usr/bin/python3 tools/fonts/check_fonts.py

Asserts the exact metrics the app's layout depends on, rebuilds both
fonts into a temporary directory to prove the committed files are current
and the generator deterministic, then renders sample strings with Pillow
(FreeType) to /tmp/horavel-fonts-*.png for a visual check: each sample is
drawn once as running text and once glyph by glyph with every advance
cell outlined, so centring in forced advances can be seen directly.
"""

import os
import subprocess
import sys
import tempfile

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FONT_DIR = os.path.join(REPO_ROOT, "assets", "fonts")
OUT_PREFIX = "/tmp/horavel-fonts-"

sys.path.insert(0, HERE)
from make_fonts import ASCII, BLOCKS, WANTED, WINDOWS_1252  # noqa: E402

CODES = list(ASCII)
DIGITS = "0123456789"
# Blocks every face must hold whole, where its source has them.
REQUIRED_BLOCKS = {"Latin-1 Supplement": (0x00A0, 0x00FF), "Latin Extended-A": (0x0100, 0x017F),
                   "Greek": (0x0370, 0x03FF), "Cyrillic": (0x0400, 0x04FF)}
SAMPLES = ["10/20/2005 19 45", "12:34:56", "12 34 56", "Café Müller Пётр Αθηνά"]

EXPECT = {
    "HoravelSans.ttf": dict(
        family="Horavel Sans",
        ps_name="HoravelSans-Regular",
        source="/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        ascent=975, descent=219, line_gap=170,
        advances=dict({d: 569 for d in DIGITS},
                      **{":": 285, " ": 285, "\u00A0": 285, "\u2007": 569}),
    ),
    "HoravelNarrow.ttf": dict(
        family="Horavel Narrow",
        ps_name="HoravelNarrow-Regular",
        source="/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Regular.ttf",
        ascent=961, descent=256, line_gap=193,
        advances=dict({d: 492 for d in DIGITS},
                      **{":": 246, " ": 246, "/": 338, "\u00A0": 246, "\u2007": 492}),
    ),
}

# Anything here would mean hinting, kerning or shaping data survived.
FORBIDDEN_TABLES = {"GPOS", "GSUB", "GDEF", "kern", "fpgm", "prep", "cvt ",
                    "hdmx", "LTSH", "VDMX", "morx", "kerx", "CFF ", "CFF2"}

failures = []


def check(cond, msg):
    if not cond:
        failures.append(msg)
        print("FAIL:", msg)


def side_bearings(font, name):
    gs = font.getGlyphSet()
    pen = BoundsPen(gs)
    gs[name].draw(pen)
    if pen.bounds is None:
        return None
    x_min, _, x_max, _ = pen.bounds
    adv = font["hmtx"][name][0]
    return x_min, adv - x_max


def check_font(file, exp):
    path = os.path.join(FONT_DIR, file)
    f = TTFont(path)
    tag = file

    check(f["head"].unitsPerEm == 1024, "%s: unitsPerEm %d" % (tag, f["head"].unitsPerEm))
    check("glyf" in f, "%s: no glyf table" % tag)
    bad = FORBIDDEN_TABLES & set(f.keys())
    check(not bad, "%s: unwanted tables %s" % (tag, sorted(bad)))

    a, d, g = exp["ascent"], exp["descent"], exp["line_gap"]
    hh, os2 = f["hhea"], f["OS/2"]
    check((hh.ascent, hh.descent, hh.lineGap) == (a, -d, g),
          "%s: hhea %s" % (tag, (hh.ascent, hh.descent, hh.lineGap)))
    check((os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap) == (a, -d, g),
          "%s: OS/2 typo %s" % (tag, (os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap)))
    check((os2.usWinAscent, os2.usWinDescent) == (a, d),
          "%s: OS/2 win %s" % (tag, (os2.usWinAscent, os2.usWinDescent)))
    check(os2.version >= 4, "%s: OS/2 version %d < 4" % (tag, os2.version))
    check(os2.fsSelection & (1 << 7), "%s: USE_TYPO_METRICS not set" % tag)
    check(os2.fsSelection & (1 << 6), "%s: REGULAR not set" % tag)
    check(not os2.fsSelection & 0b100001, "%s: italic/bold bit set" % tag)
    check(f["head"].macStyle == 0, "%s: macStyle %d" % (tag, f["head"].macStyle))
    check(os2.usWeightClass == 400, "%s: weight %d" % (tag, os2.usWeightClass))
    check(f["post"].italicAngle == 0, "%s: italic angle" % tag)

    # Glyph set: .notdef, one glyph for each code 32..126 in code order (the
    # indexes ASCII has always had), then the rest of what the source holds of
    # Windows-1252 and the blocks, nothing else.
    src = TTFont(exp["source"])
    src_cmap = src.getBestCmap()
    order = f.getGlyphOrder()
    check(order[0] == ".notdef", "%s: first glyph %s" % (tag, order[0]))
    check(order[1:96] == [src_cmap[c] for c in CODES], "%s: ASCII glyphs out of order" % tag)
    want_codes = sorted(c for c in WANTED if c in src_cmap)
    for sub in f["cmap"].tables:
        check(sorted(sub.cmap) == want_codes,
              "%s: cmap (%d,%d) covers %d codes, want %d"
              % (tag, sub.platformID, sub.platEncID, len(sub.cmap), len(want_codes)))
    cmap = f.getBestCmap()
    check(sorted(set(cmap.values())) == sorted(order[1:]), "%s: cmap/glyph order mismatch" % tag)
    check(all(c in cmap for c in WINDOWS_1252), "%s: Windows-1252 not covered" % tag)
    for block, (lo, hi) in REQUIRED_BLOCKS.items():
        missing = [c for c in range(lo, hi + 1) if c in src_cmap and c not in cmap]
        letters = sum(1 for c in range(lo, hi + 1) if c in cmap)
        check(not missing and letters > 0, "%s: %s lacks %s" % (tag, block, [hex(c) for c in missing]))

    # The box for missing characters: two rectangular contours, a ring.
    box = f["glyf"][".notdef"]
    _, ends, _ = box.getCoordinates(f["glyf"])
    check(box.numberOfContours == 2 and list(ends) == [3, 7],
          "%s: .notdef is not a hollow rectangle" % tag)

    hmtx = f["hmtx"]
    adv = {chr(c): hmtx[cmap[c]][0] for c in cmap}
    for ch, want in exp["advances"].items():
        check(adv[ch] == want, "%s: advance of %r is %d, want %d" % (tag, ch, adv[ch], want))
    check(len({adv[c] for c in DIGITS}) == 1, "%s: digits not tabular" % tag)

    # No instructions anywhere; outlines inside the win box so nothing clips.
    glyf = f["glyf"]
    for name in order:
        gl = glyf[name]
        check(not gl.isComposite(), "%s: %s is composite" % (tag, name))
        if gl.numberOfContours:
            check(not gl.program.getBytecode(), "%s: %s has instructions" % (tag, name))
            # ASCII must fit the win box; stacked accents of capitals beyond it
            # may reach past it (they are not clipped by this app's renderer).
            if order.index(name) < 96:
                check(-d <= gl.yMin and gl.yMax <= a,
                      "%s: %s y-range %d..%d outside win metrics" % (tag, name, gl.yMin, gl.yMax))
            check(hmtx[name][1] == gl.xMin,
                  "%s: %s lsb %d != xMin %d" % (tag, name, hmtx[name][1], gl.xMin))

    # Forced advances keep the source's left/right balance (shifted by half).
    k = 1024 / src["head"].unitsPerEm
    for ch in exp["advances"]:
        if ch in " \u00A0\u2007":
            continue
        new = side_bearings(f, cmap[ord(ch)])
        old = side_bearings(src, src_cmap[ord(ch)])
        diff = abs((new[0] - new[1]) - (old[0] - old[1]) * k)
        check(diff <= 1.5, "%s: %r off-centre by %.2f units" % (tag, ch, diff))

    names = {n.nameID: n.toUnicode() for n in f["name"].names}
    want_names = {1: exp["family"], 2: "Regular", 4: exp["family"] + " Regular",
                  5: "Version 1.000", 6: exp["ps_name"]}
    for nid, val in want_names.items():
        check(names.get(nid) == val, "%s: name %d is %r" % (tag, nid, names.get(nid)))
    src_names = {n.nameID: n.toUnicode() for n in src["name"].names if n.platformID == 3}
    for nid in (0, 13, 14):
        check(names.get(nid) == src_names.get(nid), "%s: name %d not kept from source" % (tag, nid))
    check("Horavel" in names.get(10, ""), "%s: no modification note" % tag)
    check(all("Liberation" not in names.get(n, "") and "Roboto" not in names.get(n, "")
              for n in (1, 3, 4, 6)), "%s: source name left in a primary name" % tag)

    print("%s: upem 1024, hhea/typo/win %d/%d/%d, glyphs %d, codes %d, %d bytes, advances %s"
          % (tag, a, d, g, len(order), len(cmap), os.path.getsize(path),
             " ".join("%r=%d" % (c, adv[c]) for c in sorted(exp["advances"]))))
    return path, adv


def check_rendering(file, path, adv):
    tag = file
    # At 1024 px one font unit is one pixel, so FreeType must report the
    # plain sum of advances: proves there is no kerning or shaping involved.
    big = ImageFont.truetype(path, 1024, layout_engine=ImageFont.Layout.BASIC)
    for text in SAMPLES:
        want = sum(adv[c] for c in text)
        got = big.getlength(text)
        check(got == want, "%s: %r length %s px at 1024 px, want %d" % (tag, text, got, want))

    # Hinted sizes still must keep the digits tabular.
    for size in (10, 16, 40):
        font = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)
        lengths = {font.getlength(c) for c in DIGITS}
        check(len(lengths) == 1, "%s: digit widths differ at %d px: %s" % (tag, size, lengths))

    size = 40
    font = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)
    scale = size / 1024
    line_h = 70
    strip_text = "12:34:56 Meeting 10/20"
    width = 40 + int(max(sum(adv[c] for c in t) for t in SAMPLES) * scale)
    width = max(width, 40 + 3 * (8 + int(sum(adv[c] for c in strip_text) * 16 / 1024)))
    img = Image.new("RGB", (width, 40 + line_h * 2 * len(SAMPLES) + 150), "white")
    draw = ImageDraw.Draw(img)
    y = 20
    for text in SAMPLES:
        draw.text((20, y), text, font=font, fill="black")
        ink = img.crop((20, y, img.width, y + line_h)).convert("L").point(lambda v: v < 128)
        check(ink.getbbox() is not None, "%s: %r rendered nothing" % (tag, text))
        y += line_h
        # Glyph by glyph on exact (unrounded) advance positions, each
        # advance cell outlined in red: the ink should sit centred.
        x = 20.0
        for ch in text:
            w = adv[ch] * scale
            draw.rectangle((round(x), y, round(x + w) - 1, y + size + 8), outline=(230, 60, 60))
            draw.text((round(x), y), ch, font=font, fill="black")
            x += w
        y += line_h
    # The sizes the app actually uses, magnified so single pixels show.
    for px in (16, 10):
        small = ImageFont.truetype(path, px)
        strip = Image.new("RGB", ((width - 40) // 3, px + 6), "white")
        ImageDraw.Draw(strip).text((2, 1), strip_text, font=small, fill="black")
        strip = strip.resize((strip.width * 3, strip.height * 3), Image.NEAREST)
        img.paste(strip, (20, y))
        y += strip.height + 6
    out = OUT_PREFIX + os.path.splitext(file)[0] + ".png"
    img.save(out)
    print("%s: rendered to %s" % (tag, out))


def check_reproducible():
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(HERE, "make_fonts.py"), "--out", tmp],
                       check=True, stdout=subprocess.DEVNULL)
        for file in list(EXPECT) + ["LICENSE-OFL.txt", "LICENSE-Apache-2.0.txt"]:
            with open(os.path.join(tmp, file), "rb") as a, \
                    open(os.path.join(FONT_DIR, file), "rb") as b:
                check(a.read() == b.read(),
                      "%s differs from a fresh build; rerun make_fonts.py" % file)
    print("rebuild: byte-identical")


def main():
    for file, exp in EXPECT.items():
        path, adv = check_font(file, exp)
        check_rendering(file, path, adv)
    check_reproducible()
    for lic in ("LICENSE-OFL.txt", "LICENSE-Apache-2.0.txt", "README.md"):
        check(os.path.isfile(os.path.join(FONT_DIR, lic)), "missing %s" % lic)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all font checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
