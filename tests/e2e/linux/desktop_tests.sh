# The program as a desktop citizen: its command line, the socket to the running instance, a
# desktop without a notification area, start at login. Sourced by run.sh after steps.sh.

# Runs the program with arguments in the test's home; its output and exit status are left in
# OUT and STATUS.
run_cli() {
    OUT=$(cd "$T/cwd" && timeout 40 "$PROGRAM" "$@" 2>&1)
    STATUS=$?
}

expect_cli() {
    local status=$1 pattern=$2
    shift 2
    run_cli "$@"
    ((STATUS == status)) || fail "'$*': exit status $STATUS, not $status ($OUT)" || return 1
    grep -qE -- "$pattern" <<<"$OUT" || fail "'$*' printed '$OUT'"
}

socket_file() { ls "$XDG_RUNTIME_DIR"/snipvault-*.sock 2>/dev/null | head -1; }
iconic() { xprop -id "$1" WM_STATE | grep -q Iconic; }
hidden() { ! xdotool search --onlyvisible --name '^Snipvault$' | grep -q .; }

test_command_line_without_a_running_instance() {
    expect_cli 0 '^Snipvault 3\.0\.19$' --version || return 1
    expect_cli 0 '--hotkey KEY' --help || return 1
    expect_cli 2 "unknown option '--frobnicate'" --frobnicate || return 1
    expect_cli 2 'F1 to F9' --hotkey F10 || return 1
    expect_cli 1 'is not running' --hotkey F9 || return 1
    expect_cli 1 'is not running' --quit || return 1
    expect_cli 1 'is not running' --hotkey K || return 1
    local display=$DISPLAY
    unset DISPLAY
    local ok=0
    expect_cli 0 '^Snipvault 3\.0\.19$' --version || ok=1
    ((ok == 0)) && { expect_cli 1 'cannot open display' || ok=1; }
    ((ok == 0)) && { DISPLAY=:999 expect_cli 1 'cannot open display :999' --show || ok=1; }
    export DISPLAY=$display
    ((ok == 0)) || return 1
    [[ ! -e "$STORE" ]] || fail "a start without a display wrote the store"
}

# A second start (plain or --show) brings back the hidden window and touches nothing.
test_second_start_shows_the_hidden_window() {
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    # A save writes the settings value by value: the last one marks a whole save.
    local whole=(grep -q '"Text Edit H"' "$SETTINGS")
    wait_for "$LIMIT" "${whole[@]}" || { click_control cmdSave; wait_for "$LIMIT" "${whole[@]}"; } ||
        fail "nothing saved" || return 1
    local before
    before=$(cat "$STORE" "$SETTINGS" | md5sum)
    for how in "" --show; do
        click_control Minimizer
        wait_for "$LIMIT" hidden || fail "Minimize did not hide the window" || return 1
        run_cli $how
        ((STATUS == 0)) || fail "start '$how' exited $STATUS: $OUT" || return 1
        wait_for "$LIMIT" has_main_window || fail "start '$how' did not show the window" || return 1
    done
    running || fail "the first instance ended" || return 1
    [[ "$(cat "$STORE" "$SETTINGS" | md5sum)" == "$before" ]] || fail "files changed"
}

test_quit_option_saves_and_ends() {
    type_unsaved 3 "typed before --quit" || return 1
    run_cli --quit
    ((STATUS == 0)) || fail "--quit exited $STATUS: $OUT" || return 1
    ! running || fail "the program still runs after --quit returned" || return 1
    wait_exit "$LIMIT"
    stored "typed before --quit" || fail "the typed text was not saved"
}

about_box_shown() { xdotool search --onlyvisible --name "^About Snipvault" 2>/dev/null | grep -q .; }

# A quit asked while a box waits for an answer (SIGTERM, --quit) answers the box as its
# default button does and ends as any quit: exit 0, the texts typed before saved, no crash.
# The save prompt's default is Yes, so the text typed in the editor is saved too.
test_quit_while_a_box_is_open() {
    local box how ok=0
    for box in prompt about; do
        for how in term quit; do
            echo "    $box, $how" >>"$T/program.log"
            quit_while_box_is_open $box $how || { ok=1; echo "    ($box, $how)"; }
            stop_program
            rm -f "$STORE"
        done
    done
    return $ok
}

quit_while_box_is_open() {
    local box=$1 how=$2
    start_and_wait || return 1
    click_text_box 2 || return 1
    xdotool type --delay 20 "typed before $box $how"
    if [[ $box == prompt ]]; then
        edit_first_entry_and_close "edited before $how" || return 1
    else
        xdotool windowactivate --sync "$(main_window)" >/dev/null 2>&1
        xdotool key --delay 150 alt+h a
        wait_for "$LIMIT" about_box_shown || fail "no About box" || return 1
    fi
    if [[ $how == term ]]; then
        kill -TERM "$PID"
    else
        run_cli --quit
        ((STATUS == 0)) || fail "--quit exited $STATUS: $OUT" || return 1
    fi
    wait_exit "$LIMIT" || fail "the program did not end" || return 1
    ((EXIT_STATUS == 0)) || fail "the program exited $EXIT_STATUS" || return 1
    ! grep -qiE 'abort|core dumped' "$T/program.log" || fail "the program aborted" || return 1
    stored "typed before $box $how" || fail "the text typed in the window was not saved" || return 1
    [[ $box == about ]] || stored " edited before $how" || fail "the text typed in the editor was lost"
}

# The store's last text on the clipboard is TEXT.
last_stored() {
    [[ -f "$STORE" ]] &&
        tr -d '\r' <"$STORE" | awk '/^\[Last text on clipboard\]$/ { getline; print; exit }' |
        grep -qxF -- "$1"
}

# The keys work from the command line also with "Don't use hotkeys" ticked.
test_hotkey_option_with_hotkeys_off() {
    mkdir -p "$(dirname "$STORE")" "$(dirname "$SETTINGS")"
    {
        printf '[Begin new text entry]\r\nsaved for K\r\n'
        for i in $(seq 9); do printf '[Begin new text entry]\r\n\r\n'; done
        printf '[Begin new recent entry]\r\nolder recent\r\n'
        for i in $(seq 6); do printf '[Begin new recent entry]\r\n\r\n'; done
        printf '[Last text on clipboard]\r\nnewest\r\n'
    } >"$STORE"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Shortcut Key For Entry 0"="K"\r\n"Don'"'"'t Use Hotkeys"="True"\r\n' >"$SETTINGS"
    start_and_wait || return 1
    [[ "$(python3 "$XHELPER" grab F2)" == grabbed ]] || fail "hotkeys were registered" || return 1
    # Every change is taken: after these two the recent list starts "saved for K", "elsewhere".
    set_clipboard elsewhere || return 1
    wait_for "$LIMIT" last_stored elsewhere || fail "the copy was not taken" || return 1
    expect_cli 0 '^$' --hotkey k || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "--hotkey K did not copy" || return 1
    wait_for "$LIMIT" last_stored "saved for K" || fail "the hotkey's copy was not taken" || return 1
    expect_cli 0 '^$' --hotkey F2 || return 1
    wait_for "$LIMIT" clipboard_is elsewhere || fail "--hotkey F2 did not copy Recent(1)" || return 1
    expect_cli 1 'Ctrl\+Shift\+Q is not assigned' --hotkey Q
}

# A killed instance leaves its socket behind: callers are not misled, the next start takes over.
test_stale_socket_after_sigkill() {
    start_and_wait || return 1
    wait_for "$LIMIT" sh -c "ls $XDG_RUNTIME_DIR/snipvault-*.sock" || fail "no socket" || return 1
    kill -9 "$PID"
    wait "$PID" 2>/dev/null
    PID=""
    [[ -S "$(socket_file)" ]] || fail "the socket went with the process" || return 1
    expect_cli 1 'is not running' --quit || return 1
    start_and_wait || return 1
    wait_for "$LIMIT" sh -c "'$PROGRAM' --hotkey Q 2>&1 | grep -q 'not assigned'" ||
        fail "the new instance does not answer on the socket"
}

# A socket by our name that another user owns is neither trusted nor replaced: the program says
# so at start, and callers that it cannot be reached.
test_foreign_socket_is_refused() {
    start_and_wait || return 1
    wait_for "$LIMIT" sh -c "ls $XDG_RUNTIME_DIR/snipvault-*.sock" || fail "no socket" || return 1
    local sock
    sock=$(socket_file)
    stop_program
    rm -f "$sock"
    python3 -c 'import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1)' "$sock"
    chown 65534:65534 "$sock"
    expect_cli 1 'is not running' --hotkey F1 || return 1
    start_and_wait || return 1
    wait_for "$LIMIT" balloon_shown || fail "the user was not told at start" || return 1
    expect_cli 3 'is running but cannot be reached' --quit || return 1
    [[ "$(stat -c %u "$sock")" == 65534 ]] || fail "the foreign socket was replaced"
}

# Without a notification area the close box and Minimize leave sv minimized, the user hears
# once how to reach it, and --show brings it back.
test_no_tray_says_so_once_and_show_restores() {
    xs_stop_tray || fail "the tray host did not stop" || return 1
    local ok=0
    no_tray_steps || ok=1
    xs_start_tray
    return $ok
}

no_tray_steps() {
    start_and_wait || return 1
    local win
    win=$(main_window)
    python3 "$XHELPER" close "$win"
    wait_for "$LIMIT" sh -c "xdotool search --onlyvisible --name '^Snipvault\$' | grep -v $win" ||
        fail "no message about the missing notification area" || return 1
    xdotool key Return
    wait_for "$LIMIT" iconic "$win" || fail "the window was not left minimized" || return 1
    run_cli --show
    ((STATUS == 0)) || fail "--show exited $STATUS" || return 1
    wait_for "$LIMIT" sh -c "! xprop -id $win WM_STATE | grep -q Iconic" || fail "--show did not restore" || return 1
    click_control Minimizer
    wait_for "$LIMIT" iconic "$win" || fail "Minimize did not minimize" || return 1
    local boxes
    boxes=$(xdotool search --onlyvisible --name '^Snipvault$' | grep -vc "$win")
    ((boxes == 0)) || fail "the message came a second time"
}

# "Start at login" is the autostart entry itself: ticking writes it, unticking removes it, and
# an entry removed by hand shows as unticked at the next start.
test_start_at_login_entry() {
    local entry=$XDG_CONFIG_HOME/autostart/snipvault.desktop
    start_and_wait || return 1
    click_control Label3
    xdotool key alt+f p l
    wait_for "$LIMIT" test -f "$entry" || fail "ticking wrote no entry" || return 1
    [[ "$(entry_command "$entry")" == "$(printf '%s\n' "$PROGRAM" --folder "$XDG_DATA_HOME/svlt")" ]] ||
        fail "the entry starts $(grep Exec "$entry")" || return 1
    click_control Label3
    xdotool key alt+f p l
    wait_for "$LIMIT" sh -c "! test -e '$entry'" || fail "unticking left the entry" || return 1
    click_control Label3
    xdotool key alt+f p l
    wait_for "$LIMIT" test -f "$entry" || return 1
    stop_program
    rm -f "$entry"
    start_and_wait || return 1
    click_control Label3
    xdotool key alt+f p l
    wait_for "$LIMIT" test -f "$entry" || fail "the mark did not follow the entry removed by hand"
}

# The arguments the desktop entry's Exec stands for, one a line, as GLib reads them.
entry_command() {
    /usr/bin/python3 -c 'import sys, gi
gi.require_version("Gio", "2.0")
from gi.repository import GLib
kf = GLib.KeyFile()
kf.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
print("\n".join(GLib.shell_parse_argv(kf.get_string("Desktop Entry", "Exec"))[1]))' "$1" 2>/dev/null
}

# Runs the login entry as a GLib session does: from the home folder, as the entry has no Path.
launch_login_entry() {
    (cd "$HOME" && /usr/bin/python3 -c 'import sys, gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
sys.exit(0 if Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).launch([], None) else 1)' \
        "$XDG_CONFIG_HOME/autostart/snipvault.desktop") >>"$T/program.log" 2>&1
}

menu_option() { # menu_option KEY: Options > the item with that access key
    click_control Label3
    xdotool key alt+f p "$1"
}

has_line() { [[ -f "$1" ]] && tr -d '\r' <"$1" | grep -qxF -- "$2"; }
store_holds() { has_line "$1" "$2" && has_line "$1" "$3"; }

# The program started from the login entry, from another folder, opens the store that was in use
# when "Start at login" was ticked, in every store location; the entry follows a move.
test_login_start_opens_the_store_in_use() {
    local data=$XDG_DATA_HOME/svlt/svlt.ini here=$T/cwd/svlt.ini entry=$XDG_CONFIG_HOME/autostart/snipvault.desktop
    local row mode steps want other result=0
    # mode: steps before and after the tick (k: "Keep ini in same folder"), the store that the
    # login start must open
    for row in "data-folder||-data" "start-folder-present|here|-here" "start-folder-by-option|k|-here" \
        "switched-to-start-folder||k-here" "switched-to-data-folder|here|k-data"; do
        IFS='|' read -r mode steps want <<<"$row"
        rm -rf "$XDG_DATA_HOME/svlt" "$here" "$entry"
        [[ $steps == here ]] && : >"$here"
        start_and_wait || { result=1; continue; }
        [[ $steps == k ]] && { menu_option k; wait_for "$LIMIT" test -f "$here" || fail "$mode: no move"; }
        menu_option l
        wait_for "$LIMIT" test -f "$entry" || { fail "$mode: ticking wrote no entry"; result=1; }
        if [[ ${want%-*} == k ]]; then
            sleep 0.5 # the menu closes before the next opens
            menu_option k
        fi
        want=${want#*-}
        [[ $want == data ]] && want=$data other=$here || { want=$here; other=$data; }
        set_clipboard "ticked in $mode"
        wait_for "$LIMIT" has_line "$want" "ticked in $mode" || { fail "$mode: not saved in $want"; result=1; }
        "$PROGRAM" --quit >>"$T/program.log" 2>&1
        wait_exit "$LIMIT"
        launch_login_entry || { fail "$mode: GLib did not launch the entry"; result=1; continue; }
        wait_for "$LIMIT" has_main_window || { fail "$mode: the login start showed no window"; result=1; continue; }
        set_clipboard "after login in $mode"
        if ! wait_for "$LIMIT" store_holds "$want" "ticked in $mode" "after login in $mode"; then
            fail "$mode: the login start did not open $want ($(grep Exec "$entry"))"
            result=1
        fi
        has_line "$other" "after login in $mode" && { fail "$mode: the login start wrote $other"; result=1; }
        "$PROGRAM" --quit >>"$T/program.log" 2>&1
        end_helpers
    done
    return $result
}

test_login_entry_through_glib_and_systemd() {
    /usr/bin/python3 "$HERE/login_launchers.py" "$TOOLS/autostartentry" | sed 's/^/    /'
    return "${PIPESTATUS[0]}"
}
