# Wine set-up for one preset: the prefix under build/<preset>/wine and the loader to call.
# shellcheck shell=bash

kalt_wine_env() {
    local preset=$1
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    export WINEPREFIX="$KALT_ROOT/build/$preset/wine"
    mkdir -p "$KALT_ROOT/build/$preset"
    case "$preset" in
        win64)
            export WINEARCH=win64
            KALT_WINE=(/usr/lib/wine/wine64)
            KALT_WINESERVER=/usr/lib/wine/wineserver
            ;;
        win32)
            export WINEARCH=win32
            if /usr/lib/wine/wine --version >/dev/null 2>&1; then
                KALT_WINE=(/usr/lib/wine/wine)
                KALT_WINESERVER=/usr/lib/wine/wineserver
            else
                source "$KALT_ROOT/scripts/wine32-emulated.sh"
                kalt_wine32_emulated
            fi
            ;;
    esac
    # A new prefix takes seconds; make it once, under a lock, so parallel tests share it.
    if [ ! -f "$WINEPREFIX/.kalt-ready" ]; then
        (
            flock 9
            if [ ! -f "$WINEPREFIX/.kalt-ready" ]; then
                "${KALT_WINE[@]}" wineboot -i >/dev/null 2>&1 || true
                "$KALT_WINESERVER" -w
                touch "$WINEPREFIX/.kalt-ready"
            fi
        ) 9>"$KALT_ROOT/build/$preset/.wine-lock"
    fi
}

# Ends the wineserver of a preset's prefix, if one runs.
kalt_wine_stop() {
    kalt_wine_env "$1"
    "$KALT_WINESERVER" -k 2>/dev/null || true
}
