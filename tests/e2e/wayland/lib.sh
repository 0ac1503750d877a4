# Steps the Wayland tests are made of. Sourced by desktop.sh. wait_for, the reporting and the
# program's start and end come from the suites' shared file.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

PID=""
HELPERS=()
SESSION_PIDS=()

# A fresh session folder (SESSION, also HOME and XDG_RUNTIME_DIR) with a private session bus.
start_session() {
    SESSION=$(mktemp -d /tmp/session.XXXXXX)
    export XDG_RUNTIME_DIR="$SESSION/run" HOME="$SESSION"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    dbus-daemon --session --fork --nopidfile --print-pid=3 --address="unix:path=$SESSION/bus" \
        3>"$SESSION/bus.pid" || return 1
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION/bus"
}

# Ends what desktop_start put in SESSION_PIDS, the latest first, and the bus.
desktop_stop() {
    local i
    for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${SESSION_PIDS[i]}" 2>/dev/null
        wait "${SESSION_PIDS[i]}" 2>/dev/null
    done
    SESSION_PIDS=()
    [[ -s "$SESSION/bus.pid" ]] && kill "$(cat "$SESSION/bus.pid")" 2>/dev/null
    return 0
}

# The condition stays false for the whole time: a negative needs a window of time.
stays_false() {
    local limit=$1
    shift
    ! wait_for "$limit" "$@"
}

new_home() {
    T=$(mktemp -d /tmp/test.XXXXXX)
    mkdir -p "$T/home" "$T/cwd"
    export HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" XDG_DATA_HOME="$T/home/.local/share"
    STORE="$XDG_DATA_HOME/svlt/svlt.ini"
    SETTINGS="$XDG_CONFIG_HOME/ovx/svlt.reg"
    LOG="$T/program.log"
}

clipboard_is() { [[ "$(timeout 5 wl-paste --no-newline 2>/dev/null)" == "$1" ]]; }
logged() { grep -qF -- "$1" "$LOG"; }

# A text copied by a native client, which keeps it until another owner comes.
wl_copy() {
    printf '%s' "$1" | wl-copy --foreground >>"$T/helpers.log" 2>&1 &
    HELPERS+=($!)
    wait_for "$LIMIT" clipboard_is "$1"
}

# The test owner (wlclip) holds the clipboard; its requests are logged in $T/owner.log.
own_with_wlclip() {
    start_helper_to "$T/owner.log" "$TOOLS/wlclip" own "$@"
    wait_for "$LIMIT" grep -qx ready "$T/owner.log" || fail "the test owner did not take the clipboard"
}

# The first start says each of these (the lines to bind), once; a later start says nothing of it.
binding_hint_shown_once() {
    prepare_store "${HINT_SETTINGS:-}"
    start_and_wait || return 1
    wait_for "$LIMIT" has_window "Snipvault keys" || fail "no hint window" || return 1
    local said
    for said in "$@"; do
        logged "$said" || fail "the hint does not say: $said" || return 1
    done
    stop_program
    : >"$LOG"
    start_and_wait || return 1
    wait_for "$LIMIT" logged "keys: xwayland grabs" || return 1
    stays_false 3 has_window "Snipvault keys" || fail "the hint came again" || return 1
    ! logged "$1" || fail "the hint was printed again"
}

# Settings lines that say the key-binding hint was shown already.
HINT_SHOWN=$'\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt\\Desktop]\r\n"Key bindings hint shown"="1"\r\n'

# A store with a saved text for Ctrl+Shift+K and recent texts, and its settings.
prepare_store() {
    mkdir -p "$(dirname "$STORE")" "$(dirname "$SETTINGS")"
    {
        printf '[Begin new text entry]\r\nsaved for K\r\n'
        for i in $(seq 9); do printf '[Begin new text entry]\r\n\r\n'; done
        printf '[Begin new recent entry]\r\nrecent one\r\n'
        printf '[Begin new recent entry]\r\nrecent two\r\n'
        for i in $(seq 5); do printf '[Begin new recent entry]\r\n\r\n'; done
        printf '[Last text on clipboard]\r\nlast before\r\n'
    } >"$STORE"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Shortcut Key For Entry 0"="K"\r\n%s' \
        "${1:-}" >"$SETTINGS"
}

# The program's voluntary context switches so far, all its threads together.
voluntary_switches() {
    cat /proc/"$PID"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/{n += $2} END{if (NR) print n; else exit 1}'
}
