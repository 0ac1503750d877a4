# Steps the Linux end-to-end tests are made of. Sourced by run.sh after xsession.sh.

PID=""
HELPERS=()
TWIPS=15          # Xvfb runs at 96 DPI
CLIENT_HEIGHT=341 # sv's controls end at 4995 twips, plus the 120-twip margin, in pixels

new_home() {
    T=$(mktemp -d)
    mkdir -p "$T/home" "$T/run" "$T/cwd"
    chmod 700 "$T/run"
    export HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" XDG_DATA_HOME="$T/home/.local/share"
    export XDG_RUNTIME_DIR="$T/run"
    STORE="$XDG_DATA_HOME/svlt/svlt.ini"
    SETTINGS="$XDG_CONFIG_HOME/ovx/svlt.reg"
}

start_program() {
    (cd "$T/cwd" && exec "$PROGRAM") >>"$T/program.log" 2>&1 &
    PID=$!
}

running() { [[ -n "$PID" ]] && kill -0 "$PID" 2>/dev/null; }

# Waits for the program to end; its exit status is left in EXIT_STATUS.
wait_exit() {
    local limit=$1
    xs_wait "$limit" sh -c "! kill -0 $PID" || return 1
    wait "$PID"
    EXIT_STATUS=$?
    PID=""
}

stop_program() {
    [[ -z "$PID" ]] && return 0
    kill -TERM "$PID" 2>/dev/null
    wait_exit "$LIMIT" || { kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; PID=""; }
    return 0
}

start_helper() {
    "$@" >>"$T/helpers.log" 2>&1 &
    HELPERS+=($!)
}

end_helpers() {
    local p
    for p in "${HELPERS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${HELPERS[@]}"; do wait "$p" 2>/dev/null; done
    HELPERS=()
}

fail() {
    echo "    $*"
    return 1
}

main_window() { xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | head -1; }
has_main_window() { [[ -n "$(main_window)" ]]; }


start_and_wait() {
    start_program
    xs_wait "$LIMIT" has_main_window || fail "the window did not show"
}

# Puts a text on the clipboard from another client, which keeps it until another owner comes.
set_clipboard() {
    printf '%s' "$1" >"$T/clip.txt"
    start_helper xclip -quiet -selection clipboard -i "$T/clip.txt"
    xs_wait "$LIMIT" clipboard_is "$1"
}

clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }

# A line of the text store equals the text.
stored() { [[ -f "$STORE" ]] && tr -d '\r' <"$STORE" | grep -qxF -- "$1"; }

# Clicks sv's client area at a point given in twips.
click_at() {
    local win x y w h
    win=$(main_window)
    [[ -n "$win" ]] || return 1
    eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
    local bar=$((h - CLIENT_HEIGHT))
    xdotool mousemove $((x + $1 / TWIPS)) $((y + bar + $2 / TWIPS)) click "${3:-1}"
}

# The middle of RecentBut(j) and of Text(i), Hot(i), as the layout places them.
click_recent_button() { click_at 3187 $((577 + 420 * $1)); }
click_text_box() { click_at 1500 $((577 + 420 * $1)) "${2:-1}"; }
click_hot_box() { click_at 757 $((577 + 420 * $1)); }

tray_panel() { xdotool search --name '^panel$' 2>/dev/null | head -1; }
tray_icon_line() { xwininfo -tree -id "$(tray_panel)" 2>/dev/null | grep '"snipvault"'; }
tray_docked() { [[ -n "$(tray_panel)" && -n "$(tray_icon_line)" ]]; }

click_tray_icon() {
    local line size pos
    line=$(tray_icon_line) || return 1
    size=$(awk '{print $(NF-1)}' <<<"$line") # 22x22+0+0
    pos=$(awk '{print $NF}' <<<"$line")      # +1257+1
    local w=${size%%x*} ax ay
    ax=$(cut -d+ -f2 <<<"$pos")
    ay=$(cut -d+ -f3 <<<"$pos")
    xdotool mousemove $((ax + w / 2)) $((ay + w / 2)) click "${1:-1}"
}

press_and_check() {
    xdotool key "$1"
    local i
    for i in 1 2 3 4 5; do
        clipboard_is "$2" && return 0
        sleep 0.1
    done
    return 1
}

editor_window() { xdotool search --onlyvisible --name "^Text 1" 2>/dev/null | head -1; }
has_editor() { [[ -n "$(editor_window)" ]]; }
no_editor() { [[ -z "$(editor_window)" ]]; }
prompt_window() { xdotool search --onlyvisible --name "^Save Changes$" 2>/dev/null | head -1; }
has_prompt() { [[ -n "$(prompt_window)" ]]; }

# Opens the editor on Text(0), types at the end of its text and asks it to close.
edit_first_entry_and_close() {
    click_text_box 0 && xdotool click --repeat 2 --delay 80 1
    xs_wait "$LIMIT" has_editor || fail "the editor did not open" || return 1
    local win x y w h
    win=$(editor_window)
    eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
    xdotool mousemove $((x + w / 2)) $((y + h / 3)) click 1
    xdotool key ctrl+End
    xdotool type --delay 20 " $1"
    xs_wait "$LIMIT" sh -c "xdotool getwindowname $win | grep -q '\*\$'" ||
        fail "no change marker in the caption" || return 1
    python3 "$XHELPER" close "$win"
    xs_wait "$LIMIT" has_prompt || fail "no save prompt"
}

offers() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qxF -- "$1"; }
owner_hangs() {
    timeout 1 xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1
    (($? == 124))
}

# Starts the test clipboard owner and waits until it holds the clipboard.
own_with_svclip() {
    local text=$1 flag=${2:-}
    start_helper "$SVCLIP" own "$text" $flag
    case "$flag" in
    --image-only) xs_wait "$LIMIT" offers image/png ;;
    --secret) xs_wait "$LIMIT" offers x-kde-passwordManagerHint ;;
    --hang) xs_wait "$LIMIT" owner_hangs ;;
    *) xs_wait "$LIMIT" offers UTF8_STRING ;;
    esac || fail "the test owner did not take the clipboard"
}

# A popup menu of ours is mapped: an override-redirect window of the program with no name.
popup_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname snipvault 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
