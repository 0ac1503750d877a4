# Shared by the end-to-end suites, the fault campaigns and the scripts that need a display.
# Source it, then:
#   wait_for SECONDS COMMAND...   runs COMMAND every 0.1 s until it succeeds; false when time is up
#   seconds_until SECONDS COMMAND...   the same, and prints how long it took
#   report_pass NAME [DETAIL]     prints "PASS NAME"; report_fail and report_skip likewise
#   check NAME COMMAND...         reports NAME as passed when COMMAND succeeds, else as failed
#   report_summary                prints the failed names and "N passed, N failed"; false when
#                                 anything failed
#   xs_start, xs_stop             a private X session: Xvfb, fluxbox and trayer (see xs_start)
#   xs_check                      the display is still ours and its one tray host is our trayer
#   pointer_to X Y, click_at X Y [BUTTON]   the pointer moved there (and a click), also while
#                                 windows come and go
#   x_search ARGS...              the windows `xdotool search ARGS` finds, looked for again when
#                                 a window that went cut the search short
#   suite_begin [LAYOUT_TOOL]     the layout read and xs_start, or the suite ends as failed
#   layout_load TOOL, layout_centre FORM NAME [INDEX]   where the layout puts a control
#   start_program, stop_program, start_helper, run_test, ...   the Linux program under test
#                                 (the Linux and Wayland suites; see below)

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XHELPER="$E2E_DIR/xhelper.py"

# seconds_until LIMIT COMMAND...: waits as wait_for does, to the tenth of a second, and prints
# how long it took; tenths_since START does the same from START, a microseconds reading.
microseconds() { echo "${EPOCHREALTIME/[.,]/}"; }
tenths_since() {
    local d=$(($(microseconds) - $1))
    printf '%d.%01d\n' $((d / 1000000)) $((d / 100000 % 10))
}
seconds_until() {
    local limit=$1 start
    start=$(microseconds)
    shift
    while ! "$@" >/dev/null 2>&1; do
        (($(microseconds) - start >= limit * 1000000)) && return 1
        sleep 0.1
    done
    tenths_since "$start"
}

wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS >= end)) && return 1
        sleep 0.1
    done
}

# --- reporting -----------------------------------------------------------------------------

PASSED=0
FAILED=0
SKIPPED=0
FAILURES=()

report_pass() {
    PASSED=$((PASSED + 1))
    echo "PASS $*"
}

report_fail() {
    FAILED=$((FAILED + 1))
    FAILURES+=("$1")
    echo "FAIL $*"
}

report_skip() {
    SKIPPED=$((SKIPPED + 1))
    echo "SKIP $*"
}

check() {
    local name=$1
    shift
    if "$@"; then report_pass "$name"; else report_fail "$name"; fi
}

report_summary() {
    ((SKIPPED)) && echo "skipped: $SKIPPED (see above)"
    if ((FAILED)); then
        local list
        list=$(printf '%s, ' "${FAILURES[@]}")
        echo "failed: ${list%, }"
    fi
    echo "$PASSED passed, $FAILED failed"
    ((FAILED == 0))
}

# --- the X session -------------------------------------------------------------------------
# xs_start starts Xvfb on a display it picks itself, marks the server's root window, starts
# fluxbox and trayer, and sets DISPLAY and XS_DIR (a fresh folder). It may be called again for
# another display (xs_stop ends them all); xs_check looks at the latest.

XS_PIDS=()
XS_MARK=_SNIPVAULT_TEST_SESSION

xs_start() {
    XS_DIR=$(mktemp -d)
    xs_start_server && xs_start_wm && xs_start_tray
}

xs_start_server() {
    # Xvfb takes the first display number no server holds and writes it once it accepts
    # clients: no lock files are probed, so no other server can be taken for ours.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -dpi 96 \
        3>"$XS_DIR/display" >"$XS_DIR/xvfb.log" 2>&1 &
    XS_SERVER_PID=$!
    XS_PIDS+=("$XS_SERVER_PID")
    wait_for 60 xs_server_answered
    if ! grep -qx '[0-9][0-9]*' "$XS_DIR/display"; then
        echo "Xvfb did not start" >&2
        sed 's/^/    | /' "$XS_DIR/xvfb.log" >&2
        return 1
    fi
    XS_DISPLAY=":$(cat "$XS_DIR/display")"
    export DISPLAY=$XS_DISPLAY
    XS_TOKEN="$$-$XS_SERVER_PID-$RANDOM$RANDOM"
    xprop -root -f "$XS_MARK" 8s -set "$XS_MARK" "$XS_TOKEN" && xs_check_server
}

xs_server_answered() { [[ -s "$XS_DIR/display" ]] || ! kill -0 "$XS_SERVER_PID" 2>/dev/null; }

# The server we talk to is the one xs_start_server started: its process lives, DISPLAY names the
# number it reported, and its root window carries the mark set right after its start.
xs_check_server() {
    kill -0 "$XS_SERVER_PID" 2>/dev/null || { echo "our Xvfb has ended" >&2; return 1; }
    [[ "${DISPLAY:-}" == "$XS_DISPLAY" ]] ||
        { echo "DISPLAY is ${DISPLAY:-unset}, ours is $XS_DISPLAY" >&2; return 1; }
    [[ "$(xprop -root -notype "$XS_MARK" 2>/dev/null)" == "$XS_MARK = \"$XS_TOKEN\"" ]] ||
        { echo "the server on $DISPLAY is not the one we started" >&2; return 1; }
}

xs_start_wm() {
    # fluxbox gets a home of its own: started where ~/.fluxbox does not exist yet (a fresh
    # machine) it replaces the init file it is given with its defaults, whose toolbar holds a
    # tray of its own, and that second tray host takes the icons. configVersion keeps it from
    # rewriting the file on later starts.
    local home=$XS_DIR/wm
    mkdir -p "$home/.fluxbox"
    printf 'background: none\n' >"$home/.fluxbox/overlay"
    cat >"$home/.fluxbox/init" <<INIT
session.configVersion: 13
session.screen0.toolbar.visible: false
session.screen0.toolbar.tools: clock
session.screen0.slit.autoHide: true
session.screen0.tabs.usePixmap: false
session.styleOverlay: $home/.fluxbox/overlay
session.screen0.rootCommand: true
INIT
    HOME=$home fluxbox -rc "$home/.fluxbox/init" >"$XS_DIR/fluxbox.log" 2>&1 &
    XS_PIDS+=($!)
    wait_for 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { echo "the window manager did not start" >&2; return 1; }
    # Nothing may own the tray before our trayer does.
    [[ "$(xs_tray_owner)" == 0x0 ]] ||
        { echo "the window manager keeps a tray of its own" >&2; return 1; }
}

# The tray host alone, also for tests of a desktop without a notification area.
xs_start_tray() {
    trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel \
        --height 24 --transparent false --SetDockType true >>"$XS_DIR/trayer.log" 2>&1 &
    XS_TRAY_PID=$!
    XS_PIDS+=("$XS_TRAY_PID")
    wait_for 60 xs_check_tray && return 0
    echo "the tray host did not take the tray:" >&2
    xs_check_tray
    sed 's/^/    | /' "$XS_DIR/trayer.log" >&2
    return 1
}

xs_stop_tray() {
    [[ -n "${XS_TRAY_PID:-}" ]] || return 0
    xs_end_process "$XS_TRAY_PID"
    local p kept=()
    for p in "${XS_PIDS[@]}"; do [[ "$p" == "$XS_TRAY_PID" ]] || kept+=("$p"); done
    XS_PIDS=("${kept[@]}")
    XS_TRAY_PID=""
    wait_for 60 xs_check_tray
}

xs_tray_owner() { python3 "$XHELPER" owner _NET_SYSTEM_TRAY_S0; }

# The tray selection has exactly the owner we expect: our trayer while it runs (no other
# trayer on the display either), nobody while the tray is stopped.
xs_check_tray() {
    local owner
    owner=$(xs_tray_owner) || return 1
    if [[ -z "${XS_TRAY_PID:-}" ]]; then
        [[ "$owner" == 0x0 ]] || { echo "a tray host we did not start owns the tray" >&2; return 1; }
        return 0
    fi
    [[ "$owner" != 0x0 ]] || { echo "nobody owns the tray" >&2; return 1; }
    local ours
    ours=$(xs_windows_of "$XS_TRAY_PID" --classname '^trayer$')
    [[ -n "$ours" ]] && python3 "$XHELPER" same-client "$owner" $ours || {
        echo "the tray owner $owner is not our trayer" >&2
        kill -0 "$XS_TRAY_PID" 2>/dev/null || echo "our trayer has ended; its last words:" >&2
        tail -5 "$XS_DIR/trayer.log" | sed 's/^/    | /' >&2
        return 1
    }
    [[ "$(xdotool search --classname '^trayer$' 2>/dev/null | wc -l)" == "$(wc -l <<<"$ours")" ]] ||
        { echo "another trayer runs on the display" >&2; return 1; }
}

# x_walk COMMAND...: what COMMAND prints, standard error too. xdotool and xwininfo end with an X
# error when a window of any client goes while they walk the windows (ours makes and drops one
# as it starts; a clipboard owner that changes 100 times a second, many): it walks again then.
x_walk() {
    local out try
    for try in 1 2 3 4 5; do
        out=$("$@" 2>&1)
        [[ "$out" == *"X Error"* ]] || break
    done
    printf '%s\n' "$out"
}

# x_search ARGS...: the windows xdotool search finds.
x_search() { x_walk xdotool search "$@" | grep -x '[0-9]\+'; }

# pointer_to X Y: moves the pointer there. xdotool ends at an X error when a window of any client
# goes while it looks (a clipboard owner that changes 100 times a second makes and drops many),
# sometimes before the pointer moved: it moves again until the pointer is there.
pointer_to() {
    local try
    for try in 1 2 3 4 5; do
        xdotool mousemove "$1" "$2" 2>/dev/null
        [[ "$(xdotool getmouselocation 2>/dev/null)" == "x:$1 y:$2 "* ]] && return 0
    done
    echo "the pointer did not move to $1 $2" >&2
    return 1
}

# click_at X Y [BUTTON]: clicks there, once.
click_at() { pointer_to "$1" "$2" && xdotool click "${3:-1}"; }

# xs_windows_of PID SEARCH...: the windows xdotool search finds that the process PID made
# (xdotool's own --pid also lets others through).
xs_windows_of() {
    local pid=$1 w
    shift
    for w in $(x_search "$@"); do
        [[ "$(xprop -id "$w" -notype _NET_WM_PID 2>/dev/null)" == "_NET_WM_PID = $pid" ]] && echo "$w"
    done
}

# A window that goes away while xdotool walks the window tree can cut its search short, so a
# tray that does not look like ours must stay so for a few seconds before it counts.
xs_check() {
    xs_check_server || return 1
    wait_for 5 xs_check_tray || xs_check_tray
}

# Our trayer's panel, the window the icons dock in.
xs_tray_panel() {
    [[ -n "${XS_TRAY_PID:-}" ]] && xs_windows_of "$XS_TRAY_PID" --name '^panel$' | head -1
}

xs_end_process() {
    # Polite first; whatever does not end within 5 s is killed.
    local pid=$1 i
    kill "$pid" 2>/dev/null || return 0
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

xs_stop() {
    local i
    for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
        xs_end_process "${XS_PIDS[i]}"
    done
    XS_PIDS=()
    XS_TRAY_PID=""
    [[ -n "${XS_DIR:-}" ]] && rm -rf "$XS_DIR"
    return 0
}

# --- where the controls are ----------------------------------------------------------------

# layout_load TOOL: reads the centres the layoutcentres tool prints, once.
layout_load() {
    LAYOUT_CENTRES=$("$1" 2>/dev/null) && [[ -n "$LAYOUT_CENTRES" ]] ||
        { echo "cannot read the layout from $1" >&2; return 1; }
}

# layout_centre FORM NAME [INDEX]: prints "X Y", the control's centre in client-area pixels at
# 96 DPI; INDEX is left out (or -1) for a control outside an array.
layout_centre() {
    awk -v f="$1" -v n="$2" -v i="${3:--1}" '$1 == f && $2 == n && $3 == i { print $4, $5; found = 1 }
        END { exit !found }' <<<"$LAYOUT_CENTRES" ||
        { echo "the layout has no $1 $2 ${3:--1}" >&2; return 1; }
}

# suite_begin [LAYOUT_TOOL]: the layout read (for a suite that clicks by it) and the X session
# started; a suite that has neither reports so and ends.
suite_begin() {
    if [[ -n "${1:-}" ]]; then
        layout_load "$1" || { report_fail "the layout is read"; report_summary; exit 1; }
    fi
    xs_start || { report_fail "the X session starts"; report_summary; exit 1; }
}

# --- the Linux program under test ----------------------------------------------------------
# For the Linux and Wayland suites and the fault campaigns. The suite sets PROGRAM, LIMIT,
# PID="" and HELPERS=(), and a new_home that makes T (with T/cwd), HOME and LOG, the program's log.

start_program() { # [ARGS...]
    (cd "$T/cwd" && exec "$PROGRAM" "$@") >>"$LOG" 2>&1 &
    PID=$!
}

running() { [[ -n "$PID" ]] && kill -0 "$PID" 2>/dev/null; }

# wait_exit SECONDS: the program has ended within them; its exit status is left in EXIT_STATUS.
wait_exit() {
    wait_for "$1" sh -c "! kill -0 $PID" || return 1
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

# start_helper COMMAND...: another program beside ours, logged in T/helpers.log, until the test
# ends; start_helper_to LOG COMMAND... logs it there.
start_helper() { start_helper_to "$T/helpers.log" "$@"; }
start_helper_to() {
    "${@:2}" >>"$1" 2>&1 &
    HELPERS+=($!)
}

end_helpers() {
    local p
    for p in "${HELPERS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${HELPERS[@]}"; do wait "$p" 2>/dev/null; done
    HELPERS=()
}

# Says why a step failed, and fails: step || fail "what went wrong" || return 1.
fail() {
    echo "    $*"
    return 1
}

# A line of the text store equals the text.
stored() { [[ -f "$STORE" ]] && tr -d '\r' <"$STORE" | grep -qxF -- "$1"; }

# run_test NAME [CONDITION...]: a fresh home, then the test function NAME when CONDITION holds
# (the X suite's display is still its own), then everything it started is ended. A failed test
# shows the end of the program's log.
run_test() {
    local name=$1 result=0
    shift
    new_home
    (($# == 0)) || "$@" || result=1
    ((result == 0)) && { "$name" || result=1; }
    stop_program
    end_helpers
    if ((result == 0)); then
        report_pass "$name"
    else
        report_fail "$name"
        [[ -s "$LOG" ]] && sed 's/^/    | /' "$LOG" | tail -20
    fi
    rm -rf "$T"
}
