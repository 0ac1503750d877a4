# The socket to the running instance under clients that misbehave, and callers at the same time.
# Sourced by run.sh after desktop_tests.sh, whose run_cli and socket_file these use.

descriptors() { ls "/proc/$PID/fd" 2>/dev/null | wc -l; }
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$PID/status"; }

# start_client MODE [N]: the hostile client (socket_client.py) against the program's socket,
# once all its connections are made; its process id in CLIENT.
start_client() {
    python3 "$HERE/socket_client.py" "$(socket_file)" "$@" >"$T/client.out" 2>&1 &
    CLIENT=$!
    HELPERS+=("$CLIENT")
    wait_for "$LIMIT" grep -q '^ready' "$T/client.out" || fail "the client '$*' did not connect"
}

end_client() {
    kill "$CLIENT" 2>/dev/null
    wait "$CLIENT" 2>/dev/null
}

# While a client drips its request, holds a thousand connections or never sends, the program
# records a copied text as it always does and answers --show; once the client is gone the
# program holds no more descriptors than before, and no more memory to speak of.
test_socket_clients_cannot_hold_up_the_program() {
    start_and_close_to_tray || return 1
    wait_for "$LIMIT" socket_file || fail "no socket" || return 1
    expect_cli 0 '^$' --show || return 1
    set_clipboard "before the clients" || return 1
    wait_for "$LIMIT" stored "before the clients" || fail "the first text was not recorded" || return 1
    local fds rss took client
    fds=$(descriptors)
    rss=$(resident_kb)
    for client in "drip 4" "idle 1000" "silent"; do
        start_client $client || return 1
        set_clipboard "copied beside the $client client" || return 1
        took=$(seconds_until 5 stored "copied beside the $client client") ||
            fail "with the $client client, a copied text was not recorded within 5 s" || return 1
        echo "    $client: a copied text recorded after $took s"
        local start
        start=$(microseconds)
        timeout 5 "$PROGRAM" --show >"$T/show.out" 2>&1 ||
            fail "with the $client client, --show did not answer 0 within 5 s: $(cat "$T/show.out")" ||
            return 1
        echo "    $client: --show answered after $(tenths_since "$start") s"
        end_client
        wait_for "$LIMIT" test "$(descriptors)" -le "$fds" ||
            fail "after the $client client: $(descriptors) descriptors open, $fds before" || return 1
    done
    local after
    after=$(resident_kb)
    echo "    resident memory: $rss kB before the clients, $after kB after"
    ((after - rss < 4096)) || fail "resident memory grew by $((after - rss)) kB"
}

# Two --quit at once: the program ends, one caller is told nothing (it quit the program) and
# exits 0, the other says in words what became of its request.
test_two_quits_at_once_both_say_how_it_went() {
    local round n
    for round in 1 2 3; do
        start_and_wait || return 1
        wait_for "$LIMIT" socket_file || fail "no socket" || return 1
        for n in 1 2; do
            (cd "$T/cwd" && timeout 40 "$PROGRAM" --quit >"$T/quit$n.out" 2>&1; echo $? >"$T/quit$n.rc") &
        done
        wait_for "$LIMIT" test -s "$T/quit1.rc" -a -s "$T/quit2.rc" || fail "a --quit did not return" || return 1
        wait_exit "$LIMIT" || fail "the program did not end" || return 1
        local zeros=0
        for n in 1 2; do
            local rc out
            rc=$(cat "$T/quit$n.rc")
            out=$(cat "$T/quit$n.out")
            echo "    round $round, --quit $n: exit $rc${out:+, \"$out\"}"
            case $rc in
            0) [[ -z "$out" ]] || fail "a --quit that exited 0 printed '$out'" || return 1
               zeros=$((zeros + 1)) ;;
            1) grep -qE '^snipvault: .*[[:alpha:]]{2}' <<<"$out" || fail "a --quit printed '$out'" || return 1 ;;
            *) fail "a --quit exited $rc" || return 1 ;;
            esac
        done
        ((zeros >= 1)) || fail "neither --quit exited 0" || return 1
        rm -f "$T"/quit?.rc
    done
}

# expect_cli_within SECONDS STATUS PATTERN ARGS...: as expect_cli, and it returns in time.
expect_cli_within() {
    local limit=$1 start
    shift
    start=$(microseconds)
    expect_cli "$@" || return 1
    local took
    took=$(tenths_since "$start")
    echo "    '${*:3}' answered after $took s: $OUT"
    (($(microseconds) - start < limit * 1000000)) || fail "'${*:3}' took $took s"
}

# A caller waits a limited time for an instance that hangs, or whose queue is full and never
# taken from, and says so, as it does when the instance ends before answering; it never starts a
# second instance instead.
test_callers_wait_a_limited_time() {
    start_and_wait || return 1
    wait_for "$LIMIT" socket_file || fail "no socket" || return 1
    local sock
    sock=$(socket_file)
    kill -STOP "$PID"
    expect_cli_within 5 1 'did not answer within 2 seconds' --show
    local result=$?
    kill -CONT "$PID"
    ((result == 0)) || return 1
    # An instance that ends with the request still queued: the caller says so in words.
    kill -STOP "$PID"
    (cd "$T/cwd" && exec "$PROGRAM" --show) >"$T/show.out" 2>&1 &
    local caller=$!
    wait_for "$LIMIT" sh -c "ls -l /proc/$caller/fd | grep -q socket:" || fail "--show did not connect" ||
        return 1
    kill -9 "$PID"
    wait "$PID" 2>/dev/null
    PID=""
    wait "$caller"
    result=$?
    echo "    --show to an instance that ended: exit $result, $(cat "$T/show.out")"
    ((result == 1)) && grep -q '^snipvault: Snipvault ended before it answered$' "$T/show.out" ||
        fail "--show to an instance that ended printed '$(cat "$T/show.out")'" || return 1
    rm -f "$sock" # left by the killed instance
    python3 "$HERE/socket_client.py" "$sock" stuck >"$T/client.out" 2>&1 &
    HELPERS+=($!)
    wait_for "$LIMIT" grep -q '^ready' "$T/client.out" || fail "the stuck server did not start" ||
        return 1
    expect_cli_within 5 1 'did not take the request within 2 seconds' --hotkey K
}

# A quit saves before it answers, so it is waited for longer, yet not for ever: to a program
# that does not answer, --quit says so after 30 seconds and exits 1, and the program lives on.
test_quit_to_a_program_that_does_not_answer_gives_up() {
    start_and_wait || return 1
    wait_for "$LIMIT" socket_file || fail "no socket" || return 1
    kill -STOP "$PID"
    expect_cli_within 38 1 '^snipvault: the running Snipvault did not answer within 30 seconds' --quit
    local result=$?
    kill -CONT "$PID"
    ((result == 0)) || return 1
    running || fail "the program ended"
}

# A file left where the socket goes, even one that is no socket, is the user's own in the
# private runtime folder: the program puts its socket in its place and is reached.
test_a_file_at_the_socket_path_is_replaced() {
    start_and_wait || return 1
    wait_for "$LIMIT" socket_file || fail "no socket" || return 1
    local sock
    sock=$(socket_file)
    stop_program
    printf 'left here\n' >"$sock"
    start_and_wait || return 1
    wait_for "$LIMIT" test -S "$sock" || fail "the file at the socket's name is still there" ||
        return 1
    expect_cli 1 'Ctrl\+Shift\+Q is not assigned' --hotkey Q || return 1
    expect_cli 0 '^$' --quit || return 1
    wait_exit "$LIMIT" || fail "the program did not end" || return 1
    [[ ! -e "$sock" ]] || fail "the socket was left behind"
}

# Where no socket can be made (a folder in the way), the user is told at start, and callers say
# that the program runs but cannot be reached, with a status of its own; no second one starts.
test_an_unreachable_program_says_so() {
    start_and_wait || return 1
    wait_for "$LIMIT" socket_file || fail "no socket" || return 1
    local sock
    sock=$(socket_file)
    stop_program
    mkdir "$sock"
    start_and_wait || return 1
    wait_for "$LIMIT" balloon_shown || fail "the user was not told at start" || return 1
    grep -q "no socket for other starts: a folder is in the way" "$LOG" ||
        fail "standard error does not say why" || return 1
    local how
    for how in --quit "--hotkey K" --show ""; do
        expect_cli_within 10 3 '^snipvault: Snipvault is running but cannot be reached$' $how ||
            return 1
    done
    running || fail "the program ended" || return 1
    rmdir "$sock"
}

startup_box() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && { echo "$w"; return 0; }
    done
    return 1
}

# Other starts ask while a box of the program's start-up waits for the user (no tray, and a
# settings file far too large to read, which start-up tells of). They are answered at once: a
# hotkey is refused for now, a show is ok, and a quit waits until the box is answered, then the
# program saves and ends and the quit returns 0.
test_requests_while_a_start_up_box_is_open() {
    xs_stop_tray || fail "the tray host did not stop" || return 1
    local ok=0
    startup_box_steps || ok=1
    xs_start_tray
    return $ok
}

startup_box_steps() {
    write_store "$STORE" "kept from before" "last before"
    mkdir -p "$(dirname "$SETTINGS")"
    truncate -s $((1 << 40)) "$SETTINGS"
    start_program
    wait_for "$LIMIT" startup_box || fail "no start-up box" || return 1
    expect_cli_within 10 1 'still starting; try again' --hotkey K || return 1
    expect_cli_within 10 0 '^$' --show || return 1
    (cd "$T/cwd" && exec "$PROGRAM" --quit) >"$T/quit.out" 2>&1 &
    local caller=$!
    HELPERS+=("$caller")
    wait_for "$LIMIT" sh -c "ls -l /proc/$caller/fd | grep -q socket:" || fail "--quit did not connect" ||
        return 1
    running || fail "the program ended with its start-up box open" || return 1
    kill -0 "$caller" 2>/dev/null || fail "--quit returned with the box open: $(cat "$T/quit.out")" ||
        return 1
    local box
    box=$(startup_box)
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    xdotool key Return
    wait_exit "$LIMIT" || fail "the program did not end once the box was answered" || return 1
    ((EXIT_STATUS == 0)) || fail "the program exited $EXIT_STATUS" || return 1
    local result
    wait "$caller"
    result=$?
    ((result == 0)) && [[ ! -s "$T/quit.out" ]] || fail "--quit exited $result: $(cat "$T/quit.out")" ||
        return 1
    stored "kept from before" || fail "the store lost its text"
}
