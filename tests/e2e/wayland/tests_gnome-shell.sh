# GNOME Shell 43 with the AppIndicator extension: our item in the top bar. The extension never
# sends ContextMenu: it shows the exported File menu for a right click and, for an item with a
# menu, for a single left click as well (once the item has answered Activate, after the double
# click time). A double click sends Activate: the second press reaches the icon past the menu
# the first one opened, as both come at once.

# The one question declined and the lines to bind shown already: no box at start.
QUIET=$'\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt\\Desktop]\r\n"Add GNOME custom shortcuts"="False"\r\n"Key bindings hint shown"="1"\r\n'

# A click that opened the overview went astray: the icon is in the bar of the desktop.
overview_hidden() { ! overview_shown || fail "the overview is open"; }

shot_shows_icon() { screenshot "$1" && bar_icon_point "$1" >/dev/null; }

# Most of the area below the point (where the Shell opens the icon's menu) differs between the
# two screenshots.
menu_drawn_below() {
    convert "$1" -depth 8 rgb:"$T/a.rgb" && convert "$2" -depth 8 rgb:"$T/b.rgb" || return 1
    "$PY" -c '
import sys
w, x0, y0 = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
a, b = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
px = lambda d, x, y: d[3 * (y * w + x):3 * (y * w + x) + 3]
area = [(x, y) for x in range(x0 - 60, min(w, x0 + 60), 4) for y in range(y0 + 60, y0 + 200, 4)]
changed = sum(1 for x, y in area if px(a, x, y) != px(b, x, y))
sys.exit(0 if changed > 0.6 * len(area) else 1)' "$T/a.rgb" "$T/b.rgb" \
        "$(identify -format %w "$1")" "$3" "$4"
}

test_shell_tray_clicks() {
    prepare_store "$QUIET"
    # The clicks' remote desktop sessions put a sharing mark into the bar, which moves the icons:
    # one session held for the whole test keeps them where they are found.
    start_helper_to "$T/hold.log" "$PY" "$HERE/gnomeshell.py" hold "$T/hold.log"
    wait_for "$LIMIT" grep -qx ready "$T/hold.log" || fail "no remote desktop session" || return 1
    start_and_wait || return 1
    "$PY" "$XHELPER" close "$(our_window Snipvault)" || fail "no window to close" || return 1
    wait_for "$LIMIT" no_window Snipvault || fail "the window did not go to the tray" || return 1
    wait_for "$LIMIT" shot_shows_icon "$T/bar.png" || fail "no icon of ours in the top bar" || return 1
    local x y
    read -r x y <<<"$(bar_icon_point "$T/bar.png")"
    overview_hidden || return 1
    shell_click "$x" "$y" 273 1 || fail "no remote desktop click" || return 1
    wait_for "$LIMIT" eval 'screenshot "$T/menu.png" && menu_drawn_below "$T/bar.png" "$T/menu.png" "$x" "$y"' ||
        fail "a right click at $x,$y drew no menu at the icon" || return 1
    cp "$T/menu.png" "$OUT/shell-right-click.png"
    timeout 10 "$PY" "$HERE/gnomeshell.py" keys Escape || fail "no keys through the remote desktop" || return 1
    # Closed, and done closing: two shots in a row alike below the icon.
    wait_for "$LIMIT" eval 'screenshot "$T/closed.png" && menu_drawn_below "$T/menu.png" "$T/closed.png" "$x" "$y" &&
        screenshot "$T/still.png" && ! menu_drawn_below "$T/closed.png" "$T/still.png" "$x" "$y"' ||
        fail "the menu stayed" || return 1
    # A single left click shows the same menu; its first item, Open, brings the window back.
    overview_hidden || return 1
    shell_click "$x" "$y" 272 1 || return 1
    wait_for "$LIMIT" eval 'screenshot "$T/left.png" && menu_drawn_below "$T/closed.png" "$T/left.png" "$x" "$y"' ||
        fail "a left click at $x,$y drew no menu at the icon" || return 1
    cp "$T/left.png" "$OUT/shell-left-click.png"
    timeout 10 "$PY" "$HERE/gnomeshell.py" keys Down Return || return 1
    wait_for "$LIMIT" has_window Snipvault || fail "the menu's Open did not bring the window back" || return 1
    # A double click: Activate, which brings the window back by itself.
    "$PY" "$XHELPER" close "$(our_window Snipvault)" || fail "no window to close" || return 1
    wait_for "$LIMIT" no_window Snipvault || fail "the window did not go to the tray again" || return 1
    overview_hidden || return 1
    shell_click "$x" "$y" 272 2 || return 1
    wait_for "$LIMIT" has_window Snipvault || fail "a double click at $x,$y did not bring the window back"
}

# Hidden in the tray, the program records what a native program copies, within two seconds, and
# "--hotkey KEY" (as a custom shortcut runs it) puts texts that native programs paste.
test_native_clipboard_while_hidden() {
    prepare_store "$QUIET"
    start_and_wait || return 1
    "$PY" "$XHELPER" close "$(our_window Snipvault)" || fail "no window to close" || return 1
    wait_for "$LIMIT" no_window Snipvault || fail "the window did not go to the tray" || return 1
    gnome_copy "from a native program" || return 1
    wait_for 2 stored "from a native program" || fail "not recorded within 2 s" || return 1
    "$PROGRAM" --hotkey K || fail "--hotkey K failed" || return 1
    wait_for "$LIMIT" gnome_clipboard_is "saved for K" || fail "--hotkey K did not reach native programs"
}
