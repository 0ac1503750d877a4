# The tray's host ends while the window is hidden: the window comes back minimized and a box says
# so. Under Wine the host is this prefix's own explorer.exe /desktop; other prefixes on the
# machine have theirs, which are left alone. Sourced by run.sh last; the program runs for this
# part and ends after it.

# The explorer serving our prefix.
our_explorer() { prefix_pid -x explorer.exe; }
no_explorer_of_ours() { ! our_explorer >/dev/null; }

# sv_windows TYPE: the program's top-level windows named Snipvault of that _NET_WM_WINDOW_TYPE
# (NORMAL the main window, DIALOG a message box), mapped or iconic.
sv_windows() {
    local w
    for w in $(xdotool search --name '^Snipvault$' 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" || continue
        xprop -id "$w" WM_STATE 2>/dev/null | grep -qE 'window state: (Normal|Iconic)' && echo "$w"
    done
}
# The main window is back where a user can reach it: mapped, or minimized on the taskbar.
main_reachable() { [[ -n "$(sv_windows NORMAL)" ]]; }
host_box_shown() { [[ -n "$(sv_windows DIALOG)" ]]; }
host_box_gone() { ! host_box_shown; }

test_tray_host_ends() {
    local explorer box
    sv_running || start_sv || { report_fail "tray host: the program starts"; return; }
    wait_for 20 tray_icon
    focus_sv
    xdotool key --clearmodifiers alt+F4
    if ! wait_for 20 window_hidden || main_reachable; then
        report_fail "tray host: the close box hides the window"
        return
    fi
    if ! explorer=$(our_explorer); then
        report_fail "tray host: this prefix's explorer is found"
        return
    fi
    kill "$explorer"
    wait_for 30 no_explorer_of_ours
    check "tray host gone: the hidden window comes back minimized" wait_for 30 main_reachable
    check "tray host gone: a box says so" wait_for 30 host_box_shown
    box=$(sv_windows DIALOG | head -1)
    if [[ -n "$box" ]]; then
        xdotool windowactivate --sync "$box" >/dev/null 2>&1
        xdotool key --clearmodifiers Return
        check "tray host gone: the box is answered" wait_for 20 host_box_gone
    fi
    check "tray host gone: the program keeps running" sv_running

    # Wine's explorer cannot be started again beside a desktop that outlived its owner (it exits
    # at once), so the icon's return is left to the fake platform's tests.
    run_exe --quit
    check "tray host gone: --quit still ends the program" wait_for 30 sv_ended
}
run_part test_tray_host_ends
