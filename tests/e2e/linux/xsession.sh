# A virtual X display with a window manager and a tray host, for the Linux program's tests,
# the measurements and `make run` without a display. Source it, then:
#   xs_start   starts Xvfb, fluxbox and trayer; sets DISPLAY and XS_DIR (a fresh folder)
#   xs_stop    ends them again
#   xs_wait SECONDS COMMAND...   runs COMMAND every 0.1 s until it succeeds or time is up

XS_PIDS=()

xs_wait() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS >= end)) && return 1
        sleep 0.1
    done
}

xs_free_display() {
    local n
    for n in $(seq 70 199); do
        if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

xs_tray_docked_host() {
    # The tray host's panel exists once it owns the tray selection and shows its window.
    xdotool search --classname trayer >/dev/null
}

xs_start() {
    XS_DIR=$(mktemp -d)
    local n
    n=$(xs_free_display) || { echo "no free display" >&2; return 1; }
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -dpi 96 >"$XS_DIR/xvfb.log" 2>&1 &
    XS_PIDS+=($!)
    export DISPLAY=":$n"
    xs_wait 20 xdpyinfo || { echo "Xvfb did not start" >&2; return 1; }
    # A window manager without its own tray, wallpaper or toolbar: trayer is the tray host.
    mkdir -p "$XS_DIR/fluxbox"
    printf 'background: none\n' >"$XS_DIR/fluxbox/overlay"
    cat >"$XS_DIR/fluxbox/init" <<INIT
session.screen0.toolbar.visible: false
session.screen0.toolbar.tools: clock
session.screen0.slit.autoHide: true
session.styleOverlay: $XS_DIR/fluxbox/overlay
session.screen0.rootCommand: true
INIT
    fluxbox -rc "$XS_DIR/fluxbox/init" >"$XS_DIR/fluxbox.log" 2>&1 &
    XS_PIDS+=($!)
    xs_wait 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { echo "the window manager did not start" >&2; return 1; }
    xs_start_tray
}

# The tray host alone, for tests of a desktop without a notification area.
xs_start_tray() {
    trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel \
        --height 24 --transparent false --SetDockType true >>"$XS_DIR/trayer.log" 2>&1 &
    XS_TRAY_PID=$!
    xs_wait 20 xs_tray_docked_host || { echo "the tray host did not start" >&2; return 1; }
}

xs_stop_tray() {
    [[ -n "${XS_TRAY_PID:-}" ]] && xs_end_process "$XS_TRAY_PID"
    XS_TRAY_PID=""
    xs_wait 20 sh -c '! xdotool search --classname trayer | grep -q .'
}

xs_end_process() {
    # Polite first; whatever does not end within 5 s is killed.
    local pid=$1 i
    kill "$pid" 2>/dev/null || return 0
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

xs_stop() {
    local i
    [[ -n "${XS_TRAY_PID:-}" ]] && xs_end_process "$XS_TRAY_PID"
    XS_TRAY_PID=""
    for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
        xs_end_process "${XS_PIDS[i]}"
    done
    XS_PIDS=()
    [[ -n "${XS_DIR:-}" ]] && rm -rf "$XS_DIR"
    return 0
}
