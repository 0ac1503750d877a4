# A headless KWin 5.27 session with XWayland, KGlobalAccel inside KWin, and weston-terminal as
# the native window that has focus. Sourced by desktop.sh: desktop_start and KWin's helpers.

desktop_start() {
    start_session || return 1
    export XDG_DATA_HOME="$SESSION/data" XDG_CONFIG_HOME="$SESSION/config" XDG_CACHE_HOME="$SESSION/cache"
    mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
    grant_fake_input || return 1
    # Plasma's shell would be the tray host; ours stands in for it.
    "$PY" "$HERE/snihost.py" watch "$SESSION/watcher.log" >"$SESSION/snihost.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for "$LIMIT" grep -qx ready "$SESSION/watcher.log" || return 1
    # The installed binary carries a file capability that a container refuses to grant.
    cp "$(command -v kwin_wayland)" "$SESSION/kwin_wayland" || return 1
    KWIN_COMPOSE=Q QT_LOGGING_RULES='kwin_scripting.debug=true' "$SESSION/kwin_wayland" \
        --virtual --width 1280 --height 1024 --socket wayland-kwin --xwayland --no-lockscreen \
        >"$SESSION/kwin.log" 2>&1 &
    SESSION_PIDS+=($!)
    export WAYLAND_DISPLAY=wayland-kwin
    wait_for "$LIMIT" test -S "$XDG_RUNTIME_DIR/wayland-kwin" || return 1
    wait_for "$LIMIT" kwin_answers || return 1
    # XWayland of a fresh namespace takes the first display.
    export DISPLAY=:0
    wait_for "$LIMIT" test -S /tmp/.X11-unix/X0 || return 1
    wait_for "$LIMIT" kglobalaccel_answers || return 1
    weston-terminal >"$SESSION/terminal.log" 2>&1 &
    SESSION_PIDS+=($!)
    focus_terminal
}

# KWin lets a client use its fake input (and its window list) only when a desktop file for its
# binary names the interface; KWin reads them from the service cache built here.
grant_fake_input() {
    cat >"$XDG_DATA_HOME/applications/snipvault-kwinkey.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=kwinkey
Exec=$TOOLS/kwinkey
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
DESKTOP
    # The program's own, as the package installs it, naming the binary under test.
    sed "s|^Exec=.*|Exec=$PROGRAM|" "$HERE/../../../packaging/snipvault.desktop" \
        >"$XDG_DATA_HOME/applications/snipvault.desktop"
    kbuildsycoca5 >"$SESSION/sycoca.log" 2>&1
}

kwin_answers() { dbus-send --session --print-reply --dest=org.kde.KWin /KWin org.freedesktop.DBus.Peer.Ping; }
kglobalaccel_answers() {
    dbus-send --session --print-reply --dest=org.kde.kglobalaccel /kglobalaccel \
        org.kde.KGlobalAccel.allMainComponents
}

# Runs a KWin script once and sets SCRIPT_OUT to what it printed (KWin logs it, after a line
# naming the run).
kwin_script() {
    local file name id
    file=$(mktemp "$SESSION/script.XXXXXX") && name=${file##*/}
    printf 'print("run %s");\n%s\n' "$name" "$1" >"$file"
    id=$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" | awk '/int32/{print $2}')
    [[ -n "$id" ]] || return 1
    dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
    wait_for 5 grep -q "run $name\$" "$SESSION/kwin.log"
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null
    SCRIPT_OUT=$(sed -n "/run $name\$/,\$p" "$SESSION/kwin.log" | grep -o 'js: .*' | sed 's/^js: //')
}

# The mapped windows as "caption|resource class|active", one a line.
windows() {
    kwin_script 'for (const c of workspace.clientList())
  if (!c.minimized) print("win " + c.caption + "|" + c.resourceClass + "|" + (c === workspace.activeClient));' &&
        grep '^win ' <<<"$SCRIPT_OUT" | sed 's/^win //'
}

TERMINAL_CLASS=org.freedesktop.weston.wayland-terminal
has_window() { windows | grep -q -- "^$1|"; }
no_window() { ! has_window "$1"; }
terminal_focused() { windows | grep -q "|$TERMINAL_CLASS|true$"; }
focused_caption() { windows | grep -q -- "^$1|.*|true$"; }
file_is() { [[ "$(cat "$1")" == "$2" ]]; }

# KWin may pass over an activation that comes while it is still settling the focus after a
# window went (the shell's panel, a closing window): it is asked again until it took.
focus_caption() { wait_for "$LIMIT" activated "c.caption == '$1'" focused_caption "$1"; }
activated() { # CONDITION CHECK...: the window the script's condition picks made active, checked
    kwin_script "for (const c of workspace.clientList())
  if ($1) workspace.activeClient = c;" && "${@:2}"
}

focus_terminal() { wait_for "$LIMIT" activated "c.resourceClass == '$TERMINAL_CLASS'" terminal_focused; }

start_and_wait() {
    start_program "$@"
    wait_for "$LIMIT" has_window Snipvault || fail "the window did not show"
}

# Our window goes to the tray (its close button hides it), and the terminal gets the focus.
hide_and_focus_terminal() {
    kwin_script "for (const c of workspace.clientList())
  if (c.caption == 'Snipvault') c.closeWindow();"
    wait_for "$LIMIT" no_window Snipvault || fail "the window did not hide" || return 1
    focus_terminal || fail "the terminal did not get the focus"
}

tray_click() { "$PY" "$HERE/snihost.py" click "$1"; }

# The actions KGlobalAccel holds for our component; none once it has given them all back.
component_keys() {
    dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/snipvault \
        org.kde.kglobalaccel.Component.shortcutNames 2>/dev/null
}
component_has_active_keys() {
    local names
    names=$(component_keys)
    grep -q '"text-1"' <<<"$names" && grep -q '"recent-8"' <<<"$names"
}
component_has_no_active_keys() { ! component_keys | grep -qE '"(text|recent)-[0-9]+"'; }

# Ctrl+Shift+KEY through the fake input, as evdev codes.
KEY_CTRL=29 KEY_SHIFT=42 KEY_K=37 KEY_7=8 KEY_F2=60
press_ctrl_shift() { "$TOOLS/kwinkey" "$KEY_CTRL" "$KEY_SHIFT" "$1"; }
