# 32-bit Wine for hosts that run no 32-bit code: the i386 loader runs under user-mode qemu.
# Sourced by wine.sh. Everything lands once under build/tools/ and is reused after that.
# shellcheck shell=bash

# Prints the Debian mirror that this machine's apt already uses (deb822 or one-line sources).
kalt_debian_mirror() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = "" } /(^|\n)Suites:[^\n]*bookworm( |\n|$)/ {
                 sub(/.*URIs:[ \t]*/, ""); sub(/[ \t\n].*/, ""); print }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" { sub(/\[[^]]*\][ \t]*/, ""); if ($3 == "bookworm") print $2 }' "$f"
    done
}

# Fetches qemu-i386 (static) from bookworm-backports' qemu-user to the file $1, with a private apt
# state that leaves the machine's own lists and cache alone. Debian 12's own qemu 7.2 spends most of a
# minute in Wine's address-space reservation at every start; 10 does not.
kalt_fetch_qemu() {
    local dest=$1 apt="$1.apt" mirror keyring=() version
    mirror=$(kalt_debian_mirror)
    mirror=${mirror%%$'\n'*}
    [ -n "$mirror" ] || { kalt_log "no Debian bookworm mirror found in the apt sources"; return 1; }
    rm -rf "$apt" && mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/debs"
    [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
        keyring=("[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]")
    echo "deb ${keyring[*]} $mirror bookworm-backports main" >"$apt/sources.list"
    local opts=(-q -o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=-
                -o Dir::State::lists="$apt/lists" -o Dir::Cache="$apt/cache"
                -o APT::Get::List-Cleanup=0 -o APT::Sandbox::User="$(id -un)")
    kalt_log "fetching qemu-user from bookworm-backports"
    apt-get "${opts[@]}" update >/dev/null
    (cd "$apt/debs" && apt-get "${opts[@]}" download "qemu-user/bookworm-backports" >/dev/null)
    dpkg -x "$apt"/debs/qemu-user_*.deb "$apt/root"
    version=$("$apt/root/usr/bin/qemu-i386" --version)
    [[ $version =~ version\ ([0-9]+)\. ]] && [ "${BASH_REMATCH[1]}" -ge 10 ] ||
        { kalt_log "bookworm-backports gave no qemu 10: $version"; return 1; }
    mv "$apt/root/usr/bin/qemu-i386" "$dest" && rm -rf "$apt"
}

# Mirrors the 32-bit Wine package tree, so that Wine finds the wine-preloader beside its loader
# and starts every child process through qemu as well.
kalt_mirror_wine32() {
    local root=$1 qemu=$2
    rm -rf "$root.new"
    mkdir -p "$root.new/usr/lib/wine" "$root.new/usr/lib/i386-linux-gnu/wine" "$root.new/usr/share"
    cp /usr/lib/wine/wine "$root.new/usr/lib/wine/wine"
    ln -s /usr/lib/wine/wineserver "$root.new/usr/lib/wine/wineserver"
    cp -r /usr/lib/i386-linux-gnu/wine/i386-unix "$root.new/usr/lib/i386-linux-gnu/wine/"
    ln -s /usr/lib/i386-linux-gnu/wine/i386-windows "$root.new/usr/lib/i386-linux-gnu/wine/i386-windows"
    ln -s /usr/share/wine "$root.new/usr/share/wine"
    printf '#!/bin/sh\nexport WINELOADERNOEXEC=1\nexec "%s" "$@"\n' "$qemu" >"$root.new/usr/lib/wine/wine-preloader"
    chmod +x "$root.new/usr/lib/wine/wine-preloader"
    rm -rf "$root" && mv "$root.new" "$root"
}

kalt_wine32_emulated() {
    local tools="$KALT_ROOT/build/tools"
    local qemu="$tools/qemu-i386" root="$tools/wine32"
    mkdir -p "$tools"
    (
        flock 9
        if [ ! -x "$qemu" ]; then kalt_fetch_qemu "$qemu"; fi
        # A new wine32 package, or a moved build folder, makes the mirror anew.
        if ! cmp -s /usr/lib/wine/wine "$root/usr/lib/wine/wine" ||
           ! grep -qF "\"$qemu\"" "$root/usr/lib/wine/wine-preloader"; then
            kalt_mirror_wine32 "$root" "$qemu"
        fi
    ) 9>"$tools/.lock"
    export WINEPREFIX="$KALT_ROOT/build/win32/wine-emulated" KALT_EMULATED=1
    KALT_WINE=("$root/usr/lib/wine/wine-preloader" "$root/usr/lib/wine/wine")
    KALT_WINESERVER="$root/usr/lib/wine/wineserver"
}
