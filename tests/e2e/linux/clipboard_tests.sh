# The Linux end-to-end tests of texts whose program ends: the text is taken when the clipboard
# tells of it, as the session's clipboard manager the program keeps what a program hands over
# when it ends, and it keeps the text of a program that ends without handing it over.

manager_owner() { python3 "$XHELPER" owner CLIPBOARD_MANAGER; }
# The window that owns the selection is the program's.
ours() {
    local w
    w=$(python3 "$XHELPER" owner "$1") && [[ $w != 0x0 ]] &&
        [[ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null)" == *" = $PID" ]]
}

# Five copies, each from a program that ends 0.2 s after it copied, handing nothing over: each
# text is in the store and stays on the clipboard. Each copy comes once the one before is stored,
# so each has a tick of its own.
test_owner_ends_after_copy() {
    start_and_wait || return 1
    local i
    for i in 1 2 3 4 5; do
        "$SVCLIP" own "short-lived-$i" --exit-after 200 >>"$T/helpers.log" 2>&1 ||
            fail "the owner of text $i failed" || return 1
        wait_for "$LIMIT" stored "short-lived-$i" || fail "short-lived-$i was not taken" || return 1
        wait_for "$LIMIT" clipboard_is "short-lived-$i" ||
            fail "short-lived-$i left the clipboard with its program" || return 1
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

# The store as it is: its bytes and the file itself (a save puts a new file in its place).
store_state() { stat -c %i "$STORE" && md5sum <"$STORE"; }
store_moved() { [[ "$(store_state 2>/dev/null)" != "$1" ]]; }

# A program that ends without handing its text over (killed once its text is recorded, or
# xclip's own end after its one paste, which the program's read is) leaves the text on the
# clipboard, held by the program, which adds nothing to the recent list or the store for it and
# saves nothing. One row per owner: the text, the command (FILE holds the text), how it ends.
KEPT=(
    "kept-after-xclip-killed|xclip -quiet -selection clipboard -i FILE|kill"
    "kept-after-gtk-killed|/usr/bin/python3 $HERE/gtkcopy.py TEXT --stay|kill"
    "kept-after-qt-killed|$TOOLS/qtcopy TEXT --stay|kill"
    "kept-after-xclip-exit|xclip -quiet -loops 1 -selection clipboard -i FILE|exit"
)
test_text_kept_when_its_program_ends() {
    start_and_wait || return 1
    local row text command ending owner before
    for row in "${KEPT[@]}"; do
        IFS='|' read -r text command ending <<<"$row"
        printf '%s' "$text" >"$T/clip.txt"
        command=${command//FILE/$T/clip.txt}
        QT_QPA_PLATFORM=xcb ${command//TEXT/$text} >>"$T/helpers.log" 2>&1 &
        owner=$!
        HELPERS+=("$owner")
        wait_for "$LIMIT" stored "$text" || fail "$text was not recorded" || return 1
        before=$(store_state)
        [[ $ending == kill ]] && kill -9 "$owner"
        wait "$owner" 2>/dev/null
        wait_for "$LIMIT" ours CLIPBOARD || fail "the program did not take $text over" || return 1
        clipboard_is "$text" || fail "the clipboard does not give $text" || return 1
        ! wait_for 3 store_moved "$before" || fail "taking $text over changed the store" || return 1
    done
}

# An owner that gives the clipboard up on purpose (xsel --clear, as password managers clear it)
# leaves it empty.
test_clipboard_cleared_on_purpose_stays_empty() {
    start_and_wait || return 1
    set_clipboard "to-be-cleared" || return 1
    local owner=${HELPERS[-1]}
    wait_for "$LIMIT" stored "to-be-cleared" || fail "the text was not recorded" || return 1
    xsel --clipboard --clear || fail "xsel could not clear the clipboard" || return 1
    wait "$owner" 2>/dev/null
    ! wait_for 3 ours CLIPBOARD || fail "the program put the cleared text back" || return 1
    [[ "$(python3 "$XHELPER" owner CLIPBOARD)" == 0x0 ]] || fail "the clipboard has an owner"
}

# An owner killed once the program has read what it offers: a text marked secret, and one longer
# than the recent list takes, are not offered. The program's reads come before a later paste's,
# so the paste's answer shows they were answered. One row per owner: the text and its flags.
NOT_KEPT=(
    "hunter2-not-kept|--secret|x-kde-passwordManagerHint"
    "too-long-to-keep|--one-property 100000|UTF8_STRING"
)
test_text_not_kept_when_secret_or_too_long() {
    start_and_wait || return 1
    local row text flags target owner
    for row in "${NOT_KEPT[@]}"; do
        IFS='|' read -r text flags target <<<"$row"
        "$SVCLIP" own "$text" $flags --log-requests >"$T/owner.log" 2>&1 &
        owner=$!
        HELPERS+=("$owner")
        wait_for "$LIMIT" grep -qx text "$T/owner.log" || fail "$text was not read" || return 1
        [[ $flags != --secret ]] || wait_for "$LIMIT" grep -qx other "$T/owner.log" ||
            fail "the mark of $text was not read" || return 1
        offers "$target" || fail "the owner of $text does not answer" || return 1
        kill -9 "$owner"
        wait "$owner" 2>/dev/null
        ! wait_for 3 ours CLIPBOARD || fail "the program offers $text" || return 1
        [[ "$(python3 "$XHELPER" owner CLIPBOARD)" == 0x0 ]] || fail "the clipboard has an owner" || return 1
        ! grep -q -- "$text" "$STORE" 2>/dev/null || fail "$text reached the store" || return 1
    done
}
