# A headless GNOME 43 session: gnome-shell with XWayland, gsd-media-keys running the custom
# shortcuts, and weston-terminal as the native window. run.sh hides logind (a tmpfs over
# /run/systemd); the system bus is a private one, with neither logind nor UPower on it.
# Sourced by desktop.sh: desktop_start and the shell's helpers.

desktop_start() {
    start_session || return 1
    export XDG_CURRENT_DESKTOP=GNOME
    dbus-daemon --session --fork --nopidfile --print-pid=3 --address="unix:path=$SESSION/system" \
        3>"$SESSION/system.pid" || return 1
    SESSION_PIDS+=("$(cat "$SESSION/system.pid")")
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION/system"
    # The desktop's settings, which each test's home shares (see start_and_wait).
    mkdir -p "$SESSION/.config/dconf"
    gnome-shell --headless --wayland --virtual-monitor 1280x1024 --wayland-display wayland-gnome \
        >"$SESSION/shell.log" 2>&1 &
    SESSION_PIDS+=($!)
    export WAYLAND_DISPLAY=wayland-gnome
    wait_for "$LIMIT" test -S "$XDG_RUNTIME_DIR/wayland-gnome" || return 1
    # XWayland of a fresh namespace takes the first display; mutter keeps its cookie here.
    export DISPLAY=:0
    wait_for "$LIMIT" sh -c 'ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*' || return 1
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1)
    export XAUTHORITY
    wait_for "$LIMIT" xdpyinfo || return 1
    /usr/libexec/gsd-media-keys >"$SESSION/media-keys.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for "$LIMIT" bus_has org.gnome.SettingsDaemon.MediaKeys || return 1
    weston-terminal >"$SESSION/terminal.log" 2>&1 &
    SESSION_PIDS+=($!)
}

bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:"$1" 2>/dev/null | grep -q 'boolean true'
}

# The custom shortcut list and one entry's value, as GNOME's Settings reads them.
shortcut_list() { gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings; }
shortcut_value() {
    gsettings get "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:$1" "$2"
}

our_window() { x_search --onlyvisible --name "^$1\$" | head -1; }
has_window() { [[ -n "$(our_window "$1")" ]]; }
no_window() { ! has_window "$1"; }

start_and_wait() {
    # The user's settings database is the desktop's, as in a real session.
    mkdir -p "$XDG_CONFIG_HOME" && ln -sfn "$SESSION/.config/dconf" "$XDG_CONFIG_HOME/dconf"
    start_program "$@"
    wait_for "$LIMIT" has_window Snipvault || fail "the window did not show"
}

iconic() { xprop -id "$(our_window Snipvault)" WM_STATE | grep -q 'window state: Iconic'; }

# With no tray on the desktop (GNOME shows none without an extension) the close button
# minimizes our window. (mutter 43 without its shell does not tell which window has the focus.)
minimize_ours() {
    "$PY" "$XHELPER" close "$(our_window Snipvault)" || fail "no window to close" || return 1
    wait_for "$LIMIT" iconic || fail "the window did not minimize"
}

# The clipboard as native programs see it: set and read through mutter's remote desktop.
gnome_copy() {
    : >"$T/owner.log"
    start_helper_to "$T/owner.log" "$PY" "$HERE/gnomeclip.py" copy "$1" "$T/owner.log"
    wait_for "$LIMIT" grep -qx ready "$T/owner.log" || fail "the remote desktop did not take the clipboard"
}
# Ctrl+Shift+KEY typed on the seat, through mutter's remote desktop.
press_ctrl_shift() { timeout 10 "$PY" "$HERE/gnomeclip.py" press Control_L Shift_L "$1"; }
gnome_clipboard_is() { [[ "$(timeout 5 "$PY" "$HERE/gnomeclip.py" paste 2>/dev/null)" == "$1" ]]; }
