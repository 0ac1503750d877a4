# Two "machines" on one host for the shared store suite: each is an X display of its own (Xvfb,
# fluxbox, trayer, from ../lib.sh), a session bus with the accessibility bus on it, and, per
# test, a HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR of its own. The program runs
# on each as a standard user (RUN_AS; as this user when not root), driven from outside: xdotool
# and xclip on that machine's display, its boxes read and what it tells its user written down
# through AT-SPI. Sourced by shared_store.sh after ../lib.sh and steps.sh, whose control helpers
# act on the display `on` picks.
#   machine_up M          the display and the buses of machine M, once per suite
#   on M                  the shell's display (and lib.sh's idea of the session) is M's
#   new_machines          a fresh test folder T with a home for each machine
#   m_start M [ARGS...]   the program on M, until its window shows; m_quit M ends it
#   as_m M COMMAND...     COMMAND as M's user, in M's environment

RUN_AS=${SNIPVAULT_TEST_UID:-65534}
(($(id -u) == 0)) || RUN_AS=$(id -u)
declare -A M_DISPLAY M_SERVER M_TOKEN M_TRAY M_XSDIR M_BUS M_PID M_EXIT QUIT_STATUS QUIT_OUT

# as_user ENV... COMMAND...: with only that environment, as the standard user.
AS_USER=(env -i)
(($(id -u) != 0)) || AS_USER=(setpriv --reuid="$RUN_AS" --regid="$RUN_AS" --clear-groups env -i)
as_user() { "${AS_USER[@]}" "$@"; }

# give PATH...: the files belong to the standard user, as the user's own files do.
give() { (($(id -u) != 0)) || chown -R "$RUN_AS:$RUN_AS" "$@"; }

machine_up() {
    local m=$1 dir=$WORK/machine-$1
    xs_start || return 1
    M_DISPLAY[$m]=$DISPLAY M_SERVER[$m]=$XS_SERVER_PID M_TOKEN[$m]=$XS_TOKEN
    M_TRAY[$m]=$XS_TRAY_PID M_XSDIR[$m]=$XS_DIR
    mkdir -p "$dir/run"
    chmod 700 "$dir/run"
    give "$dir"
    local base=(PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$dir" XDG_RUNTIME_DIR="$dir/run"
        DISPLAY="$DISPLAY")
    "${AS_USER[@]}" "${base[@]}" dbus-daemon --session --nofork --address="unix:path=$dir/run/bus" \
        --print-address=3 3>"$dir/bus" >>"$dir/bus.log" 2>&1 &
    XS_PIDS+=($!)
    wait_for 30 test -s "$dir/bus" || { echo "machine $m: no session bus" >&2; return 1; }
    M_BUS[$m]=$(head -1 "$dir/bus")
    "${AS_USER[@]}" "${base[@]}" DBUS_SESSION_BUS_ADDRESS="${M_BUS[$m]}" \
        /usr/libexec/at-spi-bus-launcher --launch-immediately >>"$dir/bus.log" 2>&1 &
    XS_PIDS+=($!)
    wait_for 30 sh -c 'xprop -root AT_SPI_BUS | grep -q unix' ||
        { echo "machine $m: no accessibility bus" >&2; return 1; }
}

on() {
    M=$1
    export DISPLAY=${M_DISPLAY[$1]}
    XS_DISPLAY=$DISPLAY XS_SERVER_PID=${M_SERVER[$1]} XS_TOKEN=${M_TOKEN[$1]}
    XS_TRAY_PID=${M_TRAY[$1]} XS_DIR=${M_XSDIR[$1]}
}

# Both displays are still ours, each with its own tray host.
machines_check() { on A && xs_check && on B && xs_check; }

# The test's folder T: for each machine a home, a runtime folder and a start folder (cwd); the
# standard user owns all of it. STORE_A and STORE_B are the usual stores.
new_machines() {
    T=$(mktemp -d)
    local m
    for m in A B; do
        mkdir -p "$T/$m/home/.config" "$T/$m/home/.local/share" "$T/$m/run" "$T/$m/cwd"
        chmod 700 "$T/$m/run"
        : >"$T/$m.told"
    done
    STORE_A=$T/A/home/.local/share/svlt/svlt.ini
    STORE_B=$T/B/home/.local/share/svlt/svlt.ini
    chmod 755 "$T"
    give "$T"
    LOG=$T/A.log # what run_test's report shows of a failure
    SAVED_A=() SAVED_B=() KEEP=() NOT_SAVED=() ROW_DONE=0
}

m_env() {
    local h=$T/$1/home
    ENV=(PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$h" XDG_CONFIG_HOME="$h/.config"
        XDG_DATA_HOME="$h/.local/share" XDG_RUNTIME_DIR="$T/$1/run" DISPLAY="${M_DISPLAY[$1]}"
        DBUS_SESSION_BUS_ADDRESS="${M_BUS[$1]}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
}
as_m() {
    local m=$1
    shift
    m_env "$m"
    as_user "${ENV[@]}" "$@"
}

# m_launch M [ARGS...]: the program on M with ARGS, started in M's start folder; what it tells
# its user goes to T/M.told. m_start does the same and waits for its window.
m_launch() {
    local m=$1
    shift
    on "$m"
    m_env "$m"
    (cd "$T/$m/cwd" && exec "${AS_USER[@]}" "${ENV[@]}" "$APP" "$@") >>"$T/$m.log" 2>&1 &
    M_PID[$m]=$!
    m_helper "$m" /usr/bin/python3 "$APPDIR/told.py" "$T/$m.told"
}

# m_helper M COMMAND...: COMMAND beside the program, as M's user, until the test ends; its words
# go to T/helpers.log.
m_helper() {
    m_env "$1"
    "${AS_USER[@]}" "${ENV[@]}" "${@:2}" >>"$T/helpers.log" 2>&1 &
    HELPERS+=($!)
}
m_start() {
    m_launch "$@"
    wait_for "$LIMIT" has_main_window || fail "the window did not show on $1"
}

m_running() { [[ -n "${M_PID[$1]:-}" ]] && kill -0 "${M_PID[$1]}" 2>/dev/null; }

# m_quit M: `snipvault --quit` from M's user; its exit status and words in QUIT_STATUS[M] and
# QUIT_OUT[M], the program's own in M_EXIT[M] once it has ended.
m_quit() {
    local m=$1 out
    out=$(as_m "$m" timeout 60 "$APP" --quit 2>&1)
    QUIT_STATUS[$m]=$?
    QUIT_OUT[$m]=$out
    wait_for "$LIMIT" sh -c "! kill -0 ${M_PID[$m]:-0} 2>/dev/null" ||
        fail "the program on $m did not end on --quit" || return 1
    wait "${M_PID[$m]}" 2>/dev/null
    M_EXIT[$m]=$?
    M_PID[$m]=""
}

# Whatever still runs at a test's end.
stop_machines() {
    local m
    for m in A B; do
        m_running "$m" || continue
        kill -TERM "${M_PID[$m]}" 2>/dev/null
        wait_for "$LIMIT" sh -c "! kill -0 ${M_PID[$m]} 2>/dev/null" || kill -9 "${M_PID[$m]}"
        wait "${M_PID[$m]}" 2>/dev/null
        M_PID[$m]=""
    done
}

# --- acting on a machine -------------------------------------------------------------------

# m_box M NAME: the whole text of the main window's box of that accessible name.
m_box() { as_m "$1" /usr/bin/python3 "$APPDIR/accessible.py" text "$2"; }
# m_shows M SLOT TEXT: saved text SLOT (1 to 10) shows TEXT on M.
m_shows() { [[ "$(m_box "$1" "Saved text $2")" == "$3" ]]; }
m_current_is() { [[ "$(m_box "$1" "Current clipboard text")" == "$2" ]]; }

# m_type M SLOT TEXT: TEXT typed over saved text SLOT on M, not saved yet.
m_type() {
    on "$1"
    click_text_box $(($2 - 1)) || fail "no window to click on $1" || return 1
    xdotool key ctrl+a
    xdotool type --delay 15 "$3"
    wait_for "$LIMIT" m_shows "$1" "$2" "$3" || fail "$1 did not take the typed text '$3'"
}

m_save() {
    on "$1"
    click_control cmdSave || fail "no Save button on $1"
}

# m_copy M TEXT: TEXT on M's clipboard, from another client that keeps it until another owner
# comes; the program then takes it, as Current shows.
m_copy() {
    on "$1"
    local file=$T/$1.clip.$RANDOM
    printf '%s' "$2" >"$file"
    start_helper xclip -quiet -selection clipboard -i "$file"
    wait_for "$LIMIT" clipboard_is "$2" || fail "the text did not reach $1's clipboard" || return 1
    wait_for "$LIMIT" m_current_is "$1" "$2" || fail "$1 did not take '$2' from its clipboard"
}

# told M WORDS: the program on M has told its user something that holds WORDS; told_of NAME:
# one of the two has (kept_texts.sh asks it of each copy the program keeps).
told() { grep -qiF -- "$2" "$T/$1.told"; }
told_anything() { [[ -s "$T/$1.told" ]]; }
told_of() { told A "$1" || told B "$1"; }

# user_fixture FILE WORD [FILLED]: fixture (kept_texts.sh), the standard user's file.
user_fixture() { fixture "$@" && give "$(dirname "$1")"; }
