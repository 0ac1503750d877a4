# A headless sway 1.7 session with XWayland, swaybar as the tray host and foot as the native
# window that has focus. Sourced by desktop.sh: desktop_start and sway's helpers.

desktop_start() {
    start_session || return 1
    if [[ "$DESKTOP" == portal ]]; then
        "$PY" "$HERE/fakeportal.py" "$SESSION/portal.log" >"$SESSION/fakeportal.log" 2>&1 &
        SESSION_PIDS+=($!)
        wait_for "$LIMIT" grep -qx ready "$SESSION/portal.log" || return 1
    fi
    cat >"$SESSION/sway.conf" <<CONF
xwayland force
output HEADLESS-1 resolution 1280x1024
exec foot --app-id=foot sleep infinity
# The user's own binding, on a key that also has a saved text in some tests.
set \$hyper ctrl+shift
bindsym \$hyper+j exec touch "$SESSION/user-j"
bar {
    status_command true
    tray_output *
}
CONF
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$SESSION/sway.conf" >"$SESSION/sway.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for "$LIMIT" sh -c 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock' || return 1
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -1)
    export SWAYSOCK WAYLAND_DISPLAY=wayland-1
    wait_for "$LIMIT" has_window foot || return 1
    # XWayland of a fresh namespace takes the first display.
    export DISPLAY=:0
    wait_for "$LIMIT" test -S /tmp/.X11-unix/X0 || return 1
    # As a sway session hands its environment to the services the bus starts (KDE's portal
    # among them), so they reach the display.
    [[ "$DESKTOP" == portal ]] ||
        dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP=sway ||
        return 1
    wait_for "$LIMIT" sway_tray_host
}

tree() { swaymsg -t get_tree 2>/dev/null; }

# A window of that app id (native) or title (ours, on XWayland) is mapped and visible.
has_window() {
    tree | "$PY" -c '
import json, sys
want = sys.argv[1]
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
for n in walk(json.load(sys.stdin)):
    if n.get("pid") and n.get("visible") and want in (n.get("app_id"), n.get("name")):
        sys.exit(0)
sys.exit(1)' "$1"
}

no_window() { ! has_window "$1"; }

focused_is() {
    tree | "$PY" -c '
import json, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
sys.exit(0 if any(n.get("focused") and sys.argv[1] in (n.get("app_id"), n.get("name"))
                  for n in walk(json.load(sys.stdin))) else 1)' "$1"
}

focus_foot() {
    swaymsg '[app_id="foot"] focus' >/dev/null
    wait_for "$LIMIT" focused_is foot
}

# swaybar owns the StatusNotifier watcher and registered itself as a host.
sway_tray_host() {
    "$PY" "$HERE/snihost.py" host-ready
}

start_and_wait() {
    start_program "$@"
    wait_for "$LIMIT" has_window Snipvault || fail "the window did not show"
}

# Our window goes to the tray (its close button hides it), and foot gets the focus.
hide_and_focus_foot() {
    swaymsg '[title="^Snipvault$"] kill' >/dev/null
    wait_for "$LIMIT" no_window Snipvault || fail "the window did not hide" || return 1
    focus_foot || fail "foot did not get the focus"
}

# Keys through sway's virtual keyboard; wtype uploads a keymap each time, hence the pause.
press() { wtype -s 800 "$@"; }

# Clicks our window's client area at a point in twips, through XWayland's test extension.
TWIPS=15
CLIENT_HEIGHT=341
click_at() {
    local win x y w h
    win=$(x_search --onlyvisible --name '^Snipvault$' | head -1)
    [[ -n "$win" ]] || return 1
    eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
    local bar=$((h - CLIENT_HEIGHT))
    xdotool mousemove $((x + $1 / TWIPS)) $((y + bar + $2 / TWIPS)) click 1
}
click_recent_button() { click_at 3187 $((577 + 420 * $1)); }

# The middle of the rightmost thing drawn on the bar at the bottom (the tray's one icon, ours),
# found in a screenshot, as "x y".
bar_icon_point() {
    grim -t ppm - 2>/dev/null | "$PY" -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
pixels = parts[3]
def px(x, y):
    i = 3 * (y * w + x)
    return pixels[i:i + 3]
bg = px(w - 1, h - 1)
# The bar: the rows from the bottom up whose empty middle has its colour.
top = h - 1
while top > 0 and px(w // 2, top - 1) == bg:
    top -= 1
def column_drawn(x):
    return any(px(x, y) != bg for y in range(top, h))
x = w - 1
while x > 0 and not column_drawn(x):
    x -= 1
right = x
while x > 0 and (column_drawn(x) or column_drawn(x - 1) or column_drawn(x - 2)):
    x -= 1
if right == 0 or top == h - 1:
    sys.exit(1)
xs = [x, right]
ys = [top, h - 1]
print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)'
}

# A click of BUTTON (button1, button3) on the seat's pointer at X Y.
seat_click() {
    swaymsg seat - cursor set "$1" "$2" >/dev/null &&
        swaymsg seat - cursor press "$3" >/dev/null &&
        swaymsg seat - cursor release "$3" >/dev/null
}
