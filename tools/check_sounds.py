#!/usr/bin/python3
"""Checks the committed sounds as the game will hear them.

Builds tools/sounds/mixer_decode.c against SDL2_mixer (the game's own audio
library), decodes every file in assets/RuvoSound/ with Mix_LoadWAV and checks:

* every file loads;
* loops decode to exactly their rendered length - the encoder's delay and
  padding are gone - and run across the loop point with no gap, dropout or
  click;
* one-shots start at once (no encoder delay ahead of the attack) and end at
  silence, so cutting them off at the end does not click;
* nothing clips, and peaks keep headroom.

    /usr/bin/python3 tools/check_sounds.py

Needs a C compiler, pkg-config and libsdl2-mixer-dev, plus numpy.
Ends with a "N passed, N failed" line; exit status 1 on any failure.
"""

import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sounds import LOOP_SAMPLES, OUT_DIR, SOUNDS  # noqa: E402

RATE = 44100


def build_decoder(tmp):
    exe = os.path.join(tmp, "mixer_decode")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "SDL2_mixer", "sdl2"],
                           check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", os.path.join(HERE, "sounds", "mixer_decode.c"), "-o", exe] + flags,
                   check=True)
    return exe


def decode(exe, path, tmp):
    raw = os.path.join(tmp, os.path.basename(path) + ".raw")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    subprocess.run([exe, path, raw, str(RATE)], check=True, env=env, capture_output=True)
    return np.fromfile(raw, dtype="<i2").reshape(-1, 2).T.astype(float) / 32768.0


def _db(v):
    return 20 * np.log10(max(v, 1e-12))


def _rms(x):
    return float(np.sqrt(np.mean(x ** 2)))


def seam_problems(x):
    """Looks at the loop point as the game plays it: the buffer's end followed by
    its start.  Returns a list of problems found (empty when seamless)."""
    problems = []
    joined = np.concatenate([x[:, -RATE // 2:], x[:, :RATE // 2]], axis=1)
    seam = RATE // 2
    # 1. no dropout: neither side of the loop point is silent (a sound may
    #    start right after it, so a rise in level is fine)
    w = RATE // 100
    before, after = _rms(joined[:, seam - w:seam]), _rms(joined[:, seam:seam + w])
    if min(before, after) < _rms(x) * 10 ** (-45 / 20):
        problems.append(f"silence at the loop point ({_db(before):.0f} / {_db(after):.0f} dBFS)")
    # 2. no click: the sample-to-sample jump across the loop point is no bigger
    #    than the jumps the waveform makes by itself
    steps = np.abs(np.diff(x, axis=1))
    jump = float(np.max(np.abs(x[:, 0] - x[:, -1])))
    limit = float(np.max(np.quantile(steps, 0.9995, axis=1)))
    if jump > limit:
        problems.append(f"jump of {jump:.4f} across the loop point (waveform's own: {limit:.4f})")
    # 3. no click: broadband burst energy (above 12 kHz) at the loop point is
    #    not above what the piece has elsewhere
    d = np.diff(joined, n=2, axis=1)
    seam_hf = float(np.max(np.abs(d[:, seam - 8:seam + 8])))
    body = np.abs(np.diff(x, n=2, axis=1))
    body_hf = float(np.max(np.quantile(body, 0.9995, axis=1)))
    if seam_hf > 1.5 * body_hf:
        problems.append(f"click energy {seam_hf:.4f} at the loop point (elsewhere {body_hf:.4f})")
    return problems


def seam_check_fixtures():
    """The seam check itself, on loops with known faults."""
    n = RATE
    t = np.arange(n) / RATE
    tone = 0.3 * np.sin(2 * np.pi * 441 * t)                # 441 whole cycles: seamless
    gap = tone.copy()
    gap[-1105:] = 0.0                                        # encoder padding left in
    late = np.concatenate([np.zeros(1105), tone[:-1105]])   # encoder delay left in
    jump = 0.3 * np.sin(2 * np.pi * 440.5 * t)              # half a cycle short: a click
    cases = [("seamless tone", tone, True), ("padding at the end", gap, False),
             ("delay at the start", late, False), ("phase jump", jump, False)]
    results = []
    for label, x, seamless in cases:
        problems = seam_problems(np.vstack([x, x]))
        results.append((f"seam check on {label}", (not problems) == seamless,
                        "; ".join(problems) or "ok"))
    return results


def check_file(exe, tmp, name, loops):
    """Returns (passed, failed, messages) for one sound."""
    path = os.path.join(OUT_DIR, name)
    results = []
    if not os.path.exists(path):
        return [(f"{name} exists", False, "missing")]
    try:
        x = decode(exe, path, tmp)
    except subprocess.CalledProcessError as e:
        return [(f"{name} loads", False, e.stderr.decode(errors="replace").strip())]
    results.append((f"{name} loads", x.shape[1] > 0, f"{x.shape[1]} frames"))

    peak = float(np.max(np.abs(x)))
    clipped = int(np.sum(np.abs(x) >= 32767 / 32768.0))
    results.append((f"{name} does not clip", clipped == 0 and _db(peak) <= -1.0,
                    f"peak {_db(peak):.2f} dBFS, {clipped} clipped samples"))

    if loops:
        want = LOOP_SAMPLES[name]
        results.append((f"{name} decodes to the whole loop and nothing else",
                        x.shape[1] == want, f"{x.shape[1]} frames, rendered {want}"))
        problems = seam_problems(x)
        results.append((f"{name} loops seamlessly", not problems, "; ".join(problems) or "ok"))
    else:
        thresh = peak * 0.01
        first = int(np.argmax(np.max(np.abs(x), axis=0) > thresh))
        results.append((f"{name} starts at once", first <= RATE * 0.005,
                        f"first sound at {1000 * first / RATE:.1f} ms"))
        tail = float(np.max(np.abs(x[:, -RATE // 500:])))
        results.append((f"{name} ends in silence", tail <= peak * 0.01,
                        f"last 2 ms peak {_db(tail):.1f} dBFS"))
    return results


def main():
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        exe = build_decoder(tmp)
        results = seam_check_fixtures()
        for name, _builder, loops, *_ in SOUNDS:
            results += check_file(exe, tmp, name, loops)
        for label, ok, detail in results:
            print(f"{'PASS' if ok else 'FAIL'}  {label}" + (f": {detail}" if detail else ""))
            passed += ok
            failed += not ok
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
