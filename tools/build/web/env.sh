# emscripten's environment for the scripts that build the browser version
# (sourced by tools/build/build-deps.sh web and tools/run/web.sh).
#
# Its tools run on the first node on PATH, and Debian keeps their modules
# (acorn) where only Debian's own node looks by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Every emcc call starts Python, and a python3 shim on PATH (pyenv) can cost
# seconds each time; Debian's own is what Debian's emscripten is made for.
if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
# The toolchain is Debian's, checked by its package: no check on every call.
export EMCC_SKIP_SANITY_CHECK=1
