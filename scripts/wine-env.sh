# Sourced by the scripts that run Windows programs: an own Xvfb display and an own Wine prefix,
# with everything they started stopped again on exit.
#   wine_env_start [WIDTHxHEIGHT]   starts (or restarts with another size) the display, then the prefix
#   wine_env_stop                   stops the wineserver and the display
#   run_wine SECONDS PROGRAM ARGS   runs a Windows program
# Runs use WINEDEBUG=-all and a Japanese locale, so the ANSI code page is 932; TAVRO_WINE_LANG
# (set before sourcing) gives the programs another one, e.g. C.UTF-8 for an English system.
# TAVRO_WINE_ARCH=win64 (set before sourcing) gives the 64-bit prefix, which 64-bit programs
# need; the default is a 32-bit one. TAVRO_NO_D3DX=1 makes d3dx9_43.dll unloadable, as on a
# Windows without the DirectX end-user runtime.

TAVRO_ROOT=${TAVRO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
TAVRO_WINE_ARCH=${TAVRO_WINE_ARCH:-win32}
export WINEARCH=$TAVRO_WINE_ARCH
if [ "$TAVRO_WINE_ARCH" = win64 ]; then
    export WINEPREFIX=${WINEPREFIX:-$TAVRO_ROOT/build/wineprefix64}
else
    export WINEPREFIX=${WINEPREFIX:-$TAVRO_ROOT/build/wineprefix}
fi
export WINEDEBUG=${WINEDEBUG:--all}
if [ "${TAVRO_NO_D3DX:-0}" = 1 ]; then
    export WINEDLLOVERRIDES=mscoree,mshtml,d3dx9_43=
else
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
fi

XVFB_PID=""

# run_wine SECONDS PROGRAM [ARGS...]: wine with the Japanese locale, or TAVRO_WINE_LANG (set for
# the Windows program only: the shell itself may not have that locale), stopped after SECONDS.
run_wine() {
    local limit=$1
    shift
    local lang=${TAVRO_WINE_LANG:-ja_JP.UTF-8}
    timeout "$limit" env LANG="$lang" LC_ALL="$lang" wine "$@"
}

wine_env_display_stop() {
    if [ -n "$XVFB_PID" ]; then
        wineserver -k >/dev/null 2>&1 || true
        kill "$XVFB_PID" >/dev/null 2>&1 || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
        XVFB_SIZE=""
    fi
}

XVFB_SIZE=""

wine_env_display_start() {
    local size=${1:-1024x768}
    if [ -n "$XVFB_PID" ] && [ "$size" = "$XVFB_SIZE" ]; then return 0; fi
    wine_env_display_stop
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    XVFB_SIZE=$size
    export DISPLAY=":$n"
    local tries=0
    until [ -e "/tmp/.X11-unix/X$n" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "Xvfb did not start on :$n" >&2
            return 1
        fi
        sleep 0.1
    done
}

wine_env_start() {
    wine_env_display_start "${1:-1024x768}" || return 1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        echo "creating the Wine prefix $WINEPREFIX (once)" >&2
    fi
    env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wineboot -i >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

wine_env_stop() {
    wine_env_display_stop
}
