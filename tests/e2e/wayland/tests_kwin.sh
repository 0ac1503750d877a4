# KWin 5.27: our window hidden and weston-terminal focused, the clipboard through wlr data
# control, the keys through KGlobalAccel. Each test starts with a fresh HOME.

test_start_line_names_the_paths() {
    start_and_wait || return 1
    wait_for "$LIMIT" logged "clipboard: wlr-data-control; keys: kglobalaccel" ||
        fail "no start line naming the paths" || return 1
    grep -E -q '^snipvault: clipboard: wlr-data-control; keys: kglobalaccel( \(KWin runs; the portal.s keys would never arrive; also offered: the portal\))?; paste: kwin-fake-input$' "$LOG" ||
        fail "the start line says: $(grep 'keys:' "$LOG")"
}

# "Paste after hotkey": Ctrl+Shift+K pressed with a native window focused leaves exactly the
# saved text in it, typed through KWin's fake input: weston-terminal takes Ctrl+Shift+V (cat in
# raw mode writes down every byte the terminal passes on, so a stray key would show), a GTK entry Ctrl+V (it
# writes down its text at every change). A second press pastes again.
test_paste_after_hotkey() {
    prepare_store $'"Paste After Hotkey"="True"\r\n'
    start_and_wait || return 1
    wait_for "$LIMIT" logged "paste: kwin-fake-input" || fail "no fake input" || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "no keys registered" || return 1
    hide_and_focus_terminal || return 1
    local title out
    while read -r title; do
        out="$T/$title.out"
        case "$title" in
        pasteterm)
            # The title by the escape sequence weston-terminal reads for it.
            printf '#!/bin/sh\nprintf "\\033]0;pasteterm\\007"\nstty raw -echo\nexec cat >"%s"\n' \
                "$out" >"$T/cat.sh" && chmod +x "$T/cat.sh" && weston-terminal --shell="$T/cat.sh"
            ;;
        pastefield) GDK_BACKEND=wayland "$PY" "$HERE/textfield.py" pastefield "$out" ;;
        esac >>"$T/helpers.log" 2>&1 &
        HELPERS+=($!)
        wait_for "$LIMIT" has_window "$title" || fail "$title did not show" || return 1
        focus_caption "$title" || fail "$title did not get the focus" || return 1
        press_ctrl_shift "$KEY_K" || fail "kwinkey could not press" || return 1
        wait_for "$LIMIT" clipboard_is "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
        press_ctrl_shift "$KEY_K" || return 1
        wait_for "$LIMIT" file_is "$out" "saved for Ksaved for K" ||
            fail "$title got '$(cat -v "$out")'" || return 1
    done <<TARGETS
pasteterm
pastefield
TARGETS
}

# Ctrl and Shift still held after the hotkey's K: KWin keeps one keyboard state, and the
# program lets go of them first, so the GTK entry sees Ctrl+V, not Ctrl+Shift+V, and gets the
# text while the user's keys are still down.
test_paste_while_ctrl_and_shift_are_held() {
    prepare_store $'"Paste After Hotkey"="True"\r\n'
    start_and_wait || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "no keys registered" || return 1
    hide_and_focus_terminal || return 1
    local out="$T/field.out"
    GDK_BACKEND=wayland "$PY" "$HERE/textfield.py" heldfield "$out" >>"$T/helpers.log" 2>&1 &
    HELPERS+=($!)
    wait_for "$LIMIT" has_window heldfield || fail "the field did not show" || return 1
    focus_caption heldfield || fail "the field did not get the focus" || return 1
    mkfifo "$T/release"
    "$TOOLS/kwinkey" hold "$KEY_CTRL" "$KEY_SHIFT" "$KEY_K" <"$T/release" >"$T/hold.log" 2>&1 &
    HELPERS+=($!)
    exec {release}>"$T/release"
    wait_for "$LIMIT" grep -qx held "$T/hold.log" || fail "kwinkey did not hold the keys" || return 1
    wait_for "$LIMIT" file_is "$out" "saved for K"
    local got=$?
    echo >&$release
    exec {release}>&-
    ((got == 0)) || fail "the field got '$(cat -v "$out")' with Ctrl and Shift held"
}

# The same program at a path no desktop file names gets no fake input: the option is shown
# disabled, and the key only copies.
test_paste_refused_without_the_desktop_file() {
    mkdir -p "$T/elsewhere" && cp "$PROGRAM" "$T/elsewhere/snipvault" || return 1
    prepare_store $'"Paste After Hotkey"="True"\r\n'
    PROGRAM="$T/elsewhere/snipvault" start_and_wait || return 1
    wait_for "$LIMIT" grep -q 'keys: kglobalaccel.*; paste: none' "$LOG" || fail "the fake input was given" || return 1
    "$PY" "$HERE/snihost.py" open-menu >"$T/menu.txt" || return 1
    grep -qP '^  Paste after hotkey\tTrue\tFalse' "$T/menu.txt" ||
        fail "the option is not shown disabled: $(grep -i paste "$T/menu.txt")" || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "no keys registered" || return 1
    hide_and_focus_terminal || return 1
    press_ctrl_shift "$KEY_K" || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "Ctrl+Shift+K did not copy"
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

# A program killed leaves its keys with KGlobalAccel 5.27, which ties no component to the bus
# name that registered it: the key stays taken and copies nothing until the next start, which
# takes the keys again; its quit leaves none active.
test_keys_work_after_a_kill() {
    prepare_store
    start_and_wait || return 1
    wait_for "$LIMIT" component_has_active_keys || fail "no keys registered" || return 1
    kill -KILL "$PID" && wait "$PID" 2>/dev/null
    PID=""
    focus_terminal || return 1
    wl_copy "after the kill" || return 1
    press_ctrl_shift "$KEY_K" || return 1
    if stays_false 3 clipboard_is "saved for K"; then
        component_has_active_keys && echo "    measured: after the kill the key is held and does nothing"
    else
        echo "    measured: after the kill the key copies"
    fi
    start_and_wait || return 1
    hide_and_focus_terminal || return 1
    wl_copy "something else" || return 1
    press_ctrl_shift "$KEY_K" || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "Ctrl+Shift+K did not copy after the restart" || return 1
    "$PROGRAM" --quit || fail "--quit failed" || return 1
    wait_exit "$LIMIT" || fail "did not end" || return 1
    component_has_no_active_keys || fail "quit left keys registered"
}
