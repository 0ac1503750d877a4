# Campaign 4: clipboard owners that never answer, answer garbage, or change the text every
# 10 ms for a minute. The program stays responsive (the window and the hotkeys answer within
# a few seconds while the owner holds the clipboard) and its memory stays flat.

FLOOD_SECONDS=${FLOOD_SECONDS:-60}

now_ms() { date +%s%3N; }
mtime_differs() { [[ "$(mtime "$STORE")" != "$1" ]]; }
window_hidden() { ! has_main_window; }

# Clicks Save and prints the milliseconds until the store's time changes; fails after 10 s.
save_click_ms() {
    local before start
    before=$(mtime "$STORE")
    start=$(now_ms)
    click_control cmdSave
    wait_for 10 mtime_differs "$before" || return 1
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
    new_home
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    set_clipboard "before-the-owner" || return 1
    wait_for "$LIMIT" stored "before-the-owner" || fail "the first text was not saved" || return 1
    local rss0 owner
    rss0=$(rss_kib "$PID")
    "$SVCLIP" own "owner text" "$@" >"$T/owner.log" 2>&1 &
    owner=$!
    HELPERS+=("$owner")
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
    new_home
    start_and_wait || return 1
    wait_for "$LIMIT" tray_docked || fail "no tray icon" || return 1
    set_clipboard "before-the-flood" || return 1
    wait_for "$LIMIT" stored "before-the-flood" || fail "the first text was not saved" || return 1
    local flood cpu0 end samples=() saves=0 last_mtime worst=0 ms probes=0
    "$SVCLIP" flood 10 "$FLOOD_SECONDS" >"$T/flood.out" 2>&1 &
    flood=$!
    HELPERS+=("$flood")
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
