# Wine set-up for one preset: the prefix under build/<preset>/ and the loader to call.
# Sets KALT_WINE (the command that runs a program) and KALT_WINESERVER (the server of that prefix).
# KALT_WINE32_EMULATE=1 runs the 32-bit programs under emulation even where they run natively.
# shellcheck shell=bash

# Picks the loader and prefix of a preset, without creating anything in the prefix.
kalt_wine_select() {
    local preset=$1
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    export WINEPREFIX="$KALT_ROOT/build/$preset/wine"
    unset KALT_EMULATED
    mkdir -p "$KALT_ROOT/build/$preset"
    case "$preset" in
        win64)
            export WINEARCH=win64
            KALT_WINE=(/usr/lib/wine/wine64)
            KALT_WINESERVER=/usr/lib/wine/wineserver
            ;;
        win32)
            export WINEARCH=win32
            if [ "${KALT_WINE32_EMULATE:-0}" != 1 ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
                KALT_WINE=(/usr/lib/wine/wine)
                KALT_WINESERVER=/usr/lib/wine/wineserver
            else
                source "$KALT_ROOT/scripts/wine32-emulated.sh"
                kalt_wine32_emulated
            fi
            ;;
    esac
}

# Picks the loader and makes the prefix if it is new. A new prefix takes seconds: it is made once,
# under a lock, so that parallel tests share it.
kalt_wine_env() {
    kalt_wine_select "$1"
    [ -f "$WINEPREFIX/.kalt-ready" ] && return 0
    (
        flock 9
        [ -f "$WINEPREFIX/.kalt-ready" ] && exit 0
        "${KALT_WINE[@]}" wineboot -i >/dev/null 2>&1 || { kalt_log "wineboot failed in $WINEPREFIX"; exit 1; }
        "$KALT_WINESERVER" -w
        touch "$WINEPREFIX/.kalt-ready"
    ) 9>"$KALT_ROOT/build/$1/.wine-lock"
}

# Keeps the prefix's wineserver and Wine's own services up between programs. A program that waits on
# a pipe from this shell holds them; it ends when the pipe closes, with this shell at the latest. Give
# other commands the pipe closed ({KALT_WINE_KEEP}>&-), or it stays open while they run.
kalt_wine_keep() {
    kalt_wine_env "$1"
    exec {KALT_WINE_KEEP}> >(exec "${KALT_WINE[@]}" cmd /c pause >/dev/null 2>&1)
    # Waits for the session to start, so that no test's output is held by Wine's services.
    "${KALT_WINE[@]}" cmd /c exit >/dev/null 2>&1 {KALT_WINE_KEEP}>&- || true
}

# Ends the wineserver of a preset's prefix, if one runs.
kalt_wine_stop() {
    kalt_wine_select "$1"
    [ -n "${KALT_WINE_KEEP:-}" ] && exec {KALT_WINE_KEEP}>&- && unset KALT_WINE_KEEP
    [ -d "$WINEPREFIX" ] || return 0
    "$KALT_WINESERVER" -k 2>/dev/null || true
    "$KALT_WINESERVER" -w 2>/dev/null || true
}
