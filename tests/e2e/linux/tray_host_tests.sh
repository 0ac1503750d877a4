# The tray host ends while the window is hidden in it (a panel restart does this): the window
# comes back minimized, the user is told once, and the icon returns with a new host. Sourced by
# run.sh after steps.sh.

iconic() { xprop -id "$1" WM_STATE | grep -q Iconic; }
# A visible window of ours titled Snipvault that is not the main window: the message box.
message_box() { xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | grep -vx "$1" | head -1; }
has_message_box() { [[ -n "$(message_box "$1")" ]]; }

test_xembed_tray_host_ends_while_hidden() {
    start_and_wait || return 1
    local win
    win=$(main_window)
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    python3 "$XHELPER" close "$win"
    wait_for "$LIMIT" sh -c "! xprop -id $win WM_STATE | grep -q 'Normal'" || fail "not hidden" || return 1
    xs_stop_tray || fail "the tray host did not stop" || return 1
    local ok=0
    tray_gone_steps "$win" || ok=1
    xs_start_tray
    ((ok == 0)) || return 1
    wait_for "$LIMIT" tray_docked || fail "the icon did not come back with the tray host" || return 1
    click_tray_icon 1
    wait_for "$LIMIT" has_main_window || fail "the icon that came back does not restore the window"
}

# The window is minimized where the user finds it, and the user hears once why.
tray_gone_steps() {
    local win=$1
    wait_for "$LIMIT" has_message_box "$win" || fail "the user was not told" || return 1
    xdotool key Return
    wait_for "$LIMIT" sh -c "! xdotool search --onlyvisible --name '^Snipvault\$' | grep -vxq $win" ||
        fail "the message stayed" || return 1
    wait_for "$LIMIT" iconic "$win" || fail "the window was not brought back minimized" || return 1
    run_cli --show
    wait_for "$LIMIT" has_main_window || fail "--show did not restore the window" || return 1
    click_control Minimizer
    wait_for "$LIMIT" iconic "$win" || fail "without a tray Minimize hid the window"
}

SNIHOST="$HERE/../wayland/snihost.py"
sni() { /usr/bin/python3 "$SNIHOST" "$@"; }
our_item_registered() { sni menu | grep -q .; }

start_watcher() {
    start_helper /usr/bin/python3 "$SNIHOST" watch "$T/watcher.log"
    WATCHER_PID=${HELPERS[-1]}
    wait_for "$LIMIT" grep -q ready "$T/watcher.log"
}

# The same over the session bus: the StatusNotifierWatcher that served the icon goes away.
test_status_notifier_watcher_ends_while_hidden() {
    local bus
    bus=$(mktemp -u "$T/bus.XXXXXX")
    start_helper dbus-daemon --session --nofork --address="unix:path=$bus"
    wait_for "$LIMIT" test -S "$bus" || fail "no session bus" || return 1
    local DBUS_SESSION_BUS_ADDRESS="unix:path=$bus"
    export DBUS_SESSION_BUS_ADDRESS
    start_watcher || fail "the watcher did not start" || return 1
    start_and_wait || return 1
    local win
    win=$(main_window)
    wait_for "$LIMIT" our_item_registered || fail "no item of ours at the watcher" || return 1
    python3 "$XHELPER" close "$win"
    wait_for "$LIMIT" sh -c "! xprop -id $win WM_STATE | grep -q 'Normal'" || fail "not hidden" || return 1
    kill "$WATCHER_PID"
    wait "$WATCHER_PID" 2>/dev/null
    tray_gone_steps "$win" || return 1
    : >"$T/watcher.log"
    start_watcher || fail "the watcher did not start again" || return 1
    wait_for "$LIMIT" our_item_registered || fail "the icon did not come back with the watcher" ||
        return 1
    sni activate
    wait_for "$LIMIT" has_main_window || fail "the icon that came back does not restore the window"
}
