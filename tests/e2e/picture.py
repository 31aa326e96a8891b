#!/usr/bin/python3
"""Fingerprints of a window's picture, read straight from the X server ($DISPLAY), for
the end-to-end scripts: one process samples as often as the picture may change, where
a program started per sample (ImageMagick's import) costs tens of milliseconds each.

Usage: picture.py WINDOW AREA
           prints the fingerprint of the picture in AREA now
       picture.py WINDOW AREA STILL_MS [FROM [TIMEOUT_S]]
           waits until the picture in AREA differs from the fingerprint FROM (unless
           that is empty), then until it has stayed the same for STILL_MS; prints its
           fingerprint. Exit status 2: it never changed from FROM; 3: it never stood
           still; both after TIMEOUT_S seconds (60 without).
       picture.py WINDOW AREA --trace SECONDS
           prints, for SECONDS, the milliseconds at which the picture changed
WINDOW is an X window id, or "root"; AREA is WxH+X+Y, or empty for the whole window.
Exit status 1 when the window cannot be read (gone, or not shown).
"""
import ctypes
import hashlib
import re
import sys
import time

X11 = ctypes.CDLL("libX11.so.6")
LIBC = ctypes.CDLL(None)

X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
X11.XGetImage.restype = ctypes.c_void_p
X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
LIBC.free.argtypes = [ctypes.c_void_p]

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class XImageHead(ctypes.Structure):
    """The leading fields of Xlib's XImage."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


# A window that goes away while it is read is reported, not fatal to the process.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
X11.XSetErrorHandler(ERROR_HANDLER)


class Unreadable(Exception):
    pass


def area_of(display, window, spec):
    if spec:
        m = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", spec)
        if not m:
            raise SystemExit(f"picture.py: not an area: {spec}")
        w, h, x, y = map(int, m.groups())
        return x, y, w, h
    root = ctypes.c_ulong()
    x, y = ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not X11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                            ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
        raise Unreadable()
    return 0, 0, w.value, h.value


def fingerprint(display, window, area):
    x, y, w, h = area
    image = X11.XGetImage(display, window, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not image:
        raise Unreadable()
    head = XImageHead.from_address(image)
    digest = hashlib.md5(ctypes.string_at(head.data, head.bytes_per_line * head.height)).hexdigest()
    LIBC.free(head.data)
    LIBC.free(image)
    return digest


def now_ms():
    return time.monotonic() * 1000


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    display = X11.XOpenDisplay(None)
    if not display:
        raise SystemExit("picture.py: no X display")
    window = X11.XDefaultRootWindow(display) if argv[1] == "root" else int(argv[1], 0)
    try:
        area = area_of(display, window, argv[2])
        if len(argv) == 3:
            print(fingerprint(display, window, area))
            return 0
        if argv[3] == "--trace":
            start = last_change = now_ms()
            last = fingerprint(display, window, area)
            while now_ms() - start < float(argv[4]) * 1000:
                time.sleep(0.005)
                now = fingerprint(display, window, area)
                if now != last:
                    print(f"{now_ms() - start:.0f} (+{now_ms() - last_change:.0f})", flush=True)
                    last, last_change = now, now_ms()
            return 0
        still = float(argv[3])
        origin = argv[4] if len(argv) > 4 else ""
        end = now_ms() + (float(argv[5]) if len(argv) > 5 else 60) * 1000
        now = fingerprint(display, window, area)
        while origin and now == origin:
            if now_ms() > end:
                return 2
            time.sleep(0.02)
            now = fingerprint(display, window, area)
        since = now_ms()
        while now_ms() - since < still:
            if now_ms() > end:
                return 3
            time.sleep(0.02)
            sample = fingerprint(display, window, area)
            if sample != now:
                now, since = sample, now_ms()
        print(now)
        return 0
    except Unreadable:
        print("picture.py: the window cannot be read", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
