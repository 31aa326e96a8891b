#!/usr/bin/env python3
"""Synthesise Horavel's user-interface sounds.

    /usr/bin/python3 tools/sounds/make_sounds.py [output-dir]

Writes nine 22,050 Hz 16-bit PCM WAV files into assets/sounds/ (or the
directory given). Nothing is sampled or downloaded: every sound is built here
from sines and filtered noise, so a sound can be tweaked and the whole set
regenerated. Output is deterministic, byte for byte.

The set is meant to sound like one family:
  * every pitched part comes from A major pentatonic (A, B, C#, E, F#);
  * every whoosh and swish is the same noise through the same sweeping
    state-variable band-pass, only the range, speed and shape change;
  * every sound goes through the same finishing step (DC removal, edge
    fades, normalisation to a chosen peak).
Frequent, small sounds (roll-overs) are kept well below the louder presses.
"""

import math
import sys
import wave
from pathlib import Path

import numpy as np

RATE = 22050
FULL_SCALE = 32767

# Highest frequency any sine partial may have; keeps everything well clear of
# Nyquist (11,025 Hz) so nothing aliases or sounds brittle.
MAX_PARTIAL_HZ = 9000.0


def pitch(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


# Notes used below, all from A major pentatonic so any two sounds that
# overlap still agree with each other.
A3 = pitch(-12)
A4 = pitch(0)
A5 = pitch(12)
CS6 = pitch(16)
E6 = pitch(19)
A6 = pitch(24)
CS7 = pitch(28)


# --------------------------------------------------------------------------
# Building blocks
# --------------------------------------------------------------------------

def seconds(n):
    return np.arange(n) / RATE


def noise(n, seed):
    # RandomState's stream is frozen across numpy releases, so a numpy
    # upgrade does not silently change the files on disk.
    return np.random.RandomState(seed).uniform(-1.0, 1.0, n)


def normalise_rms(x):
    rms = math.sqrt(float(np.mean(x * x)))
    return x / rms if rms > 0 else x


def ramp(n, start, length, ease=True):
    """0 before `start` seconds, 1 after `start + length`, smooth between."""
    u = np.clip((seconds(n) - start) / length, 0.0, 1.0)
    return u * u * (3.0 - 2.0 * u) if ease else u


def exp_glide(n, f0, f1, start, length, ease=True):
    """Per-sample frequency moving from f0 to f1 on a log scale, which is how
    the ear hears an even sweep."""
    return f0 * (f1 / f0) ** ramp(n, start, length, ease)


def attack_decay(n, start, attack, tau):
    """Silence, a raised-cosine attack, then an exponential decay."""
    t = seconds(n) - start
    rise = np.sin(0.5 * np.pi * np.clip(t / attack, 0.0, 1.0)) ** 2
    fall = np.exp(-np.clip(t - attack, 0.0, None) / tau)
    return np.where(t >= 0.0, rise * fall, 0.0)


def hump(n, rise, end, fall_power=2.0, start=0.0, rise_power=1.0):
    """Swell-and-fade envelope for whooshes: sin^2 rise to 1 at start+rise
    (raised to rise_power to hold the energy back for a build), then
    (1-u)^p down to exactly 0 at `end`, arriving with zero slope so there
    is no fade click."""
    t = seconds(n) - start
    up = np.sin(0.5 * np.pi * np.clip(t / rise, 0.0, 1.0))
    up = up ** (2.0 * rise_power)
    u = np.clip((t - rise) / (end - start - rise), 0.0, 1.0)
    down = (1.0 - u) ** fall_power
    return np.where(t < rise, up, down) * (t >= 0.0)


def sine(freq, phase=0.0):
    """Sine of a per-sample frequency array (phase accumulated, so glides
    are continuous)."""
    freq = np.asarray(freq, dtype=float)
    ph = 2.0 * np.pi * np.cumsum(freq) / RATE
    return np.sin(ph - ph[0] + phase)


def partial(n, start, freq, amp, tau, attack=0.002, detune=0.0):
    """One exponentially decaying sine starting at `start` seconds."""
    f = freq * (1.0 + detune)
    if f > MAX_PARTIAL_HZ:
        return np.zeros(n)
    t = np.clip(seconds(n) - start, 0.0, None)
    env = attack_decay(n, start, attack, tau)
    return amp * env * np.sin(2.0 * np.pi * f * t)


def struck(n, start, f0, amp, tau, partials, attack=0.002, detune=0.0):
    """A struck tone: partials given as (ratio, relative amp, relative decay).
    Upper partials die faster, like a real bar or bell."""
    out = np.zeros(n)
    for ratio, rel_amp, rel_tau in partials:
        out += partial(n, start, f0 * ratio, amp * rel_amp, tau * rel_tau,
                       attack, detune)
    return out


# Light chime: harmonic, with two faintly inharmonic upper partials that
# give a glassy shimmer and vanish quickly.
CHIME = [(1.0, 1.00, 1.00), (2.0, 0.30, 0.55), (3.0, 0.10, 0.35),
         (4.16, 0.045, 0.22), (5.43, 0.02, 0.15)]

# Small bell: like the chime plus a "hum" an octave below for roundness.
BELL = [(0.5, 0.28, 1.30), (1.0, 1.00, 1.00), (2.0, 0.38, 0.60),
        (3.0, 0.14, 0.40), (4.2, 0.06, 0.25), (5.4, 0.025, 0.18)]

# Short wooden-ish tap body.
TAP = [(1.0, 1.00, 1.00), (2.0, 0.28, 0.55), (3.0, 0.10, 0.35),
       (4.0, 0.10, 0.25)]


def one_pole_lowpass(x, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y = np.empty(len(x))
    s = 0.0
    for i, v in enumerate(x.tolist()):
        s += a * (v - s)
        y[i] = s
    return y


def svf(x, cutoff, q):
    """Zero-delay-feedback state-variable filter (trapezoidal integrators),
    stable even when the cutoff moves every sample, which is what the
    whooshes need. Returns (lowpass, bandpass, highpass); the band-pass is
    scaled to unity gain at the centre so Q does not change loudness."""
    n = len(x)
    fc = np.minimum(np.broadcast_to(np.asarray(cutoff, dtype=float), (n,)),
                    0.45 * RATE)
    k = 1.0 / q
    g = np.tan(np.pi * fc / RATE)
    a1 = 1.0 / (1.0 + g * (g + k))
    a2 = g * a1
    a3 = g * a2
    low = np.empty(n)
    band = np.empty(n)
    ic1 = ic2 = 0.0
    for i, (v0, b1, b2, b3) in enumerate(zip(x.tolist(), a1.tolist(),
                                             a2.tolist(), a3.tolist())):
        v3 = v0 - ic2
        v1 = b1 * ic1 + b2 * v3
        v2 = ic2 + b2 * ic1 + b3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        band[i] = v1
        low[i] = v2
    high = x - k * band - low
    return low, k * band, high


def air(n, seed, cutoff, q):
    """The shared whoosh source: noise, softened at the top, through a
    (usually sweeping) band-pass. Normalised to unit RMS so the recipes
    below can mix it at readable levels."""
    src = one_pole_lowpass(noise(n, seed), 7000.0)
    # Two band-pass stages: a single 2-pole stage leaves so much hiss on
    # its skirts that the sweep is hard to hear.
    once = svf(src, cutoff, q)[1]
    return normalise_rms(svf(once, cutoff, q)[1])


def tick(n, seed, centre, q, attack, tau, start=0.0):
    """A very short band-passed noise burst: the 'contact' part of a tap."""
    burst = noise(n, seed) * attack_decay(n, start, attack, tau)
    return svf(burst, centre, q)[1]


def pan(x, position):
    """Equal-power pan, position -1 (left) .. +1 (right)."""
    theta = (position + 1.0) * math.pi / 4.0
    return np.vstack([x * math.cos(theta), x * math.sin(theta)])


# --------------------------------------------------------------------------
# Finishing
# --------------------------------------------------------------------------

def edge_window(n, fade_in, fade_out):
    w = np.ones(n)
    a = max(2, int(round(fade_in * RATE)))
    b = max(2, int(round(fade_out * RATE)))
    w[:a] = np.sin(0.5 * np.pi * np.arange(a) / a) ** 2
    w[n - b:] = np.cos(0.5 * np.pi * (np.arange(b) + 1) / b) ** 2
    return w


def finish(x, peak_db, fade_in=0.001, fade_out=0.010):
    """Fade the edges, remove DC, and scale to the wanted peak in dBFS.
    Returns int16 frames shaped (channels, n)."""
    x = np.atleast_2d(np.asarray(x, dtype=float))
    w = edge_window(x.shape[1], fade_in, fade_out)
    x = x * w
    # Decaying sines leave a small offset. Subtract it shaped by the same
    # window, so the edges stay at exactly zero while the mean goes to zero.
    x = x - np.outer(x.sum(axis=1) / w.sum(), w)
    x *= (10.0 ** (peak_db / 20.0)) * FULL_SCALE / np.max(np.abs(x))
    return np.round(x).astype(np.int16)


# --------------------------------------------------------------------------
# The sounds
# --------------------------------------------------------------------------

def list_roll_over(n):
    # Heard constantly while moving over the project list, so: tiny, soft,
    # one pure note with a slight downward blip and a breath of click.
    t = seconds(n)
    f = E6 * (1.0 + 0.05 * np.exp(-t / 0.006))
    tone = sine(f) * attack_decay(n, 0.0, 0.0015, 0.020)
    tone += 0.12 * sine(2.0 * f) * attack_decay(n, 0.0, 0.001, 0.007)
    contact = tick(n, 101, 3500.0, 1.5, 0.0005, 0.002)
    x = tone + 0.6 * contact
    return finish(x, peak_db=-13.0, fade_out=0.020)


def panel_select(n):
    # Crisp but not sharp: a couple of very short damped resonances plus a
    # noise contact, all gone within ~30 ms.
    x = partial(n, 0.0, CS7, 1.0, 0.0022, attack=0.0003)
    x += partial(n, 0.0, CS6, 0.55, 0.0060, attack=0.0005)
    x += partial(n, 0.0, E6, 0.25, 0.0040, attack=0.0004)
    x += 1.4 * tick(n, 202, 4200.0, 1.2, 0.0003, 0.0012)
    x = one_pole_lowpass(x, 8000.0)
    return finish(x, peak_db=-10.0, fade_in=0.0003, fade_out=0.008)


def button_press(n):
    # A soft mallet on a small bar: a low thump that drops into A3, the bar
    # tone on A4, and a short noise contact. The contact is partly
    # decorrelated between the channels and the upper partials are nudged a
    # hair apart, which gives a little width without moving the tap off
    # centre or making it phasey in mono.
    t = seconds(n)
    thump_f = A3 * (1.0 + 0.5 * np.exp(-t / 0.012))
    thump = 0.55 * sine(thump_f) * attack_decay(n, 0.0, 0.0015, 0.045)
    body = struck(n, 0.0, A4, 1.0, 0.070, TAP[:1], attack=0.001)
    shared = tick(n, 301, 2600.0, 1.4, 0.0004, 0.0025)
    chans = []
    for seed, detune in ((302, -0.0008), (303, +0.0008)):
        upper = struck(n, 0.0, A4, 1.0, 0.070, TAP[1:], attack=0.001,
                       detune=detune)
        own = tick(n, seed, 2600.0, 1.4, 0.0004, 0.0025)
        contact = 0.45 * (0.7 * shared + 0.3 * own)
        chans.append(thump + body + upper + contact)
    return finish(np.vstack(chans), peak_db=-4.5, fade_out=0.030)


def button_roll_over(n):
    # Mostly air: band-passed noise brushing upwards, with a faint E6/A6
    # glint riding on it so it still belongs to the pitched family.
    cutoff = exp_glide(n, 1300.0, 3000.0, 0.0, 0.22)
    swish = air(n, 401, cutoff, 1.1) * hump(n, 0.075, 0.300, fall_power=2.2)
    glint = sine(np.full(n, E6)) * hump(n, 0.050, 0.280, fall_power=3.0)
    glint += 0.5 * sine(np.full(n, A6)) * hump(n, 0.050, 0.250,
                                               fall_power=3.0, start=0.030)
    x = swish + 0.5 * glint
    return finish(x, peak_db=-12.0, fade_out=0.012)


def menu_button_press(n):
    # Click, then a two-note chime rising a fifth (A5 then E6). The notes
    # are panned a little apart for width; they are not detuned between the
    # channels, because that beats away to nothing when played in mono.
    click = partial(n, 0.0, CS7, 1.0, 0.0025, attack=0.0003)
    click += partial(n, 0.0, A5, 0.6, 0.0080, attack=0.0005)
    click += 1.2 * tick(n, 501, 3800.0, 1.2, 0.0003, 0.0014)
    click = one_pole_lowpass(click, 8000.0)
    note1 = struck(n, 0.025, A5, 1.0, 0.30, CHIME, attack=0.003)
    note2 = struck(n, 0.095, E6, 0.70, 0.26, CHIME, attack=0.003)
    warmth = partial(n, 0.025, A4, 0.22, 0.20, attack=0.004)
    x = (pan(0.8 * click + 0.7 * warmth, 0.0)
         + pan(note1, -0.3) + pan(note2, +0.3))
    return finish(x, peak_db=-4.0, fade_out=0.150)


def icon_in(n):
    # The indicator blurs in: air swelling and brightening, with a faint
    # A4->A5 glide under it that lands exactly on the bell.
    hit = 0.52
    cutoff = exp_glide(n, 260.0, 3200.0, 0.0, hit, ease=False)
    # A plain sin^2 swell peaks too early to feel like a build; holding it
    # back a little puts the energy just before the bell.
    swell = hump(n, hit - 0.015, hit + 0.11, fall_power=2.5, rise_power=1.5)
    whoosh = air(n, 601, cutoff, 1.3) * swell
    riser = sine(exp_glide(n, A4, A5, 0.0, hit)) * swell
    bell = struck(n, hit, A5, 1.0, 0.17, BELL, attack=0.004)
    x = 0.40 * whoosh + 0.08 * riser + bell
    return finish(x, peak_db=-5.0, fade_out=0.120)


def label_in(n):
    # Shorter and brighter than the icon whoosh: a quick swish upwards.
    cutoff = exp_glide(n, 700.0, 2900.0, 0.0, 0.34)
    x = air(n, 701, cutoff, 1.8) * hump(n, 0.20, 0.40, fall_power=2.0)
    return finish(x, peak_db=-9.0, fade_out=0.020)


def icon_out(n):
    # Mirror of ICON_IN's whoosh: starts bright, darkens as it fades, with
    # a faint A5->A4 glide underneath.
    cutoff = exp_glide(n, 3200.0, 260.0, 0.0, 0.45)
    env = hump(n, 0.06, 0.475, fall_power=1.8)
    whoosh = air(n, 801, cutoff, 1.3) * env
    faller = sine(exp_glide(n, A5, A4, 0.0, 0.45)) * env
    x = whoosh + 0.18 * faller
    return finish(x, peak_db=-6.0, fade_out=0.020)


def label_out(n):
    # Mirror of LABEL_IN: a short swish downwards.
    cutoff = exp_glide(n, 2900.0, 700.0, 0.0, 0.25)
    x = air(n, 901, cutoff, 1.8) * hump(n, 0.035, 0.270, fall_power=2.0)
    return finish(x, peak_db=-10.0, fade_out=0.015)


# name, channels, sample frames, recipe
SOUNDS = [
    ("LIST_ROLL_OVER_SND", 1, 2880, list_roll_over),
    ("PANEL_SELECT_SND", 1, 1168, panel_select),
    ("BUTTON_PRESS_SND", 2, 8527, button_press),
    ("BUTTON_ROLL_OVER_SND", 1, 6912, button_roll_over),
    ("MENU_BUTTON_PRESS_SND", 2, 25199, menu_button_press),
    ("ICON_IN_SND", 1, 23616, icon_in),
    ("LABEL_IN_SND", 1, 9516, label_in),
    ("ICON_OUT_SND", 1, 10944, icon_out),
    ("LABEL_OUT_SND", 1, 6336, label_out),
]


def write_wav(path, frames):
    channels = frames.shape[0]
    data = np.ascontiguousarray(frames.T).astype("<i2").tobytes()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main(argv):
    root = Path(__file__).resolve().parents[2]
    out_dir = Path(argv[1]) if len(argv) > 1 else root / "assets" / "sounds"
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, channels, count, recipe in SOUNDS:
        frames = recipe(count)
        if frames.shape != (channels, count):
            raise SystemExit("%s: made %r, wanted (%d, %d)"
                             % (name, frames.shape, channels, count))
        path = out_dir / (name + ".wav")
        write_wav(path, frames)
        print("wrote %s" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
