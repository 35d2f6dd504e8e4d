"""Voices used by the music and the effects.  Each returns a mono array."""

import numpy as np

from . import dsp
from .dsp import SR, samples, time_axis


def music_box(freq, dur=3.0, vel=1.0, wow=None, rng=None):
    """Plucked steel tine: a pure fundamental, a quickly fading octave, the
    tine's own inharmonic overtones and a tiny click from the comb."""
    n = samples(dur)
    f = freq if wow is None else freq * wow[:n]
    ph = dsp.phase_from_freq(f, n)
    t = time_axis(n)
    # higher notes die away faster, as on a real comb
    k = (freq / 880.0) ** 0.5
    out = 1.00 * np.sin(ph) * np.exp(-t / (1.6 / k))
    out += 0.28 * np.sin(2 * ph + 0.3) * np.exp(-t / (0.55 / k))
    out += 0.10 * np.sin(3.01 * ph + 1.1) * np.exp(-t / (0.25 / k))
    for ratio, amp, tau in ((5.40, 0.10, 0.06), (6.27, 0.08, 0.04), (8.93, 0.04, 0.02)):
        if ratio * freq < 15000:
            out += amp * np.sin(ratio * ph + ratio) * np.exp(-t / tau)
    att = samples(0.0015)
    out[:att] *= np.linspace(0, 1, att)
    if rng is not None:
        click = rng.standard_normal(samples(0.004)) * np.exp(-np.arange(samples(0.004)) / 40.0)
        click = dsp.highpass(click, 3000) * 0.05
        out[:len(click)] += click
    out = dsp.fade_edges(out, 0.0, 0.05)
    return vel * out


def pad_voice(freq, dur, rng, attack=2.0, release=2.5, cutoff=900.0, detune_cents=7.0,
              voices=3, breath=0.0):
    """Soft string/choir pad: detuned filtered saws with slow swells, returned
    as stereo (2, n) with the detuned copies spread across the field."""
    n = samples(dur + release)
    t = time_axis(n)
    env = np.clip(t / attack, 0, 1) ** 1.5
    hold = dur
    rel = t > hold
    env[rel] *= np.exp(-(t[rel] - hold) / (release / 4.0))
    out = np.zeros((2, n))
    for v in range(voices):
        cents = detune_cents * (v - (voices - 1) / 2.0)
        lfo = 1.0 + 0.0015 * np.sin(2 * np.pi * (0.13 + 0.05 * v) * t + rng.uniform(0, 6.28))
        fv = freq * 2 ** (cents / 1200.0) * lfo
        phases = rng.uniform(0, 2 * np.pi, 200)
        s = dsp.additive(fv, n, dsp.saw_amps, cutoff=cutoff, order=2, phases=phases, max_freq=6000)
        position = -0.6 + 1.2 * v / max(voices - 1, 1)
        out += dsp.pan(s, position)
    out /= voices
    if breath > 0:
        b = dsp.bandpass(rng.standard_normal(n), freq * 2, freq * 6, order=1)
        b /= np.max(np.abs(b)) + 1e-9
        out += breath * np.vstack([b, np.roll(b, 333)])
    return out * env


BELL_PARTIALS = (
    # ratio, amplitude, decay time (s) - a tuned hand-bell / tubular chime
    (0.50, 0.35, 4.0),
    (1.00, 1.00, 3.0),
    (1.19, 0.35, 1.8),
    (1.50, 0.25, 1.4),
    (2.00, 0.45, 1.6),
    (2.51, 0.22, 0.9),
    (3.01, 0.15, 0.6),
    (4.07, 0.10, 0.35),
    (5.18, 0.06, 0.2),
)


def bell(freq, dur=5.0, vel=1.0, brightness=1.0, partials=BELL_PARTIALS):
    n = samples(dur)
    t = time_axis(n)
    out = np.zeros(n)
    for ratio, amp, tau in partials:
        f = freq * ratio
        if f > 16000:
            continue
        a = amp * (brightness ** np.log2(max(ratio, 1.0)) if ratio > 1 else amp)
        beat = 1.0 + 0.15 * np.sin(2 * np.pi * 0.7 * ratio * t)  # slight shimmer
        out += a * np.sin(2 * np.pi * f * t + ratio) * np.exp(-t / tau) * beat
    att = samples(0.002)
    out[:att] *= np.linspace(0, 1, att)
    return vel * dsp.fade_edges(out, 0.0, 0.05) / 1.5


def celesta(freq, dur=1.5, vel=1.0):
    """Bright struck bar used by the interface sounds."""
    n = samples(dur)
    t = time_axis(n)
    out = np.sin(2 * np.pi * freq * t) * np.exp(-t / 0.6)
    out += 0.35 * np.sin(2 * np.pi * 2 * freq * t + 0.4) * np.exp(-t / 0.25)
    out += 0.12 * np.sin(2 * np.pi * 4.2 * freq * t + 1.0) * np.exp(-t / 0.05)
    att = samples(0.001)
    out[:att] *= np.linspace(0, 1, att)
    return vel * dsp.fade_edges(out, 0.0, 0.03)


def kick(dur=0.5, f_hi=120.0, f_lo=42.0, vel=1.0, rng=None):
    n = samples(dur)
    t = time_axis(n)
    f = f_lo + (f_hi - f_lo) * np.exp(-t / 0.035)
    body = np.sin(dsp.phase_from_freq(f, n)) * np.exp(-t / 0.22)
    out = body
    if rng is not None:
        c = rng.standard_normal(samples(0.006))
        c = dsp.bandpass(c, 1500, 6000) * np.exp(-np.arange(len(c)) / 60.0)
        out[:len(c)] += 0.15 * c
    att = samples(0.001)
    out[:att] *= np.linspace(0, 1, att)
    return vel * dsp.fade_edges(out, 0.0, 0.05)


def taiko(rng, dur=1.0, freq=70.0, vel=1.0):
    """Big low drum: skin thump plus a pitched body that sags as it rings."""
    n = samples(dur)
    t = time_axis(n)
    f = freq * (1.0 + 0.5 * np.exp(-t / 0.03))
    body = np.sin(dsp.phase_from_freq(f, n)) * np.exp(-t / 0.35)
    body += 0.4 * np.sin(dsp.phase_from_freq(f * 1.6, n)) * np.exp(-t / 0.15)
    skin = dsp.bandpass(rng.standard_normal(n), 80, 900) * np.exp(-t / 0.04)
    skin /= np.max(np.abs(skin)) + 1e-9
    out = body + 0.35 * skin
    att = samples(0.002)
    out[:att] *= np.linspace(0, 1, att)
    return vel * dsp.fade_edges(out, 0.0, 0.1)


def hat(rng, dur=0.08, vel=1.0, tone=7000.0):
    n = samples(dur)
    t = time_axis(n)
    x = dsp.highpass(rng.standard_normal(n), tone, order=3)
    # a few metallic square partials on top of the noise
    for r in (1.0, 1.47, 1.83, 2.29):
        x += 0.3 * np.sign(np.sin(2 * np.pi * 540 * r * t + r))
    x = dsp.highpass(x, tone * 0.8, order=2)
    x *= np.exp(-t / (dur / 4.0))
    x /= np.max(np.abs(x)) + 1e-9
    return vel * dsp.fade_edges(x, 0.0005, 0.005)


def synth_bass(freq, dur, vel=1.0, cutoff_peak=900.0, cutoff_base=140.0):
    """Plucked saw bass with a snappy filter envelope."""
    n = samples(dur)
    t = time_axis(n)
    cutoff = cutoff_base + cutoff_peak * np.exp(-t / 0.06)
    s = dsp.additive(freq, n, dsp.saw_amps, cutoff=cutoff, order=2, max_freq=5000)
    s += 0.6 * np.sin(dsp.phase_from_freq(freq, n))  # solid sub
    env = np.exp(-t / (dur * 0.9))
    att = samples(0.003)
    env[:att] *= np.linspace(0, 1, att)
    return vel * dsp.fade_edges(s * env, 0.0, 0.012)


def stab(freqs, dur, rng, vel=1.0, bright=3500.0):
    """Brassy cluster hit: detuned saws whose filter snaps open and falls,
    spread in stereo; returns (2, n)."""
    n = samples(dur)
    t = time_axis(n)
    cutoff = 250 + bright * np.exp(-t / 0.12)
    out = np.zeros((2, n))
    for i, f in enumerate(freqs):
        for d in (-9.0, 0.0, 9.0):
            fv = f * 2 ** (d / 1200.0)
            s = dsp.additive(fv, n, dsp.saw_amps, cutoff=cutoff, order=2,
                             phases=rng.uniform(0, 6.28, 400), max_freq=9000)
            out += dsp.pan(s, np.clip(d / 12.0 + (i - len(freqs) / 2) * 0.15, -1, 1))
    env = np.exp(-t / (dur * 0.45))
    att = samples(0.004)
    env[:att] *= np.linspace(0, 1, att)
    out *= env / (3 * len(freqs))
    return vel * dsp.fade_edges(out, 0.0, 0.05)


def tremolo_strings(freqs, dur, rng, rate=10.0, vel=1.0):
    """Bowed tremolo: bright saws chopped by a fast bowing envelope; (2, n)."""
    n = samples(dur)
    t = time_axis(n)
    out = np.zeros((2, n))
    for i, f in enumerate(freqs):
        vib = 1.0 + 0.004 * np.sin(2 * np.pi * 5.3 * t + i)
        s = dsp.additive(f * vib, n, dsp.saw_amps, cutoff=4500.0, order=2,
                         phases=rng.uniform(0, 6.28, 400), max_freq=9000)
        bow = 0.55 + 0.45 * np.abs(np.sin(np.pi * rate * t + i * 0.7)) ** 0.7
        out += dsp.pan(s * bow, -0.5 + i * (1.0 / max(len(freqs) - 1, 1)))
    env = np.clip(t / 0.05, 0, 1) * np.clip((dur - t) / 0.08, 0, 1)
    return vel * out * env / len(freqs)
