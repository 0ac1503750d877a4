#!/usr/bin/env bash
# The Windows installer as a standard user runs it, under Wine: a user who may write neither
# C:\windows nor Program Files, with a profile named with a letter outside the code page.
#   tests/package/installer.sh build-win/packages/snipvault-VERSION-setup.exe
# Run as root: it makes the unprivileged user's Wine prefix itself. Every test prints "PASS
# <name>" or "FAIL <name>"; the last line is "N passed, N failed". Set SNIPVAULT_SCREENSHOTS to a
# folder to keep a picture of each page of the installer and the uninstaller there.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../e2e/lib.sh"
source "$HERE/../e2e/wine/steps.sh"
# Wine makes no menu entries of the desktop's own from the shortcut.
WINE_OVERRIDES="mscoree,mshtml,winemenubuilder.exe="

need_file "${1:-}" "path/to/snipvault-VERSION-setup.exe"
VERSION=$(basename "$1" | sed -n 's/^snipvault-\(.*\)-setup\.exe$/\1/p')

wine_work
wine_user user "$WORK/home"
SETUP=$WORK/download/snipvault-$VERSION-setup.exe
DRIVE_C=$PREFIX/drive_c
PROFILE=$DRIVE_C/users/$PROFILE_NAME
PROFILE_WIN="C:\\users\\$PROFILE_NAME"
INSTDIR=$PROFILE/AppData/Local/Programs/Snipvault
INSTDIR_WIN="$PROFILE_WIN\\AppData\\Local\\Programs\\Snipvault"
SHORTCUT="$PROFILE/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Snipvault.lnk"
STORE=$WINDOWS_STORE
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Snipvault'
SHOTS=${SNIPVAULT_SCREENSHOTS:-}

make_user() {
    mkdir -p "$HOME_DIR" "$(dirname "$SETUP")"
    cp "$1" "$SETUP"
    chmod 644 "$SETUP"
    wine_prefix || return 1
    chmod a-w "$DRIVE_C/windows" "$DRIVE_C/Program Files" "$DRIVE_C/Program Files (x86)"
    [[ -d "$PROFILE" ]]
}

program_pid() { pgrep -u "$RUN_AS" -f 'Programs.Snipvault.snipvault\.exe' | head -1; }
program_runs() { [[ -n "$(program_pid)" ]]; }
program_ended() { ! program_runs; }
pid_ended() { ! kill -0 "$1" 2>/dev/null; }

# A page of the installer, once it has stopped changing: two pictures a moment apart agree.
# The title of every page after the first ends in a blank.
page_window() { xdotool search --onlyvisible --name "^$1 ?\$" 2>/dev/null | head -1; }
page_shown() { [[ -n "$(page_window "$1")" ]]; }
page_settled() { # WINDOW
    import -window "$1" "$WORK/a.png" 2>/dev/null && sleep 0.3 &&
        import -window "$1" "$WORK/b.png" 2>/dev/null &&
        [[ "$(compare -metric AE "$WORK/a.png" "$WORK/b.png" /dev/null 2>&1)" == 0 ]]
}
shot_page() { # NAME TITLE
    local w
    w=$(page_window "$2")
    [[ -n "$w" ]] || return 1
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    wait_for 20 page_settled "$w"
    [[ -z "$SHOTS" ]] && return 0
    mkdir -p "$SHOTS"
    xdotool mousemove 1270 1000
    wait_for 20 page_settled "$w"
    # The window with its title bar, cut from the screen: a grab of the window's frame alone
    # leaves a corner black.
    local x y width height
    read -r x y width height < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x, y, w, h }')
    import -window root -crop "${width}x$((height + 20))+$x+$((y - 20))" +repage "$SHOTS/$1.png" 2>/dev/null
}
press() { # TITLE KEYS...: keys to the page of that title
    local w
    w=$(page_window "$1")
    [[ -n "$w" ]] || return 1
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    xdotool key --clearmodifiers "${@:2}"
}

QUOTED_EXE="\"$INSTDIR_WIN\\snipvault.exe\""
installed_files() {
    [[ -f "$INSTDIR/snipvault.exe" && -f "$INSTDIR/help/index.html" &&
        -f "$INSTDIR/help/screenshot.png" && -f "$INSTDIR/uninstall.exe" && -f "$SHORTCUT" ]]
}
uninstall_entry() {
    local k=$UNINSTALL_KEY ok=0 size
    reg_is "$k" DisplayName REG_SZ Snipvault || ok=1
    reg_is "$k" DisplayVersion REG_SZ "$VERSION" || ok=1
    reg_is "$k" Publisher REG_SZ "Snipvault developers" || ok=1
    reg_is "$k" DisplayIcon REG_SZ "$INSTDIR_WIN\\snipvault.exe,0" || ok=1
    reg_is "$k" InstallLocation REG_SZ "$INSTDIR_WIN" || ok=1
    reg_is "$k" UninstallString REG_SZ "\"$INSTDIR_WIN\\uninstall.exe\"" || ok=1
    reg_is "$k" QuietUninstallString REG_SZ "\"$INSTDIR_WIN\\uninstall.exe\" /S" || ok=1
    reg_is "$k" NoModify REG_DWORD 1 || ok=1
    reg_is "$k" NoRepair REG_DWORD 1 || ok=1
    # In KiB: about the size of the files, the program's own over a megabyte.
    size=$(reg_dump "$k" | sed -n 's/^"EstimatedSize"=dword:/0x/p')
    [[ -n "$size" ]] && (($(du -sk "$INSTDIR" | cut -f1) / 2 < size && size < 4 * 1024 * 16)) || ok=1
    ((ok == 0)) || reg_dump "$k" | sed 's/^/    | /'
    return $ok
}
# The folder the program keeps its texts in when none lies beside it, as the standard user has it.
STORE_FOLDER_WIN="$PROFILE_WIN\\AppData\\Local\\VirtualStore\\windows"
login_entry_is() { reg_is "$RUN_KEY" Snipvault REG_SZ "$QUOTED_EXE --folder \"$1\""; }
login_entry() { # FOLDER: the Run value starts the installed program in that folder
    wait_for 40 login_entry_is "$1" && return 0
    reg_dump "$RUN_KEY" | sed 's/^/    | /'
    return 1
}
in_place() { installed_files && uninstall_entry; }
nothing_in_program_files() {
    [[ -z "$(find "$DRIVE_C/Program Files" "$DRIVE_C/Program Files (x86)" -iname '*snipvault*')" ]]
}
removed() { # everything the uninstaller removes
    [[ ! -e "$INSTDIR/snipvault.exe" && ! -e "$INSTDIR/help" && ! -e "$INSTDIR/uninstall.exe" &&
        ! -e "$SHORTCUT" ]] && reg_lacks_key "$UNINSTALL_KEY" && reg_lacks_value "$RUN_KEY" Snipvault
}
data_removed() { [[ ! -e "$STORE" ]] && reg_lacks_key "$SETTINGS_KEY"; }

# --- silent -------------------------------------------------------------------------------------

test_silent_install() {
    check "a silent install as a standard user ends with 0" wine_as wine "$SETUP" /S
    check "the program and its Help page lie in %LOCALAPPDATA%\\Programs\\Snipvault, the shortcut in the Start menu" \
        installed_files
    check "the uninstall entry lies in HKCU with every value" uninstall_entry
    check "nothing is written into Program Files" nothing_in_program_files
    check "a silent install leaves start at login as it was (none)" reg_lacks_value "$RUN_KEY" Snipvault
    check "a silent first install starts nothing" program_ended
    check "a silent install with /LOGIN=yes ends with 0" wine_as wine "$SETUP" /S /LOGIN=yes
    check "it names the folder the Start menu shortcut starts the program in" \
        login_entry "$INSTDIR_WIN"
    check "and starts nothing" program_ended
}

# Wine starts no shortcut whose target's path holds a letter outside the code page (it resolves
# the code page copy of the path), so the link's own strings are read, and the program is started
# as the link says: in its folder.
shortcut_names_program() {
    local strings
    strings=$(python3 "$HERE/check_lnk.py" "$SHORTCUT") || return 1
    grep -qxF "working folder: $INSTDIR_WIN" <<<"$strings" &&
        grep -qxF "icon: $INSTDIR_WIN\\snipvault.exe" <<<"$strings" &&
        grep -qaF 'Programs\Snipvault\snipvault.exe' "$SHORTCUT"
}

test_installed_program_starts() {
    check "the Start menu shortcut starts the installed program in its folder" shortcut_names_program
    # A setting of the user's, which the program reads and writes back.
    reg_set "$SETTINGS_KEY" "Shortcut Key For Entry 0" K
    (cd "$INSTDIR" && wine_as wine "$INSTDIR_WIN\\snipvault.exe" >/dev/null 2>&1 &)
    check "the installed program starts and its window shows" wait_for 40 window_shown
    clip_set "kept over an upgrade"
    check "the installed program keeps a text" wait_for 20 store_has "kept over an upgrade"
    check "at its start the program makes Setup's login entry name its store's folder" \
        login_entry "$STORE_FOLDER_WIN"
}

test_upgrade_over_running_copy() {
    local old
    old=$(program_pid)
    [[ -n "$old" ]] || { report_fail "a copy runs before the upgrade"; return; }
    check "a second silent install over the running copy ends with 0" wine_as wine "$SETUP" /S /LOGIN=yes
    check "it ended the running copy" pid_ended "$old"
    check "it kept the texts" store_has "kept over an upgrade"
    check "it kept the settings" reg_is "$SETTINGS_KEY" "Shortcut Key For Entry 0" REG_SZ K
    check "the files and the entry are in place after the upgrade" in_place
    check "/LOGIN=yes keeps the program's own start at login entry" login_entry "$STORE_FOLDER_WIN"
    check "the copy it ended is started again" wait_for 40 window_shown
}

test_silent_uninstall() {
    local quiet
    quiet=$(reg_value "$UNINSTALL_KEY" QuietUninstallString)
    check "the uninstall entry names its silent command" test -n "$quiet"
    # As the system runs it: the quoted program, then its arguments. The uninstaller runs on from
    # a copy of itself and the first process returns at once.
    local program=${quiet#\"}
    program=${program%%\"*}
    wine_as wine "$program" ${quiet##*\" } >/dev/null 2>&1
    check "a silent uninstall removes the program, shortcut, uninstall entry and start at login" \
        wait_for 60 removed
    check "it ended the running copy" program_ended
    check "it leaves svlt.ini" store_has "kept over an upgrade"
    check "it leaves the settings" reg_is "$SETTINGS_KEY" "Shortcut Key For Entry 0" REG_SZ K
}

# --- the pages ----------------------------------------------------------------------------------

SETUP_TITLE="Snipvault $VERSION Setup"
UNINSTALL_TITLE="Uninstall Snipvault"

setup_ended() { ! pgrep -u "$RUN_AS" -f 'download.snipvault-.*-setup\.exe' >/dev/null; }
no_program_window() { ! window_shown; }
uninstaller_ended() { [[ -z "$(page_window "$UNINSTALL_TITLE")" ]]; }

test_interactive_install() {
    (wine_as wine "$SETUP" >/dev/null 2>&1 &)
    check "Setup shows its options page" wait_for 60 page_shown "$SETUP_TITLE"
    shot_page setup-1-options "$SETUP_TITLE"
    press "$SETUP_TITLE" alt+l # start at login: ticked
    press "$SETUP_TITLE" Return
    check "Install installs" wait_for 60 sh -c "[ -f '$INSTDIR/uninstall.exe' ]"
    wait_for 60 reg_has_key "$UNINSTALL_KEY"
    shot_page setup-2-finished "$SETUP_TITLE"
    check "the program waits for Finish, so its window covers no page" no_program_window
    press "$SETUP_TITLE" Return
    check "Finish ends Setup" wait_for 30 setup_ended
    check "the program starts when Setup is done" wait_for 40 window_shown
    check "the ticked box wrote start at login, naming the store's folder once the program ran" \
        login_entry "$STORE_FOLDER_WIN"
    check "the files and the entry are in place" in_place
    # The store moves to the folder the program was started in, its own; the login start must
    # open it there.
    clip_set "moved beside the program"
    wait_for 20 store_has "moved beside the program"
    menu_pick f p k
    check "Keep ini in same folder moves the store beside the program" \
        wait_for 20 file_has "$INSTDIR/svlt.ini" "moved beside the program"
    check "the login entry follows the store there" login_entry "$INSTDIR_WIN"
}

test_interactive_uninstall() {
    (wine_as wine "$INSTDIR/uninstall.exe" >/dev/null 2>&1 &)
    check "the uninstaller shows its page" wait_for 60 page_shown "$UNINSTALL_TITLE"
    shot_page uninstall-1-data "$UNINSTALL_TITLE"
    press "$UNINSTALL_TITLE" alt+r # also remove my texts and settings
    press "$UNINSTALL_TITLE" Return
    check "the uninstaller removes what it installed" wait_for 60 removed
    check "the ticked box removes the texts and settings too" wait_for 30 data_removed
    check "the running copy ended" program_ended
    shot_page uninstall-2-done "$UNINSTALL_TITLE"
    press "$UNINSTALL_TITLE" Return
    check "Close ends the uninstaller" wait_for 30 uninstaller_ended
    check "and the folder is gone" test ! -e "$INSTDIR"
}

suite_begin
check "a standard user's prefix with the profile $PROFILE_NAME" make_user "$1"
for part in test_silent_install test_installed_program_starts test_upgrade_over_running_copy \
    test_silent_uninstall test_interactive_install test_interactive_uninstall; do
    run_part "$part"
done
report_summary
