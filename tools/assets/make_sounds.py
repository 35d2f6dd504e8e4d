#!/usr/bin/python3
"""Builds every sound and piece of music of the game into assets/RuvoSound/.

    /usr/bin/python3 tools/assets/make_sounds.py            # build all
    /usr/bin/python3 tools/assets/make_sounds.py Walk Door  # only names containing these
    /usr/bin/python3 tools/assets/make_sounds.py --out DIR  # into DIR, not assets/RuvoSound/

Needs numpy (Debian's python3-numpy) and the `lame` encoder.  Everything is
synthesised here from fixed seeds, so a rebuild gives the same audio.

Loops are rendered as exact periods (see sounds/dsp.py).  LAME's header
records how many samples of encoder delay and padding surround the music, and
the game's MP3 decoder (libmpg123 inside SDL2_mixer) cuts both off, so the
decoded buffer is the loop, sample for sample.  A loop is encoded with a piece
of its own end in front and of its own start behind, and those pieces are
added to the header's delay and padding: the decoder trims them too, but the
encoder has coded the loop's first and last frames with the music that really
surrounds them when the loop repeats, not with silence, so the seam decodes as
cleanly as any other point.  tools/assets/check_sounds.py verifies all this, playing
each file the way the game does, streamed or decoded whole.

Beside the sounds, GENERATED-WITH.json records the versions of numpy and
LAME they were made with (see tools/assets/generated_with.py); the tests rebuild the
sounds and compare them with the committed ones wherever those versions are
the same.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import generated_with  # noqa: E402  (before numpy: see there)
import numpy as np  # noqa: E402
from sounds import dsp, effects, music  # noqa: E402

OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "RuvoSound"))

# name, builder, loops, stereo, loudness as played (LUFS), peak ceiling (dBFS), kbps
# The music sits under the effects; the footsteps sit under the music.
SOUNDS = [
    ("RuvoBgm.mp3", music.title_theme, True, True, -21.0, -3.0, 160),
    ("RunBgm.mp3", music.chase_theme, True, True, -19.0, -3.0, 160),
    ("Walk.mp3", effects.walk, True, False, -22.0, -4.0, 128),
    ("DoorSound.mp3", effects.door, False, False, -17.0, -3.0, 128),
    ("LockSound.mp3", effects.lock, False, False, -16.0, -3.0, 128),
    ("PickUp.mp3", effects.pick_up, False, False, -16.0, -3.0, 128),
    ("SelectBgm.mp3", effects.select_tick, False, False, -20.0, -8.0, 128),
    ("EnterBgm.mp3", effects.enter, False, False, -17.0, -4.0, 128),
    ("EscapeSound.mp3", effects.escape, False, False, -18.0, -5.0, 128),
]

# loop lengths in samples, which the decoded files must match exactly
LOOP_SAMPLES = {
    "RuvoBgm.mp3": dsp.samples(music.TITLE_LENGTH),
    "RunBgm.mp3": dsp.samples(music.CHASE_LENGTH),
    "Walk.mp3": dsp.samples(effects.WALK_LENGTH),
}


def to_pcm16(x, seed):
    """Float to 16-bit with a fixed-seed triangular dither."""
    rng = np.random.default_rng(seed)
    d = (rng.random(x.shape) - rng.random(x.shape))
    y = np.round(x * 32767.0 + d)
    return np.clip(y, -32768, 32767).astype("<i2")


def write_wav(path, x):
    chans = 1 if x.ndim == 1 else x.shape[0]
    frames = x if x.ndim == 1 else x.T.reshape(-1)
    with wave.open(path, "wb") as w:
        w.setnchannels(chans)
        w.setsampwidth(2)
        w.setframerate(dsp.SR)
        w.writeframes(frames.tobytes())


def encode(wav_path, mp3_path, stereo, kbps):
    cmd = ["lame", "--quiet", "-q", "2", "--cbr", "-b", str(kbps),
           "-m", "j" if stereo else "m", "--resample", "44.1", wav_path, mp3_path]
    subprocess.run(cmd, check=True)


# context wrapped around a loop for the encoder; the header fields hold 12 bits
LOOP_PREROLL = 2304
LOOP_POSTROLL = 1152


def _crc16(data):
    """CRC-16/ARC, as LAME uses for its header's own checksum."""
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def add_gapless_trim(mp3_path, extra_delay, extra_padding):
    """Adds samples to the encoder delay and padding in LAME's header (the
    'Info' frame that opens the file), keeping its checksum valid."""
    with open(mp3_path, "rb") as f:
        data = bytearray(f.read())
    tag = data.find(b"LAME", 0, 400)
    if tag < 0 or data.find(b"Info", 0, tag) < 0:
        raise RuntimeError(f"{mp3_path}: no LAME header to carry the loop trim")
    if _crc16(data[:tag + 34]) != int.from_bytes(data[tag + 34:tag + 36], "big"):
        raise RuntimeError(f"{mp3_path}: LAME header checksum does not match")
    b = data[tag + 21:tag + 24]
    delay = ((b[0] << 4) | (b[1] >> 4)) + extra_delay
    padding = (((b[1] & 0x0F) << 8) | b[2]) + extra_padding
    if delay > 0xFFF or padding > 0xFFF:
        raise RuntimeError(f"{mp3_path}: delay {delay} / padding {padding} do not fit")
    data[tag + 21:tag + 24] = bytes([delay >> 4, ((delay & 0x0F) << 4) | (padding >> 8), padding & 0xFF])
    data[tag + 34:tag + 36] = _crc16(data[:tag + 34]).to_bytes(2, "big")
    with open(mp3_path, "wb") as f:
        f.write(data)


def build(name, builder, loops, stereo, target, ceiling, kbps, tmp, out_dir):
    x = builder()
    if stereo and x.ndim == 1:
        x = np.vstack([x, x])
    if not stereo and x.ndim == 2:
        x = x.mean(axis=0)
    if loops and x.shape[-1] != LOOP_SAMPLES[name]:
        raise RuntimeError(f"{name}: loop is {x.shape[-1]} samples, expected {LOOP_SAMPLES[name]}")
    x = dsp.master(x, target, ceiling, circular=loops)
    pcm = to_pcm16(x, seed=sum(map(ord, name)))
    if loops:
        n = pcm.shape[-1]
        pcm = np.take(pcm, np.arange(-LOOP_PREROLL, n + LOOP_POSTROLL), axis=-1, mode="wrap")
    wav = os.path.join(tmp, name.replace(".mp3", ".wav"))
    write_wav(wav, pcm)
    mp3 = os.path.join(out_dir, name)
    encode(wav, mp3, stereo, kbps)
    if loops:
        add_gapless_trim(mp3, LOOP_PREROLL, LOOP_POSTROLL)
    lufs = dsp.played_loudness(x, circular=loops)
    return x.shape[-1] / dsp.SR, dsp.peak_db(x), lufs


def main(argv):
    parser = argparse.ArgumentParser(description="Builds the game's sounds and music.")
    parser.add_argument("names", nargs="*", metavar="name",
                        help="only the files whose names contain one of these")
    parser.add_argument("--out", metavar="DIR", default=OUT_DIR,
                        help="write into DIR instead of assets/RuvoSound/")
    args = parser.parse_args(argv)
    tools = generated_with.sound_tools()
    recorded = generated_with.read(args.out)
    if args.names and recorded is not None and recorded != tools:
        print("warning: the other sounds were made with other versions; rebuild them all:\n  "
              + "\n  ".join(generated_with.differences(recorded, tools)), file=sys.stderr)
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        print(f"{'file':18} {'secs':>6} {'peak dB':>8} {'LUFS':>7}")
        for entry in SOUNDS:
            name = entry[0]
            if args.names and not any(w.lower() in name.lower() for w in args.names):
                continue
            dur, peak, lufs = build(*entry, tmp, args.out)
            print(f"{name:18} {dur:6.2f} {peak:8.2f} {lufs:7.1f}", flush=True)
    generated_with.write(args.out, tools, "tools/assets/make_sounds.py")


if __name__ == "__main__":
    main(sys.argv[1:])
