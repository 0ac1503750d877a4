# What a screen reader and a keyboard-only user meet. Sourced by run.sh: each test_ function is
# one test, with the program on an accessibility bus of its own (a session bus, the AT-SPI bus
# launcher and the registry it starts), read through AT-SPI as Orca reads it.

ACCESSIBLE="/usr/bin/python3 $HERE/accessible.py"

# Starts a session bus and the accessibility bus, then the program with its bridge on.
start_on_accessibility_bus() {
    start_helper sh -c 'exec dbus-daemon --session --nofork --print-address=3 3>"$0"' "$T/bus"
    wait_for "$LIMIT" test -s "$T/bus" || fail "no session bus" || return 1
    export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$T/bus")
    start_helper /usr/libexec/at-spi-bus-launcher --launch-immediately
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_and_wait || return 1
    wait_for "$LIMIT" $ACCESSIBLE wait || fail "the window is not on the accessibility bus"
}

# The next tests get the desktop as it was.
leave_accessibility_bus() {
    unset DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    xprop -root -remove AT_SPI_BUS 2>/dev/null
    return 0
}

# has_object DUMP ROLE NAME [STATE]: the dump holds an object of that role and name, and with
# that state among its states.
has_object() {
    awk -F' [|] ' -v role="$2" -v name="$3" -v state="${4:-}" '
        { sub(/^[0-9]+ /, "", $1) }
        $1 == role && $2 == name && (state == "" || index("," $4 ",", "," state ",")) { found = 1 }
        END { exit !found }' "$1" || fail "no $2 \"$3\" ${4:+($4)}"
}

test_screen_reader_names_every_control() {
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local dump=$T/dump ok=0 i
    $ACCESSIBLE dump >"$dump" || fail "the window cannot be read" || ok=1
    for i in $(seq 1 10); do
        has_object "$dump" "push button" "Copy saved text $i" disabled || ok=1
        has_object "$dump" text "Hotkey for saved text $i" || ok=1
        has_object "$dump" text "Saved text $i" || ok=1
    done
    for i in $(seq 1 8); do
        has_object "$dump" "push button" "Copy recent text $i" disabled || ok=1
        has_object "$dump" text "Recent text $i" || ok=1
    done
    has_object "$dump" text "Current clipboard text" || ok=1
    has_object "$dump" "push button" Save || ok=1
    has_object "$dump" "push button" Minimize || ok=1
    # No box or button that shows goes without a name.
    awk -F' [|] ' '{ sub(/^[0-9]+ /, "", $1) } ($1 == "text" || $1 == "push button") &&
        $2 == "" && index($4, "showing") { print; bad = 1 } END { exit bad }' "$dump" ||
        fail "a control that shows has no name" || ok=1
    # The options: ticked ones say so; every one says it can be ticked where the bridge passes
    # that on (Qt's AT-SPI bridge does from 6.5).
    has_object "$dump" "menu item" "Save each time clipboard changes" checked || ok=1
    has_object "$dump" "menu item" "Keep On Top" checked || ok=1
    if grep -q checkable "$dump"; then
        for i in "Keep ini in same folder" "Don't use hotkeys" "Save each time clipboard changes" \
            "Keep On Top" "Start at login"; do
            has_object "$dump" "menu item" "$i" checkable || ok=1
        done
    else
        echo "    (this Qt's AT-SPI bridge tells no item checkable; the actions are)"
    fi
    leave_accessibility_bus
    return $ok
}

focused_is() { [[ "$($ACCESSIBLE focus 2>/dev/null)" == "$1" ]]; }
editor_3() { xdotool search --onlyvisible --name '^Text 3' 2>/dev/null | head -1; }

test_keyboard_opens_the_editor_and_comes_back_to_the_box() {
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 win
    win=$(main_window)
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    wait_for "$LIMIT" focused_is "text | Hotkey for saved text 1" || fail "the focus is not on the first box" || ok=1
    # Row by row: each hotkey box before its saved text (the copy buttons of empty texts are
    # greyed and passed over).
    xdotool key --delay 30 $(printf 'Tab %.0s' $(seq 5))
    wait_for "$LIMIT" focused_is "text | Saved text 3" || fail "Tab did not reach Saved text 3" || ok=1
    xdotool type --delay 20 "typed"
    xdotool key F2
    wait_for "$LIMIT" sh -c "xdotool search --onlyvisible --name '^Text 3\$' | grep -q ." ||
        fail "F2 did not open the editor" || ok=1
    wait_for "$LIMIT" focused_is "text | Saved text 3" # the editor's box has the entry's name
    xdotool key ctrl+End
    xdotool type --delay 20 " at length"
    xdotool key alt+s
    wait_for "$LIMIT" stored "typed at length" || fail "the editor's Save did not save" || ok=1
    xdotool key alt+c
    wait_for "$LIMIT" sh -c '[ -z "$(xdotool search --onlyvisible --name "^Text 3" 2>/dev/null)" ]' ||
        fail "Alt+C did not close the editor" || ok=1
    wait_for "$LIMIT" focused_is "text | Saved text 3" ||
        fail "the focus is not back on Saved text 3 but on: $($ACCESSIBLE focus)" || ok=1
    # Alt+Enter opens it too; Esc-free way out is the editor's Close.
    xdotool key alt+Return
    wait_for "$LIMIT" sh -c "xdotool search --onlyvisible --name '^Text 3\$' | grep -q ." ||
        fail "Alt+Enter did not open the editor" || ok=1
    xdotool key alt+c
    wait_for "$LIMIT" focused_is "text | Saved text 3" || fail "the focus did not come back after Alt+Enter" || ok=1
    # Hidden from the keyboard, back with the command a desktop key can run.
    xdotool key alt+m
    wait_for "$LIMIT" sh -c '! xdotool search --onlyvisible --name "^Snipvault\$" | grep -q .' ||
        fail "Alt+M did not hide the window" || ok=1
    "$PROGRAM" --show >>"$T/program.log" 2>&1
    wait_for "$LIMIT" has_main_window || fail "--show did not bring the window back" || ok=1
    leave_accessibility_bus
    return $ok
}

# Tab visits the window row by row as the eye reads it: each saved text's copy button, hotkey
# box and text, then each recent text's button and text, then Current, Save and Minimize, and
# round again; Shift+Tab goes back. Greyed buttons (their texts are empty) are passed over.
test_keyboard_tab_goes_row_by_row() {
    write_store "$STORE" "first saved" "last copied"
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 i expected=()
    expected+=("push button | Copy saved text 1" "text | Hotkey for saved text 1" "text | Saved text 1")
    for i in $(seq 2 10); do expected+=("text | Hotkey for saved text $i" "text | Saved text $i"); done
    expected+=("push button | Copy recent text 1" "text | Recent text 1")
    for i in $(seq 2 8); do expected+=("text | Recent text $i"); done
    expected+=("text | Current clipboard text" "push button | Save" "push button | Minimize")
    xdotool windowactivate --sync "$(main_window)" >/dev/null 2>&1
    wait_for "$LIMIT" focused_is "${expected[0]}" || fail "the focus starts on: $($ACCESSIBLE focus)" || ok=1
    for i in $(seq 1 ${#expected[@]}); do
        local want=${expected[i % ${#expected[@]}]}
        xdotool key Tab
        wait_for 5 focused_is "$want" || { fail "Tab $i went to \"$($ACCESSIBLE focus)\", not \"$want\""; ok=1; break; }
    done
    xdotool key shift+Tab
    wait_for 5 focused_is "push button | Minimize" || fail "Shift+Tab went to: $($ACCESSIBLE focus)" || ok=1
    leave_accessibility_bus
    return $ok
}

# However the editor was closed, it opens again with the focus in its text: closed from the
# keyboard (Tab to Close, Space), opened again by a double-click, what is typed goes into it.
test_keyboard_closed_editor_takes_typing_when_opened_again() {
    write_store "$STORE" "first saved" "last copied"
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0
    xdotool windowactivate --sync "$(main_window)" >/dev/null 2>&1
    click_text_box 0 && xdotool click --repeat 2 --delay 80 1
    wait_for "$LIMIT" has_editor || fail "the editor did not open" || ok=1
    wait_for "$LIMIT" focused_is "text | Saved text 1" || fail "the editor's text has no focus" || ok=1
    xdotool key Tab
    wait_for 5 focused_is "push button | Save" || fail "Tab went to: $($ACCESSIBLE focus)" || ok=1
    xdotool key Tab
    wait_for 5 focused_is "push button | Close" || fail "Tab went to: $($ACCESSIBLE focus)" || ok=1
    xdotool key space
    wait_for "$LIMIT" no_editor || fail "Space on Close did not close the editor" || ok=1
    click_text_box 0 && xdotool click --repeat 2 --delay 80 1
    wait_for "$LIMIT" has_editor || fail "the editor did not open again" || ok=1
    wait_for "$LIMIT" focused_is "text | Saved text 1" ||
        fail "the editor opened again with the focus on: $($ACCESSIBLE focus)" || ok=1
    xdotool key ctrl+End && xdotool type --delay 20 " typed again"
    wait_for "$LIMIT" sh -c "xdotool getwindowname $(editor_window) | grep -q '\*\$'" ||
        fail "what was typed went nowhere" || ok=1
    leave_accessibility_bus
    return $ok
}

# A recent box draws only the start of a long text until it is worked in; a reader gets the
# whole text all the same, before the box has the focus and while it has it.
test_screen_reader_reads_the_whole_text_of_a_box() {
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 text
    text="SVWHOLE $(printf 'long line %04d ' $(seq 1 300))"$'\n'"second line, end"
    set_clipboard "$text" && wait_for "$LIMIT" stored "second line, end" || ok=1
    reads_whole() { [[ "$($ACCESSIBLE text "Recent text 1")" == "$text" ]]; }
    wait_for "$LIMIT" reads_whole || fail "the unfocused box reads as: $($ACCESSIBLE text "Recent text 1" | head -c 80)" || ok=1
    click_control Recent 0
    wait_for "$LIMIT" focused_is "text | Recent text 1" || fail "the box did not take the focus" || ok=1
    reads_whole || fail "the focused box reads as: $($ACCESSIBLE text "Recent text 1" | head -c 80)" || ok=1
    leave_accessibility_bus
    return $ok
}

# A reader moving by character, word, sentence or line asks each box for the stretch at the
# caret, also at the text's end: every box answers at once with the right stretch, in
# characters (AT-SPI's offsets), with the whole text in one run of attributes, while it draws
# only its start and once it is worked in. A question that got no answer would leave the
# program stuck, and --show tells whether it still answers.
test_screen_reader_reads_every_box_by_every_boundary() {
    mkdir -p "$(dirname "$STORE")"
    $ACCESSIBLE samples "$STORE" "$T/shown.json" || return 1
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0
    timeout 300 $ACCESSIBLE boundaries "$T/shown.json" || fail "a box answered wrong (above)" || ok=1
    # Saved text 6 holds the 64 Ki text; worked in, its whole text is in its document.
    click_text_box 5
    wait_for "$LIMIT" focused_is "text | Saved text 6" || fail "the box did not take the focus" || ok=1
    python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); json.dump({k: d[k] for k in ("Saved text 6", "Current clipboard text")}, open(sys.argv[2], "w"))' \
        "$T/shown.json" "$T/worked.json"
    timeout 120 $ACCESSIBLE boundaries "$T/worked.json" || fail "the box worked in answered wrong (above)" || ok=1
    timeout "$LIMIT" "$PROGRAM" --show >>"$LOG" 2>&1 || fail "the program does not answer --show after the questions" || ok=1
    leave_accessibility_bus
    return $ok
}

# The About box and the save prompt: each read as an alert of its title, its text as a label
# and every button by its caption (the icon is a picture a reader passes over).
test_screen_reader_names_the_about_box_and_the_save_prompt() {
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 dump=$T/dump about
    about="About Snipvault v$("$PROGRAM" --version | sed 's/^Snipvault //')"
    xdotool windowactivate --sync "$(main_window)" >/dev/null 2>&1
    xdotool key --delay 150 alt+h a
    wait_for "$LIMIT" $ACCESSIBLE wait "$about" || fail "no About box named \"$about\"" || ok=1
    $ACCESSIBLE dump "$about" >"$dump"
    has_object "$dump" alert "$about" || ok=1
    has_object "$dump" label "Snipvault keeps ten saved texts and the last eight clipboard texts at hand." || ok=1
    has_object "$dump" "push button" OK focused || ok=1
    xdotool key Return
    wait_for "$LIMIT" sh -c "! $ACCESSIBLE wait '$about'" || fail "the About box did not close" || ok=1
    xdotool windowactivate --sync "$(main_window)" >/dev/null 2>&1
    click_text_box 2 && xdotool key F2
    wait_for "$LIMIT" sh -c "xdotool search --onlyvisible --name '^Text 3\$' | grep -q ." ||
        fail "F2 did not open the editor" || ok=1
    xdotool type "x"
    wait_for "$LIMIT" $ACCESSIBLE wait "Text 3*" || fail "no editor named \"Text 3*\"" || ok=1
    $ACCESSIBLE dump "Text 3*" >"$dump"
    has_object "$dump" text "Saved text 3" focused || ok=1
    python3 "$XHELPER" close "$(xdotool search --onlyvisible --name '^Text 3' | head -1)"
    wait_for "$LIMIT" $ACCESSIBLE wait "Save Changes" || fail "no prompt named \"Save Changes\"" || ok=1
    $ACCESSIBLE dump "Save Changes" >"$dump"
    has_object "$dump" alert "Save Changes" || ok=1
    has_object "$dump" label "Save changes to Text 3?" || ok=1
    has_object "$dump" "push button" Yes focused || ok=1
    has_object "$dump" "push button" No || ok=1
    has_object "$dump" "push button" Cancel || ok=1
    xdotool key n
    wait_for "$LIMIT" sh -c "! $ACCESSIBLE wait 'Save Changes'" || fail "No did not close the prompt" || ok=1
    leave_accessibility_bus
    return $ok
}

# heard_notice FILE PYTHON-CONDITION: the listener heard an alert or notification (its JSON as n)
# for which the condition holds.
heard_notice() {
    python3 -c 'import json, sys
for line in open(sys.argv[1]):
    if line.startswith("{"):
        n = json.loads(line)
        if "role" in n and eval(sys.argv[2]): sys.exit(0)
sys.exit(1)' "$1" "$2"
}

# A save that fails is told in a balloon from the tray icon: a reader is told of it as a
# notification as it shows, hears its words, and finds its close button by name.
test_screen_reader_hears_a_failed_save() {
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 folder heard=$T/heard
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || ok=1
    set_clipboard "saved-before" && wait_for "$LIMIT" stored "saved-before" || fail "the first text was not saved" || ok=1
    start_helper_to "$heard" $ACCESSIBLE listen 120
    wait_for "$LIMIT" grep -q listening "$heard" || fail "the listener did not start" || ok=1
    folder=$(dirname "$STORE")
    read_only_folder "$folder" || fail "could not make the folder read-only" || ok=1
    set_clipboard "taken-while-read-only" || ok=1
    wait_for "$LIMIT" heard_notice "$heard" '"Your texts could not be saved" in " ".join(n["labels"])' ||
        fail "no notification with the message was heard: $(cat "$heard")" || ok=1
    heard_notice "$heard" 'n["role"] == "notification" and n["name"] == "Snipvault" and n["buttons"] == ["Close"]' ||
        fail "the notification is not one with a title and a named close button: $(cat "$heard")" || ok=1
    writable_folder "$folder"
    leave_accessibility_bus
    return $ok
}

# A key another hotkey box holds leaves the box empty; why is told beside it, and a reader hears
# it as a notification.
test_screen_reader_hears_why_a_hotkey_is_refused() {
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 heard=$T/heard
    click_hot_box 0 && xdotool type k
    wait_for "$LIMIT" sh -c "[ \"\$($ACCESSIBLE text 'Hotkey for saved text 1')\" = K ]" ||
        fail "the first box did not take K" || ok=1
    start_helper_to "$heard" $ACCESSIBLE listen 120
    wait_for "$LIMIT" grep -q listening "$heard" || fail "the listener did not start" || ok=1
    click_hot_box 1 && xdotool type k
    wait_for "$LIMIT" heard_notice "$heard" '"Saved text 1 has Ctrl+Shift+K" in " ".join(n["labels"]) and n["buttons"] == ["Close"]' ||
        fail "no notification of why K was refused: $(cat "$heard")" || ok=1
    leave_accessibility_bus
    return $ok
}

# Orca itself, headless: what it would say is in its debug log's SPEECH OUTPUT lines (written
# line by line, see orca_logged.py). It runs in a process namespace of its own, where it meets no other Orca of this user (it
# refuses to start beside one, and its --replace ends them all).
start_orca() {
    ORCA_LOG=$T/orca.log
    local isolate=(unshare --pid --fork --mount-proc --kill-child)
    (($(id -u) == 0)) || isolate=(unshare --user --map-root-user --pid --fork --mount-proc --kill-child)
    "${isolate[@]}" true 2>/dev/null || { echo "    passed over: no process namespace for Orca here"; return 2; }
    start_helper_to "$T/orca.out" "${isolate[@]}" /usr/bin/python3 "$HERE/orca_logged.py" "$ORCA_LOG"
    ORCA_PID=${HELPERS[-1]}
    wait_for 60 grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$ORCA_LOG" && return 0
    fail "Orca did not start: $(tail -3 "$T/orca.out")"
    stop_orca
    return 1
}

# unshare leaves a polite signal to its child, which it does not pass on: killed, it takes Orca.
stop_orca() {
    [[ -n "${ORCA_PID:-}" ]] && { kill -KILL "$ORCA_PID"; wait "$ORCA_PID"; } 2>/dev/null
    ORCA_PID=""
}

# orca_says FROM TEXT: Orca spoke a line beginning with TEXT after line FROM of its log.
orca_says() { tail -n +"$1" "$ORCA_LOG" | grep -qF "SPEECH OUTPUT: '$2"; }
orca_mark() { wc -l <"$ORCA_LOG"; }
orca_heard() {
    tail -n +"$1" "$ORCA_LOG" | sed -n "s/.*SPEECH OUTPUT: '//p" | sed "s/' *{'established.*//" | tr '\n' '|'
}

# What Orca speaks as a keyboard user goes through the window: each box and button by its name
# as the focus reaches it, a saved text whole (its last character too), and a copy.
test_orca_speaks_the_boxes_buttons_and_a_copy() {
    command -v orca >/dev/null || { echo "    passed over: no Orca"; return 0; }
    write_store "$STORE" "first saved text" "last copied"
    start_on_accessibility_bus || { leave_accessibility_bus; return 1; }
    local ok=0 mark started=0
    start_orca || { (($? == 2)) || ok=1; started=1; }
    if ((started == 0)); then
        xdotool windowactivate --sync "$(main_window)" >/dev/null 2>&1
        wait_for "$LIMIT" orca_says 1 "Copy saved text 1 push button" ||
            fail "the copy button was not spoken: $(orca_heard 1)" || ok=1
        mark=$(orca_mark) && xdotool key Tab
        wait_for "$LIMIT" orca_says "$mark" "Hotkey for saved text 1 text" ||
            fail "Tab to the hotkey box spoke: $(orca_heard "$mark")" || ok=1
        mark=$(orca_mark) && xdotool key Tab
        wait_for "$LIMIT" orca_says "$mark" "Saved text 1 text" ||
            fail "Tab to the saved box spoke: $(orca_heard "$mark")" || ok=1
        wait_for "$LIMIT" orca_says "$mark" "first saved text" ||
            fail "the saved box's text was not spoken: $(orca_heard "$mark")" || ok=1
        mark=$(orca_mark) && xdotool key ctrl+End && wait_for 5 orca_says "$mark" "left control"
        mark=$(orca_mark) && xdotool key ctrl+Home
        wait_for "$LIMIT" orca_says "$mark" "first saved text'" ||
            fail "Ctrl+Home read the line as: $(orca_heard "$mark")" || ok=1
        mark=$(orca_mark) && xdotool key shift+Tab shift+Tab
        wait_for "$LIMIT" orca_says "$mark" "Copy saved text 1 push button" ||
            fail "Shift+Tab back to the copy button spoke: $(orca_heard "$mark")" || ok=1
        mark=$(orca_mark) && xdotool key space
        wait_for "$LIMIT" orca_says "$mark" "notification Copied saved text 1: first saved text" ||
            fail "the copy was told as: $(orca_heard "$mark")" || ok=1
        stop_orca
    fi
    leave_accessibility_bus
    return $ok
}

# box_shot NAME INDEX FILE: a screenshot of a box of sv with a few pixels around it.
box_shot() {
    local point w h
    point=$(control_point "$1" "$2") || return 1
    read -r w h <<<"$(layout_size sv "$1" "$2")"
    import -window root -crop "$((w + 4))x$((h + 4))+$((${point% *} - w / 2 - 2))+$((${point#* } - h / 2 - 2))" +repage "$3"
}
layout_size() { "$TOOLS/layoutcentres" --size 2>/dev/null | awk -v f="$1" -v n="$2" -v i="$3" '$1 == f && $2 == n && $3 == i { print $4, $5 }'; }

# A saved box with the focus is ringed while its caret shows and while it does not: the ring
# stands out at least 3:1 from the window, and a box without the focus has none.
test_focused_saved_box_shows_its_focus_in_both_caret_phases() {
    start_and_wait || return 1
    local ok=0 ring least digest seen="" bad=""
    click_text_box 0 && xdotool type --delay 20 "focus"
    # One shot; true once the caret was seen both shown and not, or a shot lacks the ring.
    shot_phase() {
        box_shot Text 0 "$T/shot.png" || return 1
        read -r ring least digest <<<"$(python3 "$HERE/focus_ring.py" "$T/shot.png")"
        ((ring >= 100)) || { bad="a shot without the ring ($ring pixels of it)"; return 0; }
        python3 -c 'import sys; sys.exit(float(sys.argv[1]) < 3)' "$least" ||
            { bad="the ring stands out only $least:1"; return 0; }
        grep -q "$digest" <<<"$seen" || seen+=" $digest"
        (($(wc -w <<<"$seen") >= 2))
    }
    wait_for "$LIMIT" shot_phase || fail "the caret was not seen in both phases (shots: $seen)" || ok=1
    [[ -z "$bad" ]] || fail "$bad" || ok=1
    box_shot Text 1 "$T/other.png" &&
        read -r ring least digest <<<"$(python3 "$HERE/focus_ring.py" "$T/other.png")"
    ((ring < 20)) || fail "a box without the focus shows a ring ($ring pixels)" || ok=1
    return $ok
}
