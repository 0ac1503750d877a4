# KWin 5.27: our window hidden and weston-terminal focused, the clipboard through wlr data
# control, the keys through KGlobalAccel. Each test starts with a fresh HOME.

test_start_line_names_the_paths() {
    start_and_wait || return 1
    wait_for "$LIMIT" logged "clipboard: wlr-data-control; keys: kglobalaccel" ||
        fail "no start line naming the paths"
}
