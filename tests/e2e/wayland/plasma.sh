# The real Plasma 5.27 shell on a headless KWin, with its panel's System Tray as the
# StatusNotifierItem host (kded5 serves the watcher, started from the bus). KWin's helpers come
# from kwin.sh; desktop_start is Plasma's own. Sourced by desktop.sh.
source "$HERE/kwin.sh"

desktop_start() {
    start_session || return 1
    export XDG_DATA_HOME="$SESSION/data" XDG_CONFIG_HOME="$SESSION/config" XDG_CACHE_HOME="$SESSION/cache"
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
    grant_fake_input || return 1
    cp "$(command -v kwin_wayland)" "$SESSION/kwin_wayland" || return 1
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        QT_LOGGING_RULES='kwin_scripting.debug=true' "$SESSION/kwin_wayland" \
        --virtual --width 1280 --height 800 --socket wayland-kwin --xwayland --no-lockscreen \
        >"$SESSION/kwin.log" 2>&1 &
    SESSION_PIDS+=($!)
    export WAYLAND_DISPLAY=wayland-kwin
    wait_for "$LIMIT" test -S "$XDG_RUNTIME_DIR/wayland-kwin" || return 1
    wait_for "$LIMIT" kwin_answers || return 1
    export DISPLAY=:0
    wait_for "$LIMIT" test -S /tmp/.X11-unix/X0 || return 1
    # The shell ends without the activity manager, which the bus would start through systemd.
    /usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd >"$SESSION/activities.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for "$LIMIT" dbus-send --session --print-reply --dest=org.kde.ActivityManager \
        /ActivityManager org.freedesktop.DBus.Peer.Ping >/dev/null || return 1
    # kded5 serves the StatusNotifierWatcher.
    kded5 >"$SESSION/kded5.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for "$LIMIT" dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
        /StatusNotifierWatcher org.freedesktop.DBus.Peer.Ping >/dev/null || return 1
    local try
    for try in 1 2 3; do
        QT_QPA_PLATFORM=wayland plasmashell --no-respawn >>"$OUT/plasmashell.log" 2>&1 &
        PLASMA_PID=$!
        if wait_for 40 plasma_tray_host && kill -0 "$PLASMA_PID" 2>/dev/null; then
            SESSION_PIDS+=("$PLASMA_PID")
            break
        fi
        kill -9 "$PLASMA_PID" 2>/dev/null
        wait "$PLASMA_PID" 2>/dev/null
        PLASMA_PID=""
    done
    [[ -n "$PLASMA_PID" ]] || return 1
    weston-terminal >"$SESSION/terminal.log" 2>&1 &
    SESSION_PIDS+=($!)
    focus_terminal
}

# The shell's tray registered with the watcher.
plasma_tray_host() { "$PY" "$HERE/snihost.py" host-ready 2>/dev/null; }

screenshot() { "$PY" "$HERE/kwinshot.py" "$1"; }
click_left() { "$TOOLS/kwinkey" click "$1" "$2" 272; }
click_right() { "$TOOLS/kwinkey" click "$1" "$2" 273; }

# Reads a binary PPM and runs CODE with px(x, y) -> (r, g, b), w and h.
ppm_py() {
    "$PY" -c '
import sys
def load(path):
    data = open(path, "rb").read()
    parts = data.split(b"\n", 3)
    w, h = map(int, parts[1].split())
    pixels = parts[3]
    return w, h, lambda x, y: tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3])
'"$1" "${@:2}"
}

# The middle of our icon in the panel at the bottom: the brown of its clipboard, as "x y".
tray_icon_point() {
    ppm_py '
w, h, px = load(sys.argv[1])
hits = [(x, y) for y in range(h - 50, h) for x in range(w // 2, w)
        if (lambda r, g, b: r > 110 and 60 < g < 110 and b < 60 and r - b > 70)(*px(x, y))]
if len(hits) < 10:
    sys.exit(1)
xs = sorted(x for x, _ in hits)
ys = sorted(y for _, y in hits)
print(xs[len(xs) // 2], ys[len(ys) // 2])' "$1"
}

# Most of the area above the point (where the shell opens a menu) differs between the shots.
menu_drawn_above() {
    ppm_py '
_, _, before = load(sys.argv[1])
w, h, after = load(sys.argv[2])
x0, y0 = int(sys.argv[3]), int(sys.argv[4])
area = [(x, y) for x in range(max(0, x0 - 60), min(w, x0 + 60), 4) for y in range(y0 - 120, y0 - 40, 4)]
changed = sum(1 for x, y in area if before(x, y) != after(x, y))
sys.exit(0 if changed > 0.6 * len(area) else 1)' "$@"
}
