#!/usr/bin/env bash
# Every save path in every store location, under Wine: each row of the table starts the program
# with the store in one place, saves one way, ends the program (a path that does not end it is
# followed by a kill, which saves nothing), and checks that the file the next start reads holds
# the text, that the settings were written, and that the next start shows the text.
#   tests/e2e/wine/crossing.sh build-win/snipvault.exe [LAYOUTCENTRES] [root|user]...
# root runs the table with a prefix of root's, where C:\windows may be written; user as a
# standard user (as users.sh makes one), whose Windows folder is the VirtualStore one. Both by
# default. Prints "PASS row" or "FAIL row" per check, then "N passed, N failed".
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.sh"
source "$HERE/steps.sh"

need_file "${1:-}" "path/to/snipvault.exe [path/to/layoutcentres] [root|user]..."
BUILT=$(dirname "$(realpath "$1")")
LAYOUT_TOOL=${2:-$HERE/../../../build/tools/layoutcentres}
MODES=("${@:3}")
((${#MODES[@]})) || MODES=(root user)
wine_work

# use_mode MODE: the mode's Wine, the program's copy, its start folder and its stores.
use_mode() {
    MODE=$1
    wine_user "$MODE" "$WORK/$MODE"
    APP_DIR=$WORK/$MODE-app
    EXE=$APP_DIR/snipvault.exe
    RUNDIR=$HOME_DIR/run
    START_STORE=$RUNDIR/svlt.ini
}

# The mode's prefix and the program's copy. What a standard user meets on Windows: the Windows
# folder is not theirs to write.
make_prefix() {
    mkdir -p "$RUNDIR"
    copy_program "$BUILT"
    wine_prefix || return 1
    [[ $MODE == user ]] && chmod a-w "$WINDOWS"
    return 0
}

# --- the program ---------------------------------------------------------------------------

prompt_window() { xdotool search --onlyvisible --name '^Save Changes$' 2>/dev/null | head -1; }
prompt_shown() { [[ -n "$(prompt_window)" ]]; }

# A kill saves nothing: what the next start reads is what the path under test wrote.
kill_sv() {
    sv_running && kill -9 "$SV_PID" 2>/dev/null
    wait_for 20 sv_ended
    SV_PID=
    # The window goes with Wine's process; wait for that before the next start looks for it.
    wait_for 20 window_hidden
}

type_into() { # NAME INDEX TEXT: the box shows the text once the program has taken it
    click_control "$1" "$2"
    xdotool type --delay 20 "$3"
    wait_for 10 control_shows "$1" "$2" "$3"
}

# The option "Keep ini in same folder": File > Options > Keep ini in same folder.
toggle_same_folder() { menu_pick f p k; }

# --- the store locations -----------------------------------------------------------------------
# Each leaves the files a start finds, starts the program and moves its store where the row
# needs it (for the switch path, the switch is the save); STORE is then the file the program
# saves into and the next start reads. Every row begins with no texts in the boxes it types into.

store_at_start() { # a store of an earlier run, in the start folder
    rm -f "$WINDOWS_STORE"
    printf '[Begin new text entry]\r\nfrom an earlier run\r\n' >"$START_STORE"
    [[ $MODE == user ]] && chown "$RUN_AS:$RUN_AS" "$START_STORE"
    return 0
}
no_store() { rm -f "$WINDOWS_STORE" "$START_STORE"; }

location_windows() {
    no_store
    STORE=$WINDOWS_STORE
    start_sv
}
location_start_folder() {
    store_at_start
    STORE=$START_STORE
    start_sv
}
# Ticked while running: the switch saves the store into the start folder.
location_by_option() {
    no_store
    STORE=$START_STORE
    start_sv || return 1
    [[ $1 == switch ]] && return 0
    toggle_same_folder
    wait_for 20 test -f "$START_STORE"
}
# Started with the store in the start folder, then switched back to the Windows folder.
location_switched_back() {
    store_at_start
    STORE=$WINDOWS_STORE
    start_sv || return 1
    [[ $1 == switch ]] && return 0
    toggle_same_folder
    wait_for 20 test ! -e "$START_STORE"
}

# --- the save paths ------------------------------------------------------------------------
# Each puts TEXT where the program shows it (BOX and INDEX say where) and saves it one way; one
# that ends the program says so in ENDS.

path_save() {
    type_into Text 2 "$TEXT" || return 1
    click_control cmdSave
}
path_enter() {
    type_into Text 2 "$TEXT" || return 1
    xdotool key Return
}
# The next start finds another text on the clipboard, so only the store can bring this one back:
# the watcher moves it from Recent(0) to Recent(1).
path_clipboard() {
    BOX=Recent INDEX=1 NEXT_CLIPBOARD="$MODE after the row $RANDOM"
    clip_set "$TEXT"
}
open_editor() {
    BOX=Text INDEX=4
    click_control Text 4 2
    wait_for 20 editor_shown || return 1
    xdotool windowactivate --sync "$(editor_window)" >/dev/null 2>&1
    xdotool type --delay 20 "$TEXT"
    wait_for 10 xdotool search --onlyvisible --name '^Text 5\*$'
}
path_editor_save() {
    open_editor || return 1
    xdotool key --clearmodifiers alt+s
}
path_editor_prompt() {
    open_editor || return 1
    xdotool key --clearmodifiers alt+c
    wait_for 20 prompt_shown || return 1
    xdotool windowactivate --sync "$(prompt_window)" >/dev/null 2>&1
    xdotool key Return # Yes is the prompt's default button
}
path_file_close() {
    ENDS=1
    type_into Text 2 "$TEXT" || return 1
    menu_pick f c
}
path_session_end() {
    ENDS=1
    type_into Text 2 "$TEXT" || return 1
    tool svhelper endsession >/dev/null
}
path_switch() {
    type_into Text 2 "$TEXT" || return 1
    toggle_same_folder
}

# --- the table -----------------------------------------------------------------------------

# row LOCATION PATH: one start, one save, one end, and the next start.
row() {
    local name="$MODE: $1 × $2"
    TEXT="$MODE $1 $2 $RANDOM" BOX=Text INDEX=2 ENDS=0 NEXT_CLIPBOARD=
    wine_as wine reg delete "$SETTINGS_KEY" /f >/dev/null 2>&1
    # The watcher takes the clipboard's text at the start and saves it: that is over before the
    # row types anything, so only the path under test can save the row's text.
    local first="$MODE row start $RANDOM"
    clip_set "$first"
    if ! "location_$1" "$2" || ! wait_for 20 control_shows Recent 0 "$first"; then
        report_fail "$name: the program starts with its store there"
        kill_sv
        return
    fi
    # A hotkey for the text: the settings that the same save must write.
    click_control Hot 2
    xdotool type --delay 20 m
    wait_for 10 control_shows Hot 2 M
    if ! "path_${2//-/_}"; then
        report_fail "$name: the save could be made"
        kill_sv
        return
    fi
    if ((ENDS)); then
        check "$name: the program ends" wait_for 30 sv_ended
    else
        wait_for 20 store_has "$TEXT"
        wait_for 10 registry_has "Shortcut Key For Entry 2" M
    fi
    kill_sv
    check "$name: the text is in the file the next start reads" store_has "$TEXT"
    check "$name: the settings are written" registry_has "Shortcut Key For Entry 2" M
    [[ -n "$NEXT_CLIPBOARD" ]] && clip_set "$NEXT_CLIPBOARD"
    if start_sv; then
        check "$name: the next start shows the text" wait_for 20 control_shows "$BOX" "$INDEX" "$TEXT"
    else
        report_fail "$name: the program starts again"
    fi
    kill_sv
}

# Every location with every save path, and the switch as a save path of its own; SNIPVAULT_ROWS
# may name some rows instead ("windows:save by_option:switch").
LOCATIONS=(windows start_folder by_option switched_back)
PATHS=(save enter clipboard editor-save editor-prompt file-close session-end)
all_rows() {
    local location path
    for location in "${LOCATIONS[@]}"; do
        for path in "${PATHS[@]}"; do echo "$location:$path"; done
    done
    echo by_option:switch
    echo switched_back:switch
}
run_table() {
    local r
    for r in ${SNIPVAULT_ROWS:-$(all_rows)}; do
        if xs_check; then row "${r%%:*}" "${r#*:}"; else report_fail "$MODE: $r (not on our own display)"; fi
    done
}

suite_begin "$LAYOUT_TOOL"
for mode in "${MODES[@]}"; do
    use_mode "$mode"
    if check "$mode: a Wine prefix of its own" make_prefix; then
        run_table
        wine_as wineserver -k >/dev/null 2>&1
    fi
done
report_summary
