# The real Plasma 5.27 shell: its System Tray shows our item; a left click on the icon brings the
# window back, a right click shows the File menu, which the shell draws at the icon.

shot_shows_icon() { screenshot "$1" && tray_icon_point "$1" >/dev/null; }

test_plasma_tray_clicks() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    hide_and_focus_terminal || return 1
    wait_for "$LIMIT" shot_shows_icon "$T/before.ppm" || fail "no icon of ours in the panel" || return 1
    local x y
    read -r x y <<<"$(tray_icon_point "$T/before.ppm")"
    click_left "$x" "$y" || fail "kwinkey could not click" || return 1
    wait_for "$LIMIT" has_window Snipvault || fail "a left click at $x,$y did not bring the window back" ||
        return 1
    hide_and_focus_terminal || return 1
    screenshot "$T/before.ppm" || return 1
    click_right "$x" "$y" || return 1
    wait_for "$LIMIT" eval 'screenshot "$T/menu.ppm" && menu_drawn_above "$T/before.ppm" "$T/menu.ppm" "$x" "$y"' ||
        fail "no menu drawn at the icon" || return 1
    convert "$T/menu.ppm" "$OUT/plasma-menu.png" 2>/dev/null
    "$TOOLS/kwinkey" 1
    no_window Snipvault || fail "the right click brought the window back"
}
