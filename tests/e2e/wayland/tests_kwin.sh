# KWin 5.27: our window hidden and weston-terminal focused, the clipboard through wlr data
# control, the keys through KGlobalAccel. Each test starts with a fresh HOME.

test_start_line_names_the_paths() {
    start_and_wait || return 1
    wait_for "$LIMIT" logged "clipboard: wlr-data-control; keys: kglobalaccel; paste: none" ||
        fail "no start line naming the paths"
}

# A text copied by a native client is recorded while ours is hidden, within two seconds.
test_wl_copy_recorded_while_hidden() {
    start_and_wait || return 1
    hide_and_focus_terminal || return 1
    wl_copy "from the terminal" || return 1
    wait_for 2 stored "from the terminal" || fail "not recorded within 2 s"
}

# Pressed with the terminal focused, each key reaches us through KGlobalAccel and puts its text
# where native programs paste it: a letter, a digit (Shift makes it another symbol) and F2.
test_keys_pressed_in_the_terminal() {
    prepare_store $'"Shortcut Key For Entry 1"="7"\r\n'
    sed -i '4s/^\r$/saved for 7\r/' "$STORE"
    start_and_wait || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "no keys registered" || return 1
    hide_and_focus_terminal || return 1
    local key code want
    # F2 first: every copy is taken into the recent list, so after the others it would name
    # another text.
    while read -r key code want; do
        press_ctrl_shift "$code" || fail "kwinkey could not press" || return 1
        wait_for "$LIMIT" clipboard_is "$want" || fail "Ctrl+Shift+$key did not copy" || return 1
    done <<KEYS
F2  $KEY_F2 recent one
K   $KEY_K  saved for K
7   $KEY_7  saved for 7
KEYS
}

# "Don't use hotkeys" gives every key back, and the key does nothing; unticked, the keys work
# again; quit gives them back too.
test_dont_use_hotkeys_and_quit_release_the_keys() {
    prepare_store
    start_and_wait || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "no keys registered" || return 1
    tray_click "Don't use hotkeys" || return 1
    wait_for "$LIMIT" component_has_no_active_keys || fail "keys still registered" || return 1
    hide_and_focus_terminal || return 1
    wl_copy "left alone" || return 1
    press_ctrl_shift "$KEY_K" || return 1
    stays_false 3 clipboard_is "saved for K" || fail "the key still copied" || return 1
    tray_click "Don't use hotkeys" || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "the keys were not registered again" || return 1
    press_ctrl_shift "$KEY_K" || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "the key did not work again" || return 1
    "$PROGRAM" --quit || fail "--quit failed" || return 1
    wait_exit "$LIMIT" || fail "did not end" || return 1
    component_has_no_active_keys || fail "quit left keys registered"
}

# A program killed leaves its keys with KGlobalAccel; the next start takes them again.
test_keys_work_after_a_kill() {
    prepare_store
    start_and_wait || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "no keys registered" || return 1
    kill -KILL "$PID" && wait "$PID" 2>/dev/null
    PID=""
    start_and_wait || return 1
    hide_and_focus_terminal || return 1
    wl_copy "something else" || return 1
    press_ctrl_shift "$KEY_K" || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "Ctrl+Shift+K did not copy after the restart"
}
