#!/usr/bin/env python3
"""Check the interface sounds in assets/sounds/ and print their levels.

    /usr/bin/python3 tools/sounds/check_sounds.py [sound-dir]

The app and its resource file rely on each sound having an exact format and
length, so this reads every WAV back and fails (exit status 1) if anything
differs. The expected values are written out here rather than imported from
make_sounds.py, so a slip in the generator cannot also hide itself here.
"""

import math
import sys
import wave
from pathlib import Path

import numpy as np

RATE = 22050
SAMPLE_WIDTH = 2  # bytes: 16-bit signed little-endian
PEAK_LIMIT = 23000  # about -3 dBFS; leaves headroom for resampling
QUIET_LIMIT_DB = -10.0  # roll-overs play constantly, keep them soft
EDGE_LIMIT = 64  # first and last samples must be near silence (no clicks)
DC_LIMIT = 16.0  # mean sample value, per channel

# name, channels, sample frames, is a frequent roll-over sound
EXPECTED = [
    ("LIST_ROLL_OVER_SND", 1, 2880, True),
    ("PANEL_SELECT_SND", 1, 1168, False),
    ("BUTTON_PRESS_SND", 2, 8527, False),
    ("BUTTON_ROLL_OVER_SND", 1, 6912, True),
    ("MENU_BUTTON_PRESS_SND", 2, 25199, False),
    ("ICON_IN_SND", 1, 23616, False),
    ("LABEL_IN_SND", 1, 9516, False),
    ("ICON_OUT_SND", 1, 10944, False),
    ("LABEL_OUT_SND", 1, 6336, False),
]


def dbfs(value):
    return 20.0 * math.log10(value / 32768.0) if value > 0 else float("-inf")


def check(path, channels, frames, quiet):
    """Returns (table row, list of problems)."""
    problems = []
    with wave.open(str(path), "rb") as w:
        if w.getcomptype() != "NONE":
            problems.append("not plain PCM")
        if w.getframerate() != RATE:
            problems.append("rate %d, want %d" % (w.getframerate(), RATE))
        if w.getsampwidth() != SAMPLE_WIDTH:
            problems.append("sample width %d bytes, want %d"
                            % (w.getsampwidth(), SAMPLE_WIDTH))
        if w.getnchannels() != channels:
            problems.append("%d channels, want %d"
                            % (w.getnchannels(), channels))
        if w.getnframes() != frames:
            problems.append("%d frames, want %d" % (w.getnframes(), frames))
        raw = w.readframes(w.getnframes())
        got_channels = w.getnchannels()
        got_width = w.getsampwidth()
        header_frames = w.getnframes()

    if got_width != SAMPLE_WIDTH:
        return None, problems
    data = np.frombuffer(raw, dtype="<i2").astype(float)
    if len(data) != header_frames * got_channels:
        problems.append("data chunk holds %d samples, header says %d"
                        % (len(data), header_frames * got_channels))
        return None, problems
    data = data.reshape(-1, got_channels)

    peak = float(np.max(np.abs(data)))
    rms = math.sqrt(float(np.mean(data * data)))
    dc = float(np.max(np.abs(data.mean(axis=0))))
    edge = float(max(np.max(np.abs(data[0])), np.max(np.abs(data[-1]))))

    if peak > PEAK_LIMIT:
        problems.append("peak %d over limit %d" % (peak, PEAK_LIMIT))
    if quiet and dbfs(peak) > QUIET_LIMIT_DB:
        problems.append("roll-over peak %.1f dBFS, keep it under %.1f"
                        % (dbfs(peak), QUIET_LIMIT_DB))
    if edge > EDGE_LIMIT:
        problems.append("starts or ends at %d, would click" % edge)
    if dc > DC_LIMIT:
        problems.append("DC offset %.1f" % dc)
    if peak == 0:
        problems.append("silent")

    row = (path.name, got_channels, header_frames, dbfs(peak), dbfs(rms))
    return row, problems


def main(argv):
    root = Path(__file__).resolve().parents[2]
    sound_dir = Path(argv[1]) if len(argv) > 1 else root / "assets" / "sounds"
    failures = []
    rows = []
    for name, channels, frames, quiet in EXPECTED:
        path = sound_dir / (name + ".wav")
        if not path.is_file():
            failures.append("%s: missing" % path.name)
            continue
        try:
            row, problems = check(path, channels, frames, quiet)
        except (wave.Error, EOFError) as exc:
            row, problems = None, ["unreadable: %s" % exc]
        if row:
            rows.append(row)
        failures += ["%s: %s" % (path.name, p) for p in problems]

    known = {name + ".wav" for name, _, _, _ in EXPECTED}
    for extra in sorted(p.name for p in sound_dir.glob("*.wav")):
        if extra not in known:
            failures.append("%s: not one of the app's sounds" % extra)

    print("%-26s %4s %7s %10s %9s" % ("file", "ch", "frames", "peak dBFS",
                                       "RMS dBFS"))
    for name, ch, frames, peak, rms in rows:
        print("%-26s %4d %7d %10.1f %9.1f" % (name, ch, frames, peak, rms))

    if failures:
        print("\nFAILED:")
        for f in failures:
            print("  " + f)
        return 1
    print("\nall %d sounds OK" % len(EXPECTED))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
