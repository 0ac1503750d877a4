# Keys, the tray and the editor's window: Enter in every kind of box, the tray icon's right
# button, the tray menu while the editor is open, and the editor in front for every entry.
# Sourced by run.sh after steps.sh.

store_id() { stat -c '%i %Y' "$STORE" 2>/dev/null; }
store_replaced() { [[ "$(store_id)" != "$1" ]]; }

# store_section N: the text of the store's section N (1 to 18), its lines joined by "|" (a line
# break typed on Linux may be a bare LF within a stored line).
store_section() {
    python3 - "$STORE" "$1" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().decode("utf-8", "replace").split("\r\n")
marks = [i for i, l in enumerate(lines) if l.startswith("[Begin new ") or l == "[Last text on clipboard]"]
n = int(sys.argv[2]) - 1
end = marks[n + 1] if n + 1 < len(marks) else len(lines) - 1
print("|".join(lines[marks[n] + 1:end]).replace("\n", "|"))
PY
}

# enter_saves NAME INDEX TEXT: types TEXT into a box of sv and presses Enter, which must save.
enter_saves() {
    local before
    before=$(store_id)
    click_control "$1" "$2" || return 1
    xdotool key ctrl+End
    xdotool type --delay 20 "$3"
    xdotool key Return
    wait_for "$LIMIT" store_replaced "$before" || fail "Enter in $1($2) did not save"
}

# Enter in any box of sv clicks Save and puts no line break into the text; in the editor, whose
# box scrolls both ways, it breaks the line and saves nothing.
test_enter_in_each_kind_of_box() {
    start_and_wait || return 1
    wait_for "$LIMIT" test -f "$STORE" || fail "no store" || return 1
    # Typing into Current makes the next tick take the clipboard's text again, which would save
    # when "Save each time" is ticked: only Enter may save here.
    click_control Label3
    xdotool key alt+f p s
    enter_saves Text 0 "saved by Enter" || return 1
    [[ "$(store_section 1)" == "saved by Enter" ]] || fail "Text(0) holds '$(store_section 1)'" || return 1
    enter_saves Recent 2 "recent by Enter" || return 1
    [[ "$(store_section 12)" == "recent by Enter" ]] || fail "Recent(2) holds '$(store_section 12)'" ||
        return 1
    enter_saves Current -1 "current by Enter" || return 1
    enter_saves Hot 0 "q" || return 1
    grep -q '"Shortcut Key For Entry 0"="Q"' "$SETTINGS" || fail "the hotkey was not saved" || return 1

    click_text_box 4 && xdotool click --repeat 2 --delay 80 1
    wait_for "$LIMIT" editor_of 5 || fail "the editor did not open" || return 1
    local before at x y w h
    before=$(store_id)
    at=$(layout_centre TextEdit Text1) || return 1
    window_geometry "$(editor_of 5)"
    click_at $((x + ${at% *})) $((y + ${at#* }))
    xdotool type --delay 20 "line one"
    xdotool key Return
    xdotool type --delay 20 "line two"
    # Save (Alt+S) comes after the typing: once it has saved, Enter had its turn.
    xdotool key alt+s
    wait_for "$LIMIT" store_replaced "$before" || fail "the editor's Save did not save" || return 1
    [[ "$(store_section 5)" == "line one|line two" ]] || fail "Text(4) holds '$(store_section 5)'"
}

editor_of() { xdotool search --onlyvisible --name "^Text $1\$" 2>/dev/null | head -1; }

tray_point() {
    local line size pos
    line=$(tray_icon_line) || return 1
    size=$(awk '{print $(NF-1)}' <<<"$line")
    pos=$(awk '{print $NF}' <<<"$line")
    local w=${size%%x*}
    echo "$(($(cut -d+ -f2 <<<"$pos") + w / 2)) $(($(cut -d+ -f3 <<<"$pos") + w / 2))"
}

# The right button on the tray icon does nothing until it is released; the release opens the
# File menu, which starts with Open while sv is hidden.
test_tray_right_button_acts_on_the_release() {
    start_and_close_to_tray || return 1
    local point
    point=$(tray_point) || return 1
    xdotool mousemove ${point% *} ${point#* } mousedown 3
    # A negative needs a window of time: two seconds with the button down.
    if wait_for 2 popup_shown; then
        xdotool mouseup 3 key Escape
        fail "the menu opened on the press"
        return 1
    fi
    xdotool mouseup 3
    wait_for "$LIMIT" popup_shown || fail "the release opened no menu" || return 1
    xdotool key o
    wait_for "$LIMIT" has_main_window || fail "Open did not show the window"
}

# With the editor open (sv disabled) the tray menu still comes and its items work: Close ends
# the program.
test_tray_menu_with_the_editor_open() {
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    click_text_box 0 && xdotool click --repeat 2 --delay 80 1
    wait_for "$LIMIT" has_editor || fail "the editor did not open" || return 1
    open_tray_menu || fail "no tray menu while the editor is open" || return 1
    xdotool key c
    wait_exit "$LIMIT" || fail "Close from the tray menu did not end the program" || return 1
    ((EXIT_STATUS == 0)) || fail "exit status $EXIT_STATUS"
}

active_window() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')"; }

# The window the pointer is over, once it is moved to the middle of the editor's part of the
# screen that sv also covers.
window_in_front() {
    local ex ey ew eh x y w h
    window_geometry "$1"
    ex=$x ey=$y ew=$w eh=$h
    window_geometry "$2"
    local l=$((ex > x ? ex : x)) t=$((ey > y ? ey : y))
    local r=$((ex + ew < x + w ? ex + ew : x + w)) b=$((ey + eh < y + h ? ey + eh : y + h))
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
    xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'
}

editor_in_front() { [[ "$(active_window)" == "$1" && "$(window_in_front "$1" "$2")" == "$1" ]]; }

# Whichever entry is opened (its box under the editor or not), the editor is in front and
# active, also after the click that opened it went on to the main window.
test_editor_in_front_for_every_entry() {
    start_and_wait || return 1
    local sv editor n
    sv=$(main_window)
    for i in $(seq 0 9); do
        n=$((i + 1))
        click_text_box "$i" && xdotool click --repeat 2 --delay 80 1
        wait_for "$LIMIT" editor_of $n || fail "the editor of entry $n did not open" || return 1
        editor=$(editor_of $n)
        wait_for "$LIMIT" editor_in_front "$editor" "$sv" || fail "the editor of entry $n is behind" ||
            return 1
        python3 "$XHELPER" close "$editor"
        wait_for "$LIMIT" sh -c "! xdotool search --onlyvisible --name '^Text $n\$' | grep -q ." ||
            fail "the editor of entry $n did not close" || return 1
    done
}
