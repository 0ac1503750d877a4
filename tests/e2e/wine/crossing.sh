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

if [[ $# -lt 1 || ! -f "$1" ]]; then
    echo "usage: $0 path/to/snipvault.exe [path/to/layoutcentres] [root|user]..." >&2
    exit 2
fi
BUILT=$(dirname "$(realpath "$1")")
LAYOUT_TOOL=${2:-$HERE/../../../build/tools/layoutcentres}
MODES=("${@:3}")
((${#MODES[@]})) || MODES=(root user)

RUN_AS=${SNIPVAULT_TEST_UID:-65534}
PROFILE_NAME='Łukasz'
WORK=$(mktemp -d)
chmod 755 "$WORK"
SV_PID=

cleanup() {
    [[ -n "${PREFIX:-}" ]] && wine_as wineserver -k >/dev/null 2>&1
    xs_stop
    wait >/dev/null 2>&1
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# --- one user's Wine -------------------------------------------------------------------------

# use_mode MODE: the prefix, the program's copy, its start folder and where its stores lie.
use_mode() {
    MODE=$1
    HOME_DIR=$WORK/$MODE
    PREFIX=$HOME_DIR/prefix
    APP_DIR=$WORK/$MODE-app
    EXE=$APP_DIR/snipvault.exe
    RUNDIR=$HOME_DIR/run
    START_STORE=$RUNDIR/svlt.ini
    if [[ $MODE == user ]]; then
        WINDOWS_STORE=$PREFIX/drive_c/users/$PROFILE_NAME/AppData/Local/VirtualStore/windows/svlt.ini
    else
        WINDOWS_STORE=$PREFIX/drive_c/windows/svlt.ini
    fi

    WINE_AS=(env -i HOME="$HOME_DIR" LANG=C.UTF-8 PATH=/usr/bin:/bin DISPLAY="$DISPLAY"
        WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64)
    if [[ $MODE == user ]]; then
        WINE_AS=(setpriv --reuid="$RUN_AS" --regid="$RUN_AS" --clear-groups "${WINE_AS[@]}"
            USER="$PROFILE_NAME" LOGNAME="$PROFILE_NAME")
    else
        WINE_AS+=(USER=root)
    fi
}

# Everything of Wine runs as the mode's user, with nothing else of root's.
wine_as() { "${WINE_AS[@]}" "$@"; }
tool() { wine_as wine "$APP_DIR/$1.exe" "${@:2}" 2>/dev/null | tr -d '\r'; }

make_prefix() {
    mkdir -p "$RUNDIR" "$APP_DIR"
    cp "$BUILT"/*.exe "$APP_DIR/"
    chmod -R a+rX "$APP_DIR"
    [[ $MODE == user ]] && chown -R "$RUN_AS:$RUN_AS" "$HOME_DIR"
    wine_as wine wineboot --init >/dev/null 2>&1
    wine_as wineserver -w
    # What a standard user meets on Windows: the Windows folder is not theirs to write.
    [[ $MODE == user ]] && chmod a-w "$PREFIX/drive_c/windows"
    [[ -d "$PREFIX/drive_c/windows" ]]
}

# --- the program ---------------------------------------------------------------------------

main_window() { xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | head -1; }
window_shown() { [[ -n "$(main_window)" ]]; }
sv_running() { [[ -n "$SV_PID" ]] && kill -0 "$SV_PID" 2>/dev/null; }
sv_ended() { ! sv_running; }
editor_window() { xdotool search --onlyvisible --name '^Text 5' 2>/dev/null | head -1; }
editor_shown() { [[ -n "$(editor_window)" ]]; }
prompt_window() { xdotool search --onlyvisible --name '^Save Changes$' 2>/dev/null | head -1; }
prompt_shown() { [[ -n "$(prompt_window)" ]]; }
clip_set() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
has_text() { [[ -f "$1" ]] && grep -qF -- "$2" "$1"; }
registry_has() { # NAME DATA
    wine_as wine reg query 'HKCU\Software\ovx\svlt' /v "$1" 2>/dev/null | tr -d '\r' |
        grep -qE "^ *$1 +REG_SZ +$2\$"
}

start_sv() {
    (cd "$RUNDIR" && exec "${WINE_AS[@]}" wine "$EXE") >/dev/null 2>&1 &
    SV_PID=$!
    disown "$SV_PID" # its kill is the test's own doing, not news
    wait_for 40 window_shown
}

# A kill saves nothing: what the next start reads is what the path under test wrote.
kill_sv() {
    sv_running && kill -9 "$SV_PID" 2>/dev/null
    wait_for 20 sv_ended
    SV_PID=
    # The window goes with Wine's process; wait for that before the next start looks for it.
    wait_for 20 sh -c '! xdotool search --onlyvisible --name "^Snipvault$"'
}

focus_sv() {
    local w
    w=$(main_window)
    [[ -n "$w" ]] && xdotool windowactivate --sync "$w" >/dev/null 2>&1
    return 0
}

click_control() { # NAME [INDEX [CLICKS]]
    local at ox oy tpp
    at=$(layout_centre sv "$1" "${2:--1}") || return 1
    read -r ox oy tpp < <(tool svhelper origin) || return 1
    xdotool mousemove $((ox + ${at% *} * 15 / ${tpp%.*})) $((oy + ${at#* } * 15 / ${tpp%.*})) \
        click --repeat "${3:-1}" --delay 80 1
}
control_shows() { # NAME INDEX TEXT
    local at
    at=$(layout_centre sv "$1" "$2") || return 1
    [[ "$(tool svhelper text ${at% *} ${at#* })" == "$3" ]]
}

type_into() { # NAME INDEX TEXT: the box shows the text once the program has taken it
    click_control "$1" "$2"
    xdotool type --delay 20 "$3"
    wait_for 10 control_shows "$1" "$2" "$3"
}

# The option "Keep ini in same folder": File > Options > Keep ini in same folder.
toggle_same_folder() {
    focus_sv
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key p
    sleep 0.3
    xdotool key k
}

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
    focus_sv
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key c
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
    wine_as wine reg delete 'HKCU\Software\ovx\svlt' /f >/dev/null 2>&1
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
        wait_for 20 has_text "$STORE" "$TEXT"
        wait_for 10 registry_has "Shortcut Key For Entry 2" M
    fi
    kill_sv
    check "$name: the text is in the file the next start reads" has_text "$STORE" "$TEXT"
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

layout_load "$LAYOUT_TOOL" || { report_fail "the layout is read"; report_summary; exit 1; }
xs_start || { report_fail "the X session starts"; report_summary; exit 1; }
for mode in "${MODES[@]}"; do
    use_mode "$mode"
    if check "$mode: a Wine prefix of its own" make_prefix; then
        run_table
        wine_as wineserver -k >/dev/null 2>&1
    fi
done
report_summary
