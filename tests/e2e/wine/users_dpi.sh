# At 144 DPI: every window's controls inside it, a change of scale, a mouse sweep, the tray icon
# and a restart of the shell. Sourced by users.sh, whose helpers these use.

test_high_dpi_windows() {
    check "at 144 DPI every control of the main window lies inside it" told svinspect fits
    shot main-144dpi "$(main_window)"
    click_control Text 4
    xdotool type --delay 20 "entry four"
    click_control Text 4 2
    if wait_for 20 editor_shown; then
        xdotool windowactivate --sync "$(editor_window)" >/dev/null 2>&1
        check "at 144 DPI every control of the editor lies inside it" told svinspect fits
        shot editor-144dpi "$(editor_window)"
        xdotool key --clearmodifiers alt+c
        wait_for 20 editor_hidden
    else
        report_fail "the editor opens at 144 DPI"
    fi
    menu_pick h a
    if wait_for 20 about_shown; then
        shot about-144dpi "$(about_window)"
        xdotool key Return
    else
        report_fail "the About box opens at 144 DPI"
    fi
    wait_for 10 about_hidden
}

# The system moves the window to a monitor of another scale and back.
test_dpi_change() {
    tool svinspect dpi 96
    sleep 1
    check "after a change to 96 DPI every control still lies inside the window" told svinspect fits
    shot main-after-96dpi "$(main_window)"
    tool svinspect dpi 144
    sleep 1
    check "and back at 144 DPI" told svinspect fits
}

popup_menus() { tool svinspect menus; }

# At 144 DPI the client area is 594 pixels wide: moves across x = 513, 514 and 517, with and
# without a button held, are the window's own.
test_mouse_sweep() {
    local origin ox oy tpp y x before after
    focus_sv
    origin=$(tool svhelper origin)
    read -r ox oy tpp <<<"$origin"
    before=$(xdotool getwindowgeometry "$(main_window)" | grep Position)
    # Moves are spaced out: the window system merges moves that come faster than they are read.
    for y in 5 140 470 505; do
        for x in $(seq 470 593); do
            xdotool mousemove $((ox + x)) $((oy + y))
            sleep 0.02
        done
    done
    # A drag that starts on the background and runs over the right edge.
    xdotool mousemove $((ox + 500)) $((oy + 505)) mousedown 1
    for x in $(seq 500 640); do
        xdotool mousemove $((ox + x)) $((oy + 505))
        sleep 0.02
    done
    xdotool mouseup 1
    sleep 1
    check "a mouse sweep across the client area at 144 DPI opens no menu" test "$(popup_menus)" -eq 0
    after=$(xdotool getwindowgeometry "$(main_window)" | grep Position)
    check "and moves nothing" test "$before" = "$after"
}

tray_click_restores() { # NAME
    local icon
    focus_sv
    click_control Minimizer
    wait_for 20 window_hidden || { report_fail "$1: the window hides"; return; }
    if ! icon=$(docked_icon); then
        report_fail "$1: the tray icon is docked"
        return
    fi
    xdotool mousemove --window "$icon" 8 8 click 1
    check "$1" wait_for 20 window_shown
}

test_tray_click() { tray_click_restores "a tray click still restores the window at 144 DPI"; }

# Explorer restarts: the icon goes and the shell says TaskbarCreated.
test_shell_restart() {
    wait_for 20 tray_icon
    check "the shell let go of the icon" tool svinspect shellrestart
    tray_click_restores "after the shell restarted the icon is back and a click restores the window"
}
