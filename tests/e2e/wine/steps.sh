# Steps the Wine suites are made of: run.sh, users.sh, crossing.sh, clipboard-memory.sh and the
# installer's suite source it after ../lib.sh. A suite calls wine_work and wine_user, names the
# program's copy (APP_DIR, EXE, RUNDIR), starts the X session (suite_begin) and makes the prefix
# (wine_prefix).
#   wine_user MODE HOME     who runs Wine: self (this shell, with the prefix exported), root or
#                           user (the standard user RUN_AS, profile PROFILE_NAME), with nothing
#                           else of this shell's environment; sets HOME_DIR, PREFIX, WINDOWS
#                           and WINDOWS_STORE (the store of the Windows folder, as that user
#                           sees it)
#   wine_as COMMAND...      COMMAND as that user, in the prefix
#   tool NAME ARGS...       a helper program beside the program (svhelper, svinspect, ...)
#   start_sv, quit_sv, run_exe, menu_pick, click_control, control_shows, registry_has, reg_is,
#   store_has, clip_set, clip_is, tray_icon, picture, run_part: below

RUN_AS=${SNIPVAULT_TEST_UID:-65534}
PROFILE_NAME='Łukasz'
WINE_OVERRIDES="mscoree,mshtml=" # no .NET or Gecko installer at the prefix's start
SV_PID=

# need_file FILE USAGE: the suite's first argument names a file, else its usage and exit 2.
need_file() {
    [[ -n "$1" && -f "$1" ]] && return 0
    echo "usage: $0 $2" >&2
    exit 2
}

# wine_work: WORK, a fresh folder that goes with the suite, and everything Wine left running.
wine_work() {
    WORK=$(mktemp -d)
    chmod 755 "$WORK"
    trap wine_cleanup EXIT
    trap 'exit 143' TERM INT
}

# Wine's processes first, while their display is still there; then the session, then what is
# left of the program's launchers.
wine_cleanup() {
    [[ -n "${PREFIX:-}" ]] && wine_as wineserver -k >/dev/null 2>&1
    xs_stop
    wait >/dev/null 2>&1
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
}

# --- one user's Wine ---------------------------------------------------------------------------

wine_user() { # MODE HOME
    WINE_MODE=$1
    HOME_DIR=$2
    PREFIX=$HOME_DIR/prefix
    WINDOWS=$PREFIX/drive_c/windows
    if [[ $WINE_MODE == user ]]; then
        WINDOWS_STORE=$PREFIX/drive_c/users/$PROFILE_NAME/AppData/Local/VirtualStore/windows/svlt.ini
    else
        WINDOWS_STORE=$WINDOWS/svlt.ini
    fi
    if [[ $WINE_MODE == self ]]; then
        export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES=$WINE_OVERRIDES WINEARCH=win64
    fi
}

# WINE_AS: the words that run a command as the mode's user, on the display of the moment.
wine_env() {
    WINE_AS=()
    [[ $WINE_MODE == self ]] && return 0
    WINE_AS=(env -i HOME="$HOME_DIR" LANG=C.UTF-8 PATH=/usr/bin:/bin DISPLAY="${DISPLAY:-}"
        WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="$WINE_OVERRIDES" WINEARCH=win64)
    if [[ $WINE_MODE == user ]]; then
        WINE_AS=(setpriv --reuid="$RUN_AS" --regid="$RUN_AS" --clear-groups "${WINE_AS[@]}"
            USER="$PROFILE_NAME" LOGNAME="$PROFILE_NAME")
    else
        WINE_AS+=(USER=root)
    fi
}
wine_as() { wine_env && "${WINE_AS[@]}" "$@"; }

# The prefix, made by its user; the standard user's home is theirs.
wine_prefix() {
    mkdir -p "$HOME_DIR"
    [[ $WINE_MODE == user ]] && chown -R "$RUN_AS:$RUN_AS" "$HOME_DIR"
    wine_as wine wineboot --init >/dev/null 2>&1
    wine_as wineserver -w
    [[ -d "$WINDOWS" ]]
}

# copy_program BUILT: the built programs in APP_DIR, where every user may run them.
copy_program() {
    mkdir -p "$APP_DIR"
    cp "$1"/*.exe "$APP_DIR/"
    chmod -R a+rX "$APP_DIR"
}

# tool NAME ARGS...: one of the helper programs beside the program, with its exit status.
tool() {
    local out rc
    out=$(wine_as wine "$APP_DIR/$1.exe" "${@:2}" 2>/dev/null)
    rc=$?
    [[ -n "$out" ]] && printf '%s\n' "$out" | tr -d '\r'
    return $rc
}
# What a helper reports line by line, set off from the suite's own results.
told() { tool "$@" | sed 's/^/    | /'; return "${PIPESTATUS[0]}"; }

# prefix_pid PGREP-ARGS...: the first process pgrep finds that runs in our prefix (other prefixes
# on the machine have programs of the same names).
prefix_pid() {
    local p
    for p in $(pgrep "$@"); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$PREFIX" &&
            { echo "$p"; return 0; }
    done
    return 1
}

# --- the registry ------------------------------------------------------------------------------
# A key is read from its export, a UTF-16 file: reg.exe prints through the console's code page.

SETTINGS_KEY='HKCU\Software\ovx\svlt'
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

reg_dump() { # KEY: the export of the key, in UTF-8
    rm -f "$PREFIX/drive_c/users/Public/export.reg"
    wine_as wine reg export "$1" 'C:\users\Public\export.reg' /y >/dev/null 2>&1 &&
        iconv -f UTF-16LE -t UTF-8 "$PREFIX/drive_c/users/Public/export.reg" | tr -d '\r'
}
# reg_is KEY VALUE TYPE DATA: the value is there with that type and data (REG_DWORD in hex).
reg_is() {
    local line
    case $3 in
    REG_SZ) line="\"$2\"=\"$(sed 's/[\\"]/\\&/g' <<<"$4")\"" ;;
    REG_DWORD) line=$(printf '"%s"=dword:%08x' "$2" "$4") ;;
    esac
    reg_dump "$1" | grep -qxF -- "$line"
}
reg_value() { # reg_value KEY VALUE: the data of a REG_SZ value
    reg_dump "$1" | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\(.\)/\1/g'
}
reg_set() { # reg_set KEY VALUE DATA [TYPE]
    wine_as wine reg add "$1" /v "$2" /t "${4:-REG_SZ}" /d "$3" /f >/dev/null
}
reg_has_key() { wine_as wine reg query "$1" >/dev/null 2>&1; }
reg_lacks_key() { ! reg_has_key "$1"; }
reg_lacks_value() { ! wine_as wine reg query "$1" /v "$2" >/dev/null 2>&1; }
# registry_has NAME DATA: the program's settings hold that text.
registry_has() { reg_is "$SETTINGS_KEY" "$1" REG_SZ "$2"; }

# --- the program, its windows and the clipboard ------------------------------------------------

main_window() { xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | head -1; }
window_shown() { [[ -n "$(main_window)" ]]; }
window_hidden() { [[ -z "$(main_window)" ]]; }
editor_window() { xdotool search --onlyvisible --name '^Text 5' 2>/dev/null | head -1; }
editor_shown() { [[ -n "$(editor_window)" ]]; }
editor_hidden() { ! editor_shown; }
about_window() { xdotool search --onlyvisible --name '^About Snipvault' 2>/dev/null | head -1; }
about_shown() { [[ -n "$(about_window)" ]]; }
about_hidden() { ! about_shown; }
sv_running() { [[ -n "$SV_PID" ]] && kill -0 "$SV_PID" 2>/dev/null; }
sv_ended() { ! sv_running; }

clip_set() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
# Wine may leave a read unanswered; a read that hangs is a read that failed.
clip_is() { [[ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" == "$1" ]]; }
file_has() { [[ -f "$1" ]] && grep -qF -- "$2" "$1"; } # FILE TEXT
store_has() { file_has "$STORE" "$1"; }

# start_sv [EXE [FOLDER]]: the program (EXE in RUNDIR by default), until its window maps. Its
# end or kill is the test's own doing, not news for the shell to print.
start_sv() {
    local exe=${1:-$EXE} dir=${2:-$RUNDIR}
    (cd "$dir" && wine_env && exec "${WINE_AS[@]}" wine "$exe") >/dev/null 2>&1 &
    SV_PID=$!
    disown "$SV_PID"
    wait_for 40 window_shown && return 0
    start_trouble
    return 1
}

# What a start whose window never showed left behind, for the suite's log.
start_trouble() {
    local w
    {
        sv_running && echo "the program still runs" || echo "the program has ended"
        for w in $(xdotool search --name '^Snipvault' 2>/dev/null); do
            echo "window $w \"$(xdotool getwindowname "$w" 2>/dev/null)\":" \
                "$(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Map State: //p')"
        done
        pgrep -a -f '\.exe' | grep -v pgrep | sed 's/^[0-9]* //' | sort | uniq -c
        kill -0 "${XS_PIDS[1]:-0}" 2>/dev/null || echo "the window manager has ended"
    } 2>&1 | sed 's/^/    /'
}

# run_exe ARGS...: OUT and STATUS of a start of the program with these arguments.
run_exe() {
    (cd "$RUNDIR" && wine_as timeout 60 wine "$EXE" "$@") >"$WORK/cli.out" 2>&1
    STATUS=$?
    OUT=$(tr -d '\r' <"$WORK/cli.out")
}

focus_sv() {
    local w
    w=$(main_window)
    [[ -n "$w" ]] || return 0
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    xdotool windowfocus --sync "$w" >/dev/null 2>&1
    return 0
}

# A popup menu of sv's is mapped: Wine draws menus in unmanaged (override-redirect) windows.
menu_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^snipvault.exe$' 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# menu_pick MENU KEY...: the menu of sv's menu bar with that access key, then items by theirs.
menu_pick() {
    focus_sv
    xdotool key --clearmodifiers "alt+$1"
    wait_for 20 menu_shown || return 1
    xdotool key "${@:2}"
}

# Notepad, for "Paste after hotkey": started as the user the program runs as, read through its
# edit box.
notepad_window() { xdotool search --onlyvisible --name 'Notepad$' 2>/dev/null | head -1; }
notepad_shown() { [[ -n "$(notepad_window)" ]]; }
notepad_holds() { [[ "$(tool svhelper notepad)" == "$1" ]]; }
notepad_ended() { ! wine_as wine tasklist 2>/dev/null | grep -qi notepad.exe; }
start_notepad() {
    (cd "$RUNDIR" && wine_env && exec "${WINE_AS[@]}" wine notepad) >/dev/null 2>&1 &
    disown $!
    wait_for 40 notepad_shown || return 1
    local w
    w=$(notepad_window)
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    xdotool windowfocus --sync "$w" >/dev/null 2>&1
}
end_notepad() {
    wine_as wine taskkill /f /im notepad.exe >/dev/null 2>&1
    wait_for 20 notepad_ended
}
# Options > Paste after hotkey, then Save, so the registry shows the mark.
toggle_paste_option() {
    menu_pick f p p
    click_control cmdSave
}

# File > Close, and the program ends.
quit_sv() {
    menu_pick f c
    wait_for 30 sv_ended
}

# --- the controls ------------------------------------------------------------------------------
# The layout gives each control's centre in pixels at 96 DPI; sv says where its client area lies
# on the screen and at what scale ("X Y TWIPS-PER-PIXEL").

# control_point NAME [INDEX [screen]]: the control's centre in pixels at the program's scale, in
# its client area, or on the screen.
control_point() {
    local at ox oy tpp
    at=$(layout_centre sv "$1" "${2:--1}") && read -r ox oy tpp < <(tool svhelper origin) || return 1
    [[ ${3:-} == screen ]] || ox=0 oy=0
    awk -v ox="$ox" -v oy="$oy" -v t="$tpp" -v x="${at% *}" -v y="${at#* }" \
        'BEGIN { printf "%d %d", ox + x * 15 / t, oy + y * 15 / t }'
}
click_control() { # NAME [INDEX [CLICKS]]
    local at
    at=$(control_point "$1" "${2:--1}" screen) || return 1
    xdotool mousemove ${at% *} ${at#* } click --repeat "${3:-1}" --delay 80 1
}
control_text() { # NAME [INDEX]: what the control shows
    local at
    at=$(control_point "$1" "${2:--1}") || return 1
    tool svhelper text ${at% *} ${at#* }
}
control_shows() { [[ "$(control_text "$1" "$2")" == "$3" ]]; } # NAME INDEX TEXT

# --- the tray and the pictures -----------------------------------------------------------------

# The tray icon: a small mapped window of Wine's shell docked in the notification area, at 96 or
# 144 DPI.
tray_icon() {
    local w
    for w in $(xdotool search --onlyvisible --class explorer.exe 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        if [[ "${WIDTH:-99}" -le 40 && "${HEIGHT:-99}" -le 40 && "$WIDTH" -ge 8 ]]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
docked_icon() { wait_for 20 tray_icon && tray_icon; }

# picture FILE WINDOW: the window as it shows, with no pointer or tooltip over it; a picture waits
# for the last drawing, which nothing reports.
picture() {
    [[ -n "$2" ]] || return 0
    xdotool mousemove 1270 1000
    sleep 1
    import -window "$2" -frame "$1" 2>/dev/null
}

# --- the suite ---------------------------------------------------------------------------------

# One part of the scenario, only on our own display with our own tray host.
run_part() {
    if xs_check; then "$1"; else report_fail "$1 (not on our own display)"; fi
}
