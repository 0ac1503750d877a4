# Campaigns 2 and 3: the data folder fills up or turns read-only under the running program.
# Saving fails, the user is told once, the store on disk stays as it was, the program goes on
# working, and once the folder takes writes again the next save stores the newest text.

store_shape() { python3 "$HERE/storecheck.py" shape "$STORE"; }
store_hash() { md5sum <"$STORE"; }

fill_disk() {
    dd if=/dev/zero of="$XDG_DATA_HOME/filler" bs=4k >/dev/null 2>&1
    [[ "$(df --output=avail "$XDG_DATA_HOME" | tail -1 | tr -d ' ')" == 0 ]]
}
free_disk() { rm -f "$XDG_DATA_HOME/filler"; }
# A read-only mount of the data folder over itself: a remount of the tmpfs is refused while the
# history's file is open for writing, and a program's files that were open before stay so, as
# when a folder is made read-only under a running program.
make_read_only() {
    mount --bind "$XDG_DATA_HOME" "$XDG_DATA_HOME" || return 1
    MOUNTS+=("$XDG_DATA_HOME")
    mount -o remount,ro,bind "$XDG_DATA_HOME"
}
make_writable() { umount "$XDG_DATA_HOME" && unset 'MOUNTS[-1]'; }

# saving_fails_and_recovers BREAK REPAIR: the checks both campaigns share.
saving_fails_and_recovers() {
    local break=$1 repair=$2
    start_and_wait || return 1
    note_idle_icon || return 1
    take_text "kept-before-the-fault" || return 1
    wait_for "$LIMIT" stored "kept-before-the-fault" || fail "the first text was not saved" || return 1
    local kept shown
    kept=$(store_hash)
    "$break" || fail "could not $break" || return 1

    # The message comes with the failed save of the next text.
    shown=$(balloons)
    set_clipboard "taken-while-failing" || return 1
    wait_for "$LIMIT" new_balloon "$shown" || fail "no message after the failed save" || return 1
    figure "failed save: message shown"
    dismiss_balloons || fail "the message did not go away" || return 1
    [[ "$(store_hash)" == "$kept" ]] || fail "the store changed: $(store_shape)" || return 1
    store_shape >/dev/null || fail "the store is cut: $(store_shape)" || return 1
    [[ -z "$(temp_files)" ]] || fail "temporary files left: $(temp_files)" || return 1
    # Recent(1) is the text before: the new one is in the window, and the hotkey answers.
    hotkey_copies ctrl+shift+F2 "kept-before-the-fault" ||
        fail "Ctrl+Shift+F2 did not copy the text before" || return 1
    # That copy is a new text for the watcher, so a second failing save follows: no new message.
    wait_for "$LIMIT" icon_alerts || fail "the copied text was not taken" || return 1
    wait_for "$LIMIT" icon_idle || return 1
    stays 2 no_balloons || fail "a second message for the same failure" || return 1
    [[ "$(store_hash)" == "$kept" ]] || fail "the store changed: $(store_shape)" || return 1
    figure "second failed save: no second message; store unchanged and whole, no temporary file"
    running || fail "the program ended" || return 1

    "$repair" || fail "could not $repair" || return 1
    set_clipboard "saved-after-the-repair" || return 1
    wait_for "$LIMIT" stored "saved-after-the-repair" || fail "saving did not work again" || return 1
    store_shape >/dev/null || fail "the store is cut: $(store_shape)" || return 1
    stored "kept-before-the-fault" || fail "the older text is gone" || return 1
    wait_for "$LIMIT" new_balloon "" || fail "no message that saving works again" || return 1
    figure "after the repair: the new text saved, message that saving works again"
}

campaign_full_disk() {
    can_mount || { echo "    cannot mount a tmpfs here (needs root or a mount namespace)"; return 2; }
    new_home
    mount_tmpfs "$XDG_DATA_HOME" 256k || fail "mount failed" || return 1
    saving_fails_and_recovers fill_disk free_disk
}

campaign_read_only() {
    can_mount || { echo "    cannot mount a tmpfs here (needs root or a mount namespace)"; return 2; }
    new_home
    mount_tmpfs "$XDG_DATA_HOME" 1m || fail "mount failed" || return 1
    saving_fails_and_recovers make_read_only make_writable
}
