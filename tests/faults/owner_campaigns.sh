# Campaign 4: clipboard owners that never answer, answer garbage, or change the text every
# 10 ms for a minute. The program stays responsive (the window and the hotkeys answer within
# a few seconds while the owner holds the clipboard) and its memory stays flat.

FLOOD_SECONDS=${FLOOD_SECONDS:-60}

now_ms() { date +%s%3N; }
mtime_differs() { [[ "$(mtime "$STORE")" != "$1" ]]; }
window_hidden() { ! has_main_window; }

# Clicks Save and prints the milliseconds until the store's time changes; fails after 10 s.
# A click the X server gave to the pointer's arrival rather than the button is clicked once more
# after 3 s; a program that does not answer fails either way, and the time counts from the first.
save_click_ms() {
    local before start
    before=$(mtime "$STORE")
    start=$(now_ms)
    click_control cmdSave
    if ! wait_for 3 mtime_differs "$before"; then
        echo "    a Save click was clicked again after 3 s" >&2
        click_control cmdSave
        wait_for 7 mtime_differs "$before" || return 1
    fi
    echo $(($(now_ms) - start))
}

# Minimize, then restore from the tray: prints the milliseconds both took; fails after 10 s each.
hide_restore_ms() {
    local start
    start=$(now_ms)
    click_control Minimizer
    wait_for 10 window_hidden || return 1
    click_tray_icon 1
    wait_for 10 has_main_window || return 1
    echo $(($(now_ms) - start))
}

# owner_holds_and_program_answers ARGS...: an svclip owner with ARGS holds the clipboard; Save
# still works all the while, and then a hotkey takes the clipboard back.
owner_holds_and_program_answers() {
    start_with_saved "before-the-owner" || return 1
    local rss0 owner
    rss0=$(rss_kib "$PID")
    start_helper_to "$T/owner.log" "$SVCLIP" own "owner text" "$@"
    owner=${HELPERS[-1]}
    wait_for "$LIMIT" grep -q owning "$T/owner.log" || fail "the owner did not start" || return 1
    # Clicks for six seconds, so the probes meet several watcher ticks that ask the owner.
    local ms worst=0 total=0 count=0 end=$((SECONDS + 6))
    while ((SECONDS < end)); do
        ms=$(save_click_ms) || fail "Save did not write the store within 10 s" || return 1
        count=$((count + 1)) total=$((total + ms))
        ((ms > worst)) && worst=$ms
    done
    figure "Save clicked $count times while the owner held the clipboard: mean $((total / count)) ms, worst $worst ms"
    # Recent(0) is the text before, unless the watcher took the owner's answer as a new text;
    # Recent(1) is then.
    local start key=F1
    grep -qF $'\xef\xbf\xbd' "$STORE" && key=F2 &&
        figure "the owner's answer was taken as a text (U+FFFD for its invalid bytes) and stored"
    start=$(now_ms)
    hotkey_copies "ctrl+shift+$key" "before-the-owner" ||
        fail "Ctrl+Shift+$key did not copy within 5 s" || return 1
    figure "Ctrl+Shift+$key took the clipboard back in $(($(now_ms) - start)) ms"
    running || fail "the program ended" || return 1
    figure "VmRSS before the owner $((rss0 / 1024)) MiB, after $(($(rss_kib "$PID") / 1024)) MiB"
}

campaign_hanging_owner() { owner_holds_and_program_answers --hang; }
campaign_garbage_owner() { owner_holds_and_program_answers --garbage; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }

campaign_flood() {
    start_with_saved "before-the-flood" || return 1
    local flood cpu0 end samples=() saves=0 last_mtime worst=0 ms probes=0
    start_helper_to "$T/flood.out" "$SVCLIP" flood 10 "$FLOOD_SECONDS"
    flood=${HELPERS[-1]}
    cpu0=$(cpu_ticks "$PID")
    last_mtime=$(mtime "$STORE")
    end=$((SECONDS + FLOOD_SECONDS))
    local next_probe=$((SECONDS + 5))
    while kill -0 "$flood" 2>/dev/null && ((SECONDS < end + 10)); do
        samples+=("$(rss_kib "$PID")")
        [[ "$(mtime "$STORE")" != "$last_mtime" ]] && saves=$((saves + 1))
        last_mtime=$(mtime "$STORE")
        if ((SECONDS >= next_probe)); then
            ms=$(hide_restore_ms) || fail "the window did not answer within 10 s" || return 1
            probes=$((probes + 1))
            ((ms > worst)) && worst=$ms
            next_probe=$((SECONDS + 10))
        fi
        running || fail "the program ended during the flood" || return 1
        sleep 3
    done
    wait "$flood"
    local offered cpu
    offered=$(tail -1 "$T/flood.out")
    cpu=$((($(cpu_ticks "$PID") - cpu0) * 1000 / $(getconf CLK_TCK)))
    figure "flood: $offered texts offered in $FLOOD_SECONDS s; the store had changed at $saves of ${#samples[@]} samples; program CPU $cpu ms"
    figure "window hide and restore during the flood: $probes probes, worst $worst ms"
    local first=${samples[0]} last=${samples[-1]} max=0 s
    for s in "${samples[@]}"; do ((s > max)) && max=$s; done
    figure "VmRSS during the flood: first $((first / 1024)) MiB, last $((last / 1024)) MiB, max $((max / 1024)) MiB ($(printf '%s ' "${samples[@]}")KiB)"
    # The flood's last owner is gone; the program goes on taking texts and answering hotkeys.
    set_clipboard "after-the-flood-1" || return 1
    wait_for "$LIMIT" stored "after-the-flood-1" || fail "no text taken after the flood" || return 1
    set_clipboard "after-the-flood-2" || return 1
    wait_for "$LIMIT" stored "after-the-flood-2" || fail "no text taken after the flood" || return 1
    hotkey_copies ctrl+shift+F2 "after-the-flood-1" || fail "Ctrl+Shift+F2 did not copy" || return 1
    ((max - first <= 20 * 1024)) || fail "memory grew by $(((max - first) / 1024)) MiB" || return 1
    # Still climbing at the end: the last third of the samples all above the first third's top.
    local n=${#samples[@]} i top=0 climbing=1
    for ((i = 0; i < n / 3; i++)); do ((samples[i] > top)) && top=${samples[i]}; done
    for ((i = n - n / 3; i < n; i++)); do ((samples[i] > top + 2048)) || climbing=0; done
    ((n >= 6 && climbing)) && fail "memory keeps climbing" && return 1
    return 0
}

# Campaign 5: owners that answer too slowly, drip, send far too much or vanish. Whatever the
# owner does, each Save click reaches the store within SAVE_LIMIT_MS, memory stays within
# MEMORY_SLACK_KIB of what it was before the owner came, and the recent list holds nothing but
# the texts it may hold.

SAVE_LIMIT_MS=${SAVE_LIMIT_MS:-600}
MEMORY_SLACK_KIB=$((10 * 1024))
PROBE_SECONDS=${PROBE_SECONDS:-8}

clipboard_owner() { python3 "$XHELPER" owner CLIPBOARD; }

# owner_stays_harmless ALLOWED -- COMMAND...: COMMAND takes the clipboard (it prints "owning",
# or is a one-shot owner that prints nothing); ALLOWED is a text, besides the one before it,
# that the program may record from it ("" for none).
owner_stays_harmless() {
    local allowed=$1
    shift 2
    start_with_saved "before-the-owner" || return 1
    local before rss0 cpu0 owner
    before=$(clipboard_owner)
    rss0=$(rss_kib "$PID")
    cpu0=$(cpu_ticks "$PID")
    start_helper_to "$T/owner.log" "$@"
    owner=${HELPERS[-1]}
    # A million targets take the owner a while to make.
    wait_for 120 sh -c "grep -q owning '$T/owner.log' || [ \"\$(python3 '$XHELPER' owner CLIPBOARD)\" != '$before' ]" ||
        fail "the owner did not take the clipboard" || return 1
    local point max=0 rss
    point=$(control_point cmdSave) || return 1
    python3 "$HERE/saveprobe.py" "$STORE" ${point% *} ${point#* } "$PROBE_SECONDS" >"$T/saves" &
    local probe=$!
    while kill -0 "$probe" 2>/dev/null; do
        rss=$(rss_kib "$PID")
        ((rss > max)) && max=$rss
        sleep 0.2
    done
    wait "$probe"
    local probed=$? cpu worst count
    cpu=$((($(cpu_ticks "$PID") - cpu0) * 1000 / $(getconf CLK_TCK)))
    worst=$(grep -v timeout "$T/saves" | sort -n | tail -1)
    count=$(grep -c . "$T/saves")
    figure "Save clicked $count times: worst ${worst:-none} ms; VmRSS $((rss0 / 1024)) MiB before the owner, at most $((max / 1024)) MiB; CPU $cpu ms in $PROBE_SECONDS s"
    ((probed == 0)) || fail "a Save click did not reach the store within 10 s" || return 1
    ((worst <= SAVE_LIMIT_MS)) || fail "a Save click took $worst ms" || return 1
    ((max - rss0 <= MEMORY_SLACK_KIB)) || fail "memory grew by $(((max - rss0) / 1024)) MiB" || return 1
    local recorded
    recorded=$(python3 "$HERE/storecheck.py" recent "$STORE" "before-the-owner" ${allowed:+"$allowed"}) ||
        fail "wrongly recorded: $recorded" || return 1
    # Gone, the owner leaves a program that takes the next text as ever.
    kill "$owner" 2>/dev/null
    set_clipboard "after-the-owner" || return 1
    wait_for "$LIMIT" stored "after-the-owner" || fail "no text taken after the owner" || return 1
    running || fail "the program ended"
}

# A read that timed out keeps its owner from being asked again for a while: no tick waits on it.
campaign_slow_text_owner() {
    owner_stays_harmless "" -- "$SVCLIP" own "slow owner text" --slow-text 2000 --log-requests ||
        return 1
    local asked
    asked=$(grep -c '^text$' "$T/owner.log")
    figure "asked for its text $asked times in about $((PROBE_SECONDS + 2)) s"
    ((asked <= 4)) || fail "the owner was asked for its text $asked times"
}
campaign_dripping_owner() {
    owner_stays_harmless "" -- "$SVCLIP" own "dripping owner" --incr 200000 --drip 100
}
campaign_huge_incr_owner() {
    owner_stays_harmless "" -- "$SVCLIP" own "huge owner" --incr $((512 << 20))
}
campaign_huge_property_owner() {
    owner_stays_harmless "" -- "$SVCLIP" own "huge owner" --one-property $((64 << 20))
}
campaign_many_targets_owner() {
    owner_stays_harmless "many targets" -- "$SVCLIP" own "many targets" --targets 1000000
}
# It answers one request and goes: the text may be taken, an empty one never.
campaign_one_shot_owner() {
    local text result=0
    text=$(mktemp)
    printf '%s' "owner goes away" >"$text"
    owner_stays_harmless "owner goes away" -- xclip -selection clipboard -l 1 -i "$text" || result=1
    rm -f "$text"
    return $result
}
