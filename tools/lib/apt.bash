# Debian packages for the project's scripts, installed as root or through
# sudo. Source it, then:
#
#   apt_install PACKAGE...   installs the named packages that are missing
#                            (the package lists are updated first, only then)
#   apt_missing PACKAGE...   prints those of them that are not installed
#   apt_deb_src              lets `apt-get source` fetch Debian's source
#                            packages: where no deb-src entry is configured,
#                            one is added for each configured deb entry
#
# apt's own output goes where the caller's output goes.

apt_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_missing() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

apt_install() {
    local missing
    mapfile -t missing < <(apt_missing "$@")
    [ ${#missing[@]} -gt 0 ] || return 0
    apt_as_root apt-get update &&
        apt_as_root env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y --no-install-recommends "${missing[@]}"
}

apt_deb_src() {
    if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
                apt_as_root tee /etc/apt/sources.list.d/firstbell-src.sources >/dev/null
        elif [ -f /etc/apt/sources.list ]; then
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
                apt_as_root tee /etc/apt/sources.list.d/firstbell-src.list >/dev/null
        else
            echo "apt: no Debian apt source found to mirror as deb-src" >&2
            return 1
        fi
    fi
    apt-get source --print-uris libsdl2 >/dev/null 2>&1 || apt_as_root apt-get update
}
