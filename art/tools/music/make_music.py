#!/usr/bin/env python3
"""Generates the background tune art/music/bgmusic.ogg.

A cheerful, gentle loop for young children: C major, 108 beats a minute, 4/4,
16 bars in the form A A' B A' (four bars each). Voices: a mallet/music-box
melody with a soft triangle layer, a bouncy triangle bass, a soft stereo pad
with light off-beat chord plucks, a shaker on the eighths, a soft clap on 2 and
4 and a little bell at the start of each section.

Seamless loop: every voice is rendered into a buffer one loop long plus a tail;
the tail (notes still ringing after the last bar) is added back onto the start.
The echo and the room reverb are run over the loop as a circle (warmed up with
the end of the loop), so the sound at the end flows into the beginning.

Python 3 standard library only. Needs oggenc (vorbis-tools) to encode.

    python3 art/tools/music/make_music.py            # writes art/music/bgmusic.ogg
    python3 art/tools/music/make_music.py --wav x.wav  # also keeps the 16-bit WAV
"""

import argparse
import array
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

SR = 44100
BPM = 108
BEAT = SR * 60 // BPM            # 24500 samples, exact at 108 BPM
assert BEAT * BPM == SR * 60
BAR = 4 * BEAT
BARS = 16
N = BARS * BAR                   # loop length in samples (35.556 s)
TAIL = 3 * SR                    # room for notes ringing past the loop end
TWO_PI = 2.0 * math.pi

rng = random.Random(20240611)    # fixed seed: the same file every run


def mfreq(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def n(name):
    """'C5', 'F#4', 'Bb3' -> MIDI number."""
    pc = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pc += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        pc -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


# --------------------------------------------------------------------------
# The tune. Times in beats from the start of a 4-bar section.
# --------------------------------------------------------------------------

def phrase(bars):
    """bars: list of 4 lists of (beat, length, note) relative to the bar."""
    out = []
    for b, notes in enumerate(bars):
        for beat, length, name in notes:
            out.append((4 * b + beat, length, n(name)))
    return out


A_BARS = [
    [(0, 1, "E5"), (1, 1, "G5"), (2, .5, "G5"), (2.5, .5, "A5"), (3, 1, "G5")],   # C
    [(0, 1, "E5"), (1, 1, "C5"), (2, .5, "E5"), (2.5, .5, "D5"), (3, 1, "C5")],   # Am
    [(0, 1, "A4"), (1, 1, "C5"), (2, 1, "F5"), (3, 1, "A5")],                     # F
    [(0, 1.5, "G5"), (1.5, .5, "F5"), (2, 1, "E5"), (3, 1, "D5")],                # G (half cadence)
]
A2_BARS = A_BARS[:2] + [
    [(0, 1, "A5"), (1, .5, "G5"), (1.5, .5, "F5"), (2, 1, "E5"), (3, 1, "D5")],   # F  G
    [(0, 2, "C5"), (3, .5, "C5"), (3.5, .5, "D5")],                               # C (pickup)
]
B_BARS = [
    [(0, 1.5, "A5"), (1.5, .5, "G5"), (2, 1, "F5"), (3, 1, "C5")],                # F
    [(0, 1.5, "G5"), (1.5, .5, "F5"), (2, 1, "E5"), (3, 1, "C5")],                # C
    [(0, .5, "D5"), (.5, .5, "E5"), (1, .5, "F5"), (1.5, .5, "A5"),
     (2, 1, "C6"), (3, 1, "A5")],                                                 # Dm
    [(0, 1, "B5"), (1, .5, "A5"), (1.5, .5, "G5"), (2, 1, "F5"), (3, 1, "D5")],   # G7
]
A3_BARS = A2_BARS[:3] + [
    [(0, 3, "C5"), (3.5, .5, "D5")],                                              # C, leads back to E5
]

# Chords per section: (beat, length, root name, chord tones as pitch classes)
C_, F_, G_, AM, DM, G7 = ("C", [0, 4, 7]), ("F", [5, 9, 0]), ("G", [7, 11, 2]), \
    ("A", [9, 0, 4]), ("D", [2, 5, 9]), ("G", [7, 11, 2, 5])


def chords(seq):
    out, t = [], 0
    for ch, length in seq:
        out.append((t, length, ch))
        t += length
    return out


A_CH = chords([(C_, 4), (AM, 4), (F_, 4), (G_, 4)])
A2_CH = chords([(C_, 4), (AM, 4), (F_, 2), (G_, 2), (C_, 4)])
B_CH = chords([(F_, 4), (C_, 4), (DM, 4), (G7, 4)])

SECTIONS = [  # (melody, chords)
    (phrase(A_BARS), A_CH),
    (phrase(A2_BARS), A2_CH),
    (phrase(B_BARS), B_CH),
    (phrase(A3_BARS), A2_CH),
]

# --------------------------------------------------------------------------
# Buffers
# --------------------------------------------------------------------------


def buf():
    return array.array("d", bytes(8 * (N + TAIL)))


def add(dst, start, samples, gain):
    if gain == 0.0:
        return
    end = min(len(dst), start + len(samples))
    for i in range(start, end):
        dst[i] += samples[i - start] * gain


def add_st(bus, start, samples, gain, pan):
    """pan -1 left .. +1 right, constant power."""
    a = (pan + 1.0) * math.pi / 4.0
    add(bus[0], start, samples, gain * math.cos(a))
    add(bus[1], start, samples, gain * math.sin(a))


def fold(b):
    """Adds the tail onto the start and cuts the buffer to one loop."""
    for i in range(TAIL):
        b[i] += b[N + i]
    del b[N:]
    return b


# --------------------------------------------------------------------------
# Voices (each returns a mono list of samples, peak about 1)
# --------------------------------------------------------------------------

_cache = {}


def cached(fn):
    def wrap(*args):
        key = (fn.__name__,) + args
        if key not in _cache:
            _cache[key] = fn(*args)
        return _cache[key]
    return wrap


@cached
def mallet(midi, length_s, bright):
    """Marimba / music-box: sine partials with fast-decaying overtones."""
    f = mfreq(midi)
    ring = min(length_s + 0.35, 1.6)
    cnt = int(ring * SR)
    partials = [(1.0, 1.0, 0.65), (2.0, 0.10 * bright, 0.22),
                (3.0, 0.05 * bright, 0.12), (4.0, 0.22 * bright, 0.05)]
    partials = [(r, a, tau) for r, a, tau in partials if f * r < 16000]
    off = length_s
    out = [0.0] * cnt
    att = 0.004 * SR
    for i in range(cnt):
        t = i / SR
        s = 0.0
        for r, a, tau in partials:
            s += a * math.exp(-t / tau) * math.sin(TWO_PI * f * r * t)
        e = 1.0 if i >= att else i / att
        if t > off:
            e *= math.exp(-(t - off) / 0.09)
        out[i] = s * e
    return out


@cached
def tri(midi, length_s, attack, sustain, release, harmonics):
    """Band-limited triangle with an attack / decay-to-sustain / release envelope."""
    f = mfreq(midi)
    cnt = int((length_s + release * 4) * SR)
    hs = []
    for k in range(harmonics):
        h = 2 * k + 1
        if f * h > 12000:
            break
        hs.append((h, (-1) ** k / (h * h)))
    out = [0.0] * cnt
    for i in range(cnt):
        t = i / SR
        s = 0.0
        for h, a in hs:
            s += a * math.sin(TWO_PI * f * h * t)
        if t < attack:
            e = t / attack
        else:
            e = sustain + (1.0 - sustain) * math.exp(-(t - attack) / 0.12)
        if t > length_s:
            e *= math.exp(-(t - length_s) / release)
        out[i] = s * e * 0.81
    return out


@cached
def bass(midi, length_s):
    """Round triangle bass with a little second harmonic so small speakers show it."""
    f = mfreq(midi)
    rel = 0.06
    cnt = int((length_s + 5 * rel) * SR)
    out = [0.0] * cnt
    for i in range(cnt):
        t = i / SR
        ph = TWO_PI * f * t
        s = (math.sin(ph) - math.sin(3 * ph) / 9.0 + math.sin(5 * ph) / 25.0
             + 0.30 * math.sin(2 * ph))
        e = min(1.0, t / 0.006) * (0.45 + 0.55 * math.exp(-t / 0.15))
        if t > length_s:
            e *= math.exp(-(t - length_s) / rel)
        out[i] = s * e * 0.8
    return out


@cached
def pad(midi, length_s, detune):
    """Soft sustained chord tone; a slight detune per side gives the stereo width."""
    f = mfreq(midi) * detune
    att, rel = 0.12, 0.35
    cnt = int((length_s + 4 * rel) * SR)
    out = [0.0] * cnt
    vib = 4.8
    for i in range(cnt):
        t = i / SR
        ph = TWO_PI * f * t + 0.002 * f / vib * math.sin(TWO_PI * vib * t)
        s = math.sin(ph) + 0.25 * math.sin(2 * ph) + 0.08 * math.sin(3 * ph)
        e = min(1.0, t / att)
        e *= 0.75 + 0.25 * math.exp(-t / 0.5)
        if t > length_s:
            e *= math.exp(-(t - length_s) / rel)
        out[i] = s * e * 0.75
    return out


@cached
def bell(midi):
    """A small glockenspiel ting: inharmonic partials, long soft decay."""
    f = mfreq(midi)
    cnt = int(1.8 * SR)
    parts = [(1.0, 1.0, 0.9), (2.76, 0.35, 0.35), (5.40, 0.12, 0.15)]
    out = [0.0] * cnt
    for i in range(cnt):
        t = i / SR
        s = 0.0
        for r, a, tau in parts:
            if f * r < 18000:
                s += a * math.exp(-t / tau) * math.sin(TWO_PI * f * r * t)
        out[i] = s * min(1.0, t / 0.002)
    return out


def noise_hit(length_s, hp, lp, attack, tau, seed):
    """Filtered noise burst: one-pole high-pass then one-pole low-pass."""
    r = random.Random(seed)
    cnt = int(length_s * SR)
    a_hp = math.exp(-TWO_PI * hp / SR)
    a_lp = math.exp(-TWO_PI * lp / SR)
    out = [0.0] * cnt
    prev_x = prev_hp = lp_y = 0.0
    for i in range(cnt):
        x = r.uniform(-1.0, 1.0)
        y_hp = a_hp * (prev_hp + x - prev_x)
        prev_x, prev_hp = x, y_hp
        lp_y = (1 - a_lp) * y_hp + a_lp * lp_y
        t = i / SR
        e = (t / attack) if t < attack else math.exp(-(t - attack) / tau)
        out[i] = lp_y * e
    return normalise(out)


def normalise(x):
    p = max(abs(v) for v in x) or 1.0
    return [v / p for v in x]


SHAKERS = [noise_hit(0.09, 4500, 9000, 0.010, 0.022, 100 + k) for k in range(4)]


def make_clap(seed):
    r = random.Random(seed)
    cnt = int(0.18 * SR)
    body = noise_hit(0.18, 900, 3200, 0.001, 0.045, seed)
    out = [0.0] * cnt
    # three quick bursts, then the body: a soft hand clap
    for k, d in enumerate((0, 0.007, 0.015)):
        s0 = int(d * SR)
        burst = noise_hit(0.012, 900, 3500, 0.0005, 0.003, seed * 10 + k)
        for i, v in enumerate(burst):
            if s0 + i < cnt:
                out[s0 + i] += v * (0.7 + 0.1 * r.random())
    s0 = int(0.015 * SR)
    for i in range(cnt - s0):
        out[s0 + i] += body[i] * 0.8
    return normalise(out)


CLAPS = [make_clap(7 + k) for k in range(3)]

# --------------------------------------------------------------------------
# Effects (circular over the loop)
# --------------------------------------------------------------------------

WARM = 4 * SR   # warm-up: run the effect over the last 4 s first, then the loop


def circular(x):
    """The loop preceded by its own last WARM samples."""
    return x[N - WARM:] + x


def echo(mono, delay, fb):
    """Feedback echo of a mono loop (wet only)."""
    x = circular(mono)
    cnt = len(x)
    y = [0.0] * cnt
    for i in range(delay, cnt):
        y[i] = x[i - delay] + fb * y[i - delay]
    return y[WARM:]


def reverb(mono, spread):
    """A small damped-comb / all-pass room (Schroeder-Moorer), one channel."""
    x = circular(mono)
    cnt = len(x)
    combs = [1116, 1188, 1277, 1356]
    combs = [c + spread for c in combs]
    fb, damp = 0.80, 0.35
    out = [0.0] * cnt
    for d in combs:
        line = [0.0] * d
        idx = 0
        store = 0.0
        for i in range(cnt):
            y = line[idx]
            store = y * (1 - damp) + store * damp
            line[idx] = x[i] + store * fb
            idx += 1
            if idx == d:
                idx = 0
            out[i] += y
    for d in (556 + spread, 341 + spread):
        line = [0.0] * d
        idx = 0
        for i in range(cnt):
            bufv = line[idx]
            v = out[i]
            out[i] = bufv - 0.5 * v
            line[idx] = v + 0.5 * bufv
            idx += 1
            if idx == d:
                idx = 0
    return [v * 0.25 for v in out[WARM:]]


# --------------------------------------------------------------------------
# Arrangement
# --------------------------------------------------------------------------

def chord_notes(pcs, lo=55):
    """Close voicing of pitch classes within [lo, lo + 12)."""
    return sorted(lo + ((pc - lo) % 12) for pc in pcs)


def bass_root(root):
    pc = NOTE[root]
    return 41 + ((pc - 41) % 12)       # between F2 and E3


def render():
    beat_s = BEAT / SR
    mel = [buf(), buf()]
    melody_send = buf()                # mono, to the echo
    bas = [buf(), buf()]
    chd = [buf(), buf()]
    perc = [buf(), buf()]
    room_send = buf()

    for sec, (melody, chs) in enumerate(SECTIONS):
        base = sec * 4 * BAR
        # melody
        for beat, length, midi in melody:
            start = base + int(round(beat * BEAT))
            on_beat = (beat % 1.0) == 0.0
            vel = (0.95 if beat % 4 == 0 else 0.85 if on_beat else 0.72)
            vel *= 1.0 + rng.uniform(-0.04, 0.04)
            ln = length * beat_s * 0.92
            m = mallet(midi, round(ln, 4), 1.0)
            t = tri(midi, round(ln, 4), 0.02, 0.25, 0.08, 4)
            add_st(mel, start, m, 0.30 * vel, 0.05)
            add_st(mel, start, t, 0.09 * vel, 0.05)
            add(melody_send, start, m, 0.30 * vel)
            add(room_send, start, m, 0.22 * vel)
        # chords, bass
        for cb, clen, (root, pcs) in chs:
            cstart = base + int(round(cb * BEAT))
            tones = chord_notes(pcs)
            for k, midi in enumerate(tones):
                ln = round(clen * beat_s - 0.05, 4)
                add(chd[0], cstart, pad(midi, ln, 0.9985), 0.045)
                add(chd[1], cstart, pad(midi, ln, 1.0015), 0.045)
                add(room_send, cstart, pad(midi, ln, 1.0), 0.03)
            # soft off-beat plucks on beats 2 and 4 of the chord
            for pb in range(1, int(clen), 2):
                ps = cstart + pb * BEAT
                for k, midi in enumerate(tones):
                    pl = mallet(midi, round(0.35 * beat_s, 4), 0.4)
                    add_st(chd, ps, pl, 0.055, -0.35 + 0.35 * k)
            # bass: root, fifth, octave, fifth (two beats: root, fifth)
            r = bass_root(root)
            fifth = r + 7
            pattern = [r, fifth, r + 12, fifth] if clen == 4 else [r, fifth]
            for k, midi in enumerate(pattern):
                bs = cstart + k * BEAT
                v = 1.0 if k == 0 else 0.8
                add_st(bas, bs, bass(midi, round(0.8 * beat_s, 4)), 0.26 * v, 0.0)
        # bell at the start of each section
        add_st(perc, base, bell(n("C7")), 0.05, -0.4)
        add(room_send, base, bell(n("C7")), 0.05)

    # percussion over the whole loop
    for b in range(BARS):
        for e in range(8):
            s = b * BAR + e * BEAT // 2
            accent = 1.0 if e % 2 else 0.55
            sh = SHAKERS[rng.randrange(len(SHAKERS))]
            add_st(perc, s + rng.randrange(0, 60), sh, 0.11 * accent, -0.35)
        for beat in (1, 3):
            s = b * BAR + beat * BEAT
            add_st(perc, s, CLAPS[rng.randrange(len(CLAPS))], 0.10, 0.3)
            add(room_send, s, CLAPS[0], 0.03)

    buses = [mel, bas, chd, perc]
    for bus in buses:
        fold(bus[0])
        fold(bus[1])
    fold(melody_send)
    fold(room_send)

    # echoes on the melody: a dotted eighth on the left, a dotted quarter on the right
    el = echo(list(melody_send), 3 * BEAT // 4, 0.30)
    er = echo(list(melody_send), 3 * BEAT // 2, 0.25)
    # small room
    rl = reverb(list(room_send), 0)
    rr = reverb(list(room_send), 23)
    stems = {"melody": mel, "bass": bas, "chords": chd, "percussion": perc,
             "echo": [[0.12 * v for v in el], [0.12 * v for v in er]],
             "room": [[0.16 * v for v in rl], [0.16 * v for v in rr]]}
    return stems


def mix(stems):
    left = [0.0] * N
    right = [0.0] * N
    for l, r in stems.values():
        for i in range(N):
            left[i] += l[i]
            right[i] += r[i]
    return left, right


def master(left, right, rms_db=-17.5, peak_db=-3.0):
    """One gain for the whole loop: the target RMS, unless that would push the
    peak above peak_db (then the peak wins). No limiter, no clipping."""
    p = max(max(abs(v) for v in left), max(abs(v) for v in right))
    rms = math.sqrt((sum(v * v for v in left) + sum(v * v for v in right)) / (2 * N))
    g = min(10 ** (rms_db / 20.0) / rms, 10 ** (peak_db / 20.0) / p)
    return [v * g for v in left], [v * g for v in right]


def write_wav(path, left, right):
    r = random.Random(1)
    frames = bytearray()
    for l, rr in zip(left, right):
        for v in (l, rr):
            d = (r.random() - r.random())          # TPDF dither, 1 LSB
            s = int(round(v * 32767.0 + d))
            s = max(-32768, min(32767, s))
            frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "music", "bgmusic.ogg"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("-o", "--out", default=default_out, help="OGG file to write")
    ap.add_argument("--wav", help="also keep the 16-bit WAV here")
    ap.add_argument("--stems", action="store_true", help="print the level of each voice")
    ap.add_argument("-q", "--quality", default="4", help="oggenc quality (default 4)")
    args = ap.parse_args()

    print("rendering %d bars at %d BPM (%d samples, %.3f s)..." % (BARS, BPM, N, N / SR))
    stems = render()
    if args.stems:
        for name, (l, r) in stems.items():
            rms = [math.sqrt(sum(v * v for v in ch) / N) for ch in (l, r)]
            pk = [max(abs(v) for v in ch) for ch in (l, r)]
            print("  %-10s rms L %6.1f R %6.1f dB   peak L %6.1f R %6.1f dB" % (
                name, *(20 * math.log10(max(x, 1e-9)) for x in rms + pk)))
    left, right = master(*mix(stems))
    if args.wav:
        wav = args.wav
    else:
        fd, wav = tempfile.mkstemp(suffix=".wav")
        os.close(fd)
    write_wav(wav, left, right)
    try:
        subprocess.run(["oggenc", "-Q", "-q", args.quality, "--serial", "1",
                        "-t", "Background music", "-o", args.out, wav], check=True)
    finally:
        if not args.wav:
            os.remove(wav)
    print("wrote", args.out)


if __name__ == "__main__":
    sys.exit(main())
