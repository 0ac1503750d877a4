# "Paste after hotkey": the saved text lands in the focused program, typed through XTest; with the
# option off nothing is typed. Sourced by run.sh after steps.sh.

PASTED="pasted by Snipvault, 42!"

# A store whose saved text 0 is $PASTED on Ctrl+Shift+K, with the option as given (True/False).
prepare_paste() {
    mkdir -p "$(dirname "$STORE")" "$(dirname "$SETTINGS")"
    {
        printf '[Begin new text entry]\r\n%s\r\n' "$PASTED"
        for i in $(seq 9); do printf '[Begin new text entry]\r\n\r\n'; done
        for i in $(seq 7); do printf '[Begin new recent entry]\r\n\r\n'; done
        printf '[Last text on clipboard]\r\n\r\n'
    } >"$STORE"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Shortcut Key For Entry 0"="K"\r\n"Paste After Hotkey"="%s"\r\n' "$1" >"$SETTINGS"
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window_named() { [[ -n "$(window_named "$1")" ]]; }
active_is() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }

# Starts a program whose window has that title and gives it the focus; its output goes to FILE.
focus_new_window() {
    local title=$1 out=$2 w
    shift 2
    "$@" >"$out" 2>>"$T/helpers.log" &
    HELPERS+=($!)
    wait_for "$LIMIT" has_window_named "$title" || fail "$title did not show" || return 1
    w=$(window_named "$title")
    xdotool windowactivate "$w" 2>/dev/null
    wait_for "$LIMIT" active_is "$w" || fail "$title did not get the focus"
}

# Select All in a text field makes its whole text the PRIMARY selection.
field_holds() {
    xdotool key ctrl+a
    [[ "$(timeout 5 xclip -o -selection primary 2>/dev/null)" == "$1" ]]
}
file_is() { [[ -f "$1" && "$(cat "$1")" == "$2" ]]; }
no_key_down() { python3 "$XHELPER" keys-down -; }

# The paste into a text field that prints its text on Return (zenity, qtentry).
paste_into_field() {
    local title=$1 out="$T/field.out"
    shift
    prepare_paste True
    start_and_wait || return 1
    grep -q "paste: xtest" "$LOG" || fail "the start-up line names no paste way" || return 1
    focus_new_window "$title" "$out" "$@" || return 1
    xdotool key ctrl+shift+k
    wait_for "$LIMIT" clipboard_is "$PASTED" || fail "Ctrl+Shift+K did not copy" || return 1
    wait_for "$LIMIT" field_holds "$PASTED" || fail "the text did not land in $title" || return 1
    wait_for "$LIMIT" no_key_down || fail "keys left down: $(python3 "$XHELPER" keys-down -)" || return 1
    xdotool key Return
    wait_for "$LIMIT" test -s "$out" || fail "$title did not end" || return 1
    [[ "$(cat "$out")" == "$PASTED" ]] || fail "$title holds '$(cat "$out")'" || return 1
    clipboard_is "$PASTED" || fail "the text left the clipboard"
}

test_paste_into_a_gtk_entry() {
    paste_into_field "GTK paste" zenity --entry --title "GTK paste" --text "Paste here"
}

test_paste_into_a_qt_line_edit() {
    paste_into_field "Qt paste" "$TOOLS/qtentry" "Qt paste"
}

# A terminal gets Ctrl+Shift+V (xterm once bound to it, as xterm users do); cat in raw mode
# writes down every byte the terminal passes on, so a stray key would show.
test_paste_into_a_terminal() {
    local out="$T/xterm.out"
    prepare_paste True
    start_and_wait || return 1
    focus_new_window "xterm paste" /dev/null xterm -T "xterm paste" \
        -xrm 'XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)' \
        -e sh -c "stty raw -echo; exec cat >'$out'" || return 1
    wait_for "$LIMIT" test -f "$out" || fail "the terminal's shell did not start" || return 1
    xdotool key ctrl+shift+k
    wait_for "$LIMIT" file_is "$out" "$PASTED" || fail "the terminal got '$(cat -v "$out")'" || return 1
    wait_for "$LIMIT" no_key_down || fail "keys left down" || return 1
    xdotool type "x"
    wait_for "$LIMIT" file_is "$out" "${PASTED}x" ||
        fail "the terminal got '$(cat -v "$out")' after the paste and an x"
}

# Off, the hotkey copies and types nothing: an x typed after the copy is all the field holds.
test_paste_off_types_nothing() {
    local out="$T/field.out"
    prepare_paste False
    start_and_wait || return 1
    focus_new_window "Qt no paste" "$out" "$TOOLS/qtentry" "Qt no paste" || return 1
    xdotool key ctrl+shift+k
    wait_for "$LIMIT" clipboard_is "$PASTED" || fail "Ctrl+Shift+K did not copy" || return 1
    xdotool type "x"
    wait_for "$LIMIT" field_holds "x" || fail "the field does not hold just the x" || return 1
    xdotool key Return
    wait_for "$LIMIT" test -s "$out" || fail "the field did not end" || return 1
    [[ "$(cat "$out")" == "x" ]] || fail "the field holds '$(cat "$out")'"
}

# A Cyrillic layout has no V key: the paste still lands, through a spare key the program maps to
# V, and nothing stays down. The hotkey comes from the command line here, as a desktop binding
# sends it.
test_paste_with_a_cyrillic_layout() {
    local out="$T/field.out" ok=0
    prepare_paste True
    start_and_wait || return 1
    focus_new_window "GTK ru paste" "$out" zenity --entry --title "GTK ru paste" --text "Paste" ||
        return 1
    setxkbmap ru || fail "setxkbmap ru failed" || return 1
    "$PROGRAM" --hotkey K >>"$LOG" 2>&1 || fail "--hotkey K failed" || ok=1
    ((ok == 0)) && { wait_for "$LIMIT" field_holds "$PASTED" || fail "the text did not land" || ok=1; }
    ((ok == 0)) && { wait_for "$LIMIT" no_key_down || fail "keys left down" || ok=1; }
    setxkbmap us
    ((ok == 0)) || return 1
    xdotool key Return
    wait_for "$LIMIT" test -s "$out" || fail "zenity did not end" || return 1
    [[ "$(cat "$out")" == "$PASTED" ]] || fail "zenity holds '$(cat "$out")'"
}
