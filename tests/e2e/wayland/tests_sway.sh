# sway 1.7: our window hidden and foot focused, the clipboard through wlr data control, the keys
# bound to "snipvault --hotkey KEY". Each test starts with a fresh HOME.

test_start_line_names_the_paths() {
    start_and_wait || return 1
    wait_for "$LIMIT" logged "clipboard: wlr-data-control; keys: xwayland grabs and --hotkey bindings" ||
        fail "no start line naming the paths"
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
