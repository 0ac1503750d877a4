# Helpers of the fault campaigns, beside those of the Linux end-to-end steps.

FIGURES=()
MOUNTS=()

figure() {
    FIGURES+=("$*")
    echo "    $*"
}

check_store() { python3 "$HERE/storecheck.py" check "$@"; }

# Leftover temporary files of the two stores: names, one a line; more find tests may follow.
temp_files() {
    find "$XDG_DATA_HOME/svlt" "$XDG_CONFIG_HOME/ovx" -maxdepth 1 -name '.svlt.*.*' "$@" 2>/dev/null
}

mtime() { stat -c %y "$1" 2>/dev/null; }

rss_kib() { awk '/^VmRSS:/{print $2}' "/proc/$1/status" 2>/dev/null; }

# Reads the clipboard without hanging on an owner that never answers.
clipboard_text() { timeout 3 xclip -o -selection clipboard 2>/dev/null; }
clipboard_says() { [[ "$(clipboard_text)" == "$1" ]]; }

# The program's visible windows other than sv and its tray icon: the message balloon.
balloons() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP &&
            echo "$w"
    done
}

# A balloon other than those in the list of $1 is showing.
new_balloon() {
    local b
    for b in $(balloons); do
        grep -qx "$b" <<<"$1" || return 0
    done
    return 1
}

no_balloons() { [[ -z "$(balloons)" ]]; }

# Clicks every balloon away, as a user would; a balloon hides the tray icon it points at.
dismiss_balloons() {
    local b
    for b in $(balloons); do
        eval "$(xdotool getwindowgeometry --shell "$b")"
        click_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    done
    wait_for "$LIMIT" no_balloons
}

# Waits for the condition to hold for the whole time given (a check that something does not
# happen needs some time in which it could).
stays() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    while ((SECONDS < end)); do
        "$@" || return 1
        sleep 0.2
    done
}

# The tray icon shows its alert picture for a second when the watcher takes a new text.
icon_hash() { import -window "$ICON" rgb:- 2>/dev/null | md5sum; }
icon_alerts() { [[ "$(icon_hash)" != "$IDLE_ICON" ]]; }
icon_idle() { [[ "$(icon_hash)" == "$IDLE_ICON" ]]; }

# Waits for the icon to dock and notes its idle picture.
note_idle_icon() {
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    ICON=$(tray_icon_line | awk '{print $1}')
    wait_for "$LIMIT" sh -c '[ -n "$(import -window '"$ICON"' rgb:- 2>/dev/null | head -c1)" ]' ||
        fail "cannot read the tray icon" || return 1
    IDLE_ICON=$(icon_hash)
}

# Puts a text on the clipboard and waits for the watcher to take it (the icon's alert comes
# and goes).
take_text() {
    set_clipboard "$1" || return 1
    wait_for "$LIMIT" icon_alerts || fail "the watcher did not take \"$1\"" || return 1
    wait_for "$LIMIT" icon_idle || fail "the icon stayed in alert"
}

# start_with_saved TEXT: a fresh home, the program running with its tray icon, and TEXT taken from
# the clipboard and saved.
start_with_saved() {
    new_home
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    set_clipboard "$1" || return 1
    wait_for "$LIMIT" stored "$1" || fail "the first text was not saved"
}

# A hotkey puts the text on the clipboard within a few seconds.
hotkey_copies() {
    xdotool key "$1"
    wait_for 5 clipboard_says "$2"
}

mount_tmpfs() {
    local dir=$1 size=$2
    mkdir -p "$dir"
    mount -t tmpfs -o "size=$size,mode=700" tmpfs "$dir" 2>/dev/null || return 1
    MOUNTS+=("$dir")
}

unmount_all() {
    local i
    for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do
        umount "${MOUNTS[i]}" 2>/dev/null || umount -l "${MOUNTS[i]}" 2>/dev/null
    done
    MOUNTS=()
}

# Whether this machine lets us mount a tmpfs at all (root, or a user namespace that allows it).
can_mount() {
    local probe
    probe=$(mktemp -d)
    if mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null; then
        umount "$probe"
        rmdir "$probe"
        return 0
    fi
    rmdir "$probe"
    return 1
}
