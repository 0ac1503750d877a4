# The store and the settings of a standard user: the VirtualStore, an elevated run, a read-only
# store, a store another program holds open. Sourced by users.sh, whose helpers these use.

test_standard_user_store() {
    clip_set "kept by a standard user"
    check "as a standard user the store lies in the VirtualStore of a profile named $PROFILE_NAME" \
        wait_for 20 store_has "kept by a standard user"
    check "nothing is written into C:\\windows" test ! -e "$WINDOWS/svlt.ini"
    check "the main window stays a Unicode window behind the hotkey procedure" tool svinspect unicode
    assign 0 "saved by a standard user" k
    check "the store and the settings survive a restart: the program ends" quit_sv
    check "the program starts again" start_sv
    check "the saved text comes back" wait_for 20 store_has "saved by a standard user"
    check "the hotkey setting came back" registry_has "Shortcut Key For Entry 0" K
    sleep 1.5
    clip_set "something else"
    wait_for 20 store_has "something else"
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+k
    check "the stored hotkey copies the stored text" wait_for 20 clip_is "saved by a standard user"
}

# "Paste after hotkey" for a standard user: SendInput needs no right the user lacks.
test_standard_user_paste() {
    toggle_paste_option
    start_notepad || { report_fail "Notepad starts as a standard user"; return; }
    xdotool key --clearmodifiers ctrl+shift+k
    check "as a standard user Ctrl+Shift+K pastes into Notepad" \
        wait_for 20 notepad_holds "saved by a standard user"
    end_notepad
    toggle_paste_option
    check "and the option is saved unticked again" wait_for 20 registry_has "Paste After Hotkey" False
}

# Once run elevated, the program writes the real C:\windows\svlt.ini; the next normal run reads
# the newer of the two.
test_elevated_run_then_normal() {
    quit_sv
    chmod u+w "$WINDOWS"
    start_sv
    clip_set "written by an elevated run"
    check "an elevated run writes C:\\windows\\svlt.ini" \
        wait_for 20 grep -qF "written by an elevated run" "$WINDOWS/svlt.ini"
    quit_sv
    chmod a-w "$WINDOWS"
    start_sv
    check "the next normal run reads the elevated run's newer store" \
        wait_for 20 store_has "written by an elevated run"
}

test_read_only_store() {
    chmod a-w "$STORE" # what Wine shows as the read-only attribute
    local before pid t0
    before=$(sha1sum <"$STORE")
    pid=$(the_program_pid)
    t0=$(cpu_ticks "$pid")
    click_control cmdSave
    check "a read-only store: the user is told the texts could not be saved" \
        wait_for 40 balloon_says "Your texts could not be saved"
    check "a read-only store is left as it was" test "$before" = "$(sha1sum <"$STORE")"
    sleep 2
    check "a read-only store: no loop (under a second of processor time)" \
        test $(($(cpu_ticks "$pid") - t0)) -lt 100
    chmod u+w "$STORE"
    click_control cmdSave
    check "saving works again once the store may be written" wait_for 40 balloon_says "Saving works again"
}

# A scanner holds the store open for a moment while the program saves.
test_store_held_open() {
    clip_set "saved while a scanner held the store"
    local held
    held=$(mktemp)
    (wine_as wine "$APP_DIR/svrival.exe" file "$STORE_WIN" 300 >"$held" 2>/dev/null &)
    check "a store held open for 300 ms is saved once it is let go" \
        wait_for 20 store_has "saved while a scanner held the store"
    rm -f "$held"
}
