# A headless GNOME Shell 43 with the AppIndicator extension as the StatusNotifierItem host: the
# session and helpers of gnome.sh, with the extension on. Sourced by desktop.sh.
source "$HERE/gnome.sh"

# The session of gnome.sh, with the extension switched on once the Shell runs.
eval "$(declare -f desktop_start | sed '1s/desktop_start/gnome_desktop_start/')"
desktop_start() {
    gnome_desktop_start || return 1
    gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']" || return 1
    # The extension serves the watcher and registers the Shell as its host.
    wait_for 60 "$PY" "$HERE/snihost.py" host-ready 2>/dev/null || return 1
    # The Shell starts in its overview; the desktop itself is what a user works in.
    wait_for "$LIMIT" hide_overview
}

# The overview's state as the Shell tells it: "true" while it is shown or still moving.
overview_shown() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
        -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive | grep -q true
}
hide_overview() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
        -m org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' &&
        ! overview_shown
}

screenshot() { "$PY" "$HERE/gnomeshell.py" screenshot "$1"; }
shell_click() { "$PY" "$HERE/gnomeshell.py" click "$@"; }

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
