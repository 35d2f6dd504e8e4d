"""The two looping pieces: the title theme and the chase.

Both are laid out on a Timeline whose length is exactly the loop; notes and
reverb that ring past the end are folded back onto the start, so the last bar
flows into the first without a seam."""

import numpy as np

from . import dsp, instruments as ins
from .dsp import SR, samples, note_freq as nf


# ============================================================ title theme

TITLE_BPM = 72.0
TITLE_BEAT = 60.0 / TITLE_BPM          # 3/4 time
TITLE_BAR = 3 * TITLE_BEAT
TITLE_BARS = 16
TITLE_LENGTH = TITLE_BARS * TITLE_BAR  # 40 s

# two bars per chord: (bass, upper voices)
TITLE_CHORDS = [
    ("A2", ["A3", "C4", "E4"]),                # Am
    ("F2", ["F3", "A3", "C4", "E4"]),          # Fmaj7
    ("D2", ["D3", "F3", "A3", "E4"]),          # Dm9
    ("E2", ["E3", "G#3", "D4", "F4"]),         # E7b9
    ("A2", ["A3", "C4", "E4", "B4"]),          # Am add9
    ("F2", ["F3", "A3", "C4", "E4", "B4"]),    # Fmaj7#11
    ("F2", ["F3", "Ab3", "C4", "D4"]),         # Fm6, borrowed and uneasy
    ("E2", ["E3", "A3", "B3", "E4"]),          # Esus4, resolves below
]

# (bar 1-based, beat 0-based, note, velocity)
TITLE_MELODY = [
    (1, 0, "E5", .9), (1, 1, "A5", .8), (1, 2, "C6", .85),
    (2, 0, "B5", .9), (2, 1.5, "A5", .7), (2, 2, "E5", .75),
    (3, 0, "F5", .85), (3, 1, "A5", .75), (3, 2, "C6", .8),
    (4, 0, "E6", .95), (4, 2, "D6", .7),
    (5, 0, "C6", .85), (5, 1, "A5", .75), (5, 2, "F5", .75),
    (6, 0, "E5", .85), (6, 1, "D5", .7), (6, 2, "E5", .75),
    (7, 0, "G#5", .9), (7, 1, "F5", .75), (7, 2, "D5", .75),
    (8, 0, "B4", .85), (8, 2, "E5", .6),
    # bars 9-12: the box falls almost silent while the distant chime sounds
    (9, 0, "A5", .35), (10, 2, "E6", .3), (11, 1, "B5", .3),
    (12, 1, "E6", .45), (12, 2, "B5", .5),
    (13, 0, "C6", .85), (13, 1, "Ab5", .75), (13, 2, "F5", .75),
    (14, 0, "D5", .8), (14, 1, "F5", .7), (14, 2, "Ab5", .8),
    (15, 0, "B5", .85), (15, 1, "A5", .7), (15, 2, "E5", .7),
    (16, 0, "G#5", .9), (16, 1.5, "E5", .6), (16, 2, "B4", .65),
]

# a school chime heard from far away, in the key of the piece
TITLE_CHIME = ["C5", "E5", "D5", "G4", "C5", "D5", "E5", "C5"]


def _title_wow(n):
    """Slow pitch drift of an old, slightly unwound box; whole cycles per loop."""
    t = np.arange(n) / SR
    return 1.0 + 0.0022 * np.sin(2 * np.pi * 3 * t / TITLE_LENGTH) \
               + 0.0009 * np.sin(2 * np.pi * 11 * t / TITLE_LENGTH + 1.0)


def title_theme(stems=False):
    rng = np.random.default_rng(1001)
    tl = dsp.Timeline(TITLE_LENGTH, spare=10.0)
    n_loop = tl.n
    wow_full = _title_wow(tl.buf.shape[-1])

    # --- pad: one chord every two bars, overlapping swells
    pad_bus = dsp.Timeline(TITLE_LENGTH, spare=10.0)
    for i, (bass, upper) in enumerate(TITLE_CHORDS):
        start = i * 2 * TITLE_BAR
        hold = 2 * TITLE_BAR
        for name in upper:
            v = ins.pad_voice(nf(name), hold, rng, attack=2.2, release=3.0,
                              cutoff=800.0, detune_cents=9.0, breath=0.04)
            pad_bus.add(v, start, gain=0.16)
        b = ins.pad_voice(nf(bass), hold, rng, attack=1.5, release=2.5,
                          cutoff=300.0, detune_cents=4.0, voices=2)
        pad_bus.add(b, start, gain=0.22)
    pad = pad_bus.render_loop()
    # the pad breathes: a slow swell, whole cycles per loop
    t = np.arange(n_loop) / SR
    pad *= 0.8 + 0.2 * np.sin(2 * np.pi * 4 * t / TITLE_LENGTH)

    # --- music box melody and a soft waltz accompaniment an octave down
    box_bus = dsp.Timeline(TITLE_LENGTH, spare=10.0)
    for bar, beat, name, vel in TITLE_MELODY:
        at = (bar - 1) * TITLE_BAR + beat * TITLE_BEAT
        i = samples(at)
        note = ins.music_box(nf(name), 3.5, vel, wow=wow_full[i:], rng=rng)
        box_bus.add(note, at, position=rng.uniform(-0.25, 0.25), gain=0.55)
    for ci, (bass, upper) in enumerate(TITLE_CHORDS):
        if ci in (4, 5):        # leave room for the chime
            continue
        tones = [u for u in upper if nf(u) < nf("F4")]
        for b in range(2):
            bar_start = (ci * 2 + b) * TITLE_BAR
            seq = [bass[:-1] + "3", tones[1 % len(tones)], tones[2 % len(tones)]]
            for k, name in enumerate(seq):
                at = bar_start + k * TITLE_BEAT
                i = samples(at)
                f = nf(name)
                while f < nf("G3"):
                    f *= 2
                note = ins.music_box(f, 2.5, 0.28 if k else 0.36, wow=wow_full[i:], rng=rng)
                box_bus.add(note, at, position=-0.3 + 0.3 * k, gain=0.55)
    box = box_bus.render_loop()

    # --- the distant chime (bars 9-11)
    chime_bus = dsp.Timeline(TITLE_LENGTH, spare=10.0)
    for k, name in enumerate(TITLE_CHIME):
        at = 8 * TITLE_BAR + k * TITLE_BEAT * 1.0
        hit = ins.bell(nf(name), 5.0, 0.8 if k % 4 else 1.0, brightness=0.6)
        chime_bus.add(hit, at, position=0.35, gain=0.35)
    chime = chime_bus.render_loop()
    chime = dsp.lowpass(chime, 2500.0, order=2, circular=True)
    chime = dsp.highpass(chime, 250.0, order=1, circular=True)

    # --- the empty building: a faint band of air
    air = rng.standard_normal((2, n_loop))
    air = dsp.bandpass(air, 150.0, 1800.0, order=1, circular=True)
    air *= 0.012 / np.sqrt(np.mean(air ** 2))
    air *= 0.7 + 0.3 * np.sin(2 * np.pi * 2 * t / TITLE_LENGTH + 0.5)

    # --- rooms: the box close in a tiled corridor, the chime far away
    near = dsp.reverb_ir(np.random.default_rng(11), 2.6, 1.4, predelay=0.02,
                         early=((0.013, 0.6), (0.029, 0.4), (0.047, 0.3)), brightness=5000)
    far = dsp.reverb_ir(np.random.default_rng(12), 4.5, 2.5, predelay=0.06, brightness=2500)

    box = dsp.apply_reverb(box, near, 0.45, circular=True)
    pad = dsp.apply_reverb(pad, near, 0.35, circular=True)
    chime_far = dsp.apply_reverb(chime * 0.25, far, 1.6, circular=True)

    parts = {"box": box, "pad": 1.6 * pad, "chime": 1.4 * chime_far, "air": 1.3 * air}
    mix = dsp.highpass(sum(parts.values()), 35.0, order=2, circular=True)
    return (mix, parts) if stems else mix


# ============================================================ chase

CHASE_BPM = 160.0
CHASE_BEAT = 60.0 / CHASE_BPM
CHASE_BAR = 4 * CHASE_BEAT
CHASE_BARS = 16
CHASE_LENGTH = CHASE_BARS * CHASE_BAR   # 24 s

# bass root per bar
CHASE_ROOTS = ["D2", "D2", "D2", "D2", "Bb1", "Bb1", "D2", "D2",
               "Eb2", "Eb2", "D2", "D2", "Bb1", "Bb1", "A1", "A1"]
# accent pattern of the eighth-note pulse (3+3+2)
CHASE_ACCENT = [1.0, .55, .6, .95, .55, .6, .9, .6]

# (bar 1-based, eighth 0-7, cluster, velocity)
CHASE_STABS = [
    (1, 0, ["D3", "Eb3", "A3", "D4"], 1.0),
    (2, 7, ["D3", "G#3", "C#4"], .7),
    (3, 3, ["D3", "Eb3", "A3"], .75),
    (4, 6, ["D3", "G#3", "C#4"], .8),
    (5, 0, ["Bb2", "E3", "A3", "D4"], .9),
    (6, 3, ["Bb2", "B2", "F3"], .7),
    (7, 0, ["D3", "Eb3", "A3", "D4"], .9),
    (8, 6, ["D3", "G#3", "C#4"], .75),
    (8, 7, ["D3", "G#3", "C#4"], .8),
    (9, 0, ["Eb3", "A3", "D4", "E4"], 1.0),
    (10, 3, ["Eb3", "E3", "Bb3"], .75),
    (11, 0, ["D3", "Eb3", "A3", "D4"], .9),
    (12, 3, ["D3", "G#3", "C#4"], .7),
    (12, 6, ["D3", "G#3", "C#4"], .75),
    (13, 0, ["Bb2", "E3", "A3", "D4"], .95),
    (14, 3, ["Bb2", "B2", "F3"], .8),
    (15, 0, ["A2", "Bb2", "E3", "Eb4"], 1.0),
    (16, 0, ["A2", "Bb2", "E3", "Eb4"], .85),
    (16, 4, ["A2", "C#3", "G3", "Bb3"], .9),
]


def chase_theme(stems=False):
    rng = np.random.default_rng(2002)
    tl_drums = dsp.Timeline(CHASE_LENGTH, spare=4.0)
    tl_bass = dsp.Timeline(CHASE_LENGTH, spare=4.0)
    tl_stab = dsp.Timeline(CHASE_LENGTH, spare=4.0)
    tl_high = dsp.Timeline(CHASE_LENGTH, spare=4.0)
    eighth = CHASE_BEAT / 2
    n_loop = tl_drums.n

    # --- low pulse: eighth notes on the root, octave jumps on the accents
    for bar, root in enumerate(CHASE_ROOTS):
        f = nf(root)
        for e in range(8):
            at = bar * CHASE_BAR + e * eighth
            acc = CHASE_ACCENT[e]
            freq = f * (2 if e in (3, 6) else 1)
            note = ins.synth_bass(freq, eighth * 0.92, vel=acc,
                                  cutoff_peak=500 + 900 * acc, cutoff_base=120)
            tl_bass.add(note, at, gain=0.5)

    # --- drums: a heavy heartbeat on 1 and the and-of-2, taiko fills, ticking hats
    for bar in range(CHASE_BARS):
        b0 = bar * CHASE_BAR
        tl_drums.add(ins.kick(0.45, vel=1.0, rng=rng), b0, gain=0.9)
        tl_drums.add(ins.kick(0.4, vel=0.75, rng=rng), b0 + 1.5 * CHASE_BEAT, gain=0.9)
        tl_drums.add(ins.kick(0.45, vel=0.9, rng=rng), b0 + 2 * CHASE_BEAT, gain=0.9)
        if bar % 2 == 1:
            tl_drums.add(ins.kick(0.4, vel=0.7, rng=rng), b0 + 3.5 * CHASE_BEAT, gain=0.9)
        for beat in (1, 3):
            tl_drums.add(ins.taiko(rng, 0.9, 62.0, vel=0.55), b0 + beat * CHASE_BEAT, position=-0.2)
        if bar % 4 == 3:  # fill into the next phrase
            for k, s in enumerate((2.5, 3.0, 3.25, 3.5, 3.75)):
                tl_drums.add(ins.taiko(rng, 0.7, 88.0 - 6 * k, vel=0.45 + 0.1 * k),
                             b0 + s * CHASE_BEAT, position=0.25 - 0.1 * k)
        for s in range(16):
            vel = 0.5 if s % 4 == 2 else 0.28 if s % 2 == 0 else 0.18
            tl_drums.add(ins.hat(rng, 0.06 if s % 4 != 2 else 0.12, vel), b0 + s * CHASE_BEAT / 4,
                         position=0.35)

    # --- dissonant stabs
    for bar, e, cluster, vel in CHASE_STABS:
        at = (bar - 1) * CHASE_BAR + e * eighth
        st = ins.stab([nf(n) for n in cluster], 1.1, rng, vel=vel)
        tl_stab.add(st, at, gain=0.9)

    # --- high tremolo strings grinding a semitone, from the second phrase on
    high_notes = {4: ["A5", "Bb5"], 8: ["Bb5", "B5"], 12: ["A5", "Bb5", "Eb6"]}
    for start_bar, notes in high_notes.items():
        dur = 4 * CHASE_BAR
        tr = ins.tremolo_strings([nf(n) for n in notes], dur, rng, rate=CHASE_BPM / 60 * 4)
        tl_high.add(tr, start_bar * CHASE_BAR, gain=0.22)

    # --- a rising sweep of noise over the last two bars, landing on the top
    rise_len = 2 * CHASE_BAR
    nr = samples(rise_len)
    tr_ = np.arange(nr) / SR
    # bands of noise handed over one to the next as the sweep climbs
    swept = np.zeros(nr)
    progress = tr_ / rise_len
    centres = 300 * 30 ** np.linspace(0, 1, 10)
    for k, fc in enumerate(centres):
        band = dsp.bandpass(rng.standard_normal(nr), fc * 0.75, fc * 1.35, order=2)
        band /= np.sqrt(np.mean(band ** 2)) + 1e-9
        weight = np.exp(-0.5 * ((progress - k / (len(centres) - 1)) / 0.09) ** 2)
        swept += band * weight
    swept = dsp.lowpass(swept, 9000)
    swept *= (tr_ / rise_len) ** 2.5
    swept /= np.max(np.abs(swept)) + 1e-9
    swept = dsp.fade_edges(swept, 0.01, 0.01)
    tl_high.add(np.vstack([swept, np.roll(swept, 500)]), CHASE_LENGTH - rise_len, gain=0.12)

    drums = tl_drums.render_loop()
    bass = tl_bass.render_loop()
    stabs = tl_stab.render_loop()
    high = tl_high.render_loop()

    room = dsp.reverb_ir(np.random.default_rng(21), 1.8, 1.0, predelay=0.015,
                         early=((0.011, 0.5), (0.023, 0.4)), brightness=6000)
    hall = dsp.reverb_ir(np.random.default_rng(22), 3.0, 1.8, predelay=0.03, brightness=4000)

    drums = dsp.apply_reverb(drums, room, 0.25, circular=True)
    stabs = dsp.apply_reverb(stabs, hall, 0.5, circular=True)
    high = dsp.apply_reverb(high, hall, 0.4, circular=True)
    bass = dsp.lowpass(bass, 2500, order=2, circular=True)

    parts = {"drums": 0.65 * drums, "bass": 1.0 * bass, "stabs": 1.4 * stabs, "high": 0.6 * high}
    mix = dsp.highpass(sum(parts.values()), 28.0, order=2, circular=True)
    # gentle glue: soft saturation keeps the hits from poking out
    mix = np.tanh(1.6 * mix / np.max(np.abs(mix))) / np.tanh(1.6)
    return (mix, parts) if stems else mix
