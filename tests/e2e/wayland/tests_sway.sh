# sway 1.7: our window hidden and foot focused, the clipboard through wlr data control, the keys
# bound by the program itself through sway's IPC to "snipvault --hotkey KEY". Each test starts
# with a fresh HOME.

# "Paste after hotkey": "--hotkey K", as a sway binding runs it with foot focused, leaves the
# saved text in foot through our virtual keyboard (Ctrl+Shift+V, foot's paste); cat in raw mode
# writes down every byte foot passes on (into FOOT_OUT), so a stray key would show.
file_is() { [[ "$(cat "$1")" == "$2" ]]; }
foot_has() { file_is "$FOOT_OUT" "$1"; }

# The program with the option ticked, our window hidden and a second foot focused.
paste_into_foot_ready() {
    FOOT_OUT="$T/foot.out"
    prepare_store $'"Paste After Hotkey"="True"\r\n'"$HINT_SHOWN"
    start_and_wait || return 1
    wait_for "$LIMIT" logged "paste: virtual-keyboard" || fail "no virtual keyboard" || return 1
    foot --title=pastefoot sh -c "stty raw -echo; exec cat >'$FOOT_OUT'" >>"$T/helpers.log" 2>&1 &
    HELPERS+=($!)
    wait_for "$LIMIT" test -f "$FOOT_OUT" || fail "the second foot did not start" || return 1
    swaymsg '[title="^Snipvault$"] kill' >/dev/null
    wait_for "$LIMIT" no_window Snipvault || fail "the window did not hide" || return 1
    swaymsg '[title="pastefoot"] focus' >/dev/null
    wait_for "$LIMIT" focused_is pastefoot || fail "foot did not get the focus"
}

paste_k_gives() {
    "$PROGRAM" --hotkey K || fail "--hotkey K failed" || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "--hotkey K did not copy" || return 1
    wait_for "$LIMIT" foot_has "$1" || fail "foot got '$(cat -v "$FOOT_OUT")', not '$1'"
}

# The session has no keyboard but the ones wtype makes for a moment: ours is made at start, or
# foot would take a keyboard only after the first paste's keys. A second paste comes after a key
# typed on another keyboard.
test_paste_after_hotkey_into_foot() {
    paste_into_foot_ready || return 1
    paste_k_gives "saved for K" || return 1
    press x
    wait_for "$LIMIT" foot_has "saved for Kx" || fail "foot got '$(cat -v "$FOOT_OUT")' after an x" || return 1
    paste_k_gives "saved for Kxsaved for K"
}

# A keyboard on the seat from the start, as on a desktop with a real one: ours is made at the
# first paste, and the seat switches between the two keyboards (and their keymaps) both ways.
test_paste_beside_a_keyboard_of_the_seat() {
    mkfifo "$T/keys"
    "$TOOLS/wlkeyboard" <"$T/keys" >"$T/keyboard.log" 2>&1 &
    HELPERS+=($!)
    exec {keys}>"$T/keys"
    wait_for "$LIMIT" grep -qx ready "$T/keyboard.log" || fail "no keyboard on the seat" || return 1
    paste_into_foot_ready || return 1
    local step want
    while read -r step want; do
        if [[ "$step" == x ]]; then
            echo 45 >&$keys
            wait_for "$LIMIT" foot_has "$want" || fail "foot got '$(cat -v "$FOOT_OUT")' after an x" || return 1
        else
            paste_k_gives "$want" || return 1
        fi
    done <<STEPS
x     x
paste xsaved for K
x     xsaved for Kx
paste xsaved for Kxsaved for K
STEPS
    exec {keys}>&-
}

# Whether the GlobalShortcuts portal answers on the session bus (KDE's back end offers it on
# any desktop).
portal_offers_keys() {
    timeout 10 dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.portal.GlobalShortcuts string:version >/dev/null 2>&1
}

# sway's IPC wins over an installed portal, and the line says why.
test_start_line_names_the_paths() {
    start_and_wait || return 1
    wait_for "$LIMIT" logged "clipboard: wlr-data-control; keys: sway bindings" ||
        fail "no start line naming the paths" || return 1
    logged "paste: virtual-keyboard" || fail "no virtual keyboard in the start line" || return 1
    if portal_offers_keys; then
        logged "keys: sway bindings (sway runs; the portal's keys would never arrive; also offered: the portal)" ||
            fail "the line does not say why the portal was passed over: $(grep 'keys:' "$LOG")"
    else
        echo "    no GlobalShortcuts portal on this bus"
    fi
}

# A text copied in a native window is recorded while ours is hidden, within two seconds.
test_wl_copy_recorded_while_hidden() {
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    wl_copy "from foot" || return 1
    wait_for 2 stored "from foot" || fail "not recorded within 2 s" || return 1
    wl_copy "second from foot" || return 1
    wait_for 2 stored "second from foot" || fail "the next text was not recorded"
}

# A text whose program is killed as soon as its copy shows is still recorded (it was read when
# the compositor told of the copy, and kept for the tick after the clipboard emptied), and it
# stays on the clipboard, offered by the program.
test_owner_ending_after_copy_recorded() {
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    local i owner
    for i in 1 2 3; do
        printf '%s' "brief-$i" | wl-copy --foreground >>"$T/helpers.log" 2>&1 &
        owner=$!
        wait_for "$LIMIT" clipboard_is "brief-$i" || fail "brief-$i did not reach the clipboard" || return 1
        kill -9 "$owner"
        wait "$owner" 2>/dev/null
        wait_for "$LIMIT" stored "brief-$i" || fail "brief-$i was not recorded" || return 1
        wait_for "$LIMIT" clipboard_is "brief-$i" ||
            fail "brief-$i left the clipboard with its program" || return 1
    done
}

# An owner of a text marked secret, killed once the program has read the text and the mark, is
# not followed by the program's offer. A later paste's answer shows the owner had answered the
# program's reads, which came first.
test_secret_owner_killed_leaves_the_clipboard_empty() {
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    own_with_wlclip hunter2-secret --secret || return 1
    local owner=${HELPERS[-1]}
    wait_for "$LIMIT" grep -qx 'send text/plain;charset=utf-8' "$T/owner.log" ||
        fail "the text was not read" || return 1
    wait_for "$LIMIT" grep -qx 'send x-kde-passwordManagerHint' "$T/owner.log" ||
        fail "the mark was not read" || return 1
    clipboard_is hunter2-secret || fail "the owner does not answer" || return 1
    kill -9 "$owner"
    wait "$owner" 2>/dev/null
    stays_false 3 clipboard_is hunter2-secret || fail "the program offers the secret" || return 1
    ! grep -q hunter2-secret "$STORE" 2>/dev/null || fail "the secret reached the store"
}

test_secret_text_not_recorded() {
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    own_with_wlclip hunter2-secret --secret || return 1
    stays_false 3 stored hunter2-secret || fail "the secret reached the store" || return 1
    wl_copy after-secret || return 1
    wait_for "$LIMIT" stored after-secret || fail "the next text was not recorded" || return 1
    ! grep -q hunter2-secret "$STORE" || fail "the secret reached the store"
}

# Only the types are looked at: the image itself is never asked for.
test_image_only_offer_not_read() {
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    own_with_wlclip picture --image-only || return 1
    stays_false 3 grep -q '^send' "$T/owner.log" || fail "the image was read" || return 1
    wl_copy after-image || return 1
    wait_for "$LIMIT" stored after-image || fail "the watcher stopped after an image"
}

# Each read gives up after 500 ms and the owner is then left alone: the program keeps
# answering, and takes the next text.
test_owner_that_never_writes() {
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    own_with_wlclip stuck --hang || return 1
    wait_for "$LIMIT" grep -q '^send text/plain;charset=utf-8' "$T/owner.log" ||
        fail "the text was never asked for" || return 1
    local i start
    for i in 1 2 3; do
        start=$(date +%s%N)
        "$PROGRAM" --show || fail "--show failed" || return 1
        (($(date +%s%N) - start < 1500000000)) || fail "an answer took over 1.5 s" || return 1
    done
    wl_copy after-stuck || return 1
    wait_for "$LIMIT" stored after-stuck || fail "no text taken after the silent owner"
}

# A copy button and "--hotkey KEY" (as a sway binding runs it) put texts that native programs
# paste; foot keeps the focus for the keys.
test_copy_button_and_hotkey_reach_wl_paste() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    wait_for "$LIMIT" clipboard_is "last before" || fail "the last text was not put back" || return 1
    # A click goes to the window under the pointer, which is then ours.
    swaymsg '[title="^Snipvault$"] focus' >/dev/null
    wait_for "$LIMIT" focused_is Snipvault || fail "our window did not get the focus" || return 1
    click_recent_button 1 || fail "no window to click" || return 1
    wait_for "$LIMIT" clipboard_is "recent one" || fail "RecentBut(1) did not reach wl-paste" || return 1
    hide_and_focus_foot || return 1
    wl_copy "older from foot" && wait_for "$LIMIT" stored "older from foot" || return 1
    wl_copy "newer from foot" && wait_for "$LIMIT" stored "newer from foot" || return 1
    "$PROGRAM" --hotkey F2 || fail "--hotkey F2 failed" || return 1
    wait_for "$LIMIT" clipboard_is "older from foot" || fail "--hotkey F2 did not reach wl-paste" || return 1
    "$PROGRAM" --hotkey K || fail "--hotkey K failed" || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "--hotkey K did not reach wl-paste"
}

# Whether sway holds a binding for the combination; it is taken away if so.
sway_had_binding() { swaymsg "unbindsym $1" >/dev/null 2>&1; }

# A key typed on the seat with foot focused puts its text on the clipboard.
key_copies() {
    local key=$1 want=$2
    press -M ctrl -M shift -k "$key" -m shift -m ctrl
    wait_for "$LIMIT" clipboard_is "$want"
}

# The program binds its keys in sway itself: nothing is added to the config, no hint is shown.
test_keys_work_with_nothing_added() {
    prepare_store
    start_and_wait || return 1
    wait_for "$LIMIT" logged "keys: sway bindings" || fail "no sway bindings" || return 1
    hide_and_focus_foot || return 1
    wl_copy "older from foot" && wait_for "$LIMIT" stored "older from foot" || return 1
    wl_copy "newer from foot" && wait_for "$LIMIT" stored "newer from foot" || return 1
    key_copies F2 "older from foot" || fail "Ctrl+Shift+F2 did not copy" || return 1
    key_copies k "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
    ! has_window "Snipvault keys" || fail "the hint was shown"
    ! grep -q snipvault "$SESSION/sway.conf" || fail "the config was written"
}

# Ctrl+Shift+F9 is bound with the other keys and opens the History window; Esc closes it.
test_history_key_opens_the_window() {
    prepare_store
    start_and_wait || return 1
    wait_for "$LIMIT" logged "keys: sway bindings" || fail "no sway bindings" || return 1
    hide_and_focus_foot || return 1
    press -M ctrl -M shift -k F9 -m shift -m ctrl
    wait_for "$LIMIT" has_window "Snipvault History" || fail "Ctrl+Shift+F9 opened no window" ||
        return 1
    press -k Escape
    wait_for "$LIMIT" no_window "Snipvault History" || fail "Esc did not close the window"
}

# "Don't use hotkeys" unbinds every key and the key does nothing; unticked, it works again;
# quit leaves no binding of ours.
test_dont_use_hotkeys_and_quit_unbind() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    key_copies k "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
    "$PY" "$HERE/snihost.py" click "Don't use hotkeys" || return 1
    focus_foot || return 1
    wl_copy "left alone" || return 1
    press -M ctrl -M shift -k k -m shift -m ctrl
    stays_false 3 clipboard_is "saved for K" || fail "the key still copied with the option ticked" || return 1
    "$PY" "$HERE/snihost.py" click "Don't use hotkeys" || return 1
    focus_foot || return 1
    key_copies k "saved for K" || fail "the key did not work again" || return 1
    "$PROGRAM" --quit || fail "--quit failed" || return 1
    wait_exit "$LIMIT" || fail "did not end" || return 1
    wl_copy "after quit" || return 1
    press -M ctrl -M shift -k k -m shift -m ctrl
    stays_false 3 clipboard_is "saved for K" || fail "the key copied after quit" || return 1
    local combo
    for combo in ctrl+shift+k ctrl+shift+F1 ctrl+shift+F8 ctrl+shift+F9; do
        ! sway_had_binding "$combo" || fail "quit left $combo bound" || return 1
    done
}

# A stored key that is no letter or digit binds nothing, and a program path with quotes, a
# semicolon and blanks is one word to the shell: the keys work and nothing else runs.
test_odd_keys_and_path_bind_safely() {
    local dir="$T/it's \"odd\"; touch $T/injected, '"
    mkdir -p "$dir" && cp "$PROGRAM" "$dir/snipvault" || return 1
    prepare_store $'"Shortcut Key For Entry 1"=";"\r\n"Shortcut Key For Entry 2"="\x27"\r\n'"$HINT_SHOWN"
    PROGRAM="$dir/snipvault" start_and_wait || return 1
    hide_and_focus_foot || return 1
    key_copies k "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
    [[ ! -e "$T/injected" ]] || fail "the path ran a command" || return 1
    ! sway_had_binding ctrl+shift+semicolon || fail "';' was bound" || return 1
    ! sway_had_binding ctrl+shift+apostrophe || fail "a quote was bound"
}

# swaybar shows the icon; its menu is exported for the host to show itself, and Activate (a
# left click) brings the window back.
test_tray_menu_and_activate() {
    start_and_wait || return 1
    # Opened by the host while the window shows: the program answers and stays.
    "$PY" "$HERE/snihost.py" open-menu >/dev/null || fail "the menu did not open" || return 1
    running || fail "the program ended" || return 1
    hide_and_focus_foot || return 1
    wait_for "$LIMIT" "$PY" "$HERE/snihost.py" menu || fail "no icon with a menu" || return 1
    "$PY" "$HERE/snihost.py" open-menu >"$T/menu.txt" || return 1
    grep -qP '^Options\tTrue' "$T/menu.txt" || fail "no Options in the menu" || return 1
    grep -qP '^Close\tTrue' "$T/menu.txt" || fail "no Close in the menu" || return 1
    grep -qP '^  Keep On Top\tTrue' "$T/menu.txt" || fail "no Options submenu" || return 1
    grep -qP '^Open\tTrue' "$T/menu.txt" || fail "Open is not offered while the window is hidden" || return 1
    "$PY" "$HERE/snihost.py" activate || return 1
    wait_for "$LIMIT" has_window Snipvault || fail "Activate did not bring the window back"
}

# The host is told each saved text's key beside its caption, which stays the text's beginning.
test_tray_menu_shows_the_keys() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    "$PY" "$HERE/snihost.py" open-menu >"$T/menu.txt" || fail "the menu did not open" || return 1
    grep -qP '^\s*saved for \tTrue\tTrue\tControl\+Shift\+K$' "$T/menu.txt" ||
        fail "no key beside the text: $(grep -a 'saved' "$T/menu.txt")"
}

store_written_since() { [[ $(stat -c %Y "$STORE") != "$1" ]]; }

# Hidden and idle, the watcher rests until the compositor tells of a change: a text copied after
# half a minute of quiet is still recorded within two seconds. How often the program woke
# meanwhile is measured and printed, not asserted.
test_idle_watcher_wakes_on_a_copy() {
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    wl_copy "before the quiet" || return 1
    wait_for 2 stored "before the quiet" || fail "not recorded" || return 1
    local before after written
    written=$(stat -c %Y "$STORE")
    before=$(voluntary_switches) || return 1
    # Half a minute in which an idle program writes nothing.
    stays_false 30 store_written_since "$written" || fail "the idle program wrote its store" || return 1
    after=$(voluntary_switches) || return 1
    echo "    measured: $((after - before)) voluntary context switches in 30 s idle, hidden"
    echo "idle-30s-voluntary-switches $((after - before))" >>"$OUT/measurements"
    wl_copy "after the quiet" || return 1
    wait_for 2 stored "after the quiet" || fail "not recorded within 2 s after the quiet"
}

# The geometry "x y width height" of each of our visible windows but the main one.
popup_geometry() {
    local w
    for w in $(x_search --onlyvisible --class snipvault); do
        [[ "$(xdotool getwindowname "$w")" == Snipvault ]] && continue
        xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
            /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
    done
}
no_popup() { [[ -z "$(popup_geometry)" ]]; }

# The File menu opens with a corner on the point, moved up or left no further than the screen
# needs (the keys beside the texts make it wide enough to meet the right edge from the bar).
menu_at() {
    local x y w h screen_w screen_h
    read -r x y w h <<<"$(popup_geometry | head -1)"
    [[ -n "$h" ]] && ((w > 20 && h > 20)) || return 1
    read -r screen_w screen_h <<<"$(xdotool getdisplaygeometry)"
    ((x == $1 || x + w == $1 || ($1 + w > screen_w && x + w == screen_w))) || return 1
    ((y == $2 || y + h == $2 || ($2 + h > screen_h && y + h == screen_h)))
}

# swaybar 1.7 shows no exported menu: its right click asks the program for the menu at the
# click's point, which XWayland's pointer does not know; the File menu opens there, at the
# bottom bar as in the middle of the screen.
test_tray_menu_opens_where_the_bar_asks() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    local x y
    while read -r x y; do
        "$PY" "$HERE/snihost.py" context-menu "$x" "$y" || fail "no icon to ask" || return 1
        wait_for "$LIMIT" menu_at "$x" "$y" || fail "the menu is not at $x,$y: $(popup_geometry)" || return 1
        xdotool key Escape
        wait_for "$LIMIT" no_popup || fail "the menu did not close" || return 1
    done <<POINTS
1100 1010
300 400
POINTS
}

# The real swaybar, clicked with a pointer: a left click on our icon brings the window back, a
# right click opens the File menu at the icon.
test_swaybar_clicks() {
    prepare_store "$HINT_SHOWN"
    start_helper_to "$T/pointer.log" "$TOOLS/wlpointer"
    wait_for "$LIMIT" grep -qx ready "$T/pointer.log" || fail "no pointer on the seat" || return 1
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    local point x y
    wait_for "$LIMIT" bar_icon_point || fail "no icon on the bar" || return 1
    point=$(bar_icon_point)
    read -r x y <<<"$point"
    grim "$OUT/swaybar-icon.png" 2>/dev/null
    seat_click "$x" "$y" button1 || fail "the click did not reach the seat" || return 1
    wait_for "$LIMIT" has_window Snipvault || fail "a left click at $x,$y did not bring the window back" ||
        return 1
    hide_and_focus_foot || return 1
    seat_click "$x" "$y" button3 || return 1
    wait_for "$LIMIT" sh -c '[ -n "$(popup_geometry)" ]' 2>/dev/null
    wait_for "$LIMIT" menu_near "$x" "$y" || fail "no File menu at the icon ($x,$y): $(popup_geometry)" ||
        return 1
    grim "$OUT/swaybar-menu.png" 2>/dev/null
    xdotool key Escape
    wait_for "$LIMIT" no_popup || fail "the menu did not close"
}

# The menu is open with its right or left edge within the icon's reach and its foot at the bar.
menu_near() {
    local mx my w h
    read -r mx my w h <<<"$(popup_geometry | head -1)"
    [[ -n "$h" ]] && ((w > 20 && h > 20)) || return 1
    ((mx <= $1 + 40 && mx + w >= $1 - 40)) && ((my + h >= $2 - 40 && my <= $2 + 40))
}


# A store with a saved text on J too, a key the user's sway config binds.
prepare_store_with_j() {
    prepare_store $'"Shortcut Key For Entry 1"="J"\r\n'"$HINT_SHOWN"
    perl -0pi -e 's/(saved for K\r\n\[Begin new text entry\]\r\n)/$1saved for J/' "$STORE"
}

# Ctrl+Shift+J runs the user's command and copies nothing of ours.
user_j_runs() {
    rm -f "$SESSION/user-j"
    wl_copy "$1" || return 1
    press -M ctrl -M shift -k j -m shift -m ctrl
    wait_for "$LIMIT" test -e "$SESSION/user-j" || fail "the user's Ctrl+Shift+J did not run ($2)" || return 1
    stays_false 2 clipboard_is "saved for J" || fail "Ctrl+Shift+J copied our text ($2)"
}

# The user's binding of Ctrl+Shift+J stays theirs while the program runs and after it quits; the
# program says so once, and --hotkey J still copies its text.
test_user_binding_kept() {
    prepare_store_with_j
    start_and_wait || return 1
    wait_for "$LIMIT" logged "Ctrl+Shift+J is bound in your sway config" || fail "the user was not told" || return 1
    [[ $(grep -c "Ctrl+Shift+J is bound" "$LOG") == 1 ]] || fail "told more than once" || return 1
    hide_and_focus_foot || return 1
    user_j_runs "before j" "while the program runs" || return 1
    key_copies k "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
    "$PROGRAM" --hotkey J || fail "--hotkey J failed" || return 1
    wait_for "$LIMIT" clipboard_is "saved for J" || fail "--hotkey J did not copy" || return 1
    "$PROGRAM" --quit || fail "--quit failed" || return 1
    wait_exit "$LIMIT" || fail "did not end" || return 1
    user_j_runs "after quit j" "after quit" || return 1
    ! grep -q "Overwriting binding" "$SESSION/sway.log" || fail "sway says a binding was overwritten"
}

# After swaymsg reload (which drops every binding made at run time) the keys are bound again and
# the user's stays theirs.
test_keys_bound_again_after_reload() {
    prepare_store_with_j
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    key_copies k "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
    swaymsg reload >/dev/null || fail "sway did not reload" || return 1
    focus_foot || return 1
    wl_copy "after reload" || return 1
    key_copies k "saved for K" || fail "Ctrl+Shift+K did not copy after the reload" || return 1
    user_j_runs "after reload j" "after the reload" || return 1
    running || fail "the program ended"
}

# A binding left by a program killed outright starts the program, which then does the key; the
# next quit leaves nothing bound.
test_key_after_a_crash_starts_the_program() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    hide_and_focus_foot || return 1
    key_copies k "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
    kill -9 "$PID" && wait "$PID" 2>/dev/null
    PID=""
    wait_for "$LIMIT" no_window Snipvault || return 1
    focus_foot || return 1
    wl_copy "after the crash" || return 1
    press -M ctrl -M shift -k k -m shift -m ctrl
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "the key did nothing after the crash" || return 1
    wait_for "$LIMIT" has_window Snipvault || fail "the key did not start the program" || return 1
    "$PROGRAM" --quit || fail "--quit of the started program failed" || return 1
    wait_for "$LIMIT" no_window Snipvault || fail "the started program did not end" || return 1
    local combo
    for combo in ctrl+shift+k ctrl+shift+F1 ctrl+shift+F8 ctrl+shift+F9; do
        ! sway_had_binding "$combo" || fail "$combo was left bound" || return 1
    done
    swaymsg reload >/dev/null
}
