"""Sound effects: footsteps, doors, the key, and the interface sounds.
Every function returns a mono float array (not yet levelled)."""

import numpy as np

from . import dsp, instruments as ins
from .dsp import SR, samples, time_axis, note_freq as nf


def _burst(rng, dur, lo, hi, tau, order=2):
    """Band-limited noise with a sharp start and exponential decay."""
    n = samples(dur)
    x = dsp.bandpass(rng.standard_normal(n), lo, hi, order=order)
    x *= dsp.exp_decay(n, tau, attack=0.0008)
    return x / (np.max(np.abs(x)) + 1e-9)


def _place(buf, sig, at, gain=1.0):
    i = samples(at)
    j = min(len(buf), i + len(sig))
    buf[i:j] += gain * sig[:j - i]


def _modal_hit(rng, modes, excite=0.003, lo=200.0, hi=8000.0, jitter=0.03):
    """Strike a set of modes [(freq, amp, tau)] with a short noise impulse."""
    m = [(f * (1 + rng.uniform(-jitter, jitter)), a, tau) for f, a, tau in modes]
    ex = _burst(rng, excite, lo, hi, excite / 3)
    y = dsp.resonator_bank(ex, m)
    return y / (np.max(np.abs(y)) + 1e-9)


# ============================================================ footsteps

WALK_STEP = 0.4           # 2.5 steps a second
WALK_STEPS = 4
WALK_LENGTH = WALK_STEP * WALK_STEPS


def _step(rng, vel, pitch, right):
    """One step in rubber-soled indoor shoes on a varnished wooden floor:
    the heel's soft thump, the floorboards answering, then the sole's slap."""
    n = samples(0.3)
    out = np.zeros(n)
    heel = _burst(rng, 0.12, 60, 700, 0.016)
    boards = dsp.resonator_bank(heel[:samples(0.01)] * 0.5,
                                [(135 * pitch, 1.0, 0.035), (290 * pitch, 0.6, 0.025),
                                 (610 * pitch, 0.35, 0.015), (1180 * pitch, 0.15, 0.008)])
    boards /= np.max(np.abs(boards)) + 1e-9
    _place(out, heel, 0.0, 0.55)
    _place(out, boards, 0.0, 0.45)
    slap_at = 0.036 + rng.uniform(-0.005, 0.005) + (0.004 if right else 0.0)
    _place(out, _burst(rng, 0.05, 500, 2600, 0.006), slap_at, 0.5)
    _place(out, _burst(rng, 0.05, 150, 900, 0.010), slap_at, 0.4)
    # the rubber drags a little as the foot rolls off
    scuff = dsp.bandpass(rng.standard_normal(samples(0.07)), 1800, 5000)
    scuff *= np.sin(np.linspace(0, np.pi, len(scuff))) ** 2
    scuff /= np.max(np.abs(scuff)) + 1e-9
    _place(out, scuff, slap_at + 0.01, 0.05)
    out = dsp.lowpass(out, 4500, order=2)
    return vel * dsp.fade_edges(out, 0.0, 0.02)


def walk():
    rng = np.random.default_rng(3003)
    n = samples(WALK_LENGTH)
    buf = np.zeros(n + samples(0.5))
    shape = [(1.0, 1.0), (0.86, 1.04), (0.95, 0.97), (0.82, 1.02)]
    for k in range(WALK_STEPS):
        at = 0.003 + k * WALK_STEP + (rng.uniform(-0.008, 0.008) if k else 0.0)
        vel, pitch = shape[k]
        _place(buf, _step(rng, vel, pitch, k % 2 == 1), at)
    loop = buf[:n].copy()
    loop[:len(buf) - n] += buf[n:]
    corridor = dsp.reverb_ir(np.random.default_rng(31), 1.1, 0.6, predelay=0.012,
                             early=((0.009, 0.7), (0.021, 0.5), (0.034, 0.3)),
                             stereo=False, brightness=4500)
    loop = dsp.apply_reverb(loop, corridor, 0.22, circular=True)
    loop = dsp.highpass(loop, 50.0, circular=True)
    # round off the sharpest peaks so the steps carry without spiking
    return _soft_limit(loop, 2.5)


# ============================================================ doors

ROOM_IR_SEED = 41


def _room(stereo=False):
    return dsp.reverb_ir(np.random.default_rng(ROOM_IR_SEED), 0.9, 0.55, predelay=0.008,
                         early=((0.007, 0.6), (0.017, 0.4)), stereo=stereo, brightness=5000)


def _glass_rattle(rng, dur, rate, tau, level=1.0):
    """A loose pane buzzing in its frame: a burst of tiny irregular ticks."""
    n = samples(dur)
    imp = np.zeros(n)
    t = 0.0
    while t < dur:
        i = samples(t)
        if i < n:
            imp[i] += rng.uniform(0.3, 1.0) * np.exp(-t / tau)
        t += rng.exponential(1.0 / rate)
    y = dsp.resonator_bank(imp, [(2900, 1.0, 0.006), (4300, 0.7, 0.005),
                                 (6100, 0.4, 0.004), (1700, 0.3, 0.008)])[:n]
    return level * y / (np.max(np.abs(y)) + 1e-9)


def _frame_thud(rng, vel=1.0, bright=1.0):
    """Wooden door frame meeting its post."""
    return vel * _modal_hit(rng, [(105, 1.0, 0.09), (230, 0.8, 0.06), (470, 0.55, 0.04),
                                  (880, 0.35, 0.025), (1500 * bright, 0.2, 0.012),
                                  (2600 * bright, 0.1, 0.008)],
                            excite=0.006, lo=80, hi=4000 * bright)


def door():
    """A sliding classroom door run along its rail and stopping against the frame."""
    rng = np.random.default_rng(4004)
    dur = 1.25
    n = samples(dur)
    out = np.zeros(n + samples(0.6))
    t = time_axis(n)

    # fingers on the recessed handle
    grip = _modal_hit(rng, [(950, 1.0, 0.02), (2200, 0.5, 0.012), (3500, 0.3, 0.006)], excite=0.002)
    _place(out, grip, 0.0, 0.25)

    slide_start, slide_end = 0.06, 0.78
    v = np.clip((t - slide_start) / 0.18, 0, 1) ** 1.5 * np.clip((slide_end - t) / 0.06, 0, 1)
    v *= 0.85 + 0.15 * np.clip((t - slide_start) / 0.6, 0, 1)
    # rollers on the steel rail: a rumble whose grain speeds up with the door
    rumble = dsp.lowpass(rng.standard_normal(n), 380, order=2)
    rumble /= np.max(np.abs(rumble)) + 1e-9
    roller_rate = 18 + 40 * v
    roll_phase = 2 * np.pi * np.cumsum(roller_rate) / SR
    bump = 0.35 + 0.65 * np.abs(np.sin(roll_phase)) ** 3
    rail = dsp.bandpass(rng.standard_normal(n), 700, 2600, order=2)
    rail /= np.max(np.abs(rail)) + 1e-9
    grit = np.zeros(n)
    for i in np.nonzero(rng.random(n) < 90 * v / SR)[0]:
        grit[i] = rng.uniform(0.3, 1.0) * (1 if rng.random() < .5 else -1)
    grit = dsp.resonator_bank(grit, [(1600, 1.0, 0.004), (2450, 0.6, 0.003), (3800, 0.4, 0.002)])[:n]
    grit /= np.max(np.abs(grit)) + 1e-9
    slide = v * (0.9 * rumble * bump + 0.18 * rail * (0.5 + 0.5 * v)) + 0.25 * grit * v
    slide = dsp.fade_edges(dsp.lowpass(slide, 4500, order=2), 0.0, 0.01)
    _place(out, slide, 0.0, 0.7)
    _place(out, _glass_rattle(rng, 0.6, 30, 0.5, 0.16) * v[samples(0.1):samples(0.1) + samples(0.6)],
           0.1, 1.0)

    # the stop
    _place(out, _frame_thud(rng, 1.0), slide_end, 1.0)
    _place(out, _burst(rng, 0.05, 200, 5000, 0.008), slide_end, 0.35)
    _place(out, _glass_rattle(rng, 0.25, 160, 0.05, 0.35), slide_end + 0.004, 1.0)
    # a small bounce back off the post
    _place(out, _frame_thud(rng, 0.25, 1.2), slide_end + 0.085, 1.0)

    out = dsp.apply_reverb(out, _room(), 0.25)
    out = dsp.highpass(out, 45.0)
    return _trim_tail(_soft_limit(out, 2.0))


def lock():
    """Tugging at a locked sliding door: it jumps a few millimetres, hits the
    bolt and rattles, twice in quick pairs."""
    rng = np.random.default_rng(5005)
    out = np.zeros(samples(1.4))
    tugs = [(0.0, 0.8), (0.10, 0.65), (0.27, 1.0), (0.37, 0.75), (0.56, 0.45)]
    for at, vel in tugs:
        # the short lurch along the rail
        lurch = dsp.lowpass(rng.standard_normal(samples(0.045)), 500)
        lurch *= np.sin(np.linspace(0, np.pi, len(lurch))) ** 2
        lurch /= np.max(np.abs(lurch)) + 1e-9
        _place(out, lurch, at, 0.35 * vel)
        hit = at + 0.035
        _place(out, _frame_thud(rng, vel, 1.1), hit, 0.9)
        # the steel bolt in its keeper
        bolt = _modal_hit(rng, [(1850, 0.6, 0.03), (2650, 1.0, 0.04), (3950, 0.6, 0.025),
                                (5400, 0.3, 0.015)], excite=0.0015, lo=1000, jitter=0.01)
        _place(out, bolt, hit + 0.002, 0.35 * vel)
        _place(out, _glass_rattle(rng, 0.12, 180, 0.03, 0.3 * vel), hit + 0.003, 1.0)
    out = dsp.apply_reverb(out, _room(), 0.22)
    out = dsp.highpass(out, 45.0)
    return _trim_tail(_soft_limit(out, 1.5))


# ============================================================ the key

def pick_up():
    """A small ring of keys lifted and a little bright phrase."""
    rng = np.random.default_rng(6006)
    out = np.zeros(samples(2.4))
    clinks = [(0.0, 1.0, 1.00), (0.028, 0.6, 1.19), (0.061, 0.75, 0.91),
              (0.104, 0.45, 1.08), (0.160, 0.3, 0.96)]
    for at, vel, scale in clinks:
        key = _modal_hit(rng, [(3150 * scale, 1.0, 0.09), (4870 * scale, 0.7, 0.07),
                               (7230 * scale, 0.45, 0.05), (9800 * scale, 0.25, 0.03)],
                         excite=0.001, lo=1500, hi=12000, jitter=0.02)
        _place(out, key, at, 0.35 * vel)
    for at, name, vel in ((0.05, "C#6", 0.8), (0.13, "E6", 0.8), (0.21, "A6", 0.9)):
        _place(out, ins.celesta(nf(name), 1.3, vel), at, 0.5)
        _place(out, ins.celesta(nf(name) * 2.0, 0.6, vel * 0.15), at, 0.5)
    out = dsp.apply_reverb(out, _room(), 0.3)
    return _trim_tail(out)


# ============================================================ interface

def select_tick():
    """Cursor moved: a small dry wooden tick with a faint pitched blip."""
    rng = np.random.default_rng(7007)
    out = np.zeros(samples(0.12))
    tick = _modal_hit(rng, [(1750, 1.0, 0.012), (3900, 0.45, 0.006), (6100, 0.2, 0.003)],
                      excite=0.0012, lo=800, jitter=0.0)
    _place(out, tick, 0.0, 0.8)
    t = time_axis(samples(0.06))
    blip = np.sin(2 * np.pi * 1320 * t) * np.exp(-t / 0.012)
    _place(out, dsp.fade_edges(blip, 0.001, 0.005), 0.0, 0.35)
    return _trim_tail(dsp.fade_edges(out, 0.0, 0.02), floor_db=-60)


def enter():
    """Confirm: a soft struck fifth that blooms a little in the room."""
    rng = np.random.default_rng(8008)
    out = np.zeros(samples(1.6))
    _place(out, ins.bell(nf("A4"), 1.4, 0.6, brightness=0.8), 0.0, 0.6)
    _place(out, ins.celesta(nf("A5"), 1.2, 0.9), 0.0, 0.6)
    _place(out, ins.celesta(nf("E6"), 1.0, 0.75), 0.045, 0.6)
    tick = _modal_hit(rng, [(1750, 1.0, 0.012), (3900, 0.45, 0.006)], excite=0.0012, lo=800)
    _place(out, tick, 0.0, 0.2)
    out = dsp.apply_reverb(out, _room(), 0.3)
    return _trim_tail(out)


def escape():
    """Back out of the pause menu: a quick falling pair under a soft breath."""
    rng = np.random.default_rng(9009)
    out = np.zeros(samples(0.9))
    _place(out, ins.celesta(nf("E6"), 0.6, 0.7), 0.0, 0.55)
    _place(out, ins.celesta(nf("A5"), 0.7, 0.8), 0.075, 0.55)
    n = samples(0.22)
    t = time_axis(n)
    air = rng.standard_normal(n)
    bands = np.zeros(n)
    for k, fc in enumerate((4000, 2500, 1500, 900)):
        b = dsp.bandpass(air, fc * 0.7, fc * 1.4)
        w = np.exp(-0.5 * ((t / 0.22 - k / 3.0) / 0.2) ** 2)
        bands += b * w
    bands *= np.sin(np.pi * t / 0.22) ** 2
    bands /= np.max(np.abs(bands)) + 1e-9
    _place(out, bands, 0.0, 0.12)
    out = dsp.apply_reverb(out, _room(), 0.22)
    return _trim_tail(out)


# ============================================================ helpers

def _soft_limit(x, drive):
    """Gently rounds the highest peaks (tanh curve) relative to the peak level."""
    peak = np.max(np.abs(x)) + 1e-12
    return np.tanh(drive * x / peak) / np.tanh(drive)


def _trim_tail(x, floor_db=-70.0, fade=0.03):
    """Cut the silent tail off a one-shot and fade out its last few ms."""
    thresh = np.max(np.abs(x)) * 10 ** (floor_db / 20.0)
    idx = np.nonzero(np.abs(x) > thresh)[0]
    end = min(len(x), (idx[-1] + 1 + samples(fade)) if len(idx) else len(x))
    return dsp.fade_edges(x[:end], 0.0, fade)
