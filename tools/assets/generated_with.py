"""What made the committed pictures and sounds.

The generators are deterministic, but their bytes also depend on the
libraries and programs they run on: Pillow's drawing, zlib's compression,
FreeType's and raqm's lettering, the fonts, numpy's arithmetic, LAME's
encoding. Each generator writes the versions it ran with into
"GENERATED-WITH.json" beside what it wrote; tools/assets/check_generated.py
regenerates the files where the versions at hand are the recorded ones and
compares them byte for byte, and says it skipped where they are not.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import warnings

# numpy runs some of its maths (exp and power on whole arrays) through faster
# code on processors with AVX-512, and that code's answers differ from the
# plain code's in the last bit now and then: a pixel of a room came out one
# level apart from one machine to the next. The generators use the plain code
# on every processor, so their bytes do not depend on the machine. (This has
# to happen before numpy is first imported; numpy warns where the processor
# has no AVX-512 to leave out, which says nothing here.)
os.environ.setdefault("NPY_DISABLE_CPU_FEATURES",
                      "AVX512F AVX512CD AVX512_SKX AVX512_CLX AVX512_CNL AVX512_ICL")
with warnings.catch_warnings():
    warnings.simplefilter("ignore", RuntimeWarning)
    import numpy  # noqa: F401,E402

RECORD = "GENERATED-WITH.json"


def _package_of(path):
    """'package version' of the Debian package that installed path, or None."""
    if not shutil.which("dpkg-query"):
        return None
    found = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)],
                           capture_output=True, text=True)
    if found.returncode != 0:
        return None
    package = found.stdout.split(":", 1)[0].strip()
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                             capture_output=True, text=True).stdout.strip()
    return f"{package} {version}"


def _file_digest(path):
    with open(path, "rb") as f:
        return "sha256 " + hashlib.sha256(f.read()).hexdigest()[:16]


def font_source(path):
    """Where a font file came from: its Debian package, or its contents."""
    return _package_of(path) or _file_digest(path)


def numpy_version():
    import numpy
    return numpy.__version__


def picture_tools():
    """What decides the bytes of tools/assets/make_images.py's pictures."""
    import PIL
    from PIL import features

    from images import common
    tools = {
        "Pillow": PIL.__version__,
        "numpy": numpy_version(),
        "zlib": features.version("zlib") or "none",
        "FreeType": features.version("freetype2") or "none",
        "raqm": features.version("raqm") or "none",
    }
    for face in (common.GOTHIC, common.MINCHO):
        path = common.font_file(face)
        tools["font " + os.path.basename(face)] = font_source(path)
    return tools


def lame_version():
    """The first line of `lame --version` without the web address, or None
    when there is no lame."""
    if not shutil.which("lame"):
        return None
    banner = subprocess.run(["lame", "--version"], capture_output=True, text=True).stdout
    first = banner.splitlines()[0] if banner else "unknown"
    return re.sub(r"\s*\(http[^)]*\)", "", first).strip()


def sound_tools():
    """What decides the bytes of tools/assets/make_sounds.py's sounds."""
    return {"numpy": numpy_version(), "lame": lame_version() or "none"}


def write(folder, tools, made_by):
    record = dict(tools, **{"made by": made_by})
    with open(os.path.join(folder, RECORD), "w", newline="\n") as f:
        f.write(json.dumps(record, indent=2, sort_keys=True, ensure_ascii=False) + "\n")


def read(folder):
    """The recorded tools (without "made by"), or None without a record."""
    path = os.path.join(folder, RECORD)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        record = json.load(f)
    record.pop("made by", None)
    return record


def differences(recorded, current):
    """Lines naming every tool whose version differs."""
    keys = sorted(set(recorded) | set(current))
    return [f"{k}: recorded {recorded.get(k, '(none)')}, here {current.get(k, '(none)')}"
            for k in keys if recorded.get(k) != current.get(k)]
