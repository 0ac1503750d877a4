# Campaign 1: SIGKILL at random moments while the program saves on every clipboard change.
# Several workers run side by side, each on its own display (the clipboard is per display) with
# its own HOME; every round starts the program on the store the round before left, lets a flood
# of self-checking texts reach it, kills it and checks the store.

KILL_WORKERS=${KILL_WORKERS:-4}
KILL_ROUNDS=${KILL_ROUNDS:-55}

# Puts the texts of the folder on the clipboard one after another, a new one every 150 ms.
clip_flood() {
    local folder=$1 count=$2 i=0 older="" old="" new
    trap 'kill $old $new 2>/dev/null; exit 0' TERM
    while :; do
        xclip -quiet -selection clipboard -i "$folder/t$((i % count)).txt" >/dev/null 2>&1 &
        new=$!
        # An owner ends by itself when it loses the clipboard; this one is two owners old.
        [[ -n "$older" ]] && kill "$older" 2>/dev/null
        older=$old old=$new i=$((i + 1))
        sleep 0.15
    done
}

kill_worker_cleanup() {
    [[ -n "$PID" ]] && kill -9 "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
    [[ -n "${FLOOD_PID:-}" ]] && kill "$FLOOD_PID" 2>/dev/null && wait "$FLOOD_PID" 2>/dev/null
    xs_stop
    [[ -n "${T:-}" ]] && rm -rf "$T"
}

store_differs_from() { [[ "$(md5sum <"$STORE")" != "$1" ]]; }
no_temp_files() { [[ -z "$(temp_files)" ]]; }
no_recent_temp_files() { [[ -z "$(temp_files -newermt '-11 seconds')" ]]; }

# One worker: kill_worker INDEX ROUNDS SEED OUTPUT. Writes a line per round to OUTPUT:
# "round MODE WHEN RESULT TEMPS SIZE", RESULT one of old, new, cut:REASON.
kill_worker() {
    local w=$1 rounds=$2 seed=$3 out=$4
    XS_PIDS=() HELPERS=() PID="" FLOOD_PID="" T=""
    trap kill_worker_cleanup EXIT
    trap 'exit 1' TERM INT
    xs_start || exit 1
    new_home
    mkdir -p "$XDG_DATA_HOME/svlt"
    python3 "$HERE/storecheck.py" prime "$STORE" "$seed"
    cp "$STORE" "$T/prime.ini"
    python3 "$HERE/storecheck.py" texts "$T" 32 "$seed"
    clip_flood "$T" 32 &
    FLOOD_PID=$!
    local modes=(random save random save start random save random save random) r
    for ((r = 1; r <= rounds; r++)); do
        local mode=${modes[r % 10]} before when result
        before=$(md5sum <"$STORE")
        start_program
        [[ "$mode" == start ]] || wait_for "$LIMIT" has_main_window || echo "$r no-window" >>"$out"
        when=$(python3 "$HERE/killer.py" "$PID" "$XDG_DATA_HOME/svlt" "$mode" "$seed$r")
        wait "$PID" 2>/dev/null
        PID=""
        result=$(check_store "$STORE" "$T/prime.ini")
        [[ -e "$SETTINGS" ]] && ! python3 "$HERE/storecheck.py" settings "$SETTINGS" >/dev/null &&
            result="cut settings file"
        if [[ "$result" == whole* ]]; then
            store_differs_from "$before" && result=new || result=old
        else
            result="cut:$(tr ' ' _ <<<"${result#cut }")"
            cp "$STORE" "$(dirname "$out")/cut-store-$w-$r.ini"
            cp "$SETTINGS" "$(dirname "$out")/cut-settings-$w-$r.reg" 2>/dev/null
        fi
        echo "$r $when $result $(temp_files | wc -l) $(stat -c %s "$STORE")" >>"$out"
    done
    # A last run that ends normally, once the leftovers are old enough to be known as such (a
    # write in progress is never that old): its start and its saves leave nothing behind.
    wait_for 30 no_recent_temp_files
    local before
    before=$(md5sum <"$STORE")
    echo "final start $(date +%s.%N)" >>"$(dirname "$out")/left$w"
    temp_files | xargs -r stat -c '%n %.9Y' >>"$(dirname "$out")/left$w"
    start_program
    wait_for "$LIMIT" store_differs_from "$before" || echo "final no-save" >>"$out"
    local left=0
    wait_for "$LIMIT" no_temp_files || left=$(temp_files | wc -l)
    temp_files | xargs -r stat -c '%n %.9Y' >>"$(dirname "$out")/left$w"
    stop_program
    kill "$FLOOD_PID" 2>/dev/null
    wait "$FLOOD_PID" 2>/dev/null
    FLOOD_PID=""
    echo "final $(check_store "$STORE" "$T/prime.ini" | cut -d' ' -f1) $left" >>"$out"
}

# The check itself must see a cut: a whole store cut at any point, or with one line end short
# of its CR, is refused.
check_sees_cuts() {
    local dir=$1 size at
    python3 "$HERE/storecheck.py" prime "$dir/whole.ini" 1
    check_store "$dir/whole.ini" >/dev/null || return 1
    size=$(stat -c %s "$dir/whole.ini")
    for at in 1 $((size / 3)) $((size / 2)) $((size - 3)) $((size - 1)); do
        head -c "$at" "$dir/whole.ini" >"$dir/cut.ini"
        check_store "$dir/cut.ini" >/dev/null && return 1
    done
    sed '5s/\r$//' "$dir/whole.ini" >"$dir/cut.ini"
    ! check_store "$dir/cut.ini" >/dev/null
}

campaign_kills() {
    local dir seed=${FAULT_SEED:-$RANDOM} w pids=()
    dir=$(mktemp -d)
    check_sees_cuts "$dir" || { fail "the store check does not see a cut store"; rm -rf "$dir"; return 1; }
    echo "  $KILL_WORKERS workers x $KILL_ROUNDS rounds, seed $seed (FAULT_SEED=$seed to repeat)"
    for ((w = 1; w <= KILL_WORKERS; w++)); do
        (kill_worker "$w" "$KILL_ROUNDS" "$((seed * 10 + w))" "$dir/out$w") \
            >"$dir/log$w" 2>&1 &
        pids+=($!)
        KILL_PIDS=("${pids[@]}")
    done
    for w in "${pids[@]}"; do wait "$w"; done
    KILL_PIDS=()
    cat "$dir"/out* >"$dir/all"
    local kills old new cut mid gone nowin temps_max sizes final_bad left
    kills=$(grep -cE '^[0-9]+ [a-z]+ (mid-save|between-saves|gone) ' "$dir/all")
    old=$(grep -c ' old [0-9]* [0-9]*$' "$dir/all")
    new=$(grep -c ' new [0-9]* [0-9]*$' "$dir/all")
    cut=$(grep -c ' cut:' "$dir/all")
    mid=$(grep -c ' mid-save ' "$dir/all")
    gone=$(grep -c ' gone ' "$dir/all")
    nowin=$(grep -c ' no-window' "$dir/all")
    temps_max=$(awk '$1 ~ /^[0-9]+$/ && NF == 6 {if ($5 > m) m = $5} END {print m + 0}' "$dir/all")
    sizes=$(awk '$1 ~ /^[0-9]+$/ && NF == 6 {if (!n++ || $6 < lo) lo = $6; if ($6 > hi) hi = $6}
        END {printf "%d to %d KiB", lo / 1024, hi / 1024}' "$dir/all")
    final_bad=$(grep '^final' "$dir/all" | grep -vc '^final whole 0$')
    left=$(awk '$1 == "final" && NF == 3 {s += $3} END {print s + 0}' "$dir/all")
    figure "kills: $kills (mid-save: $mid), store old: $old, new: $new, cut: $cut"
    figure "died before the kill: $gone, window missing: $nowin; stores of $sizes"
    figure "temporary files after a kill: at most $temps_max at once; left after a normal run: $left"
    grep ' cut:' "$dir/all" | head -5 | sed 's/^/    | /'
    grep '^final' "$dir/all" | grep -v '^final whole 0$' | sed 's/^/    | /'
    local ok=0
    ((kills >= 200 && kills == old + new + cut && cut == 0 && gone == 0)) || ok=1
    ((final_bad == 0 && $(grep -c '^final' "$dir/all") == KILL_WORKERS)) || ok=1
    if ((ok == 0)); then
        rm -rf "$dir"
    else
        tail -n 5 "$dir"/log* "$dir"/left* | sed 's/^/    | /'
        echo "    rounds and cut stores kept in $dir"
    fi
    return $ok
}
