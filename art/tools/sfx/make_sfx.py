#!/usr/bin/env python3
"""Generates the game's short sound effects into art/sounds/ (one OGG file each).

Soft, rounded sounds for young children: sine and mallet tones with fast
attacks of a few milliseconds and short exponential decays, small bells,
gentle filtered-noise swishes; no square waves, nothing harsh. Every effect
fades to silence well inside its file and is levelled to a peak of -12 dBFS,
so it sits below the background tune (peak about -4.5 dBFS).

The voices are the tune's own (art/tools/music/make_music.py), so the effects
and the music sound like one instrument set.

Python 3 standard library only. Needs oggenc (vorbis-tools) to encode.

    python3 art/tools/sfx/make_sfx.py               # writes art/sounds/*.ogg
    python3 art/tools/sfx/make_sfx.py --wav /tmp/s  # also keeps the WAVs there
"""

import argparse
import math
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "music"))
import make_music as mm  # noqa: E402  (the tune's voices and WAV writer)

SR = mm.SR
TWO_PI = 2.0 * math.pi
PEAK = 10 ** (-12 / 20)          # -12 dBFS


def silence(seconds):
    return [0.0] * int(seconds * SR)


def mix(dst, start_s, samples, gain):
    start = int(start_s * SR)
    need = start + len(samples)
    if need > len(dst):
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(samples):
        dst[start + i] += v * gain


def faded(samples, seconds=None, fade_s=0.03):
    """The first `seconds` of samples (all of them if None), the last fade_s eased to zero, so a
    cut never clicks."""
    out = list(samples if seconds is None else samples[:int(seconds * SR)])
    fade = min(len(out), int(fade_s * SR))
    for i in range(fade):
        out[len(out) - fade + i] *= 0.5 * (1 + math.cos(math.pi * (i + 1) / fade))
    return out


def glide(f0, f1, length_s, tau, attack=0.004):
    """A sine whose pitch slides from f0 to f1 (exponentially), with a soft decay: a drop, a pop.
    It rings on for two decay times after the slide, then eases out."""
    cnt = int((length_s + 2 * tau) * SR)
    out, ph = [0.0] * cnt, 0.0
    for i in range(cnt):
        t = i / SR
        f = f0 * (f1 / f0) ** min(1.0, t / length_s)
        ph += TWO_PI * f / SR
        e = min(1.0, t / attack) * math.exp(-t / tau)
        out[i] = (math.sin(ph) + 0.15 * math.sin(2 * ph)) * e
    return faded(out, fade_s=tau)


def swish(length_s, lo, hi, seed):
    """Noise through a low-pass whose corner sweeps from lo to hi, rising and falling softly."""
    r = random.Random(seed)
    cnt = int(length_s * SR)
    out, lp1, lp2, hp_prev_x, hp_y = [0.0] * cnt, 0.0, 0.0, 0.0, 0.0
    a_hp = math.exp(-TWO_PI * 300 / SR)
    for i in range(cnt):
        t = i / length_s / SR
        corner = lo * (hi / lo) ** t
        a = math.exp(-TWO_PI * corner / SR)
        x = r.uniform(-1.0, 1.0)
        lp1 = (1 - a) * x + a * lp1
        lp2 = (1 - a) * lp1 + a * lp2
        hp_y = a_hp * (hp_y + lp2 - hp_prev_x)
        hp_prev_x = lp2
        out[i] = hp_y * math.sin(math.pi * t) ** 2
    return mm.normalise(out)


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / max(1, len(samples)))


def finish(mono, spread=0.0, tail_s=0.03, peak=PEAK, rms_db=None):
    """Fades the last tail_s to zero, levels the peak to `peak` and makes a stereo pair.

    With rms_db the sound is levelled to that RMS instead (a long, ringing sound has a lower RMS
    than a short one of the same peak and sounds quieter), its peak kept at most -3 dBFS.
    `spread` delays the right side by that many seconds for a little width."""
    mono = faded(mono, fade_s=tail_s)
    p = max(abs(v) for v in mono) or 1.0
    gain = peak / p
    if rms_db is not None:
        gain = min(10 ** (rms_db / 20) / (rms(mono) or 1.0), 10 ** (-3 / 20) / p)
    mono = [v * gain for v in mono]
    d = int(spread * SR)
    left = mono + [0.0] * d
    right = [0.0] * d + mono
    return left, right


# --------------------------------------------------------------------------
# The effects
# --------------------------------------------------------------------------

def swatch():
    """A colour picked: a small water drop, a rising blip with a soft mallet ring."""
    out = silence(0.22)
    mix(out, 0, glide(520, 1040, 0.09, 0.045), 1.0)
    mix(out, 0.012, mm.mallet(mm.n("E6"), 0.05, 0.4), 0.35)
    return finish(out, 0.004)


def tap():
    """A tool or category button: a soft wooden tock under a short mallet note."""
    out = silence(0.28)
    mix(out, 0, glide(330, 250, 0.05, 0.02, attack=0.002), 0.8)
    mix(out, 0, mm.mallet(mm.n("G5"), 0.06, 0.5), 0.7)
    return finish(out, 0.003)


def hair():
    """A hairstyle picked: a gentle swish that ends on two little mallet notes."""
    out = silence(0.62)
    mix(out, 0, swish(0.32, 900, 5200, 11), 0.45)
    mix(out, 0.20, mm.mallet(mm.n("E6"), 0.08, 0.5), 0.55)
    mix(out, 0.28, mm.mallet(mm.n("A6"), 0.10, 0.5), 0.50)
    return finish(out, 0.006, 0.06)


def sparkle():
    """The star effect: a quick rising run of tiny bells with a soft shimmer."""
    out = silence(0.95)
    for k, note in enumerate(("E6", "G6", "B6", "E7", "G7")):
        ting = [v * math.exp(-i / (0.18 * SR)) for i, v in enumerate(faded(mm.bell(mm.n(note)), 0.55))]
        mix(out, 0.045 * k, ting, 0.55 - 0.05 * k)
    mix(out, 0, swish(0.45, 3500, 9000, 23), 0.08)
    return finish(out, 0.008, 0.1)


def next_offered():
    """Next is offered: a soft rising two-note chime, "ding-ding"."""
    out = silence(0.85)
    mix(out, 0, faded(mm.bell(mm.n("G5")), 0.7), 0.6)
    mix(out, 0.14, faded(mm.bell(mm.n("C6")), 0.7), 0.7)
    mix(out, 0.14, mm.mallet(mm.n("C6"), 0.1, 0.3), 0.3)
    return finish(out, 0.006, 0.15)


def next_pressed():
    """Next pressed: a bright upward whoop landing on a little major chord."""
    out = silence(0.55)
    mix(out, 0, glide(420, 990, 0.12, 0.07), 0.7)
    for k, note in enumerate(("C6", "E6", "G6")):
        mix(out, 0.09 + 0.02 * k, mm.mallet(mm.n(note), 0.12, 0.6), 0.45)
    return finish(out, 0.005, 0.08)


def reset():
    """A reset: a soft falling slide with a light swish, like wiping the slate."""
    out = silence(0.45)
    mix(out, 0, glide(880, 330, 0.26, 0.12, attack=0.01), 0.8)
    mix(out, 0.02, swish(0.28, 4000, 900, 31), 0.25)
    return finish(out, 0.004, 0.06)


def advert_closed():
    """The advert closed and the game is back: a bubble pop and one bright mallet note."""
    out = silence(0.5)
    mix(out, 0, glide(300, 820, 0.04, 0.025, attack=0.002), 0.9)
    mix(out, 0.06, mm.mallet(mm.n("E6"), 0.1, 0.6), 0.6)
    mix(out, 0.06, faded(mm.bell(mm.n("B6")), 0.4), 0.2)
    return finish(out, 0.005, 0.08)


def fanfare():
    """The final stage: a short "ta-da", a rising arpeggio into a held major chord with bells."""
    out = silence(2.2)
    for k, note in enumerate(("C5", "E5", "G5")):
        mix(out, 0.11 * k, mm.mallet(mm.n(note), 0.1, 0.7), 0.55)
        mix(out, 0.11 * k, mm.tri(mm.n(note), 0.1, 0.008, 0.5, 0.08, 6), 0.25)
    t = 0.36
    for note in ("C5", "E5", "G5", "C6"):
        mix(out, t, mm.pad(mm.n(note), 1.0, 1.0), 0.16)
        mix(out, t, mm.mallet(mm.n(note), 0.3, 0.6), 0.35)
    for k, note in enumerate(("C7", "E7", "G7", "C8")):
        mix(out, t + 0.05 + 0.07 * k, faded(mm.bell(mm.n(note)), 0.9), 0.16)
    mix(out, t, swish(0.7, 2500, 8000, 47), 0.06)
    # the loudest moment of the game: as loud as the loudest tap, though it rings for seconds
    return finish(out, 0.01, 0.35, rms_db=-21)


def brush():
    """A brush moving on the face: a soft papery swish that loops seamlessly for as long as the
    stroke moves (two gentle strokes to and fro per loop)."""
    length, cross = 0.8, 0.1
    # noise between a low-pass and a high-pass, then shaped by the to-and-fro of the loop
    r = random.Random(53)
    lp1 = lp2 = hp_x = hp_y = 0.0
    a, a_hp = math.exp(-TWO_PI * 2600 / SR), math.exp(-TWO_PI * 500 / SR)
    raw = []
    for i in range(int((length + cross) * SR)):
        lp1 = (1 - a) * r.uniform(-1.0, 1.0) + a * lp1
        lp2 = (1 - a) * lp1 + a * lp2
        hp_y = a_hp * (hp_y + lp2 - hp_x)
        hp_x = lp2
        raw.append(hp_y)
    cnt, fade = int(length * SR), int(cross * SR)
    out = raw[:cnt]
    for i in range(fade):   # the loop's end runs on into its start
        w = i / fade
        out[i] = raw[i] * w + raw[cnt + i] * (1 - w)
    for i in range(cnt):
        t = i / cnt
        out[i] *= 0.55 + 0.45 * math.cos(2 * TWO_PI * t)
    p = max(abs(v) for v in out) or 1.0
    mono = [v * 10 ** (-15 / 20) / p for v in out]   # softer than the taps: it lasts
    return mono, list(mono)


def play():
    """Play on the title: a bubbly pop that springs up into a bright three-note run."""
    out = silence(0.6)
    mix(out, 0, glide(260, 700, 0.06, 0.03, attack=0.002), 0.8)
    for k, note in enumerate(("G5", "C6", "E6")):
        mix(out, 0.06 + 0.07 * k, mm.mallet(mm.n(note), 0.1, 0.6), 0.5)
    mix(out, 0.2, faded(mm.bell(mm.n("G6")), 0.4), 0.2)
    return finish(out, 0.005, 0.08)


def back():
    """The back hand and home: a soft two-note step down, "boop-boop", going back."""
    out = silence(0.4)
    mix(out, 0, glide(560, 470, 0.05, 0.03), 0.6)
    mix(out, 0, mm.mallet(mm.n("E5"), 0.06, 0.4), 0.55)
    mix(out, 0.11, glide(420, 350, 0.05, 0.04), 0.6)
    mix(out, 0.11, mm.mallet(mm.n("C5"), 0.08, 0.4), 0.55)
    return finish(out, 0.004, 0.06)


def not_yet():
    """Next pressed before it is offered: a gentle, low "uh-uh", two soft muted notes."""
    out = silence(0.45)
    for t, note in ((0, "A4"), (0.16, "F4")):
        mix(out, t, mm.tri(mm.n(note), 0.09, 0.006, 0.4, 0.06, 3), 0.8)
        mix(out, t, glide(mm.mfreq(mm.n(note)), mm.mfreq(mm.n(note)) * 0.94, 0.08, 0.04), 0.3)
    return finish(out, 0.0, 0.06, peak=10 ** (-14 / 20))


# Class name of each effect (the game creates a sound by its class name; the file is the name in
# lower case) and how it is made.
EFFECTS = {
    "SfxSwatch": swatch,
    "SfxTap": tap,
    "SfxHair": hair,
    "SfxSparkle": sparkle,
    "SfxNextOffered": next_offered,
    "SfxNext": next_pressed,
    "SfxReset": reset,
    "SfxAdvertClosed": advert_closed,
    "SfxFanfare": fanfare,
    "SfxBrush": brush,
    "SfxPlay": play,
    "SfxBack": back,
    "SfxNotYet": not_yet,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "sounds"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("-o", "--out", default=default_out, help="folder to write the OGG files into")
    ap.add_argument("--wav", help="also keep the 16-bit WAVs in this folder")
    ap.add_argument("-q", "--quality", default="4", help="oggenc quality (default 4)")
    args = ap.parse_args()

    os.makedirs(args.out, exist_ok=True)
    if args.wav:
        os.makedirs(args.wav, exist_ok=True)
    for name, make in EFFECTS.items():
        left, right = make()
        base = name.lower()
        if args.wav:
            wav = os.path.join(args.wav, base + ".wav")
        else:
            fd, wav = tempfile.mkstemp(suffix=".wav")
            os.close(fd)
        mm.write_wav(wav, left, right)
        try:
            subprocess.run(["oggenc", "-Q", "-q", args.quality, "--serial", "1",
                            "-t", name, "-o", os.path.join(args.out, base + ".ogg"), wav], check=True)
        finally:
            if not args.wav:
                os.remove(wav)
        print("wrote %s (%.2f s)" % (os.path.join(args.out, base + ".ogg"), len(left) / SR))


if __name__ == "__main__":
    main()
