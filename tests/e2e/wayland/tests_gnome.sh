# GNOME 43 (mutter): no data control and no GlobalShortcuts portal, so the clipboard goes through
# XWayland, which mutter bridges, and keys are bound by the user to "snipvault --hotkey KEY".
# Native programs' clipboard is reached through mutter's remote desktop session.

test_start_line_names_the_paths() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    wait_for "$LIMIT" logged "clipboard: xwayland; keys: xwayland grabs and --hotkey bindings; paste: none" ||
        fail "no start line naming the paths"
}

test_binding_hint_shown_once() {
    binding_hint_shown_once "Ctrl+Shift+K:  $PROGRAM --hotkey K" "Ctrl+Shift+F8:  $PROGRAM --hotkey F8" \
        "Custom Shortcuts"
}

# A text a native program copies is recorded with our window minimized, within two seconds.
test_native_copy_recorded_while_minimized() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    minimize_ours || return 1
    gnome_copy "from a native program" || return 1
    wait_for 2 stored "from a native program" || fail "not recorded within 2 s" || return 1
    gnome_copy "second native text" || return 1
    wait_for 2 stored "second native text" || fail "the next text was not recorded"
}

# "--hotkey KEY", as a GNOME custom shortcut runs it, puts texts that native programs paste.
test_hotkey_lines_reach_native_programs() {
    prepare_store "$HINT_SHOWN"
    start_and_wait || return 1
    minimize_ours || return 1
    local key want
    while read -r key want; do
        "$PROGRAM" --hotkey "$key" || fail "--hotkey $key failed" || return 1
        wait_for "$LIMIT" gnome_clipboard_is "$want" || fail "--hotkey $key did not reach native programs" || return 1
    done <<KEYS
K  saved for K
F2 recent one
KEYS
}
