# GNOME 43 (gnome-shell): no data control and no GlobalShortcuts portal, so the clipboard goes
# through XWayland, which mutter bridges, and the keys become custom shortcuts of GNOME's once
# the user agrees. Native programs' clipboard and keys are reached through mutter's remote
# desktop session.

MEDIA_KEYS=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings
OTHER="$MEDIA_KEYS/custom0/"
# The answer to the one question, as the settings keep it.
AGREED=$'\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt\\Desktop]\r\n"Add GNOME custom shortcuts"="True"\r\n'
DECLINED=$'\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt\\Desktop]\r\n"Add GNOME custom shortcuts"="False"\r\n'
# Declined, and the lines to bind shown already: no box at start.
QUIET=$'\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt\\Desktop]\r\n"Add GNOME custom shortcuts"="False"\r\n"Key bindings hint shown"="1"\r\n'

# Another program's shortcut, there before ours.
add_other_shortcut() {
    gsettings set "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:$OTHER" name "'Other program'" &&
        gsettings set "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:$OTHER" command "'true'" &&
        gsettings set "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:$OTHER" binding "'<Control><Alt>t'" &&
        gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings "['$OTHER']"
}

other_untouched() {
    [[ "$(shortcut_list)" == "['$OTHER']" ]] &&
        [[ "$(shortcut_value "$OTHER" name)" == "'Other program'" ]] &&
        [[ "$(shortcut_value "$OTHER" command)" == "'true'" ]] &&
        [[ "$(shortcut_value "$OTHER" binding)" == "'<Control><Alt>t'" ]]
}

lists_ours() { shortcut_list | grep -qF "$MEDIA_KEYS/snipvault-$1/"; }
none_of_ours() { ! shortcut_list | grep -q snipvault && [[ "$(shortcut_value "$MEDIA_KEYS/snipvault-K/" command)" == "''" ]]; }

# The question's box, given the X input focus and answered with a key through XWayland's test
# extension: Return for Yes (the default button), Escape for No.
answer_question() {
    wait_for "$LIMIT" has_window "Snipvault keys" || fail "no question" || return 1
    xdotool windowfocus --sync "$(our_window "Snipvault keys")" 2>/dev/null || return 1
    xdotool key "$1" 2>/dev/null
    wait_for "$LIMIT" no_window "Snipvault keys" || fail "the question stayed"
}

test_start_line_names_the_paths() {
    prepare_store "$AGREED"
    start_and_wait || return 1
    wait_for "$LIMIT" logged "clipboard: xwayland; keys: xwayland grabs and GNOME custom shortcuts" ||
        fail "no start line naming the paths" || return 1
    grep -E -q '^snipvault: clipboard: xwayland; keys: xwayland grabs and GNOME custom shortcuts( \(GNOME runs; the portal.s keys would never arrive; also offered: the portal\))?; paste: none$' "$LOG" ||
        fail "the start line says: $(grep 'keys:' "$LOG")"
}

# After the one question is answered yes, Ctrl+Shift+K and F2 reach the program with a native
# program focused; quit takes our shortcuts out and leaves the other program's; the answer is
# kept, so the next start asks nothing.
test_agreed_keys_work_and_go_at_quit() {
    add_other_shortcut || fail "could not add the other program's shortcut" || return 1
    prepare_store
    start_and_wait || return 1
    ! lists_ours K || fail "written before the question was answered" || return 1
    answer_question Return || return 1
    wait_for "$LIMIT" lists_ours K || fail "no shortcut for K" || return 1
    lists_ours F8 || fail "no shortcut for F8" || return 1
    [[ "$(shortcut_value "$MEDIA_KEYS/snipvault-K/" binding)" == "'<Control><Shift>k'" ]] ||
        fail "K is bound to $(shortcut_value "$MEDIA_KEYS/snipvault-K/" binding)" || return 1
    minimize_ours || return 1
    gnome_copy "older native text" && wait_for "$LIMIT" stored "older native text" || return 1
    gnome_copy "newer native text" && wait_for "$LIMIT" stored "newer native text" || return 1
    press_ctrl_shift F2 || fail "no key sent" || return 1
    wait_for "$LIMIT" gnome_clipboard_is "older native text" || fail "Ctrl+Shift+F2 did not copy" || return 1
    press_ctrl_shift k || return 1
    wait_for "$LIMIT" gnome_clipboard_is "saved for K" || fail "Ctrl+Shift+K did not copy" || return 1
    "$PROGRAM" --quit || fail "--quit failed" || return 1
    wait_exit "$LIMIT" || fail "did not end" || return 1
    none_of_ours || fail "quit left shortcuts of ours: $(shortcut_list)" || return 1
    other_untouched || fail "the other program's shortcut changed" || return 1
    grep -q '"Add GNOME custom shortcuts"="True"' "$SETTINGS" || fail "the answer was not kept" || return 1
    start_and_wait || return 1
    wait_for "$LIMIT" lists_ours K || fail "not written at the next start" || return 1
    ! has_window "Snipvault keys" || fail "asked again"
}

# A shortcut left by a program killed outright starts the program, which then does the key;
# its quit takes every shortcut of ours out.
test_key_after_a_kill_starts_the_program() {
    prepare_store "$AGREED"
    start_and_wait || return 1
    wait_for "$LIMIT" lists_ours K || fail "no shortcut for K" || return 1
    kill -KILL "$PID" && wait "$PID" 2>/dev/null
    PID=""
    wait_for "$LIMIT" no_window Snipvault || fail "the window stayed" || return 1
    gnome_copy "after the kill" || return 1
    press_ctrl_shift k || fail "no key sent" || return 1
    wait_for "$LIMIT" gnome_clipboard_is "saved for K" || fail "the key did nothing after the kill" || return 1
    wait_for "$LIMIT" has_window Snipvault || fail "the key did not start the program" || return 1
    "$PROGRAM" --quit || fail "--quit of the started program failed" || return 1
    wait_for "$LIMIT" none_of_ours || fail "the started program's quit left: $(shortcut_list)"
}

# No writes nothing, shows the lines to bind once instead, and is kept.
test_declined_writes_nothing() {
    add_other_shortcut || return 1
    prepare_store
    start_and_wait || return 1
    answer_question Escape || return 1
    wait_for "$LIMIT" has_window "Snipvault keys" || fail "no hint after no" || return 1
    logged "Ctrl+Shift+K:  $PROGRAM --hotkey K" || fail "the hint does not name K" || return 1
    other_untouched || fail "the list changed" || return 1
    grep -q '"Add GNOME custom shortcuts"="False"' "$SETTINGS" || fail "the answer was not kept"
}

# A program killed leaves its shortcuts; the next start takes them out before it writes its own,
# and the other program's stays as it was.
test_leftovers_of_a_killed_program_removed() {
    add_other_shortcut || return 1
    prepare_store "$AGREED"
    start_and_wait || return 1
    wait_for "$LIMIT" lists_ours K || fail "no shortcut for K" || return 1
    kill -KILL "$PID" && wait "$PID" 2>/dev/null
    PID=""
    lists_ours K || fail "the kill took the shortcuts" || return 1
    # A key given up meanwhile: its leftover must go too.
    prepare_store "$DECLINED"
    start_and_wait || return 1
    wait_for "$LIMIT" none_of_ours || fail "leftovers stayed: $(shortcut_list)" || return 1
    other_untouched || fail "the other program's shortcut changed"
}

# The File menu's Options, Don't use hotkeys, from the keyboard with our window focused.
tick_dont_use_hotkeys() {
    xdotool windowfocus --sync "$(our_window Snipvault)" 2>/dev/null || return 1
    xdotool key alt+f p d 2>/dev/null
}

# "Don't use hotkeys" takes our shortcuts out; unticked, they are written again.
test_dont_use_hotkeys_removes_ours() {
    add_other_shortcut || return 1
    prepare_store "$AGREED"
    start_and_wait || return 1
    wait_for "$LIMIT" lists_ours K || fail "no shortcut for K" || return 1
    tick_dont_use_hotkeys || fail "could not reach the menu" || return 1
    wait_for "$LIMIT" none_of_ours || fail "the option left shortcuts of ours: $(shortcut_list)" || return 1
    other_untouched || fail "the other program's shortcut changed" || return 1
    tick_dont_use_hotkeys || return 1
    wait_for "$LIMIT" lists_ours K || fail "not written again when unticked"
}

test_binding_hint_shown_once() {
    HINT_SETTINGS=$DECLINED binding_hint_shown_once "Ctrl+Shift+K:  $PROGRAM --hotkey K" \
        "Ctrl+Shift+F8:  $PROGRAM --hotkey F8" "Custom Shortcuts"
}

# A text a native program copies is recorded with our window minimized, within two seconds.
test_native_copy_recorded_while_minimized() {
    prepare_store "$QUIET"
    start_and_wait || return 1
    minimize_ours || return 1
    gnome_copy "from a native program" || return 1
    wait_for 2 stored "from a native program" || fail "not recorded within 2 s" || return 1
    gnome_copy "second native text" || return 1
    wait_for 2 stored "second native text" || fail "the next text was not recorded"
}

# "--hotkey KEY", as a custom shortcut runs it, puts texts that native programs paste.
test_hotkey_lines_reach_native_programs() {
    prepare_store "$QUIET"
    start_and_wait || return 1
    minimize_ours || return 1
    local key want
    # F2 first: every copy is taken into the recent list, so after K it would name another text.
    while read -r key want; do
        "$PROGRAM" --hotkey "$key" || fail "--hotkey $key failed" || return 1
        wait_for "$LIMIT" gnome_clipboard_is "$want" || fail "--hotkey $key did not reach native programs" || return 1
    done <<KEYS
F2 recent one
K  saved for K
KEYS
}
