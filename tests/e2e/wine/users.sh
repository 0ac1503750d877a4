#!/usr/bin/env bash
# The Windows program as its users run it, under Wine: a standard user who may not write
# C:\windows, with a profile named with a letter outside the code page, at 150 % (144 DPI), the
# program in a folder whose name holds a blank, and other programs holding the hotkeys, the
# clipboard and the store.
#   tests/e2e/wine/users.sh build-win/snipvault.exe [LAYOUTCENTRES]
# LAYOUTCENTRES says where the layout puts the controls (build/tools/layoutcentres of the Linux
# build by default). Run as root: it makes the unprivileged user's Wine prefix itself. Every test prints
# "PASS <name>" or "FAIL <name>"; the last line is "N passed, N failed". Set SNIPVAULT_SCREENSHOTS
# to a folder to keep a picture of each window there, SNIPVAULT_PARTS to the parts to run (the
# test_... functions below, in order).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.sh"

if [[ $# -lt 1 || ! -f "$1" ]]; then
    echo "usage: $0 path/to/snipvault.exe [path/to/layoutcentres]" >&2
    exit 2
fi
BUILT=$(dirname "$(realpath "$1")")
LAYOUT_TOOL=${2:-$HERE/../../../build/tools/layoutcentres}
SOURCE=$(cd "$HERE/../../.." && pwd)

RUN_AS=${SNIPVAULT_TEST_UID:-65534}
PROFILE_NAME='Łukasz'
DPI=144

WORK=$(mktemp -d)
chmod 755 "$WORK"
HOME_DIR=$WORK/home
PREFIX=$HOME_DIR/prefix
# The program lies where a user might unpack it: a name with a blank and a letter outside ASCII.
APP_DIR="$WORK/Program Files/Snip vault Ł"
EXE="$APP_DIR/snipvault.exe"
RUNDIR=$HOME_DIR/run
OPENED=$WORK/opened # what the desktop's browser was asked to open
WINDOWS=$PREFIX/drive_c/windows
VSTORE_WIN="C:\\users\\$PROFILE_NAME\\AppData\\Local\\VirtualStore\\windows\\svlt.ini"
VSTORE="$PREFIX/drive_c/users/$PROFILE_NAME/AppData/Local/VirtualStore/windows/svlt.ini"
SHOTS=${SNIPVAULT_SCREENSHOTS:-}
SV_PID=

# Wine's processes first, while their display is still there; then the session.
cleanup() {
    as_user wineserver -k >/dev/null 2>&1
    xs_stop
    wait >/dev/null 2>&1
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Everything of Wine runs as the standard user, in a UTF-8 locale, with nothing else of root's.
as_user() {
    setpriv --reuid="$RUN_AS" --regid="$RUN_AS" --clear-groups \
        env -i HOME="$HOME_DIR" USER="$PROFILE_NAME" LOGNAME="$PROFILE_NAME" LANG=C.UTF-8 \
        PATH=/usr/bin:/bin DISPLAY="$DISPLAY" WINEPREFIX="$PREFIX" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64 "$@"
}
tool() { # tool NAME ARGS...: one of the helper programs, with its exit status
    local out rc
    out=$(as_user wine "$APP_DIR/$1.exe" "${@:2}" 2>/dev/null)
    rc=$?
    [[ -n "$out" ]] && printf '%s\n' "$out" | tr -d '\r'
    return $rc
}
# What a helper reports line by line, set off from the suite's own results.
told() { tool "$@" | sed 's/^/    | /'; return "${PIPESTATUS[0]}"; }

# The user's own prefix at 144 DPI, C:\windows closed to them as on real Windows, a browser that
# writes down what it is asked to open.
make_user() {
    mkdir -p "$HOME_DIR" "$RUNDIR" "$APP_DIR/help"
    cp "$BUILT"/*.exe "$APP_DIR/"
    cp "$SOURCE"/help/* "$APP_DIR/help/"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>%s\n' "$OPENED" >"$WORK/browser"
    chmod 755 "$WORK/browser"
    : >"$OPENED"
    chown -R "$RUN_AS:$RUN_AS" "$HOME_DIR" "$OPENED"
    chmod -R a+rX "$WORK/Program Files"
    as_user wine wineboot --init >/dev/null 2>&1
    as_user wineserver -w
    as_user wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $DPI /f >/dev/null
    as_user wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$WORK/browser" /f >/dev/null
    # Every Windows desktop opens .html pages with a browser.
    as_user wine reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null
    as_user wineserver -w
    chmod a-w "$WINDOWS"
    [[ -d "$PREFIX/drive_c/users/$PROFILE_NAME" ]]
}

main_window() { xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | head -1; }
window_shown() { [[ -n "$(main_window)" ]]; }
window_hidden() { [[ -z "$(main_window)" ]]; }
sv_running() { [[ -n "$SV_PID" ]] && kill -0 "$SV_PID" 2>/dev/null; }
sv_ended() { ! sv_running; }
editor_window() { xdotool search --onlyvisible --name '^Text 5' 2>/dev/null | head -1; }
editor_shown() { [[ -n "$(editor_window)" ]]; }
editor_hidden() { ! editor_shown; }
about_window() { xdotool search --onlyvisible --name '^About Snipvault' 2>/dev/null | head -1; }
clip_set() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
# Wine may leave a read unanswered; a read that hangs is a read that failed.
clip_is() { [[ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" == "$1" ]]; }
store_has() { [[ -f "$VSTORE" ]] && grep -qF -- "$1" "$VSTORE"; }
registry_has() {
    as_user wine reg query 'HKCU\Software\ovx\svlt' /v "$1" 2>/dev/null | tr -d '\r' |
        grep -qE "^ *$1 +REG_SZ +$2\$"
}
balloon_says() { tool svinspect balloons | grep -qF -- "$1"; }
tip_says() { tool svinspect tips | grep -qxF -- "$1"; }
the_program_pid() { pgrep -u "$RUN_AS" -f 'Snip vault .*snipvault.exe' | head -1; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

start_sv() {
    (cd "$RUNDIR" && as_user wine "$EXE") >/dev/null 2>&1 &
    SV_PID=$!
    wait_for 40 window_shown
}

quit_sv() {
    focus_sv
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key c
    wait_for 30 sv_ended
}

focus_sv() {
    local w
    w=$(main_window)
    [[ -n "$w" ]] && xdotool windowactivate --sync "$w" >/dev/null 2>&1
    return 0
}

# The screen place of a control of sv: the layout's centre (pixels at 96 DPI) at the scale the
# program reports, from its client area's origin.
control_place() { # NAME [INDEX]
    local at ox oy tpp
    at=$(layout_centre sv "$1" "${2:--1}") || return 1
    read -r ox oy tpp < <(tool svhelper origin) || return 1
    awk -v ox="$ox" -v oy="$oy" -v t="$tpp" -v x="${at% *}" -v y="${at#* }" \
        'BEGIN { printf "%d %d", ox + x * 15 / t, oy + y * 15 / t }'
}
click_control() { # NAME [INDEX [CLICKS]]
    local place
    place=$(control_place "$1" "${2:--1}") || return 1
    xdotool mousemove ${place% *} ${place#* } click --repeat "${3:-1}" --delay 80 1
}
# The keyboard focus is on that control of sv (its centre within a pixel of the layout's).
focus_on() { # NAME [INDEX]
    local at now
    at=$(layout_centre sv "$1" "${2:--1}") && now=$(tool svinspect focus) || return 1
    awk -v a="$at" -v b="$now" 'BEGIN { split(a, p, " "); split(b, q, " ");
        dx = p[1] - q[1]; dy = p[2] - q[2]; exit !(dx * dx <= 1 && dy * dy <= 1) }'
}

shot() { # shot NAME WINDOW
    [[ -n "$SHOTS" && -n "$2" ]] || return 0
    mkdir -p "$SHOTS"
    xdotool mousemove 1270 1000
    sleep 0.8
    import -window "$2" -frame "$SHOTS/$1.png" 2>/dev/null
}

# One saved entry gets a text, then its key.
assign() { # assign ROW TEXT KEY
    click_control Text "$1"
    xdotool type --delay 20 "$2"
    click_control Hot "$1"
    xdotool type --delay 20 "$3"
}

# --- the store and the settings of a standard user ----------------------------------------

test_standard_user_store() {
    clip_set "kept by a standard user"
    check "as a standard user the store lies in the VirtualStore of a profile named $PROFILE_NAME" \
        wait_for 20 store_has "kept by a standard user"
    check "nothing is written into C:\\windows" test ! -e "$WINDOWS/svlt.ini"
    check "the main window stays a Unicode window behind the hotkey procedure" tool svinspect unicode
    assign 0 "saved by a standard user" k
    check "the store and the settings survive a restart: the program ends" quit_sv
    check "the program starts again" start_sv
    check "the saved text comes back" wait_for 20 store_has "saved by a standard user"
    check "the hotkey setting came back" registry_has "Shortcut Key For Entry 0" K
    sleep 1.5
    clip_set "something else"
    wait_for 20 store_has "something else"
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+k
    check "the stored hotkey copies the stored text" wait_for 20 clip_is "saved by a standard user"
}

notepad_window() { xdotool search --onlyvisible --name 'Notepad$' 2>/dev/null | head -1; }
notepad_shown() { [[ -n "$(notepad_window)" ]]; }
notepad_holds() { [[ "$(tool svhelper notepad)" == "$1" ]]; }
notepad_ended() { ! as_user wine tasklist 2>/dev/null | grep -qi notepad.exe; }

# "Paste after hotkey" for a standard user: SendInput needs no right the user lacks.
test_standard_user_paste() {
    focus_sv
    xdotool key --clearmodifiers alt+f p p
    (cd "$RUNDIR" && as_user wine notepad) >/dev/null 2>&1 &
    wait_for 40 notepad_shown || { report_fail "Notepad starts as a standard user"; return; }
    local w
    w=$(notepad_window)
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    xdotool windowfocus --sync "$w" >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+shift+k
    check "as a standard user Ctrl+Shift+K pastes into Notepad" \
        wait_for 20 notepad_holds "saved by a standard user"
    as_user wine taskkill /f /im notepad.exe >/dev/null 2>&1
    wait_for 20 notepad_ended
    focus_sv
    xdotool key --clearmodifiers alt+f p p
    click_control cmdSave
    check "and the option is saved unticked again" wait_for 20 registry_has "Paste After Hotkey" False
}

# Once run elevated, the program writes the real C:\windows\svlt.ini; the next normal run reads
# the newer of the two.
test_elevated_run_then_normal() {
    quit_sv
    chmod u+w "$WINDOWS"
    start_sv
    clip_set "written by an elevated run"
    check "an elevated run writes C:\\windows\\svlt.ini" \
        wait_for 20 grep -qF "written by an elevated run" "$WINDOWS/svlt.ini"
    quit_sv
    chmod a-w "$WINDOWS"
    start_sv
    check "the next normal run reads the elevated run's newer store" \
        wait_for 20 store_has "written by an elevated run"
}

test_read_only_store() {
    chmod a-w "$VSTORE" # what Wine shows as the read-only attribute
    local before pid t0
    before=$(sha1sum <"$VSTORE")
    pid=$(the_program_pid)
    t0=$(cpu_ticks "$pid")
    click_control cmdSave
    check "a read-only store: the user is told the texts could not be saved" \
        wait_for 40 balloon_says "Your texts could not be saved"
    check "a read-only store is left as it was" test "$before" = "$(sha1sum <"$VSTORE")"
    sleep 2
    check "a read-only store: no loop (under a second of processor time)" \
        test $(($(cpu_ticks "$pid") - t0)) -lt 100
    chmod u+w "$VSTORE"
    click_control cmdSave
    check "saving works again once the store may be written" wait_for 40 balloon_says "Saving works again"
}

# A scanner holds the store open for a moment while the program saves.
test_store_held_open() {
    clip_set "saved while a scanner held the store"
    local held
    held=$(mktemp)
    (as_user wine "$APP_DIR/svrival.exe" file "$VSTORE_WIN" 300 >"$held" 2>/dev/null &)
    check "a store held open for 300 ms is saved once it is let go" \
        wait_for 20 store_has "saved while a scanner held the store"
    rm -f "$held"
}

# --- 144 DPI -------------------------------------------------------------------------------

test_high_dpi_windows() {
    local w
    check "at 144 DPI every control of the main window lies inside it" told svinspect fits
    shot main-144dpi "$(main_window)"
    click_control Text 4
    xdotool type --delay 20 "entry four"
    click_control Text 4 2
    if wait_for 20 editor_shown; then
        xdotool windowactivate --sync "$(editor_window)" >/dev/null 2>&1
        check "at 144 DPI every control of the editor lies inside it" told svinspect fits
        shot editor-144dpi "$(editor_window)"
        xdotool key --clearmodifiers alt+c
        wait_for 20 sh -c '! xdotool search --onlyvisible --name "^Text 5"'
    else
        report_fail "the editor opens at 144 DPI"
    fi
    focus_sv
    xdotool key --clearmodifiers alt+h
    sleep 0.5
    xdotool key a
    if wait_for 20 xdotool search --onlyvisible --name '^About Snipvault'; then
        w=$(xdotool search --onlyvisible --name '^About Snipvault' | head -1)
        shot about-144dpi "$w"
        xdotool key Return
    else
        report_fail "the About box opens at 144 DPI"
    fi
    wait_for 10 sh -c "! xdotool search --onlyvisible --name '^About Snipvault'"
}

# The system moves the window to a monitor of another scale and back.
test_dpi_change() {
    tool svinspect dpi 96
    sleep 1
    check "after a change to 96 DPI every control still lies inside the window" told svinspect fits
    shot main-after-96dpi "$(main_window)"
    tool svinspect dpi 144
    sleep 1
    check "and back at 144 DPI" told svinspect fits
}

popup_menus() { tool svinspect menus; }

# At 144 DPI the client area is 594 pixels wide: moves across x = 513, 514 and 517, with and
# without a button held, are the window's own.
test_mouse_sweep() {
    local origin ox oy tpp y x before after
    focus_sv
    origin=$(tool svhelper origin)
    read -r ox oy tpp <<<"$origin"
    before=$(xdotool getwindowgeometry "$(main_window)" | grep Position)
    # Moves are spaced out: the window system merges moves that come faster than they are read.
    for y in 5 140 470 505; do
        for x in $(seq 470 593); do
            xdotool mousemove $((ox + x)) $((oy + y))
            sleep 0.02
        done
    done
    # A drag that starts on the background and runs over the right edge.
    xdotool mousemove $((ox + 500)) $((oy + 505)) mousedown 1
    for x in $(seq 500 640); do
        xdotool mousemove $((ox + x)) $((oy + 505))
        sleep 0.02
    done
    xdotool mouseup 1
    sleep 1
    check "a mouse sweep across the client area at 144 DPI opens no menu" test "$(popup_menus)" -eq 0
    after=$(xdotool getwindowgeometry "$(main_window)" | grep Position)
    check "and moves nothing" test "$before" = "$after"
}

# The tray icon: a small mapped window of Wine's shell docked in the notification area.
tray_icon() {
    local w
    for w in $(xdotool search --onlyvisible --class explorer.exe 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        if [ "${WIDTH:-99}" -le 40 ] && [ "${HEIGHT:-99}" -le 40 ] && [ "$WIDTH" -ge 8 ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

tray_click_restores() { # NAME
    local icon
    focus_sv
    click_control Minimizer
    wait_for 20 window_hidden || { report_fail "$1: the window hides"; return; }
    if ! icon=$(wait_for 20 tray_icon && tray_icon); then
        report_fail "$1: the tray icon is docked"
        return
    fi
    xdotool mousemove --window "$icon" 8 8 click 1
    check "$1" wait_for 20 window_shown
}

test_tray_click() { tray_click_restores "a tray click still restores the window at 144 DPI"; }

# Explorer restarts: the icon goes and the shell says TaskbarCreated.
test_shell_restart() {
    wait_for 20 tray_icon
    check "the shell let go of the icon" tool svinspect shellrestart
    tray_click_restores "after the shell restarted the icon is back and a click restores the window"
}

# --- hotkeys, clipboard, keyboard, editor, Help, second start ----------------------------------

test_hotkeys_held_elsewhere() {
    quit_sv
    as_user wine reg add 'HKCU\Software\ovx\svlt' /v "Shortcut Key For Entry 2" /d G /f >/dev/null 2>&1
    local ready
    ready=$(mktemp)
    chmod 666 "$ready"
    (as_user wine "$APP_DIR/svrival.exe" hotkeys F1 F2 F3 F4 F5 F6 F7 F8 G >"$ready" 2>/dev/null &)
    wait_for 20 grep -q ready "$ready"
    start_sv
    check "keys another program holds: one balloon names them" \
        wait_for 40 balloon_says "Another program already uses Ctrl+Shift+G, F1, F2, F3, F4, F5, F6, F7 and F8"
    check "the box of a taken key says so" \
        tip_says "Ctrl+Shift+G is taken by another program; type G here again to try once more"
    check "the recent buttons of taken keys say so" \
        tip_says "Ctrl+Shift+F1 is taken by another program, so it does not copy this text"
    shot main-keys-taken "$(main_window)"
    pkill -u "$RUN_AS" -f svrival.exe
    sleep 1
    click_control Hot 2
    xdotool type --delay 20 g
    check "typing the key again once it is free registers it" \
        wait_for 10 tip_says "Press Ctrl+Shift+G to copy the text 3 to your clipboard"
    click_control Text 2
    xdotool type --delay 20 "entry two"
    sleep 0.5
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+g
    check "and the key then copies its text" wait_for 20 clip_is "entry two"
    rm -f "$ready"
}

# A clipboard listener opens the clipboard for 40 ms after every change, as the clipboard
# history of Windows 10 and 11 does.
test_busy_clipboard() {
    local ready landed=0 i key text
    assign 5 "copy alpha" a
    assign 6 "copy beta" b
    ready=$(mktemp)
    chmod 666 "$ready"
    (as_user wine "$APP_DIR/svrival.exe" listen 40 >"$ready" 2>/dev/null &)
    wait_for 20 grep -q ready "$ready"
    focus_sv
    for i in $(seq 1 20); do
        if [ $((i % 2)) -eq 1 ]; then key=a; text="copy alpha"; else key=b; text="copy beta"; fi
        xdotool key --clearmodifiers "ctrl+shift+$key"
        wait_for 10 clip_is "$text" && landed=$((landed + 1))
    done
    local changes
    changes=$(grep -c change "$ready")
    echo "    $landed of 20 hotkey copies landed beside a listener holding the clipboard 40 ms;" \
        "the clipboard changed $changes times"
    check "beside a clipboard listener 20 of 20 hotkey copies land" test "$landed" -eq 20
    # Emptied and filled in one opening, a copy is one change: never an empty clipboard between
    # two openings that the listener could take. Under load Wine may tell the listener of two
    # changes in one message, so fewer than 20 can be counted, never more.
    check "no copy changes the clipboard twice" test "$changes" -le 20
    pkill -u "$RUN_AS" -f 'svrival.exe listen'
    rm -f "$ready"

    (as_user wine "$APP_DIR/svrival.exe" clipboard 1500 >/dev/null 2>&1 &)
    sleep 0.5
    xdotool key --clearmodifiers ctrl+shift+a
    check "a copy while another program holds the clipboard for 1.5 s is told, not dropped silently" \
        wait_for 40 balloon_says "so Ctrl+Shift+A did not copy its text"
    sleep 1.5
    xdotool key --clearmodifiers ctrl+shift+b
    check "the next copy lands once the clipboard is free" wait_for 20 clip_is "copy beta"
}

test_tab_order() {
    click_control Text 0
    xdotool key Tab
    check "Tab moves from Text(0) to Text(1)" wait_for 5 focus_on Text 1
    xdotool key shift+Tab
    check "Shift+Tab moves back to Text(0)" wait_for 5 focus_on Text 0
    click_control Recent 7
    xdotool key Tab
    check "Tab moves from Recent(7) to Save" wait_for 5 focus_on cmdSave
    xdotool key Tab
    check "then to Minimize" wait_for 5 focus_on Minimizer
    xdotool key Tab
    check "then to Current" wait_for 5 focus_on Current
}

# The editor dragged far below its minimum by the window manager, as with the mouse.
test_editor_minimum() {
    click_control Text 4 2
    wait_for 20 editor_shown || { report_fail "the editor opens for the drag"; return; }
    local e
    e=$(editor_window)
    xdotool windowactivate --sync "$e" >/dev/null 2>&1
    xdotool windowmove "$e" 650 100
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$e")"
    xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT - 20))
    xdotool keydown Alt_L
    sleep 0.2
    xdotool mousedown 3
    sleep 0.2
    local i
    for i in $(seq 1 20); do
        xdotool mousemove_relative -- -20 -14
        sleep 0.05
    done
    xdotool mouseup 3
    xdotool keyup Alt_L
    sleep 1.5
    check "an editor dragged small keeps Save and Close inside it" wait_for 10 told svinspect fits
    eval "$(xdotool getwindowgeometry --shell "$e")"
    check "the editor's window is not smaller than its minimum" \
        test "$WIDTH" -ge $((3230 * DPI / 1440 - 20)) -a "$HEIGHT" -ge $((2000 * DPI / 1440 - 50))
    shot editor-at-minimum "$e"
    xdotool windowactivate --sync "$e" >/dev/null 2>&1
    xdotool key --clearmodifiers alt+s
    wait_for 20 registry_has "Text Edit W" ' 3230'
    check "the size the program saves is the minimum the window has" registry_has "Text Edit H" ' 2000'
    xdotool key --clearmodifiers alt+c
    wait_for 20 sh -c '! xdotool search --onlyvisible --name "^Text 5"'
}

opened_page() { # the page the browser was asked for exists
    local address path
    address=$(tail -1 "$OPENED")
    [ -n "$address" ] || return 1
    path=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$address")
    [ "$path" = "$APP_DIR/help/index.html" ]
}

test_help() {
    : >"$OPENED"
    focus_sv
    xdotool key --clearmodifiers alt+h
    sleep 0.5
    xdotool key h
    check "Help opens the page in a folder whose name holds a blank and Ł" wait_for 20 opened_page
    : >"$OPENED"
    focus_sv
    xdotool key --clearmodifiers alt+h
    sleep 0.5
    xdotool key c
    check "Check for updates opens the page too" wait_for 20 opened_page
}

test_long_text() {
    local pid t0 t1
    pid=$(the_program_pid)
    head -c 65536 /dev/zero | tr '\0' 'x' | xclip -selection clipboard -i
    wait_for 20 store_has "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    t0=$(cpu_ticks "$pid")
    sleep 5
    t1=$(cpu_ticks "$pid")
    echo "  $((t1 - t0)) ticks of processor time in 5 s with a 65,536-character text without blanks"
    check "a 65,536-character text without blanks leaves the program idle" test $((t1 - t0)) -lt 100
    clip_set "taken after the long text"
    check "and it goes on taking texts" wait_for 20 store_has "taken after the long text"
    t0=$(cpu_ticks "$pid")
    click_control Recent 1
    sleep 3
    t1=$(cpu_ticks "$pid")
    check "clicking into the box that holds it costs under a second" test $((t1 - t0)) -lt 100
}

test_second_start_shows() {
    focus_sv
    click_control Minimizer
    wait_for 20 window_hidden
    local start=$SECONDS rc
    (cd "$RUNDIR" && as_user timeout 60 wine "$EXE") >/dev/null 2>&1
    rc=$?
    check "a second start exits 0 at once" test "$rc" -eq 0 -a $((SECONDS - start)) -lt 30
    check "and the first one's window shows" wait_for 20 window_shown
}

# One part of the scenario, only on our own display with our own tray host.
run_part() {
    if xs_check; then "$1"; else report_fail "$1 (not on our own display)"; fi
}

layout_load "$LAYOUT_TOOL" || { report_fail "the layout is read"; report_summary; exit 1; }
xs_start || { report_fail "the X session starts"; report_summary; exit 1; }
check "a standard user's prefix with the profile $PROFILE_NAME" make_user
check "the program starts as a standard user at 144 DPI" start_sv
if sv_running; then
    for part in ${SNIPVAULT_PARTS:-test_standard_user_store test_standard_user_paste test_high_dpi_windows test_dpi_change \
        test_mouse_sweep test_tray_click test_shell_restart test_read_only_store test_store_held_open \
        test_tab_order test_editor_minimum test_help test_second_start_shows test_long_text \
        test_elevated_run_then_normal test_hotkeys_held_elsewhere test_busy_clipboard quit_sv}; do
        run_part "$part"
    done
fi
report_summary
