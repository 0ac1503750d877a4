# Hotkeys and the clipboard beside other programs that hold them, the keyboard, the editor, Help
# and a second start. Sourced by users.sh, whose helpers these use.

test_hotkeys_held_elsewhere() {
    quit_sv
    reg_set "$SETTINGS_KEY" "Shortcut Key For Entry 2" G
    local ready
    ready=$(mktemp)
    chmod 666 "$ready"
    (wine_as wine "$APP_DIR/svrival.exe" hotkeys F1 F2 F3 F4 F5 F6 F7 F8 G >"$ready" 2>/dev/null &)
    wait_for 20 grep -q ready "$ready"
    start_sv
    check "keys another program holds: one balloon names them" \
        wait_for 40 balloon_says "Another program already uses Ctrl+Shift+G, F1, F2, F3, F4, F5, F6, F7 and F8"
    check "the box of a taken key says so" \
        tip_says "Ctrl+Shift+G is taken by another program; type G here again to try once more"
    check "the recent buttons of taken keys say so" \
        tip_says "Ctrl+Shift+F1 is taken by another program, so it does not copy this text"
    shot main-keys-taken "$(main_window)"
    pkill -u "$RUN_AS" -f svrival.exe
    sleep 1
    click_control Hot 2
    xdotool type --delay 20 g
    check "typing the key again once it is free registers it" \
        wait_for 10 tip_says "Press Ctrl+Shift+G to copy the text 3 to your clipboard"
    click_control Text 2
    xdotool type --delay 20 "entry two"
    sleep 0.5
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+g
    check "and the key then copies its text" wait_for 20 clip_is "entry two"
    rm -f "$ready"
}

# A clipboard listener opens the clipboard for 40 ms after every change, as the clipboard
# history of Windows 10 and 11 does.
test_busy_clipboard() {
    local ready landed=0 i key text
    assign 5 "copy alpha" a
    assign 6 "copy beta" b
    ready=$(mktemp)
    chmod 666 "$ready"
    (wine_as wine "$APP_DIR/svrival.exe" listen 40 >"$ready" 2>/dev/null &)
    wait_for 20 grep -q ready "$ready"
    focus_sv
    for i in $(seq 1 20); do
        if [ $((i % 2)) -eq 1 ]; then key=a; text="copy alpha"; else key=b; text="copy beta"; fi
        xdotool key --clearmodifiers "ctrl+shift+$key"
        wait_for 10 clip_is "$text" && landed=$((landed + 1))
    done
    local changes
    changes=$(grep -c change "$ready")
    echo "    $landed of 20 hotkey copies landed beside a listener holding the clipboard 40 ms;" \
        "the clipboard changed $changes times"
    check "beside a clipboard listener 20 of 20 hotkey copies land" test "$landed" -eq 20
    # Emptied and filled in one opening, a copy is one change: never an empty clipboard between
    # two openings that the listener could take. Under load Wine may tell the listener of two
    # changes in one message, so fewer than 20 can be counted, never more.
    check "no copy changes the clipboard twice" test "$changes" -le 20
    pkill -u "$RUN_AS" -f 'svrival.exe listen'
    rm -f "$ready"

    (wine_as wine "$APP_DIR/svrival.exe" clipboard 1500 >/dev/null 2>&1 &)
    sleep 0.5
    xdotool key --clearmodifiers ctrl+shift+a
    check "a copy while another program holds the clipboard for 1.5 s is told, not dropped silently" \
        wait_for 40 balloon_says "so Ctrl+Shift+A did not copy its text"
    sleep 1.5
    xdotool key --clearmodifiers ctrl+shift+b
    check "the next copy lands once the clipboard is free" wait_for 20 clip_is "copy beta"
}

# Row by row, as the eye reads the window: a hotkey box, then its text; the last recent text,
# then Current, Save and Minimize.
test_tab_order() {
    click_control Hot 1
    xdotool key Tab
    check "Tab moves from Hot(1) to Text(1)" wait_for 5 focus_on Text 1
    xdotool key shift+Tab
    check "Shift+Tab moves back to Hot(1)" wait_for 5 focus_on Hot 1
    click_control Recent 7
    xdotool key Tab
    check "Tab moves from Recent(7) to Current" wait_for 5 focus_on Current
    xdotool key Tab
    check "then to Save" wait_for 5 focus_on cmdSave
    xdotool key Tab
    check "then to Minimize" wait_for 5 focus_on Minimizer
}

# The editor dragged far below its minimum by the window manager, as with the mouse.
test_editor_minimum() {
    click_control Text 4 2
    wait_for 20 editor_shown || { report_fail "the editor opens for the drag"; return; }
    local e
    e=$(editor_window)
    xdotool windowactivate --sync "$e" >/dev/null 2>&1
    xdotool windowmove "$e" 650 100
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$e")"
    xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT - 20))
    xdotool keydown Alt_L
    sleep 0.2
    xdotool mousedown 3
    sleep 0.2
    local i
    for i in $(seq 1 20); do
        xdotool mousemove_relative -- -20 -14
        sleep 0.05
    done
    xdotool mouseup 3
    xdotool keyup Alt_L
    sleep 1.5
    check "an editor dragged small keeps Save and Close inside it" wait_for 10 told svinspect fits
    eval "$(xdotool getwindowgeometry --shell "$e")"
    check "the editor's window is not smaller than its minimum" \
        test "$WIDTH" -ge $((3230 * DPI / 1440 - 20)) -a "$HEIGHT" -ge $((2000 * DPI / 1440 - 50))
    shot editor-at-minimum "$e"
    xdotool windowactivate --sync "$e" >/dev/null 2>&1
    xdotool key --clearmodifiers alt+s
    wait_for 20 registry_has "Text Edit W" ' 3230'
    check "the size the program saves is the minimum the window has" registry_has "Text Edit H" ' 2000'
    xdotool key --clearmodifiers alt+c
    wait_for 20 editor_hidden
}

opened_page() { # the page the browser was asked for exists
    local address path
    address=$(tail -1 "$OPENED")
    [ -n "$address" ] || return 1
    path=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$address")
    [ "$path" = "$APP_DIR/help/index.html" ]
}

test_help() {
    : >"$OPENED"
    menu_pick h h
    check "Help opens the page in a folder whose name holds a blank and Ł" wait_for 20 opened_page
    : >"$OPENED"
    menu_pick h c
    check "Check for updates opens the page too" wait_for 20 opened_page
}

test_long_text() {
    local pid t0 t1
    pid=$(the_program_pid)
    head -c 65536 /dev/zero | tr '\0' 'x' | xclip -selection clipboard -i
    wait_for 20 store_has "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    t0=$(cpu_ticks "$pid")
    sleep 5
    t1=$(cpu_ticks "$pid")
    echo "  $((t1 - t0)) ticks of processor time in 5 s with a 65,536-character text without blanks"
    check "a 65,536-character text without blanks leaves the program idle" test $((t1 - t0)) -lt 100
    clip_set "taken after the long text"
    check "and it goes on taking texts" wait_for 20 store_has "taken after the long text"
    t0=$(cpu_ticks "$pid")
    click_control Recent 1
    sleep 3
    t1=$(cpu_ticks "$pid")
    check "clicking into the box that holds it costs under a second" test $((t1 - t0)) -lt 100
}

test_second_start_shows() {
    focus_sv
    click_control Minimizer
    wait_for 20 window_hidden
    local start=$SECONDS
    run_exe
    check "a second start exits 0 at once" test "$STATUS" -eq 0 -a $((SECONDS - start)) -lt 30
    check "and the first one's window shows" wait_for 20 window_shown
}
