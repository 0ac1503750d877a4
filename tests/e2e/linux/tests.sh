# The Linux end-to-end tests, run in this order by run.sh. Each starts with a fresh HOME and
# returns non-zero on failure.

test_window_maps_with_title() {
    start_and_wait || return 1
    [[ "$(xdotool getwindowname "$(main_window)")" == "Snipvault" ]] || fail "wrong title"
}

test_tray_icon_docks() {
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no icon in the tray host"
}

# A copied text enters the recent list; its copy button puts it back on the clipboard.
test_recent_copy_button() {
    start_and_wait || return 1
    set_clipboard alpha || return 1
    wait_for "$LIMIT" stored alpha || fail "alpha was not taken" || return 1
    set_clipboard beta || return 1
    wait_for "$LIMIT" stored beta || fail "beta was not taken" || return 1
    # alpha moved down to slot 1
    click_recent_button 1 || fail "no window to click" || return 1
    wait_for "$LIMIT" clipboard_is alpha || fail "RecentBut(1) did not copy alpha"
}

test_image_only_owner() {
    start_and_wait || return 1
    own_with_svclip picture --image-only || return 1
    set_clipboard after-image || return 1
    wait_for "$LIMIT" stored after-image || fail "the watcher stopped after an image" || return 1
    running || fail "the program ended"
}

test_owner_that_never_answers() {
    start_and_wait || return 1
    own_with_svclip stuck --hang || return 1
    # Each read gives up after 500 ms: the program stays responsive and ends on request.
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    kill -TERM "$PID"
    wait_exit "$LIMIT" || fail "did not end while the owner hung" || return 1
    ((EXIT_STATUS == 0)) || fail "exit status $EXIT_STATUS"
}

test_ten_megabyte_text() {
    start_and_wait || return 1
    head -c 10000000 /dev/zero | tr '\0' 'x' >"$T/big.txt"
    start_helper xclip -quiet -selection clipboard -i "$T/big.txt"
    wait_for "$LIMIT" sh -c '[ "$(timeout 10 xclip -o -selection clipboard | head -c 8)" = xxxxxxxx ]' ||
        fail "the big text did not reach the clipboard" || return 1
    set_clipboard small-after-big || return 1
    wait_for "$LIMIT" stored small-after-big || fail "no text taken after the big one" || return 1
    running || fail "the program ended"
}

test_invalid_utf8_text() {
    start_and_wait || return 1
    own_with_svclip junk --garbage || return 1
    set_clipboard after-garbage || return 1
    wait_for "$LIMIT" stored after-garbage || fail "no text taken after garbage" || return 1
    running || fail "the program ended"
}

test_secret_text_not_recorded() {
    start_and_wait || return 1
    own_with_svclip hunter2-secret --secret || return 1
    # A negative needs a window of time: three ticks of the watcher.
    ! wait_for 3 grep -q hunter2-secret "$STORE" || fail "the secret reached the store" || return 1
    set_clipboard after-secret || return 1
    wait_for "$LIMIT" stored after-secret || fail "the next text was not taken" || return 1
    ! grep -q hunter2-secret "$STORE" || fail "the secret reached the store"
}

# An edit of a saved entry is not saved by itself; SIGTERM runs the quit command, which saves.
test_sigterm_saves_and_exits_0() {
    type_unsaved 2 "typed before exit" || return 1
    kill -TERM "$PID"
    wait_exit "$LIMIT" || fail "did not end" || return 1
    ((EXIT_STATUS == 0)) || fail "exit status $EXIT_STATUS" || return 1
    stored "typed before exit" || fail "the text was not saved" || return 1
    [[ "$(stat -c %a "$STORE")" == 600 ]] || fail "store mode $(stat -c %a "$STORE")" || return 1
    [[ "$(stat -c %a "$SETTINGS")" == 600 ]] || fail "settings mode $(stat -c %a "$SETTINGS")"
}

test_second_start_exits_at_once() {
    start_and_wait || return 1
    local first=$PID
    set_clipboard before-second || return 1
    wait_for "$LIMIT" stored before-second || fail "nothing saved" || return 1
    # The settings follow the store, the editor's height last.
    wait_for "$LIMIT" grep -q '"Text Edit H"' "$SETTINGS" || fail "no settings saved" || return 1
    local before
    before=$(cat "$STORE" "$SETTINGS" | md5sum)
    start_program
    wait_exit "$LIMIT" || fail "the second start did not end" || return 1
    ((EXIT_STATUS == 0)) || fail "second start exit status $EXIT_STATUS" || return 1
    PID=$first
    running || fail "the first instance ended" || return 1
    [[ "$(cat "$STORE" "$SETTINGS" | md5sum)" == "$before" ]] || fail "files changed"
}

# Ctrl+Shift+F2 copies Recent(1), also with Num Lock on; SIGTERM gives every key back.
test_recent_hotkeys() {
    start_and_wait || return 1
    set_clipboard one || return 1
    wait_for "$LIMIT" stored one || return 1
    set_clipboard two || return 1
    wait_for "$LIMIT" stored two || return 1
    xdotool key ctrl+shift+F2
    wait_for "$LIMIT" clipboard_is one || fail "Ctrl+Shift+F2 did not copy" || return 1
    set_clipboard three || return 1
    wait_for "$LIMIT" stored three || return 1
    xdotool key Num_Lock
    xdotool key ctrl+shift+F1
    local ok=0
    wait_for "$LIMIT" clipboard_is three || ok=1
    xdotool key Num_Lock
    ((ok == 0)) || fail "Ctrl+Shift+F1 with Num Lock on did not copy" || return 1
    kill -TERM "$PID"
    wait_exit "$LIMIT" || return 1
    [[ "$(python3 "$XHELPER" grab F1)" == grabbed ]] || fail "Ctrl+Shift+F1 still held"
}

# A character typed into a hotkey box makes Ctrl+Shift+that key copy the saved entry.
test_saved_entry_hotkey() {
    start_and_wait || return 1
    click_text_box 0 || return 1
    xdotool type --delay 20 "my saved text"
    click_hot_box 0
    xdotool type --delay 20 "k"
    # The grab follows the typed key through the program: press until it has taken effect.
    wait_for "$LIMIT" press_and_check ctrl+shift+k "my saved text" ||
        fail "Ctrl+Shift+K did not copy the entry"
}

test_grab_held_elsewhere() {
    start_helper python3 "$XHELPER" grab F3 --hold
    wait_for "$LIMIT" grep -q grabbed "$T/helpers.log" || fail "the helper could not grab" || return 1
    start_and_wait || return 1
    set_clipboard a3 || return 1
    wait_for "$LIMIT" stored a3 || fail "the program does not work" || return 1
    xdotool key ctrl+shift+F1
    running || fail "the program ended"
}

test_close_box_hides_and_tray_restores() {
    start_and_close_to_tray || return 1
    running || fail "the close box ended the program" || return 1
    click_tray_icon 1
    wait_for "$LIMIT" has_main_window || fail "the tray click did not restore the window"
}

test_minimize_button_hides() {
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || return 1
    click_control Minimizer
    wait_for "$LIMIT" sh -c '! xdotool search --onlyvisible --name "^Snipvault\$" | grep -q .' ||
        fail "Minimize did not hide the window"
}

# Keep On Top is ticked on a first start: the window manager keeps sv above; unticking it
# from the menu takes that back.
test_keep_on_top() {
    start_and_wait || return 1
    wait_for "$LIMIT" python3 "$XHELPER" above "$(main_window)" || fail "not kept above" || return 1
    click_control Label3 # a caption takes no focus: the click only activates sv
    xdotool key alt+f p t
    wait_for "$LIMIT" sh -c "! python3 '$XHELPER' above $(main_window)" ||
        fail "still kept above after unticking"
}

test_editor_yes_saves() {
    start_and_wait || return 1
    edit_first_entry_and_close "edited at length" || return 1
    xdotool key --clearmodifiers Return # Yes is the default button
    wait_for "$LIMIT" no_editor || fail "the editor stayed open" || return 1
    wait_for "$LIMIT" stored " edited at length" || fail "the edit was not saved"
}

test_editor_no_writes_nothing() {
    start_and_wait || return 1
    edit_first_entry_and_close "dropped edit" || return 1
    xdotool key n
    wait_for "$LIMIT" no_editor || fail "the editor stayed open" || return 1
    click_text_box 5 # the main window answers again
    set_clipboard after-no || return 1
    wait_for "$LIMIT" stored after-no || fail "the main window does not work" || return 1
    ! grep -q "dropped edit" "$STORE" || fail "the dropped edit reached the store"
}

# A right click on the tray icon pops up the File menu; while sv is hidden it starts with Open.
test_tray_popup_open() {
    start_and_close_to_tray || return 1
    open_tray_menu || fail "no popup menu" || return 1
    xdotool key o
    wait_for "$LIMIT" has_main_window || fail "Open did not show the window"
}

# Without a notification area the close box leaves sv minimized, so it can still be reached;
# a tray host that comes later gets the icon.
test_no_tray_minimizes() {
    xs_stop_tray || fail "the tray host did not stop" || return 1
    start_and_wait || { xs_start_tray; return 1; }
    local win
    win=$(main_window)
    python3 "$XHELPER" close "$win"
    local ok=0
    wait_for "$LIMIT" sh -c "xprop -id $win WM_STATE | grep -q Iconic" || ok=1
    xs_start_tray
    ((ok == 0)) || fail "the window was not left minimized" || return 1
    running || fail "the program ended" || return 1
    wait_for "$LIMIT" tray_docked || fail "the icon did not dock in the new tray host"
}

# A long text is shown in part by its one-line box; working in the box edits the whole text.
test_long_recent_text_edited_whole() {
    start_and_wait || return 1
    local long
    long="$(printf 'word%.0s ' $(seq 400))tail-end"
    set_clipboard "$long" || return 1
    wait_for "$LIMIT" stored "$long" || fail "the long text was not taken" || return 1
    click_control Recent 0 || fail "no window to click" || return 1
    xdotool key ctrl+End && xdotool type "!"
    click_control cmdSave
    wait_for "$LIMIT" stored "$long!" || fail "the edit did not reach the whole text"
}

# The current text's box holds the start of a long text; focus brings all of it, so what is
# copied from the box is the whole text.
test_long_current_text_copied_whole() {
    start_and_wait || return 1
    local long before
    long="$(printf 'item%.0s-' $(seq 600))tail-end"
    set_clipboard "$long" || return 1
    wait_for "$LIMIT" stored "$long" || fail "the long text was not taken" || return 1
    before=$(python3 "$XHELPER" owner CLIPBOARD)
    click_control Current || fail "no window to click" || return 1
    xdotool key ctrl+a ctrl+c
    wait_for "$LIMIT" sh -c "[ \"\$(python3 '$XHELPER' owner CLIPBOARD)\" != $before ]" ||
        fail "the box did not copy" || return 1
    clipboard_is "$long" || fail "the box copied only part of the text"
}

# Texts taken while the window is hidden are in their boxes when it shows again.
test_boxes_hidden_meanwhile_are_current() {
    start_and_close_to_tray || return 1
    set_clipboard "taken while hidden" || return 1
    wait_for "$LIMIT" stored "taken while hidden" || fail "the first text was not taken" || return 1
    set_clipboard "then this" || return 1
    wait_for "$LIMIT" stored "then this" || fail "the second text was not taken" || return 1
    click_tray_icon 1
    wait_for "$LIMIT" has_main_window || fail "the tray click did not restore the window" || return 1
    click_control Recent 1 || return 1
    xdotool key ctrl+a ctrl+c
    wait_for "$LIMIT" clipboard_is "taken while hidden" || fail "Recent(1) did not hold the text"
}

# A store and settings prepared before the start come back: texts, a hotkey, the last text.
test_prepared_store_loads() {
    mkdir -p "$(dirname "$STORE")" "$(dirname "$SETTINGS")"
    {
        printf '[Begin new text entry]\r\nprepared saved\r\n'
        for i in $(seq 9); do printf '[Begin new text entry]\r\n\r\n'; done
        printf '[Begin new recent entry]\r\nprepared recent\r\n'
        for i in $(seq 6); do printf '[Begin new recent entry]\r\n\r\n'; done
        printf '[Last text on clipboard]\r\nprepared last\r\n'
    } >"$STORE"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Shortcut Key For Entry 0"="P"\r\n' >"$SETTINGS"
    start_and_wait || return 1
    # The clipboard of a fresh display holds nothing: the last text is put back on it.
    wait_for "$LIMIT" clipboard_is "prepared last" || fail "the last text was not put back" || return 1
    click_recent_button 1 || return 1
    wait_for "$LIMIT" clipboard_is "prepared recent" || fail "RecentBut(1) did not copy" || return 1
    wait_for "$LIMIT" press_and_check ctrl+shift+p "prepared saved" ||
        fail "the stored hotkey did not copy the saved text" || return 1
    set_clipboard "copied after the start" || return 1
    wait_for "$LIMIT" stored "copied after the start" || fail "the new text was not saved" || return 1
    stored "prepared saved" || fail "the saved text was lost by the save"
}
