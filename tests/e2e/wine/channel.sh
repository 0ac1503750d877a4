# The instance channel under callers that misbehave: one whose thread never takes a message, one
# naming another program's window, one naming the desktop window. Sourced by run.sh after its
# scenario, whose helpers these use; the program runs again for these parts and ends after them.
CALLER=$APP_DIR/svcaller.exe

# start_caller HOW SECONDS: svcaller in the background, once it has begun its requests.
start_caller() {
    (cd "$RUNDIR" && exec wine "$CALLER" "$1" "$2") >"$WORK/caller-$1.out" 2>/dev/null &
    CALLER_PID=$!
    wait_for 30 grep -q '^sending' "$WORK/caller-$1.out"
}

# Every request the caller made had its answer in the message's result, each within a second.
caller_answered_in_result() {
    local requests answered slowest
    read -r _ requests _ answered _ slowest < <(grep '^requests' "$WORK/caller-$1.out" | tr -d '\r')
    echo "    $1 caller: ${requests:-no} requests, ${answered:-none} answered in the result, slowest ${slowest:-?} ms"
    [[ -n "${requests:-}" ]] && ((requests > 0 && answered == requests && slowest < 1000))
}

# channel_part HOW: while the caller makes its requests, a copied text is recorded within 2 s.
channel_part() {
    local how=$1 text="copied beside the $1 caller" took
    sv_running || start_sv || { report_fail "$how caller: the program starts"; return; }
    wait_for 20 store_has "" # the store is there, so the next change is the text's
    if ! start_caller "$how" 8; then
        report_fail "$how caller: svcaller begins"
        return
    fi
    wine "$HELPER" set "$text" >/dev/null 2>&1
    # Waited for longer than that, so a failure says how long it took.
    took=$(seconds_until 30 store_has "$text") || took=">30"
    if [[ "$took" =~ ^[01]\.|^2\.0 ]]; then
        report_pass "$how caller: a copied text is recorded within 2 s ($took s)"
    else
        report_fail "$how caller: a copied text is recorded within 2 s ($took s)"
    fi
    wait_for 60 sh -c "! kill -0 $CALLER_PID"
    check "$how caller: each request is answered at once, in the message's result" \
        caller_answered_in_result "$how"
}

test_channel_caller_that_never_pumps() { channel_part sleeper; }

# The answer reaches the caller only: another program's window named in the request gets nothing.
test_channel_caller_naming_another_program() {
    (cd "$RUNDIR" && exec wine "$CALLER" listen 30) >"$WORK/listener.out" 2>/dev/null &
    local listener=$!
    wait_for 30 grep -q '^ready' "$WORK/listener.out" || { report_fail "the listener starts"; return; }
    channel_part foreign
    check "foreign caller: the other program's window is sent nothing" \
        bash -c "! grep -q '^got' '$WORK/listener.out'"
    kill "$listener" 2>/dev/null
}

test_channel_caller_naming_the_desktop() { channel_part desktop; }

# Two --quit at once: the program ends; one caller exits 0 and prints nothing, the other says in
# words what became of its request (or exits 0 too, if it came first).
quit_said() { # quit_said N: that --quit exited 0 and printed nothing, or 1 with words
    local rc out
    rc=$(cat "$WORK/quit$1.rc")
    out=$(tr -d '\r' <"$WORK/quit$1.out")
    echo "    --quit $1: exit $rc${out:+, \"$out\"}"
    [[ "$rc" == 0 && -z "$out" ]] || [[ "$rc" == 1 && "$out" =~ ^snipvault:\ .*[[:alpha:]]{2} ]]
}
test_channel_two_quits_at_once() {
    local n
    rm -f "$WORK"/quit?.rc
    for n in 1 2; do
        ( (cd "$RUNDIR" && timeout 60 wine "$EXE" --quit) >"$WORK/quit$n.out" 2>&1
          echo $? >"$WORK/quit$n.rc") &
    done
    wait_for 60 test -s "$WORK/quit1.rc" -a -s "$WORK/quit2.rc"
    check "two --quit at once: the program ends" wait_for 10 sv_ended
    check "two --quit at once: the first says how it went" quit_said 1
    check "two --quit at once: the second says how it went" quit_said 2
    check "two --quit at once: one of them exits 0" \
        bash -c "grep -qx 0 '$WORK/quit1.rc' || grep -qx 0 '$WORK/quit2.rc'"
}

for part in test_channel_caller_that_never_pumps test_channel_caller_naming_another_program \
    test_channel_caller_naming_the_desktop test_channel_two_quits_at_once; do
    run_part "$part"
done
