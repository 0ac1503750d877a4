# Every store location against every way of saving: each row starts the program with the store
# where its location puts it, changes a text and an option, saves one way, ends the program
# (killed, where the way itself does not end it, so that only that save counts), and checks
# that the next start shows the text and that the option was written. Sourced by run.sh after
# steps.sh.

# location: data      the data folder (no store in the start folder)
#           start     the start folder, a store there at start
#           option    starts in the data folder; "Keep ini in same folder" is ticked, then saved
#           switch    starts in the start folder; the option is unticked, then saved
# way:      save enter clip editor prompt close term move (the switch of the option alone)
CROSSING_LOCATIONS=${CROSSING_LOCATIONS:-data start option switch}
CROSSING_WAYS=${CROSSING_WAYS:-save enter clip editor prompt close term move}

# Where the next start reads the store after a row of this location.
crossing_store_after() {
    local location=$1 way=$2 moved
    case $location in
    data) [[ $way == move ]] && moved=start || moved=data ;;
    start) [[ $way == move ]] && moved=data || moved=start ;;
    option) moved=start ;;
    switch) moved=data ;;
    esac
    [[ $moved == start ]] && echo "$T/cwd/svlt.ini" || echo "$STORE"
}

crossing_setup() {
    case $1 in
    data | option) write_store "$STORE" "saved before" "last before" ;;
    start | switch) write_store "$T/cwd/svlt.ini" "saved before" "last before" ;;
    esac
}

# Keys into sv's menu; a click on a caption, which takes no focus, activates sv first.
menu_keys() {
    click_control Label3
    wait_for "$LIMIT" sh -c "[ \"\$(xdotool getactivewindow)\" = $(main_window) ]" ||
        fail "sv did not become active" || return 1
    xdotool key --delay 150 "$@"
}

# The option that moves the store, where the row's location asks for it.
crossing_move() {
    case $1 in
    option | switch) menu_keys alt+f p k ;;
    esac
}

file_holds() { [[ -f "$1" ]] && tr -d '\r' <"$1" | grep -qxF -- "$2"; }
setting_is() { grep -qxF "\"$1\"=\"$2\"" "$SETTINGS"; }

# Types the text into Text(0) in place of what it held.
type_into_first_box() {
    click_text_box 0 || return 1
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$1"
}

# Types the text into the editor opened on Text(0).
type_into_editor() {
    open_first_editor || return 1
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$1"
    wait_for "$LIMIT" editor_changed "$EDITOR_WIN" || fail "the editor did not take the text"
}

# Saves the text one way; true once that way has run.
crossing_save() {
    local way=$1 text=$2
    case $way in
    clip)
        # "Save each time clipboard changes" is on from the first start.
        set_clipboard "$text" || fail "the clipboard did not take the text" ;;
    editor)
        type_into_editor "$text" || return 1
        click_editor_button Sav ;;
    prompt)
        type_into_editor "$text" || return 1
        python3 "$XHELPER" close "$EDITOR_WIN"
        wait_for "$LIMIT" has_prompt || fail "no save prompt" || return 1
        xdotool key alt+y ;;
    *)
        type_into_first_box "$text" || return 1
        case $way in
        save) click_control cmdSave ;;
        enter) xdotool key Return ;;
        close) menu_keys alt+f c ;;
        term) kill -TERM "$PID" ;;
        move) ;;
        esac ;;
    esac
}

# Ends the program: the ways that end it are waited for, the others are killed once the file
# holds the text, so nothing but the way itself saved it.
crossing_end() {
    local way=$1 file=$2 text=$3
    case $way in
    close | term)
        wait_exit "$LIMIT" || fail "the program did not end" || return 1
        ((EXIT_STATUS == 0)) || fail "the program exited $EXIT_STATUS" ;;
    *)
        wait_for "$LIMIT" file_holds "$file" "$text" || fail "$file never held the text"
        local saved=$?
        # The settings follow the store: the kill waits for them.
        ((saved == 0)) && wait_for "$LIMIT" setting_is "Keep On Top" False
        # A move removes the store it left only after the save: a kill before that would leave
        # the next start both stores to choose from.
        local left=$STORE
        [[ $file == "$STORE" ]] && left=$T/cwd/svlt.ini
        [[ $way == move ]] && wait_for "$LIMIT" sh -c "[ ! -e '$left' ]"
        kill -KILL "$PID"
        wait "$PID" 2>/dev/null
        PID=""
        return $saved ;;
    esac
}

# The next start shows the text: its button (Recent for a clipboard text) copies it.
crossing_shown() {
    local way=$1 text=$2
    end_helpers # the clipboard's owner goes: only the program can give the text back
    ! clipboard_is "$text" || fail "the clipboard still holds the text" || return 1
    start_and_wait || return 1
    if [[ $way == clip ]]; then
        click_recent_button 0
    else
        click_control TextBut 0
    fi
    wait_for "$LIMIT" clipboard_is "$text" || fail "the next start does not show the text"
}

crossing_row() {
    local location=$1 way=$2
    local text="kept $location $way" file
    file=$(crossing_store_after "$location" "$way")
    crossing_setup "$location"
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    menu_keys alt+f p t # Keep On Top, on by default, is unticked: written with the next save
    wait_for "$LIMIT" sh -c "! python3 '$XHELPER' above $(main_window)" || fail "Keep On Top stayed on" ||
        return 1
    crossing_move "$location"
    if [[ $way == move ]]; then
        type_into_first_box "$text" || return 1
        menu_keys alt+f p k
    else
        crossing_save "$way" "$text" || return 1
    fi
    crossing_end "$way" "$file" "$text" || return 1
    file_holds "$file" "$text" || fail "not in $file, the store the next start reads" || return 1
    setting_is "Keep On Top" False || fail "the option was not written" || return 1
    crossing_shown "$way" "$text" || return 1
    stop_program
}

# One line a row; the test fails when any row does.
test_every_store_location_by_every_way_of_saving() {
    local location way failed=0
    rm -rf "$T"
    for location in $CROSSING_LOCATIONS; do
        for way in $CROSSING_WAYS; do
            # The switch of the option is the save of the rows that switch already.
            [[ $way == move && ($location == option || $location == switch) ]] && continue
            new_home
            if crossing_row "$location" "$way" >"$T/row.log" 2>&1; then
                report_pass "crossing: $location $way"
            else
                report_fail "crossing: $location $way" "($(tail -1 "$T/row.log" | sed 's/^ *//'))"
                sed 's/^/    | /' "$T/row.log" "$T/program.log" 2>/dev/null | tail -8
                failed=1
            fi
            stop_program
            end_helpers
            rm -rf "$T"
        done
    done
    new_home
    return $failed
}
