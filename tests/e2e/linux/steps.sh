# Steps the Linux end-to-end tests are made of, beside the program's start and end in ../lib.sh.
# Sourced by run.sh (and the fault campaigns) after ../lib.sh.

PID=""
HELPERS=()
CLIENT_HEIGHT=341 # sv's controls end at 4995 twips, plus the 120-twip margin, in pixels

new_home() {
    T=$(mktemp -d)
    mkdir -p "$T/home" "$T/run" "$T/cwd"
    chmod 700 "$T/run"
    export HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" XDG_DATA_HOME="$T/home/.local/share"
    export XDG_RUNTIME_DIR="$T/run"
    STORE="$XDG_DATA_HOME/svlt/svlt.ini"
    SETTINGS="$XDG_CONFIG_HOME/ovx/svlt.reg"
    LOG="$T/program.log"
}

# xdotool's search can come back empty while other windows come and go (the program's own
# clipboard reads make and drop windows): an empty answer is asked again a few times.
main_window() {
    local i w
    for i in 1 2 3 4 5; do
        w=$(xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | head -1)
        [[ -n "$w" ]] && break
    done
    echo "$w"
}
has_main_window() { [[ -n "$(main_window)" ]]; }

start_and_wait() {
    start_program
    wait_for "$LIMIT" has_main_window || fail "the window did not show"
}

# Starts the program and closes its window to the tray icon.
start_and_close_to_tray() {
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    python3 "$XHELPER" close "$(main_window)"
    wait_for "$LIMIT" sh -c '! xdotool search --onlyvisible --name "^Snipvault\$" | grep -q .' ||
        fail "the close box did not hide the window"
}

# Puts a text on the clipboard from another client, which keeps it until another owner comes.
set_clipboard() {
    printf '%s' "$1" >"$T/clip.txt"
    start_helper xclip -quiet -selection clipboard -i "$T/clip.txt"
    wait_for "$LIMIT" clipboard_is "$1"
}

# type_unsaved INDEX TEXT: the program started, TEXT typed into Text(INDEX) and not saved. The
# copy button comes after the typing in the program's input: once it has taken the clipboard
# from the owner (which then ends), the typing has been handled too.
type_unsaved() {
    start_and_wait || return 1
    set_clipboard marker || return 1
    local owner=${HELPERS[-1]}
    wait_for "$LIMIT" stored marker || return 1
    click_text_box "$1" || return 1
    xdotool type --delay 20 "$2"
    click_recent_button 0
    wait_for "$LIMIT" sh -c "! kill -0 $owner" || fail "the copy button did not copy"
}

# An owner that never answers must not hold the suite: a read that hangs is a read that failed.
clipboard_is() { [[ "$(timeout 10 xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }

# Puts the geometry of a window into x, y, w and h.
window_geometry() {
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
}

# control_point NAME [INDEX]: prints "X Y", the screen point of a control of sv at the centre
# the layout gives it. The menu bar above the client area is what the window is taller than its
# controls need.
control_point() {
    local win at x y w h
    win=$(main_window)
    [[ -n "$win" ]] || return 1
    at=$(layout_centre sv "$1" "${2:--1}") || return 1
    window_geometry "$win"
    local bar=$((h - CLIENT_HEIGHT))
    ((bar > 0 && bar < 60)) || fail "a menu bar of $bar pixels: sv's client area is not $CLIENT_HEIGHT high" || return 1
    echo "$((x + ${at% *})) $((y + bar + ${at#* }))"
}

# click_control NAME [INDEX] [BUTTON]: clicks a control of sv at its centre.
click_control() {
    local point
    point=$(control_point "$1" "${2:--1}") || return 1
    click_at ${point% *} ${point#* } "${3:-1}"
}

click_recent_button() { click_control RecentBut "$1"; }
click_text_box() { click_control Text "$1" "${2:-1}"; }
click_hot_box() { click_control Hot "$1"; }

# Without a panel found (a search while windows come and go), xwininfo would wait for a click.
tray_icon_line() {
    local panel
    panel=$(xs_tray_panel)
    [[ -n "$panel" ]] && x_walk xwininfo -tree -id "$panel" | grep '"snipvault"'
}
tray_docked() { [[ -n "$(xs_tray_panel)" && -n "$(tray_icon_line)" ]]; }

click_tray_icon() {
    local line size pos
    line=$(tray_icon_line) || return 1
    size=$(awk '{print $(NF-1)}' <<<"$line") # 22x22+0+0
    pos=$(awk '{print $NF}' <<<"$line")      # +1257+1
    local w=${size%%x*} ax ay
    ax=$(cut -d+ -f2 <<<"$pos")
    ay=$(cut -d+ -f3 <<<"$pos")
    click_at $((ax + w / 2)) $((ay + w / 2)) "${1:-1}"
}

# Right-clicks the icon until its menu shows, a few times at most. A click a moment after the focus
# moved (the window closed to the tray, the editor opened) can open a menu that Qt closes at once,
# before the program hears it has lost the focus; a user then clicks again.
open_tray_menu() {
    local try
    for try in 1 2 3; do
        click_tray_icon 3
        wait_for 5 popup_shown && return 0
    done
    return 1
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
    wait_for "$LIMIT" has_editor || fail "the editor did not open" || return 1
    local win at x y w h
    win=$(editor_window)
    at=$(layout_centre TextEdit Text1) || return 1
    window_geometry "$win" # the editor has no menu bar: its window is its client area
    click_at $((x + ${at% *})) $((y + ${at#* }))
    xdotool key ctrl+End
    xdotool type --delay 20 " $1"
    wait_for "$LIMIT" sh -c "xdotool getwindowname $win | grep -q '\*\$'" ||
        fail "no change marker in the caption" || return 1
    python3 "$XHELPER" close "$win"
    wait_for "$LIMIT" has_prompt || fail "no save prompt"
}

offers() { timeout 10 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qxF -- "$1"; }
owner_hangs() {
    timeout 1 xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1
    (($? == 124))
}

# Starts the test clipboard owner and waits until it holds the clipboard.
own_with_svclip() {
    local text=$1 flag=${2:-}
    start_helper "$SVCLIP" own "$text" $flag
    case "$flag" in
    --image-only) wait_for "$LIMIT" offers image/png ;;
    --secret) wait_for "$LIMIT" offers x-kde-passwordManagerHint ;;
    --hang) wait_for "$LIMIT" owner_hangs ;;
    *) wait_for "$LIMIT" offers UTF8_STRING ;;
    esac || fail "the test owner did not take the clipboard"
}

# A popup menu of ours is mapped: an override-redirect window of the program that is neither
# the icon window docked in the tray nor a tooltip.
popup_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname snipvault 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q 'OVERRIDE\|TOOLTIP' && continue
        return 0
    done
    return 1
}
