# The History window: opened by its key, a word typed, Enter, and the text found is on the
# clipboard. Sourced by run.sh after steps.sh.

history_window() { xdotool search --onlyvisible --name '^Snipvault History$' 2>/dev/null | head -1; }
has_history_window() { [[ -n "$(history_window)" ]]; }
no_history_window() { [[ -z "$(history_window)" ]]; }
history_active() { [[ -n "$(history_window)" && "$(xdotool getactivewindow 2>/dev/null)" == "$(history_window)" ]]; }

HISTORY_TEXTS=("first of ten" "the zebra crossing" "Kind regards, Ann" "git status"
    "https://example.org/a" "meeting at noon" "lunch?" "ΕΛΛΆΔΑ και θάλασσα" "東京 station" "last of ten")

copy_history_texts() {
    local t
    for t in "${HISTORY_TEXTS[@]}"; do
        set_clipboard "$t" || fail "xclip did not take '$t'" || return 1
        wait_for "$LIMIT" stored "$t" || fail "the program did not take '$t'" || return 1
    done
}

test_history_window_copies_the_text_found() {
    start_and_wait || return 1
    copy_history_texts || return 1
    # Up and Down move in the list while the focus stays in the search box.
    xdotool key ctrl+shift+F9
    wait_for "$LIMIT" history_active || fail "Ctrl+Shift+F9 did not open the History window" ||
        return 1
    xdotool key --delay 100 Down Down Up Return
    wait_for "$LIMIT" no_history_window || fail "Enter did not close the window" || return 1
    wait_for "$LIMIT" clipboard_is "東京 station" ||
        fail "Down, Down, Up, Enter copied '$(timeout 5 xclip -o -selection clipboard)'" || return 1
    xdotool key ctrl+shift+F9
    wait_for "$LIMIT" history_active || fail "the History window did not open again" || return 1
    xdotool type --delay 20 "ZEBRA"
    xdotool key Return
    wait_for "$LIMIT" no_history_window || fail "Enter did not close the window" || return 1
    wait_for "$LIMIT" clipboard_is "the zebra crossing" ||
        fail "the clipboard holds '$(timeout 5 xclip -o -selection clipboard)'"
}

test_history_window_by_command_and_esc() {
    start_and_wait || return 1
    set_clipboard "one text" || return 1
    wait_for "$LIMIT" stored "one text" || return 1
    "$PROGRAM" --history >>"$T/helpers.log" 2>&1 || fail "--history failed" || return 1
    wait_for "$LIMIT" history_active || fail "--history did not open the window" || return 1
    xdotool key Escape
    wait_for "$LIMIT" no_history_window || fail "Esc did not close the window" || return 1
    clipboard_is "one text" || fail "Esc changed the clipboard"
}

# A reader finds the search box, focused, and the list by their names, reads each row with its
# age and its place in the list, and hears how many texts match once a word is typed.
test_screen_reader_reads_the_history_window() {
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 dump=$T/dump heard=$T/heard t
    for t in "alpha one" "beta two" "alpha three"; do
        set_clipboard "$t" && wait_for "$LIMIT" stored "$t" || fail "the program did not take '$t'" || ok=1
    done
    start_helper_to "$heard" $ACCESSIBLE listen 120
    wait_for "$LIMIT" grep -q listening "$heard" || fail "the listener did not start" || ok=1
    xdotool key ctrl+shift+F9
    wait_for "$LIMIT" $ACCESSIBLE wait "Snipvault History" || fail "the window is not on the bus" || ok=1
    $ACCESSIBLE dump "Snipvault History" >"$dump"
    has_object "$dump" text "Search the history" focused || ok=1
    has_object "$dump" list "Clipboard history" || ok=1
    has_object "$dump" "list item" "alpha three, now, 1 of 3" || ok=1
    has_object "$dump" "list item" "alpha one, now, 3 of 3" || ok=1
    xdotool type --delay 50 "alpha"
    wait_for "$LIMIT" heard_notice "$heard" 'n["name"] == "2 texts match"' ||
        fail "no count heard: $(cat "$heard")" || ok=1
    xdotool key Escape
    leave_accessibility_bus
    return $ok
}

# With "Paste after hotkey" the text chosen lands in the field that had the focus before the
# window opened, once the window is gone.
test_history_window_pastes_into_a_gtk_entry() {
    local out="$T/field.out"
    mkdir -p "$(dirname "$SETTINGS")"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Paste After Hotkey"="True"\r\n' >"$SETTINGS"
    start_and_wait || return 1
    copy_history_texts || return 1
    focus_new_window "GTK history" "$out" zenity --entry --title "GTK history" --text "Paste here" ||
        return 1
    xdotool key ctrl+shift+F9
    wait_for "$LIMIT" history_active || fail "Ctrl+Shift+F9 did not open the History window" ||
        return 1
    xdotool type --delay 20 "regards"
    xdotool key Return
    wait_for "$LIMIT" no_history_window || fail "Enter did not close the window" || return 1
    wait_for "$LIMIT" field_holds "Kind regards, Ann" || fail "the text did not land in the field" ||
        return 1
    wait_for "$LIMIT" no_key_down || fail "keys left down: $(python3 "$XHELPER" keys-down -)" || return 1
    xdotool key Return
    wait_for "$LIMIT" test -s "$out" || fail "the field did not end" || return 1
    [[ "$(cat "$out")" == "Kind regards, Ann" ]] || fail "the field holds '$(cat "$out")'"
}
