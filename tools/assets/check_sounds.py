#!/usr/bin/python3
"""Checks the committed sounds as the game will hear them.

Builds tools/assets/sounds/mixer_decode.c against SDL2_mixer (the game's own audio
library) and plays every file in assets/RuvoSound/ through it the way the
game does (src/kit/sdl/sound.cpp): a file bigger than the game's
StreamedFileBytes (sound_table.h), the music, through the music stream (Mix_LoadMUS and
Mix_PlayMusic), recording what the mixer sends to the device; a smaller
one decoded whole (Mix_LoadWAV). It checks:

* every file loads;
* a loop plays exactly its rendered length and then starts again - the
  encoder's delay and padding are gone: a streamed loop repeats its first
  pass sample for sample, a whole one decodes to that many samples - and
  runs across the loop point with no gap, dropout or click;
* one-shots start at once (no encoder delay ahead of the attack) and end at
  silence, so cutting them off at the end does not click;
* nothing clips, and peaks keep headroom.

    /usr/bin/python3 tools/assets/check_sounds.py

Needs a C compiler, pkg-config and libsdl2-mixer-dev, plus numpy.
Ends with a "N passed, N failed" line; exit status 1 on any failure.
"""

import os
import re
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sounds import LOOP_SAMPLES, OUT_DIR, SOUNDS, add_gapless_trim  # noqa: E402

RATE = 44100


def streamed_file_bytes():
    """The size above which the game plays a file through the music stream
    instead of decoding it whole, read from the game's own source."""
    with open(os.path.join(HERE, "..", "..", "src", "kit", "sdl", "sound_table.h")) as f:
        found = re.search(r"StreamedFileBytes\s*=\s*([0-9* ]+);", f.read())
    if not found:
        raise RuntimeError("src/kit/sdl/sound_table.h no longer defines StreamedFileBytes")
    return int(np.prod([int(v) for v in found.group(1).split("*")]))


def build_decoder(tmp):
    exe = os.path.join(tmp, "mixer_decode")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "SDL2_mixer", "sdl2"],
                           check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", os.path.join(HERE, "sounds", "mixer_decode.c"), "-o", exe] + flags,
                   check=True)
    return exe


def decode(exe, path, tmp, streamed, frames=0):
    """The samples as the game plays them, shaped (2, n). Streamed: frames
    of the music looping, or with frames 0 one pass of it (trailing silence
    from the device's last buffer removed)."""
    raw = os.path.join(tmp, os.path.basename(path) + ".raw")
    args = ["stream", path, raw, str(frames)] if streamed else ["chunk", path, raw]
    subprocess.run([exe] + args, check=True, capture_output=True)
    x = np.fromfile(raw, dtype="<i2").reshape(-1, 2).T
    if streamed and frames == 0:
        sounding = np.nonzero(np.any(x != 0, axis=0))[0]
        x = x[:, :sounding[-1] + 1] if len(sounding) else x[:, :0]
    return x.astype(float) / 32768.0


def _db(v):
    return 20 * np.log10(max(v, 1e-12))


def _rms(x):
    return float(np.sqrt(np.mean(x ** 2)))


def repeats_every(x, near):
    """The number of frames after which a recording of a looping stream
    starts over, looked for within a second of near, or None."""
    head = x[:, :2048]
    lo = max(1, near - RATE)
    hi = min(near + RATE, x.shape[1] - head.shape[1])
    for k in lo + np.nonzero(np.all(x[:, lo:hi] == head[:, :1], axis=0))[0]:
        if np.array_equal(x[:, k:k + head.shape[1]], head):
            return int(k)
    return None


def around_the_seam(x):
    """Half a second either side of the loop point of a loop decoded whole:
    its end followed by its start, as the mixer repeats a chunk."""
    return np.concatenate([x[:, -RATE // 2:], x[:, :RATE // 2]], axis=1)


def seam_problems(x, joined):
    """Looks at the loop point as the game plays it: x is one pass of the
    loop, joined the half second either side of the point where it starts
    again.  Returns a list of problems found (empty when seamless)."""
    problems = []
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
        x = np.vstack([x, x])
        problems = seam_problems(x, around_the_seam(x))
        results.append((f"seam check on {label}", (not problems) == seamless,
                        "; ".join(problems) or "ok"))
    return results


def check_file(exe, tmp, path, loops, streamed):
    """The checks on one sound: (label, passed, detail) each."""
    name = os.path.basename(path)
    results = []
    if not os.path.exists(path):
        return [(f"{name} exists", False, "missing")]
    how = "streamed" if streamed else "decoded whole"
    want = LOOP_SAMPLES[name] if loops else 0
    try:
        # A streamed loop plays twice over and a bit, to hear it start again.
        x = decode(exe, path, tmp, streamed, 2 * want + RATE if loops and streamed else 0)
    except subprocess.CalledProcessError as e:
        return [(f"{name} loads ({how})", False, e.stderr.decode(errors="replace").strip())]
    results.append((f"{name} loads ({how})", x.shape[1] > 0, f"{x.shape[1]} frames"))
    if x.shape[1] == 0:
        return results

    peak = float(np.max(np.abs(x)))
    clipped = int(np.sum(np.abs(x) >= 32767 / 32768.0))
    results.append((f"{name} does not clip", clipped == 0 and _db(peak) <= -1.0,
                    f"peak {_db(peak):.2f} dBFS, {clipped} clipped samples"))

    if loops and streamed:
        first, again = x[:, :want], x[:, want:2 * want]
        period = repeats_every(x, want)
        results.append((f"{name} plays the whole loop and nothing else, over and over",
                        np.array_equal(first, again),
                        f"starts over every {period or 'no'} frames, rendered {want}"))
        problems = seam_problems(first, x[:, want - RATE // 2:want + RATE // 2])
        results.append((f"{name} loops seamlessly", not problems, "; ".join(problems) or "ok"))
    elif loops:
        results.append((f"{name} decodes to the whole loop and nothing else",
                        x.shape[1] == want, f"{x.shape[1]} frames, rendered {want}"))
        problems = seam_problems(x, around_the_seam(x))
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


def stream_check_fixture(exe, tmp, name):
    """The streamed-loop check itself, on a copy of a streamed loop whose
    header leaves the encoder's padding in: the music must be heard to start
    over late."""
    broken = os.path.join(tmp, "padding-left-in", name)
    os.makedirs(os.path.dirname(broken), exist_ok=True)
    with open(os.path.join(OUT_DIR, name), "rb") as f, open(broken, "wb") as out:
        out.write(f.read())
    add_gapless_trim(broken, 0, -1152)
    _label, passed, detail = check_file(exe, tmp, broken, True, True)[2]
    return [(f"stream check on {name} with its padding left in", not passed, detail)]


def main():
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        exe = build_decoder(tmp)
        streamed_above = streamed_file_bytes()
        results = seam_check_fixtures()
        streamed_loops = []
        for name, _builder, loops, *_ in SOUNDS:
            path = os.path.join(OUT_DIR, name)
            streamed = os.path.exists(path) and os.path.getsize(path) > streamed_above
            results += check_file(exe, tmp, path, loops, streamed)
            if loops and streamed:
                streamed_loops.append(name)
        if streamed_loops:
            results += stream_check_fixture(exe, tmp, streamed_loops[0])
        for label, ok, detail in results:
            print(f"{'PASS' if ok else 'FAIL'}  {label}" + (f": {detail}" if detail else ""))
            passed += ok
            failed += not ok
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
