# Sourced by the scripts that run Windows programs: an own Xvfb display and an own Wine prefix,
# with everything they started stopped again on exit.
#   wine_env_start [WIDTHxHEIGHT]   starts (or restarts with another size) the display, then the prefix
#   wine_env_prefix                 makes the prefix if it is missing (wine_env_start does too)
#   wine_env_stop                   stops the wineserver and the display
#   run_wine SECONDS PROGRAM ARGS   runs a Windows program
# Runs use WINEDEBUG=-all and a Japanese locale, so the ANSI code page is 932; TAVRO_WINE_LANG
# (set before sourcing) gives the programs another one, e.g. C.UTF-8 for an English system.
# TAVRO_WINE_ARCH=win64 (set before sourcing) gives the 64-bit prefix, which 64-bit programs
# need; the default is a 32-bit one. TAVRO_NO_D3DX=1 makes d3dx9_43.dll unloadable, as on a
# Windows without the DirectX end-user runtime.
# The prefix is build/wine/NAME-ARCH, NAME being TAVRO_WINE_PREFIX_NAME (default "default"), made
# on first use; runs side by side take prefixes of different names (or WINEPREFIX itself). Each
# display takes a number no other X server holds (Xvfb -displayfd picks it).

TAVRO_ROOT=${TAVRO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
TAVRO_WINE_ARCH=${TAVRO_WINE_ARCH:-win32}
export WINEARCH=$TAVRO_WINE_ARCH
export WINEPREFIX=${WINEPREFIX:-$TAVRO_ROOT/build/wine/${TAVRO_WINE_PREFIX_NAME:-default}-$TAVRO_WINE_ARCH}
export WINEDEBUG=${WINEDEBUG:--all}
if [ "${TAVRO_NO_D3DX:-0}" = 1 ]; then
    export WINEDLLOVERRIDES=mscoree,mshtml,d3dx9_43=
else
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
fi

XVFB_PID=""
XVFB_SIZE=""
XVFB_NUMBER_FILE=""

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
    [ -z "$XVFB_NUMBER_FILE" ] || rm -f "$XVFB_NUMBER_FILE"
    XVFB_NUMBER_FILE=""
}

wine_env_display_start() {
    local size=${1:-1024x768}
    if [ -n "$XVFB_PID" ] && [ "$size" = "$XVFB_SIZE" ]; then return 0; fi
    wine_env_display_stop
    # Xvfb takes the first display number no other server holds and writes it once it accepts
    # clients, so runs started at the same moment never share a display.
    XVFB_NUMBER_FILE=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$XVFB_NUMBER_FILE" >/dev/null 2>&1 &
    XVFB_PID=$!
    XVFB_SIZE=$size
    local tries=0
    until [ -s "$XVFB_NUMBER_FILE" ] && grep -q '^[0-9]*$' "$XVFB_NUMBER_FILE"; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "Xvfb did not start" >&2
            XVFB_PID=""
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(tr -d '[:space:]' <"$XVFB_NUMBER_FILE")"
}

# Makes the prefix when it is missing (no display needed) and brings it up to date.
wine_env_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        echo "creating the Wine prefix $WINEPREFIX (once)" >&2
    fi
    env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wineboot -i >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "the Wine prefix $WINEPREFIX could not be made" >&2
        return 1
    fi
    # No window manager runs on the display: Wine keeps the windows to itself, or hiding one
    # waits two seconds for a window-manager state that never comes.
    if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1 || true
        grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" || {
            echo "cannot set the Wine prefix $WINEPREFIX to unmanaged windows" >&2
            return 1
        }
    fi
}

wine_env_start() {
    wine_env_display_start "${1:-1024x768}" || return 1
    wine_env_prefix
}

wine_env_stop() {
    wine_env_display_stop
}
