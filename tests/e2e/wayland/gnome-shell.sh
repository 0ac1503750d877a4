# A headless GNOME Shell 43 with the AppIndicator extension as the StatusNotifierItem host,
# weston-terminal as the native window. mutter's helpers come from gnome.sh; desktop_start is
# the Shell's own. The Shell needs logind and UPower on a system bus: run.sh covers
# /run/systemd with an empty tmpfs, and a bus of our own stands for the system's.
source "$HERE/gnome.sh"

desktop_start() {
    start_session || return 1
    export XDG_CURRENT_DESKTOP=GNOME
    dbus-daemon --session --fork --nopidfile --print-pid=3 --address="unix:path=$SESSION/system" \
        3>"$SESSION/system.pid" || return 1
    SESSION_PIDS+=("$(cat "$SESSION/system.pid")")
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION/system"
    gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']" || return 1
    gnome-shell --headless --wayland --virtual-monitor 1280x1024 --wayland-display wayland-gnome \
        >"$SESSION/gnome-shell.log" 2>&1 &
    SESSION_PIDS+=($!)
    export WAYLAND_DISPLAY=wayland-gnome
    wait_for 60 test -S "$XDG_RUNTIME_DIR/wayland-gnome" || return 1
    export DISPLAY=:0
    wait_for "$LIMIT" sh -c 'ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*' || return 1
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1)
    export XAUTHORITY
    wait_for "$LIMIT" xdpyinfo || return 1
    # The extension serves the watcher and registers the Shell as its host.
    wait_for 60 "$PY" "$HERE/snihost.py" host-ready 2>/dev/null || return 1
    weston-terminal >"$SESSION/terminal.log" 2>&1 &
    SESSION_PIDS+=($!)
}

screenshot() { "$PY" "$HERE/gnomeshell.py" screenshot "$1"; }
shell_click() { "$PY" "$HERE/gnomeshell.py" click "$@"; }

# A window of ours that is mapped (not hidden in the tray).
shown() { [[ -n "$(our_window Snipvault)" ]]; }

# The middle of our icon in the top bar: the brown of its clipboard (darker than the yellow of
# the sharing mark), as "x y".
bar_icon_point() {
    convert "$1" -depth 8 rgb:- 2>/dev/null | "$PY" -c '
import sys
w, h = map(int, sys.argv[1:3])
data = sys.stdin.buffer.read()
px = lambda x, y: data[3 * (y * w + x):3 * (y * w + x) + 3]
brown = lambda r, g, b: 70 < r < 180 and r > g + 15 and g > b + 15
mark = [x for y in range(0, 40) for x in range(w // 2, w) if (lambda r, g, b: r > 190 and g > 130 and b < 70)(*px(x, y))]
hits = [(x, y) for y in range(0, 40) for x in range(w // 2, w)
        if brown(*px(x, y)) and not (mark and min(mark) - 8 <= x <= max(mark) + 8)]
if len(hits) < 20:
    sys.exit(1)
xs = sorted(x for x, _ in hits)
ys = sorted(y for _, y in hits)
print(xs[len(xs) // 2], ys[len(ys) // 2])' $(identify -format '%w %h' "$1")
}
