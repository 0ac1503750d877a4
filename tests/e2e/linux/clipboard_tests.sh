# The Linux end-to-end tests of texts whose program ends: the text is taken when the clipboard
# tells of it, and as the session's clipboard manager the program keeps what a program hands
# over when it ends.

manager_owner() { python3 "$XHELPER" owner CLIPBOARD_MANAGER; }
# The window that owns the selection is the program's.
ours() {
    local w
    w=$(python3 "$XHELPER" owner "$1") && [[ $w != 0x0 ]] &&
        [[ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null)" == *" = $PID" ]]
}

# Five copies, each from a program that ends 0.2 s after it copied: each text is in the store.
# Each copy comes once the one before is stored, so each has a tick of its own.
test_owner_ends_after_copy() {
    start_and_wait || return 1
    local i
    for i in 1 2 3 4 5; do
        "$SVCLIP" own "short-lived-$i" --exit-after 200 >>"$T/helpers.log" 2>&1 ||
            fail "the owner of text $i failed" || return 1
        wait_for "$LIMIT" stored "short-lived-$i" || fail "short-lived-$i was not taken" || return 1
    done
    for i in 1 2 3 4 5; do
        stored "short-lived-$i" || fail "short-lived-$i left the store" || return 1
    done
}

# GTK and Qt programs hand their text over when they end: the text stays on the clipboard, held
# by the program, and is recorded. One row per toolkit: the text, then the program that copies
# it and ends.
HANDOVERS=(
    "handed-over-by-gtk|/usr/bin/python3 $HERE/gtkcopy.py"
    "handed-over-by-qt|$TOOLS/qtcopy"
)
test_text_outlives_its_program() {
    start_and_wait || return 1
    wait_for "$LIMIT" ours CLIPBOARD_MANAGER || fail "the program is not the clipboard manager" || return 1
    local row text copier
    for row in "${HANDOVERS[@]}"; do
        text=${row%%|*} copier=${row#*|}
        QT_QPA_PLATFORM=xcb timeout 20 $copier "$text" >>"$T/helpers.log" 2>&1 ||
            fail "$copier did not end well" || return 1
        clipboard_is "$text" || fail "$text left the clipboard with its program" || return 1
        ours CLIPBOARD || fail "the program does not hold $text" || return 1
        wait_for "$LIMIT" stored "$text" || fail "$text was not recorded" || return 1
    done
}

# The role is given back at quit, explicitly, before the program's connection ends.
test_manager_role_given_back_at_quit() {
    start_and_wait || return 1
    wait_for "$LIMIT" ours CLIPBOARD_MANAGER || fail "the program is not the clipboard manager" || return 1
    "$SVCLIP" watch CLIPBOARD_MANAGER >"$T/watch.log" 2>&1 &
    HELPERS+=($!)
    wait_for "$LIMIT" grep -q watching "$T/watch.log" || fail "the watcher did not start" || return 1
    "$PROGRAM" --quit >>"$T/program.log" 2>&1 || fail "--quit failed" || return 1
    wait_exit "$LIMIT" || fail "the program did not end" || return 1
    wait_for "$LIMIT" grep -q . "$T/watch.log" || fail "no change of the manager told" || return 1
    [[ "$(sed -n 2p "$T/watch.log")" == "set 0x0" ]] ||
        fail "the role was not given back: $(tr '\n' ' ' <"$T/watch.log")"
}

# Another manager keeps the role; the program takes it only once that manager has gone.
test_other_manager_keeps_the_role() {
    "$SVCLIP" manager >"$T/manager.log" 2>&1 &
    local other=$!
    HELPERS+=("$other")
    wait_for "$LIMIT" grep -q managing "$T/manager.log" || fail "the other manager did not start" || return 1
    local window
    window=$(awk '/managing/{print $2}' "$T/manager.log")
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    set_clipboard "beside-another-manager" || return 1
    wait_for "$LIMIT" stored "beside-another-manager" || fail "the text was not taken" || return 1
    [[ "$(manager_owner)" == "$window" ]] || fail "the role was taken from the other manager" || return 1
    ! grep -q lost "$T/manager.log" || fail "the other manager lost the role" || return 1
    kill "$other"
    wait_for "$LIMIT" ours CLIPBOARD_MANAGER || fail "the free role was not taken"
}
