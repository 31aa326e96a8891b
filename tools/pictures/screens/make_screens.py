#!/usr/bin/python3
"""Draw Horavel's screen pictures: brushed-metal backgrounds, list row bands,
scrollbar pieces, popup pictures and the application icon (the window's sizes
here, the desktop's larger ones in assets/icons).

Run from the repository root:
    /usr/bin/python3 tools/pictures/screens/make_screens.py

Every stage picture is written twice: at the stage's pixels into
assets/pictures/, and three times finer (the same drawing, with edges, lines
and text at the finer resolution) into assets/pictures/3x/ for screens with
more device pixels per stage pixel.

Each kind of picture is drawn by a module beside this one (metal, backgrounds,
rows, scrollbar, popups, app_icon) on stage.py, shapes.py and the generators'
shared ../drawing.py; this file only runs them at each scale.

Everything is computed by these modules (numpy + Pillow); the only outside
inputs are the free fonts installed with the system (Liberation, OFL). Fixed
seeds keep the output byte-for-byte repeatable.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the tools folder free of caches
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import stage  # noqa: E402
from app_icon import make_icons  # noqa: E402
from backgrounds import make_projects, make_startup, make_tracking  # noqa: E402
from metal import texture  # noqa: E402
from popups import make_popups  # noqa: E402
from rows import make_bands, make_colons  # noqa: E402
from scrollbar import make_scroll  # noqa: E402


def main():
    os.makedirs(os.path.join(stage.OUT, "%dx" % stage.FINE), exist_ok=True)
    os.makedirs(stage.ICONS_OUT, exist_ok=True)
    for s in (1, stage.FINE):
        stage.set_scale(s)
        tex = texture()
        make_startup(tex)
        make_projects(tex, large=True)
        make_projects(tex, large=False)
        make_tracking(tex)
        make_bands()
        make_colons()
        make_scroll()
        make_popups()
    stage.set_scale(1)
    make_icons()   # the window's icon sizes are pictures of their own
    return 0


if __name__ == "__main__":
    sys.exit(main())
