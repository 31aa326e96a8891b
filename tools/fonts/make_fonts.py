#!/usr/bin/python3
"""Build the two fonts embedded in Horavel from free Debian system fonts.

    /usr/bin/python3 tools/fonts/make_fonts.py [--out DIR]

Writes assets/fonts/HoravelSans.ttf and assets/fonts/HoravelNarrow.ttf
plus the two licence texts that go with them (or the same file names
inside DIR).  The output is byte-for-byte
deterministic for a given set of installed source fonts and fontTools.

Each font is rebuilt from scratch rather than edited in place, so that
nothing we do not want (hinting, kerning, layout features, extra glyphs,
the source's names) can leak through.  Only the outlines, a few OS/2 and
post values and the copyright/licence strings are taken from the source.
"""

import argparse
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.roundTools import otRound
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

REPO_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEFAULT_OUT = os.path.join(REPO_ROOT, "assets", "fonts")

UPEM = 1024
ASCII = range(32, 127)  # printable ASCII, space included
# Beyond ASCII the faces take, where their source has it: the rest of
# Windows-1252 (the data file's encoding) and whole blocks of the letters
# names are written in. Nothing else, so what start-up loads stays small.
BLOCKS = [
    (0x00A0, 0x00FF),  # Latin-1 Supplement
    (0x0100, 0x017F),  # Latin Extended-A
    (0x0180, 0x024F),  # Latin Extended-B
    (0x02B0, 0x02FF),  # Spacing Modifier Letters (accents standing alone)
    (0x0300, 0x036F),  # Combining Diacritical Marks (names typed decomposed)
    (0x0370, 0x03FF),  # Greek and Coptic
    (0x0400, 0x04FF),  # Cyrillic
    (0x0500, 0x052F),  # Cyrillic Supplement
    (0x1E00, 0x1EFF),  # Latin Extended Additional (Vietnamese, Welsh)
    (0x2000, 0x206F),  # General Punctuation
    (0x20A0, 0x20CF),  # Currency Symbols
]
WINDOWS_1252 = sorted(ord(c) for c in bytes(range(0x80, 0x100)).decode("cp1252", "ignore"))
NUMERO = 0x2116  # written before numbers in Cyrillic text
WANTED = sorted(set(ASCII) | set(WINDOWS_1252) | {NUMERO}
                | {c for lo, hi in BLOCKS for c in range(lo, hi + 1)})
VERSION = "Version 1.000"
# Fixed so that rebuilding gives identical bytes.
TIMESTAMP = timestampFromString("Thu Jan  1 00:00:00 2026")

DIGITS = "0123456789"
NBSP = "\u00A0"
FIGURE_SPACE = "\u2007"  # as wide as a digit, by definition


def sans_advance(src_advance, src_upem):
    """Liberation Sans advances are Helvetica's 1000-unit widths scaled to
    2048 and rounded.  Going back through that 1000-unit grid makes every
    width exactly Helvetica's width at 1024 upem (556 -> 569, 278 -> 285),
    consistent with the forced digit/space values, instead of resolving
    the many x.5 ties of a plain 2048 -> 1024 halving arbitrarily."""
    helvetica = otRound(src_advance * 1000 / src_upem)
    return otRound(helvetica * UPEM / 1000)


def plain_advance(src_advance, src_upem):
    return otRound(src_advance * UPEM / src_upem)


FACES = [
    dict(
        file="HoravelSans.ttf",
        family="Horavel Sans",
        ps_name="HoravelSans-Regular",
        source="/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        source_label="Liberation Sans Regular",
        package="fonts-liberation2",
        ascent=975,
        descent=219,
        line_gap=170,
        advance=sans_advance,
        forced=dict(
            {d: 569 for d in DIGITS},
            **{":": 285, " ": 285, NBSP: 285, FIGURE_SPACE: 569},
        ),
        extra_note="'Liberation' is a Reserved Font Name, hence the new name.",
    ),
    dict(
        file="HoravelNarrow.ttf",
        family="Horavel Narrow",
        ps_name="HoravelNarrow-Regular",
        source="/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Regular.ttf",
        source_label="Roboto Condensed Regular",
        package="fonts-roboto-unhinted",
        ascent=961,
        descent=256,
        line_gap=193,
        advance=plain_advance,
        # Tabular digits and a steep narrow slash as in DIN 1451; the four
        # small punctuation marks share one width there too, which also
        # keeps "12:34" and "12.34" the same length.
        forced=dict(
            {d: 492 for d in DIGITS},
            **{":": 246, " ": 246, "/": 338, ".": 246, ",": 246, ";": 246,
               NBSP: 246, FIGURE_SPACE: 492},
        ),
        extra_note="",
    ),
]


def source_name(font, name_id):
    rec = font["name"].getName(name_id, 3, 1, 0x409)
    if rec is None:
        raise SystemExit("source font has no name ID %d" % name_id)
    return rec.toUnicode()


def transformed_glyph(glyph_set, name, scale, dx):
    """Decompose (TrueType components would keep their own offsets),
    scale to the new em and shift; points are rounded here so the result
    does not depend on later rounding inside fontTools."""
    rec = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(rec)

    def pt(p):
        if p is None:  # all-off-curve TrueType contour
            return None
        return (otRound(p[0] * scale + dx), otRound(p[1] * scale))

    pen = TTGlyphPen(None)
    for op, args in rec.value:
        if op in ("moveTo", "lineTo", "qCurveTo"):
            getattr(pen, op)(*[pt(a) for a in args])
        elif op in ("closePath", "endPath"):
            getattr(pen, op)()
        else:
            # A cubic would mean a CFF source; this script only takes glyf.
            raise SystemExit("unexpected pen operation %s in %s" % (op, name))
    return pen.glyph()


def box_glyph(src, scale):
    """The glyph drawn for a character neither face holds: a hollow
    rectangle with the outer box of the source's own .notdef, as tall as a
    capital and drawn with the stem of an 'l', so that it shows at 10 px."""
    glyph_set = src.getGlyphSet()
    bounds = BoundsPen(glyph_set)
    glyph_set[".notdef"].draw(bounds)
    x0, _, x1, _ = (otRound(v * scale) for v in bounds.bounds)
    top = otRound(src["OS/2"].sCapHeight * scale)
    stem = BoundsPen(glyph_set)
    glyph_set[src.getBestCmap()[ord("l")]].draw(stem)
    w = otRound((stem.bounds[2] - stem.bounds[0]) * scale)
    pen = TTGlyphPen(None)
    # Outer contour clockwise, inner one counter-clockwise: TrueType fills
    # the ring between them.
    for contour in ([(x0, 0), (x0, top), (x1, top), (x1, 0)],
                    [(x0 + w, w), (x1 - w, w), (x1 - w, top - w), (x0 + w, top - w)]):
        pen.moveTo(contour[0])
        for point in contour[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


# OS/2 Unicode range bits of the blocks above (bits 0-63 only).
RANGE_BITS = [
    (0, 0x0020, 0x007E), (1, 0x00A0, 0x00FF), (2, 0x0100, 0x017F),
    (3, 0x0180, 0x024F), (5, 0x02B0, 0x02FF), (6, 0x0300, 0x036F),
    (7, 0x0370, 0x03FF), (9, 0x0400, 0x052F), (29, 0x1E00, 0x1EFF),
    (31, 0x2000, 0x206F), (33, 0x20A0, 0x20CF), (37, 0x2100, 0x214F),
]
# OS/2 code page bits of the Windows code pages a face may cover whole.
CODE_PAGE_BITS = [(0, "cp1252"), (1, "cp1250"), (2, "cp1251"), (3, "cp1253"),
                  (4, "cp1254"), (7, "cp1257"), (8, "cp1258")]


def unicode_ranges(cmap):
    bits = 0
    for bit, lo, hi in RANGE_BITS:
        if any(lo <= c <= hi for c in cmap):
            bits |= 1 << bit
    return bits


def code_pages(cmap):
    """Claims a code page only when every character it can encode is here."""
    bits = 0
    for bit, codec in CODE_PAGE_BITS:
        chars = bytes(range(0x20, 0x7F)) + bytes(range(0x80, 0x100))
        if all(ord(c) in cmap for c in chars.decode(codec, "ignore") if ord(c) >= 0x20):
            bits |= 1 << bit
    return bits


def build(face, out_dir):
    src = TTFont(face["source"])
    src_upem = src["head"].unitsPerEm
    scale = UPEM / src_upem
    src_cmap = src.getBestCmap()
    src_glyphs = src.getGlyphSet()
    src_hmtx = src["hmtx"]

    # ASCII first, in code order, so its glyphs keep the indexes they have
    # always had; then everything else the source holds, in code order. A
    # glyph the source maps from several codes is taken once.
    glyph_order = [".notdef"]
    cmap = {}
    chars_of = {}
    for code in WANTED:
        name = src_cmap.get(code)
        if name is None:
            if code in ASCII:
                raise SystemExit("%s: source lacks %r" % (face["file"], chr(code)))
            continue
        if name not in chars_of:
            glyph_order.append(name)
            chars_of[name] = []
        chars_of[name].append(chr(code))
        cmap[code] = name

    glyphs = {}
    advances = {}
    for name in glyph_order:
        src_adv = src_hmtx[name][0]
        natural = src_adv * scale
        forced = [face["forced"][c] for c in chars_of.get(name, []) if c in face["forced"]]
        if len(set(forced)) > 1:
            raise SystemExit("%s: glyph %s forced to several widths" % (face["file"], name))
        if forced:
            adv = forced[0]
        elif name == ".notdef":
            adv = plain_advance(src_adv, src_upem)
        else:
            adv = face["advance"](src_adv, src_upem)
        if name == ".notdef":
            glyphs[name] = box_glyph(src, scale)
        else:
            # Keep the outline centred in its new advance.
            dx = (adv - natural) / 2
            glyphs[name] = transformed_glyph(src_glyphs, name, scale, dx)
        advances[name] = adv

    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in glyph_order:
        g = glyphs[name]
        lsb = g.xMin if g.numberOfContours else 0
        metrics[name] = (advances[name], lsb)
    fb.setupHorizontalMetrics(metrics)

    ascent, descent, line_gap = face["ascent"], face["descent"], face["line_gap"]
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=line_gap)

    src_os2 = src["OS/2"]

    def s(v):
        return otRound(v * scale)

    fb.setupOS2(
        version=4,
        usWeightClass=400,
        # One width per family here; a condensed width class would only
        # make platform font matching try to pair it with a wider sibling.
        usWidthClass=5,
        fsType=0,  # installable embedding, as in both sources
        ySubscriptXSize=s(src_os2.ySubscriptXSize),
        ySubscriptYSize=s(src_os2.ySubscriptYSize),
        ySubscriptXOffset=s(src_os2.ySubscriptXOffset),
        ySubscriptYOffset=s(src_os2.ySubscriptYOffset),
        ySuperscriptXSize=s(src_os2.ySuperscriptXSize),
        ySuperscriptYSize=s(src_os2.ySuperscriptYSize),
        ySuperscriptXOffset=s(src_os2.ySuperscriptXOffset),
        ySuperscriptYOffset=s(src_os2.ySuperscriptYOffset),
        yStrikeoutSize=s(src_os2.yStrikeoutSize),
        yStrikeoutPosition=s(src_os2.yStrikeoutPosition),
        sFamilyClass=src_os2.sFamilyClass,
        panose=src_os2.panose,
        ulUnicodeRange1=unicode_ranges(cmap) & 0xFFFFFFFF,
        ulUnicodeRange2=unicode_ranges(cmap) >> 32,
        ulUnicodeRange3=0,
        ulUnicodeRange4=0,
        achVendID="NONE",
        # bit 6 REGULAR, bit 7 USE_TYPO_METRICS: renderers then use the
        # typo values below, which equal hhea and win, on every platform.
        fsSelection=(1 << 6) | (1 << 7),
        usFirstCharIndex=min(cmap),
        usLastCharIndex=max(cmap),
        sTypoAscender=ascent,
        sTypoDescender=-descent,
        sTypoLineGap=line_gap,
        usWinAscent=ascent,
        usWinDescent=descent,
        ulCodePageRange1=code_pages(cmap),
        ulCodePageRange2=0,
        sxHeight=s(src_os2.sxHeight),
        sCapHeight=s(src_os2.sCapHeight),
        usDefaultChar=0,
        usBreakChar=32,
        usMaxContext=0,  # no layout features
    )

    src_version = source_name(src, 5)
    description = (
        "%s is a modified subset of %s (%s, Debian package %s), made for "
        "the Horavel time tracker. Changes: reduced to printable ASCII, the "
        "rest of Windows-1252, Latin-1 Supplement, Latin Extended-A, -B and "
        "Additional, Greek, Cyrillic, general punctuation and currency signs, "
        "the .notdef box redrawn, scaled to 1024 units per em, advance widths "
        "adjusted (%s), vertical metrics set to ascent %d, descent %d, "
        "line gap %d, no hinting, kerning or OpenType layout features, "
        "renamed.%s"
        % (
            face["family"],
            face["source_label"],
            src_version,
            face["package"],
            forced_summary(face["forced"]),
            ascent,
            descent,
            line_gap,
            (" " + face["extra_note"]) if face["extra_note"] else "",
        )
    )
    fb.setupNameTable(
        {
            "copyright": source_name(src, 0),
            "familyName": face["family"],
            "styleName": "Regular",
            "uniqueFontIdentifier": "1.000;NONE;%s" % face["ps_name"],
            "fullName": "%s Regular" % face["family"],
            "version": VERSION,
            "psName": face["ps_name"],
            "designer": source_name(src, 9),
            "description": description,
            "licenseDescription": source_name(src, 13),
            "licenseInfoURL": source_name(src, 14),
        },
        mac=False,  # Windows-platform names are what every current system reads
    )

    src_post = src["post"]
    fb.setupPost(
        keepGlyphNames=True,
        underlinePosition=s(src_post.underlinePosition),
        underlineThickness=s(src_post.underlineThickness),
    )

    fb.updateHead(
        fontRevision=1.0,
        created=TIMESTAMP,
        modified=TIMESTAMP,
        # baseline at y=0, lsb at x=0 (hmtx lsb == xMin), integer ppem
        flags=0x000B,
        lowestRecPPEM=src["head"].lowestRecPPEM,
    )

    gasp = newTable("gasp")
    gasp.version = 1
    # No instructions: ask for smoothing only, at every size.
    gasp.gaspRange = {0xFFFF: 0x000A}
    fb.font["gasp"] = gasp

    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, face["file"])
    fb.font.recalcTimestamp = False
    fb.save(path)
    return path


def forced_summary(forced):
    parts = []
    digit_widths = {forced[d] for d in DIGITS if d in forced}
    if len(digit_widths) == 1:
        parts.append("digits %d" % digit_widths.pop())
    names = {" ": "space", ":": "colon", "/": "slash", ".": "period",
             ",": "comma", ";": "semicolon"}
    for ch, label in names.items():
        if ch in forced:
            parts.append("%s %d" % (label, forced[ch]))
    return ", ".join(parts)


OFL_SOURCE = "/usr/share/doc/fonts-liberation2/copyright"
APACHE_SOURCE = "/usr/share/common-licenses/Apache-2.0"


def ofl_text():
    """The OFL as Debian ships it for Liberation, unfolded from the
    machine-readable copyright format, with the upstream copyright lines
    (which name the Reserved Font Names) on top."""
    lines = open(OFL_SOURCE, encoding="utf-8").read().splitlines()
    copyright_lines, body = [], []
    section = None
    for line in lines:
        if line.startswith("Files:"):
            section = "files" if line.strip() == "Files: *" else "other"
        elif section == "files" and line.startswith("Copyright:"):
            section = "copyright"
        elif section == "copyright" and line.startswith(" "):
            copyright_lines.append(line.strip())
        elif section in ("files", "copyright") and line.startswith("License: SIL-OFL"):
            section = "license"
        elif section == "license" and line.startswith(" "):
            body.append("" if line.strip() == "." else line[1:])
        elif section == "license":
            section = "other"
    if not copyright_lines or not body:
        raise SystemExit("could not find the OFL in " + OFL_SOURCE)
    text = "\n".join(body).rstrip() + "\n"
    # Debian's file lost the two em dashes of the definition to "?".
    text = text.replace("substituting ? in part or in whole ?",
                        "substituting \u2014 in part or in whole \u2014")
    head = (
        "HoravelSans.ttf is a Modified Version of Liberation Sans Regular\n"
        "(Debian package fonts-liberation2), renamed as the licence requires.\n"
        "\n" + "\n".join(copyright_lines) + "\n\n"
    )
    return head + text


def write_licences(out_dir):
    with open(os.path.join(out_dir, "LICENSE-OFL.txt"), "w", encoding="utf-8") as f:
        f.write(ofl_text())
    with open(APACHE_SOURCE, encoding="utf-8") as src, \
            open(os.path.join(out_dir, "LICENSE-Apache-2.0.txt"), "w", encoding="utf-8") as f:
        f.write(src.read())


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=DEFAULT_OUT,
                    help="output directory (default: assets/fonts)")
    args = ap.parse_args(argv)
    for face in FACES:
        print(build(face, args.out))
    write_licences(args.out)


if __name__ == "__main__":
    main(sys.argv[1:])
