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
# test_... functions of users_store.sh, users_dpi.sh and users_keys.sh, in order).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.sh"
source "$HERE/steps.sh"

need_file "${1:-}" "path/to/snipvault.exe [path/to/layoutcentres]"
BUILT=$(dirname "$(realpath "$1")")
LAYOUT_TOOL=${2:-$HERE/../../../build/tools/layoutcentres}
SOURCE=$(cd "$HERE/../../.." && pwd)
DPI=144

wine_work
wine_user user "$WORK/home"
# The program lies where a user might unpack it: a name with a blank and a letter outside ASCII.
APP_DIR="$WORK/Program Files/Snip vault Ł"
EXE="$APP_DIR/snipvault.exe"
RUNDIR=$HOME_DIR/run
OPENED=$WORK/opened # what the desktop's browser was asked to open
STORE=$WINDOWS_STORE # the VirtualStore's copy of C:\windows\svlt.ini
STORE_WIN="C:\\users\\$PROFILE_NAME\\AppData\\Local\\VirtualStore\\windows\\svlt.ini"
SHOTS=${SNIPVAULT_SCREENSHOTS:-}

# The user's own prefix at 144 DPI, C:\windows closed to them as on real Windows, a browser that
# writes down what it is asked to open.
make_user() {
    mkdir -p "$RUNDIR"
    copy_program "$BUILT"
    mkdir -p "$APP_DIR/help"
    cp "$SOURCE"/help/* "$APP_DIR/help/"
    chmod -R a+rX "$WORK/Program Files"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>%s\n' "$OPENED" >"$WORK/browser"
    chmod 755 "$WORK/browser"
    : >"$OPENED"
    chown "$RUN_AS:$RUN_AS" "$OPENED"
    wine_prefix || return 1
    reg_set 'HKCU\Control Panel\Desktop' LogPixels $DPI REG_DWORD
    reg_set 'HKCU\Software\Wine\WineBrowser' Browsers "$WORK/browser"
    # Every Windows desktop opens .html pages with a browser.
    wine_as wine reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null
    wine_as wineserver -w
    chmod a-w "$WINDOWS"
    [[ -d "$PREFIX/drive_c/users/$PROFILE_NAME" ]]
}

balloon_says() { tool svinspect balloons | grep -qF -- "$1"; }
tip_says() { tool svinspect tips | grep -qxF -- "$1"; }
the_program_pid() { pgrep -u "$RUN_AS" -f 'Snip vault .*snipvault.exe' | head -1; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The keyboard focus is on that control of sv (its centre within a pixel of the layout's).
focus_on() { # NAME [INDEX]
    local at now
    at=$(layout_centre sv "$1" "${2:--1}") && now=$(tool svinspect focus) || return 1
    awk -v a="$at" -v b="$now" 'BEGIN { split(a, p, " "); split(b, q, " ");
        dx = p[1] - q[1]; dy = p[2] - q[2]; exit !(dx * dx <= 1 && dy * dy <= 1) }'
}

shot() { # shot NAME WINDOW
    [[ -n "$SHOTS" ]] || return 0
    mkdir -p "$SHOTS"
    picture "$SHOTS/$1.png" "$2"
}

# One saved entry gets a text, then its key.
assign() { # assign ROW TEXT KEY
    click_control Text "$1"
    xdotool type --delay 20 "$2"
    click_control Hot "$1"
    xdotool type --delay 20 "$3"
}

source "$HERE/users_store.sh"
source "$HERE/users_dpi.sh"
source "$HERE/users_keys.sh"

suite_begin "$LAYOUT_TOOL"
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
