#!/usr/bin/env bash
# End-to-end tests of the Windows program under Wine on a private virtual display:
#   run.sh build-win/snipvault.exe [LAYOUTCENTRES]
# LAYOUTCENTRES is the tool that says where the controls are (build/tools/layoutcentres of the
# Linux build by default). Starts Xvfb with a window manager and a tray host, runs the program
# through one scenario (state carries from part to part) and prints "PASS name" or "FAIL name"
# per check, then "N passed, N failed". Conditions are waited for with generous limits. Set
# SNIPVAULT_SCREENSHOT to a .png path to keep pictures of the main window, the editor and the
# About box.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.sh"
source "$HERE/steps.sh"

need_file "${1:-}" "path/to/snipvault.exe [path/to/layoutcentres]"
EXE=$(realpath "$1")
APP_DIR=$(dirname "$EXE")
LAYOUT_TOOL=${2:-$HERE/../../../build/tools/layoutcentres}
REGCHECK=$APP_DIR/regcheck.exe
FILECHECK=$APP_DIR/filecheck.exe
ENCODINGCHECK=$APP_DIR/encodingcheck.exe
SQLITECHECK=$APP_DIR/sqlitecheck.exe
HELPER=$APP_DIR/svhelper.exe
ACCESS=$APP_DIR/svaccess.exe

wine_work
wine_user self "$WORK"
STORE=$WINDOWS_STORE
RUNDIR=$WORK/run # the program's current directory: no store of its own there
mkdir -p "$RUNDIR"

# run_lines LABEL COMMAND...: a helper that prints "ok ..."/"fail ..." lines of its own.
run_lines() {
    local label=$1 line seen=0
    shift
    while IFS= read -r line; do
        line=${line%$'\r'}
        case $line in
        ok\ *) report_pass "$label: ${line#ok }"; seen=1 ;;
        fail\ *) report_fail "$label: ${line#fail }"; seen=1 ;;
        esac
    done < <("$@" 2>/dev/null)
    ((seen)) || report_fail "$label: the helper ran"
}

# run_checker LABEL EXE [ARG...]: such a helper of the Windows build, under Wine.
run_checker() { run_lines "$1" wine "${@:2}"; }

# SQLite as the Windows program has it; the database it leaves is read by Linux's own SQLite,
# the same file format on both systems.
test_sqlite() {
    local file=$WORK/written-on-windows.sqlite3
    run_checker sqlite "$SQLITECHECK" "$(winepath -w "$file" 2>/dev/null | tr -d '\r')"
    run_lines "sqlite on Linux" python3 "$HERE/sqlitereader.py" "$file"
    local exe
    for exe in "$EXE" "$SQLITECHECK"; do
        check "$(basename "$exe") needs no DLL beyond the system's" only_system_dlls "$exe"
    done
}

# only_system_dlls EXE: every DLL the program imports is one of the system's (Wine's system32
# has them all); SQLite and the compiler's runtimes are linked into the program.
only_system_dlls() {
    local dll imports
    imports=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [[ -n $imports ]] || return 1
    while IFS= read -r dll; do
        [[ -n $(find "$WINDOWS/system32" -maxdepth 1 -iname "$dll" -print -quit) ]] ||
            { echo "imports $dll" >&2; return 1; }
    done <<<"$imports"
}

test_clipboard_reaches_store() {
    clip_set "first copied text"
    check "a copied text reaches the store" wait_for 20 store_has "first copied text"
    clip_set "second copied text"
    check "a second copied text reaches the store" wait_for 20 store_has "second copied text"
}

test_copy_button() {
    click_control RecentBut 1
    check "RecentBut(1) puts the older text back on the clipboard" \
        wait_for 20 clip_is "first copied text"
}

test_recent_hotkey() {
    # The watcher takes the button's copy at its next tick: the list reads first, second, first.
    wait_for 20 control_shows Recent 0 "first copied text"
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+F2
    check "Ctrl+Shift+F2 copies Recent(1)" wait_for 20 clip_is "second copied text"
}

test_saved_hotkey() {
    click_control Text 0
    xdotool type --delay 30 "saved entry zero"
    click_control Hot 0
    xdotool type --delay 30 "k"
    # Once the box shows the key the program has handled it, and the hotkey is registered.
    wait_for 20 control_shows Hot 0 K
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+k
    check "a hotkey typed into Hot(0) copies Text(0)" wait_for 20 clip_is "saved entry zero"
}

# "Paste after hotkey" ticked: Ctrl+Shift+K leaves Text(0) in Notepad, typed with SendInput
# once the keys are up, and nothing else (an x typed after it follows it directly). Unticked
# again at the end, so the rest of the scenario copies only.
test_paste_into_notepad() {
    toggle_paste_option
    check "Paste after hotkey is saved ticked" wait_for 20 registry_has "Paste After Hotkey" True
    start_notepad || { report_fail "Notepad starts"; return; }
    xdotool key --clearmodifiers ctrl+shift+k
    check "Ctrl+Shift+K pastes Text(0) into Notepad" wait_for 20 notepad_holds "saved entry zero"
    xdotool type x
    check "and types nothing else" wait_for 20 notepad_holds "saved entry zerox"
    check "the text stays on the clipboard" clip_is "saved entry zero"
    end_notepad
    toggle_paste_option
    check "Paste after hotkey is saved unticked" wait_for 20 registry_has "Paste After Hotkey" False
}

test_enter_saves() {
    # The hotkey's copy is taken and saved first, so only Enter can save what is typed next.
    wait_for 20 store_has "saved entry zero"
    click_control Text 3
    xdotool type --delay 30 "saved by the Enter key"
    xdotool key Return
    check "Enter in a text box runs Save" wait_for 20 store_has "saved by the Enter key"
}

test_editor() {
    click_control Text 4
    xdotool type --delay 30 "entry four"
    click_control Text 4
    xdotool click --repeat 2 --delay 80 1
    if ! wait_for 20 editor_shown; then
        report_fail "a double-click on Text(4) opens the editor"
        return
    fi
    report_pass "a double-click on Text(4) opens the editor"
    xdotool windowactivate --sync "$(editor_window)" >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 30 " edited at length"
    check "a change marks the editor's caption" wait_for 10 xdotool search --name '^Text 5\*$'
    xdotool key --clearmodifiers alt+s
    check "the editor's Save stores the text" wait_for 20 store_has "entry four edited at length"
    xdotool key --clearmodifiers alt+c
    check "the editor's Close closes it" wait_for 20 editor_hidden
}

# What MSAA gives a screen reader for each control that shows. Wine's oleacc gives every button
# the role "client" (it has no button role), names a box by the label before it in the window
# order and a button by its window text, as Windows does; menus it cannot read at all.
test_screen_reader_names() {
    local dump i missing=0
    dump=$(wine "$ACCESS" controls 2>/dev/null | tr -d '\r')
    for i in $(seq 1 10); do
        for name in "Copy saved text $i" "Hotkey for saved text $i" "Saved text $i"; do
            grep -qF -- "	$name	" <<<"$dump" || { echo "    no control named \"$name\""; missing=1; }
        done
    done
    for i in $(seq 1 8); do
        for name in "Copy recent text $i" "Recent text $i"; do
            grep -qF -- "	$name	" <<<"$dump" || { echo "    no control named \"$name\""; missing=1; }
        done
    done
    grep -qF -- "text	Current clipboard text	" <<<"$dump" || missing=1
    ((missing == 0)) && report_pass "every box and button is named after its entry" ||
        report_fail "every box and button is named after its entry"
    check "no box that shows goes without a name" \
        bash -c '! grep -qP "^text\t\t" <<<"$1"' _ "$dump"
    check "an empty entry's copy button is read as unavailable" \
        grep -qF -- "Copy saved text 10	disabled" <<<"$dump"
}

# The window order, which Tab follows and a reader walks, goes row by row as the eye reads the
# window: each saved text's copy button, hotkey box and text, then each recent text's button
# and text, then Current, Save and Minimize.
test_screen_reader_tab_order() {
    local expected=() i order
    for i in $(seq 1 10); do expected+=("Copy saved text $i" "Hotkey for saved text $i" "Saved text $i"); done
    for i in $(seq 1 8); do expected+=("Copy recent text $i" "Recent text $i"); done
    expected+=("Current clipboard text" "Save" "Minimize")
    order=$(wine "$ACCESS" controls 2>/dev/null | tr -d '\r' |
        awk -F'\t' '$2 != "" && $2 !~ /:$/ { print $2 }' | paste -sd'|') # the labels end in ":"
    if [[ "$order" == "$(printf '%s\n' "${expected[@]}" | paste -sd'|')" ]]; then
        report_pass "the window order goes row by row"
    else
        report_fail "the window order goes row by row"
        echo "    the order is: $order"
    fi
    focus_sv
    click_control Hot 1
    wait_for 10 access_focus_is "text	Hotkey for saved text 2	Snipvault"
    xdotool key --clearmodifiers Tab
    check "Tab goes from a hotkey box to its saved text" \
        wait_for 10 access_focus_is "text	Saved text 2	Snipvault"
}

# A message box is the system's own: named by its title, with every button named (Wine's oleacc
# calls its role "client", Windows "dialog").
test_screen_reader_names_a_message_box() {
    local title dump read
    focus_sv
    menu_pick h a
    wait_for 20 about_shown || { report_fail "the About box shows"; return; }
    title=$(xdotool getwindowname "$(about_window)")
    read=$(wine "$ACCESS" window "$title" 2>/dev/null | tr -d '\r')
    check "the About box is read by its title" test "${read#*	}" = "$title"
    [[ "${read#*	}" == "$title" ]] || echo "    read as: $read"
    dump=$(wine "$ACCESS" controls "$title" 2>/dev/null | tr -d '\r')
    check "the About box's button is named" grep -qP '\tOK\t' <<<"$dump"
    xdotool key Return
    wait_for 10 about_hidden
}

access_focus() { wine "$ACCESS" focus 2>/dev/null | tr -d '\r'; }
access_focus_is() { [[ "$(access_focus)" == "$1" ]]; }
access_focus_is_not() { [[ "$(access_focus)" != "$1" ]]; }

# From the keyboard alone: Tab to a saved box, F2 opens it with the caret in its text, edit,
# Save, Close, and the focus is back on that box. The editor was last closed from its Close
# button, which must not have the focus when it opens again.
test_keyboard_editor() {
    local box="text	Saved text 3	Snipvault" n was
    focus_sv
    for n in $(seq 60); do
        was=$(access_focus)
        [[ "$was" == "$box" ]] && break
        xdotool key --clearmodifiers shift+Tab
        # A press not yet handled would be read as no move, and the next one would skip a box.
        wait_for 10 access_focus_is_not "$was" || break
    done
    if ! access_focus_is "$box"; then
        report_fail "Tab reaches Saved text 3"
        return
    fi
    xdotool key --clearmodifiers F2
    if ! wait_for 20 xdotool search --onlyvisible --name '^Text 3$'; then
        report_fail "F2 on a saved box opens the editor"
        return
    fi
    report_pass "F2 on a saved box opens the editor"
    check "the editor opened by F2 has the focus in its text" \
        wait_for 20 access_focus_is "text	Saved text 3	Text 3"
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 30 "keyboard only"
    check "typing from the keyboard marks the editor's caption" \
        wait_for 10 xdotool search --name '^Text 3\*$'
    xdotool key --clearmodifiers alt+s
    check "the editor's Save, from the keyboard, stores the text" wait_for 20 store_has "keyboard only"
    xdotool key --clearmodifiers alt+c
    check "the editor's Close gives the focus back to that box" \
        wait_for 20 access_focus_is "$box"
}

test_private_text() {
    local rc=0
    wine "$HELPER" private "hunter2-secret-text" >/dev/null 2>&1 || rc=$?
    # Without the secret on the clipboard the negative below would pass for nothing.
    ((rc == 0)) && wait_for 10 clip_is "hunter2-secret-text" || rc=1
    check "the helper puts a private text on the clipboard" test "$rc" -eq 0
    ((rc == 0)) || return 0
    # A negative needs a window of time: the watcher's next ticks, in which it could take it.
    wait_for 3 store_has "hunter2-secret-text"
    clip_set "text after the secret"
    wait_for 20 store_has "text after the secret"
    check "a text marked as private never reaches the store" \
        bash -c "! grep -qF hunter2-secret-text '$STORE'"
}

history_window() { xdotool search --onlyvisible --name '^Snipvault History$' 2>/dev/null | head -1; }
history_shown() { [[ -n "$(history_window)" ]]; }
history_hidden() { ! history_shown; }

# The History window by its key: its search box and list named through MSAA, a word typed,
# Enter, and the text found is on the clipboard; the secret is not in the list.
test_history_window() {
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+F9
    if ! wait_for 20 history_shown; then
        report_fail "Ctrl+Shift+F9 opens the History window"
        return
    fi
    report_pass "Ctrl+Shift+F9 opens the History window"
    local dump
    dump=$(wine "$ACCESS" controls "Snipvault History" 2>/dev/null | tr -d '\r')
    check "the History window's search box and list are named" \
        bash -c 'grep -qF "	Search the history	" <<<"$1" && grep -qF "	Clipboard history	" <<<"$1"' _ "$dump"
    xdotool type --delay 50 "SECOND copied"
    xdotool key --clearmodifiers Return
    check "Enter in the History window copies the text found" \
        wait_for 20 clip_is "second copied text"
    check "Enter closes the History window" wait_for 20 history_hidden
    local file
    file=$(find "$PREFIX/drive_c/users" -ipath '*/AppData/Local/Snipvault/history.sqlite3' | head -1)
    check "the history is kept in the user's local application data" \
        python3 -c 'import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
texts = [t.decode("utf-16-le") for (t,) in db.execute("SELECT text FROM texts")]
sys.exit(0 if "second copied text" in texts else 1)' "${file:-none}"
}

test_second_instance() {
    local start=$SECONDS before after
    before=$(sha1sum <"$STORE")
    run_exe
    after=$(sha1sum <"$STORE")
    check "a second start exits at once with 0" test "$STATUS" -eq 0 -a $((SECONDS - start)) -lt 30
    check "a second start leaves the store untouched" test "$before" = "$after"
    check "a second start leaves one main window" \
        test "$(xdotool search --name '^Snipvault$' | wc -l)" -eq 1
}

test_close_box_hides() {
    focus_sv
    xdotool key --clearmodifiers alt+F4
    check "the close box hides the window" wait_for 20 window_hidden
    check "the program keeps running after the close box" keeps_running
}

# A negative needs a window of time: a program that the close box ends is gone within it.
keeps_running() { ! wait_for 2 sv_ended; }

test_tray_restores() {
    local icon
    if ! icon=$(docked_icon); then
        report_fail "the tray icon is docked"
        return
    fi
    report_pass "the tray icon is docked"
    xdotool mousemove --window "$icon" 8 8 click 1
    check "a click on the tray icon shows the window again" wait_for 20 window_shown
}

test_file_close_saves() {
    menu_pick f c
    check "File > Close ends the program" wait_for 30 sv_ended
    check "Close saved the hotkey character in the registry" registry_has "Shortcut Key For Entry 0" K
    check "Close saved the texts" store_has "saved entry zero"
}

test_restart_restores() {
    check "the program starts again" start_sv
    check "the saved text comes back" wait_for 20 store_has "saved entry zero"
    clip_set "something else"
    wait_for 20 store_has "something else"
    focus_sv
    xdotool key --clearmodifiers ctrl+shift+k
    check "a stored hotkey works after a restart" wait_for 20 clip_is "saved entry zero"
}

test_tray_menu_close_saves() {
    local icon
    icon=$(docked_icon) || { report_fail "the tray menu closes the program"; return; }
    click_control Text 2
    xdotool type --delay 30 "typed before the tray close"
    xdotool mousemove --window "$icon" 8 8 click 3
    wait_for 20 menu_shown
    xdotool key c
    check "Close in the tray menu ends the program" wait_for 30 sv_ended
    check "Close in the tray menu saved the texts" store_has "typed before the tray close"
    check "Close in the tray menu saved the options" registry_has "Save After Every Change Made" True
}

test_third_start() {
    check "the program starts a third time" start_sv
}

test_session_end_saves() {
    clip_set "text before log-off"
    wait_for 20 store_has "text before log-off"
    click_control Text 1
    xdotool type --delay 30 "unsaved at log-off"
    wine "$HELPER" endsession >/dev/null 2>&1
    check "the end of the session ends the program" wait_for 30 sv_ended
    check "the end of the session saved the texts" store_has "unsaved at log-off"
}

box_shown() { xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1; }

# The end of the session or --quit while a box waits for an answer: the program ends with the
# texts typed before saved; the save prompt is answered as its default, Yes, would.
test_quit_while_a_box_is_open() {
    local box how
    for box in prompt about; do
        for how in endsession quit; do
            rm -f "$STORE" # box 5 starts empty, so the typing is all it holds
            start_sv || { report_fail "$box, $how: the program starts"; continue; }
            click_control Text 4
            xdotool type --delay 30 "typed before $box $how"
            if [[ $box == prompt ]]; then
                click_control Text 4
                xdotool click --repeat 2 --delay 80 1
                wait_for 20 editor_shown
                xdotool windowactivate --sync "$(editor_window)" >/dev/null 2>&1
                xdotool key --clearmodifiers ctrl+End
                xdotool type --delay 30 " edited"
                wait_for 20 box_shown 'Text 5\*$'
                xdotool key --clearmodifiers alt+c
                wait_for 20 box_shown "Save Changes$"
            else
                menu_pick h a
                wait_for 20 about_shown
            fi || { report_fail "$box, $how: the box opens"; wineserver -k; wait_for 30 sv_ended; continue; }
            if [[ $how == quit ]]; then
                run_exe --quit
                check "$box, $how: --quit returns 0" test "$STATUS" = 0
            else
                wine "$HELPER" endsession >/dev/null 2>&1
            fi
            check "$box, $how: the program ends" wait_for 30 sv_ended ||
                { wineserver -k; wait_for 30 sv_ended; }
            check "$box, $how: the texts typed before are saved" store_has "typed before $box $how"
            [[ $box == about ]] ||
                check "$box, $how: the text typed in the editor is saved" store_has "typed before $box $how edited"
        done
    done
}

# How many of sv's popup menus are mapped.
menus_shown() {
    local w n=0
    for w in $(xdotool search --onlyvisible --classname '^snipvault.exe$' 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && n=$((n + 1))
    done
    echo "$n"
}
menus_are() { [[ "$(menus_shown)" == "$1" ]]; }

# --quit after a menu was used ends the program: the menu bar, left by Esc, stays in the menu's
# own loop, which must not keep the program from ending; nor may a menu still open.
test_quit_after_a_menu() {
    local row name how icon
    for row in "File and Options closed by Esc, Esc|bar" "File and Options still open|open" \
        "File and Options left by Esc, Esc, Esc|left" "the tray menu closed by Esc|tray"; do
        IFS='|' read -r name how <<<"$row"
        rm -f "$STORE" # box 8 starts empty, so the typing is all it holds
        start_sv || { report_fail "$name: the program starts"; continue; }
        click_control Text 7
        xdotool type --delay 30 "typed before $how"
        wait_for 20 control_shows Text 7 "typed before $how"
        if [[ $how == tray ]]; then
            icon=$(docked_icon) && xdotool mousemove --window "$icon" 8 8 click 3 &&
                wait_for 20 menus_are 1 && xdotool key Escape && wait_for 20 menus_are 0
        else
            menu_pick f p && wait_for 20 menus_are 2 && {
                [[ $how == open ]] || {
                    xdotool key Escape && wait_for 20 menus_are 1 &&
                        xdotool key Escape && wait_for 20 menus_are 0
                }
            } && { [[ $how != left ]] || xdotool key Escape; }
        fi || report_fail "$name: the menu opens and closes"
        run_exe --quit
        check "$name: --quit returns 0" test "$STATUS" = 0
        check "$name: the texts are saved" store_has "typed before $how"
        if [[ $STATUS == 0 ]] && wait_for 10 sv_ended; then
            report_pass "$name: the program has ended when --quit returns"
        else
            # A program left running holds the single-instance lock: the next start would show
            # nothing.
            report_fail "$name: the program has ended when --quit returns"
            wineserver -k
            wait_for 30 sv_ended
        fi
    done
}

# write_store SAVED0 RECENT1 CURRENT [MARK]: a whole store; the texts are printf formats of the
# bytes to store, MARK puts the UTF-8 byte order mark first.
write_store() {
  local n
  {
    [ -n "${4:-}" ] && printf '\xef\xbb\xbf'
    printf '[Begin new text entry]\r\n'"$1"'\r\n'
    for n in 1 2 3 4 5 6 7 8 9; do printf '[Begin new text entry]\r\n\r\n'; done
    printf '[Begin new recent entry]\r\n'"$2"'\r\n'
    for n in 2 3 4 5 6 7; do printf '[Begin new recent entry]\r\n\r\n'; done
    printf '[Last text on clipboard]\r\n'"$3"'\r\n'
  } >"$STORE"
}
# store_starts_with FORMAT / store_ends_with FORMAT: the store's first or last bytes are these.
store_starts_with() {
  printf "$1" >"$WORK/want"
  cmp -s -n "$(stat -c %s "$WORK/want")" "$WORK/want" "$STORE"
}
store_ends_with() {
  printf "$1" >"$WORK/want"
  cmp -s "$WORK/want" <(tail -c "$(stat -c %s "$WORK/want")" "$STORE")
}

# A store with the texts given as bytes, and their UTF-8 forms as the clipboard shows them.
# The clipboard already holds the store's last text, so the watcher sees no change at start;
# F2 and the saved entry's hotkey then copy what was read, and the watcher saves the copy.
check_store_reads() { # LABEL SAVED0-BYTES RECENT1-BYTES MARK SAVED0 RECENT1
  write_store "$2" "$3" "kept current" "$4"
  clip_set "kept current"
  if ! start_sv; then fail "$1: the program starts"; return; fi
  wait_for 20 control_shows Recent 1 "$6"
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+F2
  check "$1: a recent text reads exactly" wait_for 20 clip_is "$6"
  # The watcher takes that copy before the next hotkey replaces it.
  wait_for 20 control_shows Recent 0 "$6"
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+k
  check "$1: a saved text reads exactly" wait_for 20 clip_is "$5"
}

test_store_of_earlier_versions() {
  local cp1252='caf\xe9 \x80 \x93q\x94'
  check_store_reads "1252 store" "$cp1252" 'na\xefve \x84low\x93' "" \
    "café € “q”" "naïve „low“"
  check "a store of 1252 characters is written in 1252 again" \
    wait_for 20 store_ends_with "[Last text on clipboard]\r\n$cp1252\r\n"
  check "the rewritten 1252 store has no mark" \
    store_starts_with "[Begin new text entry]\r\n$cp1252\r\n"
  wine "$HELPER" endsession >/dev/null 2>&1
  wait_for 30 sv_ended
}

test_store_of_the_linux_program() {
  local saved='caf\xc3\xa9 \xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1'
  check_store_reads "Linux store" "$saved" '\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x91\x8d' "" \
    "café Καλημέρα" "中文 👍"
  # Misread as 1252, these texts would be written back in the very same bytes, but unmarked.
  check "the Linux store is saved again" \
    wait_for 20 store_ends_with "[Last text on clipboard]\r\n$saved\r\n"
  check "a store beyond 1252 is written in UTF-8 after the mark" \
    store_starts_with "\xef\xbb\xbf[Begin new text entry]\r\n$saved\r\n"
}

test_unicode_from_x11_survives_a_restart() {
  local text="Καλημέρα 中文 👍 from X11"
  clip_set "$text"
  check "Greek, CJK and an emoji from X11 reach the store" wait_for 20 store_has "$text"
  wine "$HELPER" endsession >/dev/null 2>&1
  wait_for 30 sv_ended
  # Only the store has the text now; the watcher moves it from Recent(0) to Recent(1).
  clip_set "between the runs"
  check "the program starts after the Unicode texts" start_sv
  wait_for 20 store_has "between the runs"
  wait_for 20 control_shows Recent 1 "$text"
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+F2
  check "Greek, CJK and an emoji come back exactly after a restart" wait_for 20 clip_is "$text"
  wine "$HELPER" endsession >/dev/null 2>&1
  wait_for 30 sv_ended
}

run_exe_gives() { run_exe "${@:3}"; [[ "$STATUS" == "$1" ]] && grep -qE -- "$2" <<<"$OUT"; }
run_key_value() { wine reg query "$RUN_KEY" /v Snipvault 2>/dev/null | tr -d '\r'; }
login_entry_names() { # [EXE]: the Run value starts that program, quoted
    run_key_value | grep -qiF "\"$(winepath -w "${1:-$EXE}" 2>/dev/null | tr -d '\r')\""
}
no_login_entry() { ! run_key_value | grep -q Snipvault; }

test_command_line() {
    check "--version prints the version" run_exe_gives 0 '^Snipvault 3\.0\.19$' --version
    check "an unknown option exits 2" run_exe_gives 2 "unknown option '--frobnicate'" --frobnicate
    check "--quit without a running program exits 1" run_exe_gives 1 'is not running' --quit
    check "the program starts for the command line checks" start_sv
    clip_set "cli older"
    wait_for 20 store_has "cli older"
    clip_set "cli newer"
    wait_for 20 store_has "cli newer"
    check "--hotkey F2 exits 0" run_exe_gives 0 '' --hotkey F2
    check "--hotkey F2 copies Recent(1)" wait_for 20 clip_is "cli older"
    check "--hotkey of a key no text has exits 1" run_exe_gives 1 'Ctrl\+Shift\+Q is not assigned' --hotkey Q
    focus_sv
    xdotool key --clearmodifiers alt+F4
    wait_for 20 window_hidden
    check "a second start shows the hidden window" run_exe_gives 0 '' 
    check "the window is shown again" wait_for 20 window_shown
    menu_pick f p l
    check "Start at login writes the Run value with the quoted program" wait_for 20 login_entry_names
    menu_pick f p l
    check "unticking Start at login removes the Run value" wait_for 20 no_login_entry
    click_control Text 6
    xdotool type --delay 30 "typed before --quit"
    wait_for 20 control_shows Text 6 "typed before --quit"
    check "--quit exits 0" run_exe_gives 0 '' --quit
    check "--quit returns once the program has ended" wait_for 10 sv_ended
    check "--quit saved the texts" store_has "typed before --quit"
}

has_line() { [[ -f "$1" ]] && tr -d '\r' <"$1" | grep -qxF -- "$2"; }
store_holds() { has_line "$1" "$2" && has_line "$1" "$3"; }
run_value_is() { [[ "$(wine "$HELPER" runvalue 2>/dev/null | tr -d '\r')" == "REG_SZ $1" ]]; }

# The Run value, started as the shell starts it at login (its command line, another working
# folder), opens the store that was in use when "Start at login" was ticked, in every store
# location; it follows a move. The last row starts a copy at a path with a blank, "%" and a
# letter beyond ASCII, from a folder named with "%PATH%": nothing in the value is expanded.
test_login_start_opens_the_store_in_use() {
    local odd="$WORK/odd 100% é" oddrun="$WORK/texts %PATH% 100%"
    mkdir -p "$odd" "$oddrun"
    cp "$EXE" "$odd/snipvault.exe"
    local row mode exe dir steps want here file other folder
    for row in "Windows folder|$EXE|$RUNDIR||-win" "start folder present at start|$EXE|$RUNDIR|here|-here" \
        "start folder by the option|$EXE|$RUNDIR|k|-here" "switched while ticked|$EXE|$RUNDIR||k-here" \
        "odd paths|$odd/snipvault.exe|$oddrun|here|-here"; do
        IFS='|' read -r mode exe dir steps want <<<"$row"
        here=$dir/svlt.ini
        rm -f "$here" "$STORE"
        wine reg delete "$RUN_KEY" /v Snipvault /f >/dev/null 2>&1
        [[ $steps == here ]] && : >"$here"
        check "$mode: the program starts" start_sv "$exe" "$dir" || continue
        if [[ $steps == k ]]; then
            menu_pick f p k
            wait_for 20 test -f "$here"
        fi
        menu_pick f p l
        if [[ ${want%-*} == k ]]; then
            wait_for 20 login_entry_names "$exe"
            menu_pick f p k
        fi
        want=${want#*-}
        if [[ $want == win ]]; then file=$STORE other=$here folder='C:\windows'; else
            file=$here other=$STORE folder=$(winepath -w "$dir" 2>/dev/null | tr -d '\r'); fi
        check "$mode: the Run value starts the program with the store's folder" wait_for 20 \
            run_value_is "\"$(winepath -w "$exe" 2>/dev/null | tr -d '\r')\" --folder \"$folder\""
        clip_set "ticked in $mode"
        wait_for 20 has_line "$file" "ticked in $mode"
        (cd "$dir" && timeout 60 wine "$exe" --quit) >/dev/null 2>&1
        wait_for 30 sv_ended
        SV_PID=
        check "$mode: the Run value is a REG_SZ, started from C:\\users" \
            sh -c "cd '$WORK' && wine '$HELPER' runentry 'C:\\users' | grep -q REG_SZ"
        wait_for 40 window_shown
        clip_set "after login in $mode"
        check "$mode: the login start opens the store in use" \
            wait_for 20 store_holds "$file" "ticked in $mode" "after login in $mode"
        check "$mode: and no other" sh -c "! grep -qF 'after login in $mode' '$other' 2>/dev/null"
        (cd "$dir" && timeout 60 wine "$exe" --quit) >/dev/null 2>&1
        wait_for 30 window_hidden
    done
    # The parts after this one start in the run folder with the store in the Windows folder.
    rm -f "$RUNDIR/svlt.ini" "$oddrun/svlt.ini"
    wine reg delete "$RUN_KEY" /v Snipvault /f >/dev/null 2>&1
}

take_screenshot() {
    [[ -n "${SNIPVAULT_SCREENSHOT:-}" ]] || return 0
    picture "$SNIPVAULT_SCREENSHOT" "$(main_window)"
}

# The editor and the About box, beside the main window's picture.
take_more_screenshots() {
    [[ -n "${SNIPVAULT_SCREENSHOT:-}" ]] || return 0
    local base=${SNIPVAULT_SCREENSHOT%.png}
    click_control Text 4
    xdotool click --repeat 2 --delay 80 1
    wait_for 20 editor_shown || return 0
    picture "$base-editor.png" "$(editor_window)"
    xdotool windowactivate --sync "$(editor_window)" >/dev/null 2>&1
    xdotool key --clearmodifiers alt+c
    wait_for 20 editor_hidden
    menu_pick h a
    wait_for 20 about_shown || return 0
    picture "$base-about.png" "$(about_window)"
    xdotool key Return
    wait_for 10 about_hidden
}

suite_begin "$LAYOUT_TOOL"
wine_prefix

run_checker registry "$REGCHECK"
run_checker files "$FILECHECK"
run_checker encoding "$ENCODINGCHECK"
test_sqlite
check "the program starts and its window maps" start_sv
if sv_running; then
    for part in test_clipboard_reaches_store test_copy_button test_recent_hotkey \
        test_saved_hotkey test_enter_saves test_paste_into_notepad test_editor test_screen_reader_names test_screen_reader_tab_order \
        test_screen_reader_names_a_message_box test_keyboard_editor \
        test_private_text test_history_window take_screenshot \
        take_more_screenshots test_second_instance test_close_box_hides test_tray_restores \
        test_file_close_saves test_restart_restores test_tray_menu_close_saves \
        test_third_start test_session_end_saves test_quit_while_a_box_is_open \
        test_quit_after_a_menu \
        test_store_of_earlier_versions \
        test_store_of_the_linux_program test_unicode_from_x11_survives_a_restart test_command_line \
        test_login_start_opens_the_store_in_use; do
        run_part "$part"
    done
fi
source "$HERE/channel.sh"
source "$HERE/trayhost.sh"
report_summary
