# The texts and settings against what the desktop and the file system can do to them: two
# names of one display, links and huge files where the store is looked for, the display ending
# under an unsaved edit, and restarts that must leave the settings alone. Sourced by run.sh
# after steps.sh.

# write_store FILE SAVED LAST: a store with one saved text and the last clipboard text.
write_store() {
    mkdir -p "$(dirname "$1")"
    {
        printf '[Begin new text entry]\r\n%s\r\n' "$2"
        for i in $(seq 9); do printf '[Begin new text entry]\r\n\r\n'; done
        for i in $(seq 7); do printf '[Begin new recent entry]\r\n\r\n'; done
        printf '[Last text on clipboard]\r\n%s\r\n' "$3"
    } >"$1"
}

# A balloon from the tray icon: a tooltip window of the program.
balloon_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname snipvault 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && return 0
    done
    return 1
}

# Making another user's link needs root; elsewhere the test is passed over.
can_give_away() {
    (($(id -u) == 0)) && return 0
    echo "    passed over: only root can give a link to another user"
    return 1
}

# The instance lock belongs to the user and the store, not to the name of the display: neither
# a second start under the display's other name nor one that cannot reach the first instance's
# socket runs beside it; the second says why.
test_two_names_of_one_display_run_one_instance() {
    start_and_wait || return 1
    local first=$PID
    HELPERS+=("$first") # ended with the helpers whatever happens to the second start
    set_clipboard before-second || return 1
    wait_for "$LIMIT" stored before-second || fail "nothing saved" || return 1
    wait_for "$LIMIT" grep -q '"Text Edit H"' "$SETTINGS" || fail "no settings saved" || return 1
    local before
    before=$(cat "$STORE" "$SETTINGS" | md5sum)
    DISPLAY=$DISPLAY.0 start_program
    wait_exit "$LIMIT" || fail "a start on $DISPLAY.0 ran beside the first" || return 1
    ((EXIT_STATUS == 0)) || fail "the start on $DISPLAY.0 exited $EXIT_STATUS" || return 1
    rm -f "$XDG_RUNTIME_DIR"/snipvault-*.sock
    DISPLAY=$DISPLAY.0 start_program
    wait_exit "$LIMIT" || fail "without the socket a start on $DISPLAY.0 ran beside the first" ||
        return 1
    ((EXIT_STATUS == 3)) || fail "the start without the socket exited $EXIT_STATUS" || return 1
    grep -q '^snipvault: Snipvault is running but cannot be reached$' "$LOG" ||
        fail "the start without the socket did not say why it ended" || return 1
    PID=$first
    running || fail "the first instance ended" || return 1
    [[ "$(cat "$STORE" "$SETTINGS" | md5sum)" == "$before" ]] || fail "files changed"
}

# Someone who may write the start folder plants svlt.ini as a link of theirs to a file of the
# user's: the link is not used, the file it names is never written, the real store stays and
# is used, and the user is told.
test_foreign_link_in_the_start_folder_is_left_alone() {
    can_give_away || return 0
    write_store "$STORE" "kept in the usual folder" "usual last"
    printf 'precious' >"$T/precious"
    ln -s "$T/precious" "$T/cwd/svlt.ini"
    chown -h 65534:65534 "$T/cwd/svlt.ini"
    start_and_wait || return 1
    click_control TextBut 0
    wait_for "$LIMIT" clipboard_is "kept in the usual folder" || fail "the usual store was not loaded" ||
        return 1
    wait_for "$LIMIT" balloon_shown || fail "the user was not told" || return 1
    set_clipboard "taken after the start" || return 1
    wait_for "$LIMIT" stored "taken after the start" || fail "the usual store was not saved" ||
        return 1
    stored "kept in the usual folder" || fail "the usual store lost its saved text" || return 1
    [[ -L "$T/cwd/svlt.ini" ]] || fail "the link is gone" || return 1
    [[ "$(cat "$T/precious")" == precious ]] || fail "the link's target was written"
}

# A link the user made to a store of their own (kept in a synced folder) is used: a save
# replaces the file it names and keeps the link.
test_own_link_in_the_start_folder_is_followed() {
    write_store "$T/synced/svlt.ini" "synced saved" "synced last"
    ln -s "$T/synced/svlt.ini" "$T/cwd/svlt.ini"
    start_and_wait || return 1
    click_control TextBut 0
    wait_for "$LIMIT" clipboard_is "synced saved" || fail "the linked store was not loaded" || return 1
    set_clipboard "saved through the link" || return 1
    wait_for "$LIMIT" grep -q "saved through the link" "$T/synced/svlt.ini" ||
        fail "the linked store was not saved" || return 1
    grep -q "synced saved" "$T/synced/svlt.ini" || fail "the saved text was lost" || return 1
    [[ "$(readlink "$T/cwd/svlt.ini")" == "$T/synced/svlt.ini" ]] || fail "the link was replaced"
}

copy_ends_owner() {
    click_recent_button 0
    ! kill -0 "$1" 2>/dev/null
}

# Sparse files of a terabyte where the store and the settings are: the program starts and says
# so, works, ends as usual, and leaves both files as they were.
test_huge_store_and_settings_are_left_alone() {
    local terabyte=$((1 << 40))
    mkdir -p "$(dirname "$STORE")" "$(dirname "$SETTINGS")"
    truncate -s "$terabyte" "$STORE" "$SETTINGS"
    start_and_wait || return 1
    wait_for "$LIMIT" balloon_shown || fail "the user was not told" || return 1
    set_clipboard "taken despite the huge files" || return 1
    local owner=${HELPERS[-1]}
    # RecentBut(0) copies once the watcher has taken the text, which ends the owner.
    wait_for "$LIMIT" copy_ends_owner "$owner" || fail "the text was not taken" || return 1
    clipboard_is "taken despite the huge files" || fail "RecentBut(0) copied another text" || return 1
    kill -TERM "$PID"
    wait_exit "$LIMIT" || fail "did not end" || return 1
    ((EXIT_STATUS == 0)) || fail "exit status $EXIT_STATUS" || return 1
    [[ "$(stat -c %s "$STORE")" == "$terabyte" ]] || fail "the store was written" || return 1
    [[ "$(stat -c %s "$SETTINGS")" == "$terabyte" ]] || fail "the settings file was written"
}

# A store and a settings file of 60 MiB each, dense, far larger than the program writes: the
# program says so, is never larger in memory than 64 MB at its peak, and leaves both files alone.
test_sixty_mib_store_and_settings_stay_small() {
    mkdir -p "$(dirname "$STORE")" "$(dirname "$SETTINGS")"
    python3 - "$STORE" "$SETTINGS" $((60 << 20)) <<'PY'
import sys
store, settings, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
def fill(path, head, line):
    with open(path, "wb") as f:
        f.write(head)
        f.write(line * ((size - len(head)) // len(line)))
fill(store, b"[Begin new text entry]\r\n", b"x" * 1022 + b"\r\n")
fill(settings, b"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n",
     b'"Filler"="' + b"y" * 1010 + b'"\n')
PY
    local before hwm
    before=$(cat "$STORE" "$SETTINGS" | md5sum)
    start_and_wait || return 1
    wait_for "$LIMIT" balloon_shown || fail "the user was not told" || return 1
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$PID/status")
    echo "    60 MiB store and settings: peak resident $((hwm / 1024)) MB"
    ((hwm < 64 * 1024)) || fail "peak resident ${hwm} kB" || return 1
    kill -TERM "$PID"
    wait_exit "$LIMIT" || fail "did not end" || return 1
    [[ "$(cat "$STORE" "$SETTINGS" | md5sum)" == "$before" ]] || fail "the files changed"
}

# The store's folder turns read-only: the save of the next text fails, the balloon says so, and
# a SIGTERM then, with no window to show it any more, says it on stderr.
read_only_folder() {
    if (($(id -u) == 0)); then
        mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"
    else
        chmod 500 "$1"
    fi
}
writable_folder() {
    if (($(id -u) == 0)); then umount "$1"; else chmod 700 "$1"; fi
}
test_read_only_store_folder_is_told() {
    start_and_wait || return 1
    set_clipboard "saved-before" || return 1
    wait_for "$LIMIT" stored "saved-before" || fail "the first text was not saved" || return 1
    local folder before
    folder=$(dirname "$STORE")
    before=$(md5sum <"$STORE")
    read_only_folder "$folder" || fail "could not make the folder read-only" || return 1
    local result=0
    set_clipboard "taken-while-read-only" || result=1
    ((result == 0)) && { wait_for "$LIMIT" balloon_shown || fail "no balloon after the failed save" ||
        result=1; }
    ((result == 0)) && { kill -TERM "$PID"; wait_exit "$LIMIT" || fail "did not end" || result=1; }
    writable_folder "$folder"
    ((result == 0)) || return 1
    grep -q "snipvault: Your texts could not be saved" "$T/program.log" ||
        fail "the failed save at the end was not told" || return 1
    [[ "$(md5sum <"$STORE")" == "$before" ]] || fail "the store changed"
}

# A store the user made read-only (no write bit) is left as it is: the save fails and the user
# is told, in a balloon while the program runs and on standard error at its end.
test_read_only_store_is_left_as_it_is() {
    write_store "$STORE" "saved before" "last before"
    chmod 444 "$STORE"
    local before
    before=$(md5sum <"$STORE")
    start_and_wait || return 1
    set_clipboard "taken while read-only" || return 1
    wait_for "$LIMIT" balloon_shown || fail "no balloon after the failed save" || return 1
    kill -TERM "$PID"
    wait_exit "$LIMIT" || fail "did not end" || return 1
    grep -q "snipvault: Your texts could not be saved" "$T/program.log" ||
        fail "the failed save at the end was not told" || return 1
    [[ "$(md5sum <"$STORE")" == "$before" ]] || fail "the store changed" || return 1
    [[ "$(stat -c %a "$STORE")" == 444 ]] || fail "the store's mode is now $(stat -c %a "$STORE")"
}

# A FAT32 stick through FUSE, as a desktop mounts one: every chmod there fails (ENOSYS). With
# the texts and the settings kept on it, the store is made, a copied text saved, the settings
# written, and --quit saves and ends with nothing to say.
test_texts_and_settings_on_a_stick_without_modes() {
    mkdir -p "$T/stick"
    truncate -s 34M "$T/stick.img" && mkfs.fat -F 32 "$T/stick.img" >/dev/null &&
        fusefat -o rw+ "$T/stick.img" "$T/stick" >/dev/null 2>&1 || fail "the stick was not mounted" ||
        return 1
    local ok=0
    stick_steps || ok=1
    stop_program
    fusermount -u "$T/stick"
    return $ok
}

stick_steps() {
    export XDG_DATA_HOME="$T/stick/share" XDG_CONFIG_HOME="$T/stick/config"
    STORE="$XDG_DATA_HOME/svlt/svlt.ini"
    SETTINGS="$XDG_CONFIG_HOME/ovx/svlt.reg"
    mkdir -p "$XDG_DATA_HOME"
    chmod 600 "$T/stick/share" 2>/dev/null && fail "this stick takes modes" && return 1
    start_and_wait || return 1
    set_clipboard "copied onto the stick" || return 1
    wait_for "$LIMIT" stored "copied onto the stick" || fail "the copied text was not saved" ||
        return 1
    wait_for "$LIMIT" grep -q '"Text Edit H"' "$SETTINGS" || fail "no settings written" || return 1
    run_cli --quit
    ((STATUS == 0)) && [[ -z "$OUT" ]] || fail "--quit exited $STATUS: $OUT" || return 1
    wait_exit "$LIMIT" || fail "the program did not end" || return 1
    stored "copied onto the stick" || fail "the text went at the quit"
}

# A display of our own that the test may end: no window manager, no tray.
start_private_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -dpi 96 3>"$T/private.display" \
        >"$T/private.log" 2>&1 &
    HELPERS+=($!)
    PRIVATE_XVFB=$!
    wait_for "$LIMIT" test -s "$T/private.display" &&
        DISPLAY=":$(cat "$T/private.display")" wait_for "$LIMIT" xdpyinfo &&
        kill -0 "$PRIVATE_XVFB" 2>/dev/null || fail "the private display did not start"
}

# The X server ends while a saved entry holds an edit not saved yet: the quit's save runs.
test_display_ending_saves_the_unsaved_edit() {
    start_private_display || return 1
    local shared=$DISPLAY
    export DISPLAY=":$(cat "$T/private.display")"
    local ok=0
    unsaved_edit_outlives_the_display || { ok=1; sed 's/^/    | /' "$T/private.log"; }
    export DISPLAY=$shared
    return $ok
}

unsaved_edit_outlives_the_display() {
    type_unsaved 2 "typed before the display ended" || return 1
    ! stored "typed before the display ended" || fail "the edit was saved before the end" || return 1
    kill "$PRIVATE_XVFB"
    wait_exit "$LIMIT" || fail "the program outlived its display" || return 1
    stored "typed before the display ended" || fail "the edit was lost with the display"
}

main_y() { grep -a '"Main Y"' "$SETTINGS" | cut -d= -f2 | tr -d '"\r'; }
framed() { xprop -id "$(main_window)" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

# Ten starts and ends without a move of the window leave the settings as the first end wrote
# them, whatever the window manager made of the frame.
test_ten_restarts_leave_the_position_alone() {
    start_and_wait || return 1
    wait_for "$LIMIT" framed || fail "the window manager did not frame the window" || return 1
    stop_program
    wait_for "$LIMIT" test -f "$SETTINGS" || fail "no settings saved" || return 1
    local first ys=()
    first=$(md5sum <"$SETTINGS")
    for i in $(seq 10); do
        start_and_wait || return 1
        wait_for "$LIMIT" framed || fail "the window manager did not frame the window" || return 1
        wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
        stop_program
        ys+=("$(main_y)")
    done
    echo "    Main Y after each start: ${ys[*]}"
    [[ "$(md5sum <"$SETTINGS")" == "$first" ]] || fail "the settings changed"
}
