# Shared by the scripts: where things are, and how to install what is missing.
# shellcheck shell=bash
set -euo pipefail

KALT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KALT_PACKAGES=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 wine32:i386
               googletest cmake ninja-build clang-format)
# The servers of the device tests: a printer, its mDNS and bus daemons, an SNMP agent, a web server;
# and the tools that set up their namespace and start a printer anew (ip, ss, pkill).
KALT_DEVICE_PACKAGES=(cups-ipp-utils avahi-daemon dbus snmpd nginx-light iproute2 procps)

kalt_log() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; }

# Installs the packages that are missing (Debian 12 only; elsewhere names them and stops).
kalt_install() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! grep -qs '^VERSION_CODENAME=bookworm' /etc/os-release || ! command -v apt-get >/dev/null; then
        kalt_log "please install: ${missing[*]}"
        exit 1
    fi
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    kalt_log "installing ${missing[*]}"
    if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" apt-get update -q >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

kalt_presets() {
    if [ $# -gt 0 ]; then printf '%s\n' "$@"; else printf '%s\n' win32 win64; fi
}

kalt_check_preset() {
    case "$1" in win32|win64) ;; *) kalt_log "unknown preset '$1' (win32 or win64)"; exit 2 ;; esac
}
