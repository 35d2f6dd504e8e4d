#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are missing, and makes
# sure `apt-get source` can fetch Debian's source packages: where no deb-src
# entry is configured, one is added for each configured deb entry.
set -euo pipefail

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

have_src() { apt-get source --print-uris libsdl2 >/dev/null 2>&1; }
added_src=0
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/firstbell-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/firstbell-src.list >/dev/null
  else
    echo "deb-src: no Debian apt source found to mirror as deb-src" >&2; exit 1
  fi
  added_src=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $added_src -eq 1 ] || ! have_src; then
  $SUDO apt-get update >&2
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi
