"""Signal building blocks for the game's synthesised audio.

Everything works on float64 numpy arrays at 44.1 kHz: mono sounds are 1-D,
stereo sounds are shaped (2, n).  Filters are applied in the frequency domain
with zero phase.  Two modes exist everywhere:

* one-shot sounds are zero-padded before filtering, so nothing wraps around;
* loops are treated as periodic (circular), so a filter or a reverb tail that
  runs past the end of the loop comes back in at its start, exactly as it would
  when the buffer is played over and over.  That is what makes the loop seam
  continuous by construction.
"""

import numpy as np

SR = 44100


def secs(n):
    return n / SR


def samples(t):
    return int(round(t * SR))


def time_axis(n):
    return np.arange(n) / SR


def note_freq(name):
    """'A4' -> 440.0; accepts sharps ('C#5') and flats ('Bb3')."""
    letters = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = letters[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


# ---------------------------------------------------------------- envelopes

def exp_decay(n, tau, attack=0.002):
    """Fast linear attack then exponential decay with time constant tau (s)."""
    t = time_axis(n)
    env = np.exp(-t / tau)
    na = max(1, samples(attack))
    if na < n:
        env[:na] *= np.linspace(0.0, 1.0, na, endpoint=False)
    return env


def adsr(n, attack, decay, sustain, release, hold=None):
    """Classic ADSR; `hold` is the time the note is held (defaults to fill n)."""
    t = time_axis(n)
    if hold is None:
        hold = secs(n) - release
    env = np.empty(n)
    a = np.clip(t / max(attack, 1e-6), 0.0, 1.0)
    d = sustain + (1.0 - sustain) * np.exp(-np.maximum(t - attack, 0.0) / max(decay, 1e-6))
    env[:] = np.where(t < attack, a, d)
    level_at_hold = np.interp(hold, t, env) if hold < secs(n) else env[-1]
    rel = t > hold
    env[rel] = level_at_hold * np.exp(-(t[rel] - hold) / max(release, 1e-6) * 4.0)
    return env


def smooth_curve(n, points):
    """Piecewise-linear curve through (time, value) points, then cosine-smoothed."""
    t = time_axis(n)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return np.interp(t, xs, ys)


def fade_edges(x, fade_in=0.001, fade_out=0.01):
    """Short raised-cosine fades so a one-shot starts and ends at zero."""
    x = x.copy()
    n = x.shape[-1]
    ni = samples(fade_in)
    no = samples(fade_out)
    if ni > 0:
        x[..., :ni] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, ni))
    if no > 0:
        x[..., n - no:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, no))
    return x


# ---------------------------------------------------------------- oscillators

def phase_from_freq(freq, n):
    """Running phase (radians) for a constant or per-sample frequency."""
    if np.isscalar(freq):
        return 2 * np.pi * freq * time_axis(n)
    return 2 * np.pi * np.cumsum(freq) / SR


def sine(freq, n, phase0=0.0):
    return np.sin(phase_from_freq(freq, n) + phase0)


def lowpass_gain(f, fc, order=2):
    """Butterworth-shaped magnitude; broadcasts over arrays of f and fc."""
    return 1.0 / np.sqrt(1.0 + (np.asarray(f) / np.maximum(fc, 1.0)) ** (2 * order))


def highpass_gain(f, fc, order=2):
    f = np.maximum(np.asarray(f, dtype=float), 1e-9)
    return 1.0 / np.sqrt(1.0 + (fc / f) ** (2 * order))


def additive(freq, n, amps, cutoff=None, order=2, phases=None, max_freq=16000.0):
    """Sum of harmonics k*freq with amplitude amps(k); an optional low-pass
    cutoff (scalar or per-sample array) is baked into each harmonic's gain, which
    gives an alias-free filtered oscillator with a moving filter for free."""
    base = float(np.max(freq)) if not np.isscalar(freq) else float(freq)
    kmax = max(1, int(min(max_freq, SR / 2 - 500) // base))
    ph = phase_from_freq(freq, n)
    out = np.zeros(n)
    for k in range(1, kmax + 1):
        a = amps(k)
        if a == 0:
            continue
        g = a
        if cutoff is not None:
            fk = k * (freq if np.isscalar(freq) else freq)
            g = a * lowpass_gain(fk, cutoff, order)
            if np.isscalar(g) and g < 1e-4:
                continue
        p0 = 0.0 if phases is None else phases[k - 1]
        out += g * np.sin(k * ph + p0)
    return out


def saw_amps(k):
    return 1.0 / k


def square_amps(k):
    return 1.0 / k if k % 2 else 0.0


def tri_amps(k):
    return (1.0 / (k * k)) if k % 2 else 0.0


def noise(rng, n):
    return rng.standard_normal(n)


# ---------------------------------------------------------------- filters

def _fft_len(n):
    m = 1
    while m < n:
        m *= 2
    return m


def spectral(x, gain_fn, circular=False, pad=0.5):
    """Apply a zero-phase magnitude response gain_fn(freqs) to x (mono/stereo).

    circular=True treats x as one period of a loop; otherwise x is zero-padded
    by `pad` seconds so filter ringing does not wrap around."""
    x = np.asarray(x, dtype=float)
    n = x.shape[-1]
    m = n if circular else _fft_len(n + samples(pad))
    X = np.fft.rfft(x, m, axis=-1)
    f = np.fft.rfftfreq(m, 1.0 / SR)
    X *= gain_fn(f)
    return np.fft.irfft(X, m, axis=-1)[..., :n]


def lowpass(x, fc, order=2, circular=False):
    return spectral(x, lambda f: lowpass_gain(f, fc, order), circular)


def highpass(x, fc, order=2, circular=False):
    return spectral(x, lambda f: highpass_gain(f, fc, order), circular)


def bandpass(x, lo, hi, order=2, circular=False):
    return spectral(x, lambda f: highpass_gain(f, lo, order) * lowpass_gain(f, hi, order), circular)


def peak_gain(f, fc, q, gain_db):
    """Smooth bell-shaped boost/cut (log-frequency Gaussian)."""
    f = np.maximum(np.asarray(f, dtype=float), 1.0)
    width = 1.0 / q
    return 10 ** (gain_db / 20.0 * np.exp(-0.5 * (np.log2(f / fc) / width) ** 2))


def resonator_bank(x, modes, circular=False):
    """Excite decaying sinusoidal modes [(freq, amp, tau)] by convolution with x."""
    n = x.shape[-1]
    length = max(samples(min(max(m[2] for m in modes) * 7, 4.0)), 64)
    t = time_axis(length)
    ir = np.zeros(length)
    for f, a, tau in modes:
        if f < SR / 2 - 200:
            ir += a * np.sin(2 * np.pi * f * t) * np.exp(-t / tau)
    return convolve(x, ir, circular=circular, out_len=None if circular else n + length)


def convolve(x, ir, circular=False, out_len=None):
    n = x.shape[-1]
    if circular:
        # fold the impulse response onto the loop length first
        if ir.shape[-1] > n:
            folded = np.zeros(ir.shape[:-1] + (n,))
            for s in range(0, ir.shape[-1], n):
                chunk = ir[..., s:s + n]
                folded[..., :chunk.shape[-1]] += chunk
            ir = folded
        X = np.fft.rfft(x, n, axis=-1)
        H = np.fft.rfft(ir, n, axis=-1)
        return np.fft.irfft(X * H, n, axis=-1)
    total = n + ir.shape[-1] - 1
    m = _fft_len(total)
    y = np.fft.irfft(np.fft.rfft(x, m, axis=-1) * np.fft.rfft(ir, m, axis=-1), m, axis=-1)
    return y[..., :(out_len or total)]


# ---------------------------------------------------------------- space

def reverb_ir(rng, rt60_low, rt60_high, length=None, predelay=0.01,
              early=(), stereo=True, brightness=6000.0):
    """Synthetic room impulse response: diffuse noise whose decay time slides
    from rt60_low (bass) to rt60_high (treble), plus optional early taps
    [(delay_s, gain)].  Energy-normalised to 1."""
    if length is None:
        length = max(rt60_low, rt60_high) * 1.1 + predelay
    n = samples(length)
    chans = 2 if stereo else 1
    out = np.zeros((chans, n))
    edges = [0, 250, 700, 1800, 4000, 8000, SR / 2]
    t = time_axis(n)
    for c in range(chans):
        src = rng.standard_normal(n)
        S = np.fft.rfft(src)
        f = np.fft.rfftfreq(n, 1.0 / SR)
        acc = np.zeros(n)
        for lo, hi in zip(edges[:-1], edges[1:]):
            mid = np.sqrt(max(lo, 60.0) * hi)
            w = np.clip(np.log(mid / 250.0) / np.log(8000.0 / 250.0), 0.0, 1.0)
            rt = rt60_low + (rt60_high - rt60_low) * w
            band = np.fft.irfft(S * ((f >= lo) & (f < hi)), n)
            acc += band * np.exp(-6.907755 * t / rt)
        acc = lowpass(acc, brightness, order=1)
        nd = samples(predelay)
        acc[:nd] = 0.0
        ramp = samples(0.02)
        acc[nd:nd + ramp] *= np.linspace(0, 1, ramp)
        for d, g in early:
            i = samples(d * (1.0 + 0.07 * c))
            if i < n:
                acc[i] += g * np.sqrt(np.sum(acc ** 2)) * 0.25
        out[c] = acc / np.sqrt(np.sum(acc ** 2))
    return out if stereo else out[0]


def apply_reverb(x, ir, wet, circular=False, tail=0.0):
    """Mix a convolution reverb into x (mono or stereo; stereo IR gives stereo
    out).  For one-shots, `tail` seconds are appended for the reverb to ring."""
    stereo_ir = ir.ndim == 2
    if x.ndim == 1 and stereo_ir:
        x = np.vstack([x, x])
    if not circular and tail > 0:
        x = np.concatenate([x, np.zeros(x.shape[:-1] + (samples(tail),))], axis=-1)
    n = x.shape[-1]
    if stereo_ir and x.ndim == 2:
        w = np.vstack([convolve(x[c], ir[c], circular, out_len=n)[:n] for c in range(2)])
    else:
        w = convolve(x, ir, circular, out_len=n)[..., :n]
    return x + wet * w


def pan(x, position):
    """Equal-power pan of a mono signal; position -1 (left) .. +1 (right)."""
    a = (position + 1.0) * np.pi / 4.0
    return np.vstack([np.cos(a) * x, np.sin(a) * x])


# ---------------------------------------------------------------- timeline

class Timeline:
    """Stereo mix buffer.  For a loop, `length` is the loop length and anything
    placed past it is folded back onto the start by `render_loop()`."""

    def __init__(self, length, spare=8.0):
        self.n = samples(length)
        self.buf = np.zeros((2, self.n + samples(spare)))

    def add(self, sig, at, position=0.0, gain=1.0):
        if sig.ndim == 1:
            sig = pan(sig, position)
        i = samples(at)
        j = min(i + sig.shape[-1], self.buf.shape[-1])
        if j - i < sig.shape[-1]:
            raise ValueError("event runs past the timeline's spare room")
        self.buf[:, i:j] += gain * sig[:, :j - i]

    def render_loop(self):
        out = self.buf[:, :self.n].copy()
        for s in range(self.n, self.buf.shape[-1], self.n):
            chunk = self.buf[:, s:s + self.n]
            out[:, :chunk.shape[-1]] += chunk
        return out

    def render_oneshot(self):
        last = np.nonzero(np.max(np.abs(self.buf), axis=0) > 1e-7)[0]
        end = (last[-1] + 1) if len(last) else self.n
        return self.buf[:, :max(end, self.n)].copy()


# ---------------------------------------------------------------- loudness

def _biquad_response(b, a, f):
    z = np.exp(-1j * 2 * np.pi * f / SR)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_weighting(f):
    # high shelf (head acoustics) stage
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / SR)
    vh = 10 ** (g / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    h1 = _biquad_response(b, a, f)
    # high-pass (RLB) stage
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / SR)
    a0 = 1 + k / q + k * k
    a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    h2 = _biquad_response([1.0, -2.0, 1.0], a, f)
    return h1 * h2


def loudness_lufs(x, circular=False):
    """Integrated loudness (ITU-R BS.1770 gating) of a mono or stereo signal."""
    x = np.atleast_2d(np.asarray(x, dtype=float))
    n = x.shape[-1]
    if circular:
        y = np.fft.irfft(np.fft.rfft(x, axis=-1) * _k_weighting(np.fft.rfftfreq(n, 1 / SR)), n, axis=-1)
    else:
        m = _fft_len(n + SR)
        y = np.fft.irfft(np.fft.rfft(x, m, axis=-1) * _k_weighting(np.fft.rfftfreq(m, 1 / SR)), m, axis=-1)
        y = y[:, :max(n, samples(0.4))]
    block, hop = samples(0.4), samples(0.1)
    if circular:
        y = np.concatenate([y, y[:, :block]], axis=-1)
        starts = range(0, n, hop)
    else:
        starts = range(0, y.shape[-1] - block + 1, hop)
    power = np.array([np.sum(np.mean(y[:, s:s + block] ** 2, axis=-1)) for s in starts])
    lk = -0.691 + 10 * np.log10(np.maximum(power, 1e-20))
    gated = power[lk > -70.0]
    if len(gated) == 0:
        return -np.inf
    rel = -0.691 + 10 * np.log10(np.mean(gated)) - 10.0
    gated = power[(lk > -70.0) & (lk > rel)]
    return -0.691 + 10 * np.log10(np.mean(gated))


def peak_db(x):
    return 20 * np.log10(max(np.max(np.abs(x)), 1e-12))


def played_loudness(x, circular=False):
    """Loudness as heard in the game: the mixer plays a mono sound at full level
    on both channels of its stereo output, 3 dB louder than the mono signal."""
    return loudness_lufs(np.vstack([x, x]) if x.ndim == 1 else x, circular)


def master(x, target_lufs, peak_ceiling_db, circular=False):
    """Scale to the loudness target (as played), but never above the peak ceiling."""
    lufs = played_loudness(x, circular)
    gain_db = target_lufs - lufs
    gain_db = min(gain_db, peak_ceiling_db - peak_db(x))
    return x * 10 ** (gain_db / 20.0)
