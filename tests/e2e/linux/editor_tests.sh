# The editor's window as the user meets it: typing goes into the text whenever it opens, its
# buttons stay whole whatever size the window manager gives it, and its save prompt opens over
# it. Sourced by run.sh after steps.sh.

editor_changed() { xdotool getwindowname "$1" | grep -q '\*$'; }

open_first_editor() {
    click_text_box 0 && xdotool click --repeat 2 --delay 80 1
    wait_for "$LIMIT" has_editor || fail "the editor did not open" || return 1
    EDITOR_WIN=$(editor_window)
}

# click_editor_button NAME: clicks Sav or Clos where the editor's rules put it for the window's
# present client size: centred as a pair, 1095 by 375 twips, 345 apart, the row's top 856 twips
# above the frame's bottom, which lies 405 twips (the frame of the design) below the client's.
editor_button_point() {
    local x y w h
    window_geometry "$EDITOR_WIN"
    local left=$(((w * 15 - 2535) / 2)) top=$((h * 15 + 405 - 856))
    [[ "$1" == Clos ]] && left=$((left + 1095 + 345))
    echo "$((x + (left + 547) / 15)) $((y + (top + 187) / 15))"
}

click_editor_button() {
    local p
    p=$(editor_button_point "$1")
    click_at ${p% *} ${p#* }
}

# The prompt's centre lies within the editor's window.
prompt_over_editor() {
    local x y w h
    window_geometry "$(prompt_window)"
    local cx=$((x + w / 2)) cy=$((y + h / 2))
    window_geometry "$EDITOR_WIN"
    ((cx >= x && cx < x + w && cy >= y && cy < y + h)) ||
        fail "the save prompt is centred at $cx,$cy, not over the editor at $x,$y ${w}x$h"
}

# Closed from its Close button, or with No to the prompt, and opened again: what is typed
# goes into the text at once.
test_editor_takes_typing_after_reopening() {
    start_and_wait || return 1
    local how
    for how in button no; do
        open_first_editor || return 1
        if [[ $how == no ]]; then
            xdotool type --delay 20 "x"
            wait_for "$LIMIT" editor_changed "$EDITOR_WIN" || fail "the typing did not reach the text" || return 1
            click_editor_button Clos
            wait_for "$LIMIT" has_prompt || fail "no save prompt" || return 1
            prompt_over_editor || return 1
            xdotool key alt+n
        else
            click_editor_button Clos
        fi
        wait_for "$LIMIT" no_editor || fail "the editor did not close ($how)" || return 1
        open_first_editor || return 1
        xdotool type --delay 20 "typed text"
        wait_for "$LIMIT" editor_changed "$EDITOR_WIN" ||
            fail "after closing by $how the typing did not reach the text" || return 1
        xdotool key ctrl+a BackSpace
        wait_for "$LIMIT" sh -c "! xdotool getwindowname $EDITOR_WIN | grep -q '\*\$'" ||
            fail "the text could not be put back" || return 1
        click_editor_button Clos
        wait_for "$LIMIT" no_editor || fail "the editor did not close after $how" || return 1
    done
}

# In the window's picture, a column just inside Close's left edge, from above the row the editor
# gives the buttons to the client's bottom, crosses the button's top and bottom edges.
button_whole() {
    local x y w h
    window_geometry "$EDITOR_WIN"
    local left=$((((w * 15 - 2535) / 2 + 1095 + 345) / 15 + 4)) top=$(((h * 15 - 451) / 15 - 3))
    local edges
    edges=$(convert "$1" -crop "1x$((h - top))+$left+$top" -colorspace gray txt:- |
        awk -F'[(),]' 'NR > 1 { dark = $3 + 0 < 200 } dark && !was { n++ } { was = dark } END { print n + 0 }')
    ((edges >= 2)) || fail "$edges edge(s) of Close in the picture"
}

button_whole_in_picture() {
    import -window "$EDITOR_WIN" "$1" 2>/dev/null && button_whole "$1"
}

editor_size_is() { local x y w h; window_geometry "$EDITOR_WIN"; [[ "$w $h" == "$1" ]]; }
# Both sides differ from the size given ("W H"), as after a maximize.
editor_size_is_not() { local x y w h; window_geometry "$EDITOR_WIN"; [[ "$w" != "${1% *}" && "$h" != "${1#* }" ]]; }
# Asked again while the size is not there: a window just mapped may still be taking the place it
# was first given when the first request arrives.
editor_sized_to() { editor_size_is "$1" || { xdotool windowsize "$EDITOR_WIN" $1; false; }; }
editor_maximized_from() {
    editor_size_is_not "$1" || { wmctrl -ir "$EDITOR_WIN" -b add,maximized_vert,maximized_horz; false; }
}

# Sized by the window manager (a drag, a maximize, a resize request), the buttons are whole
# below the text and still answer where the editor puts them.
test_editor_buttons_whole_after_a_window_manager_resize() {
    start_and_wait || return 1
    local size
    for size in "520 420" "700 300" max; do
        open_first_editor || return 1
        local x y w h before
        window_geometry "$EDITOR_WIN"
        before="$w $h"
        if [[ $size == max ]]; then
            wait_for "$LIMIT" editor_maximized_from "$before" || fail "the editor was not maximized" || return 1
        else
            wait_for "$LIMIT" editor_sized_to "$size" || fail "the editor was not sized to $size" || return 1
        fi
        xdotool type --delay 20 "z"
        wait_for "$LIMIT" editor_changed "$EDITOR_WIN" || fail "no typing at $size" || return 1
        # The picture is taken again until the program has painted its new layout.
        wait_for "$LIMIT" button_whole_in_picture "$T/editor-${size// /x}.png" ||
            { button_whole "$T/editor-${size// /x}.png"; fail "at $size Close is cut off"; } || return 1
        click_editor_button Clos
        wait_for "$LIMIT" has_prompt || fail "at $size Close is not where it should be" || return 1
        xdotool key alt+n
        wait_for "$LIMIT" no_editor || fail "the editor did not close at $size" || return 1
    done
}
