#!/usr/bin/env bash
# Side-by-side figures of the Linux program and the clipboard managers from Debian.
#
#   compare-clipboard-tools.sh [--reps N] [--changes N] [--hold SECONDS] [--idle SECONDS]
#                              [--tools "snipvault copyq parcellite clipit"]
#                              [--program PATH] [--svclip PATH] [--out FOLDER] [--text letters|words]
#                              [--history long|default]
#
# Each repetition gives every tool its own virtual display (Xvfb, fluxbox, trayer), a fresh HOME
# and fresh XDG folders, and measures:
#   start    time from the start of the process to its icon docked in the tray host
#   memory   RSS, PSS, private (USS) and anonymous memory 10 s after start (/proc/PID/smaps_rollup), the process
#            and its children
#   idle     CPU over an idle stretch (utime+stime from /proc/PID/stat) and how often the tool
#            woke (voluntary context switches of all its threads, /proc/PID/task/*/status)
#   changes  CPU over a run of clipboard changes, memory after it, the peak RSS, how many of the
#            changes the tool recorded and the CPU per change recorded, and the machine's load
#            average (/proc/loadavg) as the run began and ended
# CPU is counted in clock ticks of the tools' own processes, so other work on the machine
# lengthens it little; the load beside each run says how busy the machine was. Snipvault runs
# with "Save each time" set in its settings file, as on a first start.
# The tools start one after another; their idle stretches run together, each on its own
# display with nothing to do; the clipboard runs go one tool at a time.
# Prints a Markdown table of medians with ranges; the raw figures go to FOLDER/runs.tsv.
# The performance page's run: --tools "snipvault parcellite clipit" --hold 0.5 --reps 2
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
REPS=3
CHANGES=120
HOLD=1.1
IDLE=60
TOOLS="snipvault copyq parcellite clipit"
PROGRAM="$ROOT/build/snipvault"
SVCLIP=""
OUT=""
TEXT=letters
HISTORY=long
SIZES=(16 1024 16384 65536) # characters per clipboard text, in turn
AGE=10                      # seconds after start at which memory is taken

while (($#)); do
    case $1 in
    --reps) REPS=$2 ;;
    --changes) CHANGES=$2 ;;
    --hold) HOLD=$2 ;;
    --idle) IDLE=$2 ;;
    --tools) TOOLS=$2 ;;
    --program) PROGRAM=$2 ;;
    --svclip) SVCLIP=$2 ;;
    --out) OUT=$2 ;;
    --text) TEXT=$2 ;;
    --history) HISTORY=$2 ;;
    *) sed -n '2,7p' "$0" >&2; exit 2 ;;
    esac
    shift 2
done
PROGRAM=$(realpath "$PROGRAM")
SVCLIP=$(realpath "${SVCLIP:-$(dirname "$PROGRAM")/tools/svclip}")
[[ -x "$PROGRAM" && -x "$SVCLIP" ]] || { echo "build the program and svclip first" >&2; exit 1; }

source "$ROOT/tests/e2e/lib.sh"

# The managers come from Debian. Debian's clipit command only announces that ClipIt is
# deprecated; the program itself is clipit.real.
ensure_tools() {
    local missing=() sudo=""
    [[ " $TOOLS " == *" copyq "* ]] && ! command -v copyq >/dev/null && missing+=(copyq)
    [[ " $TOOLS " == *" parcellite "* ]] && ! command -v parcellite >/dev/null && missing+=(parcellite)
    [[ " $TOOLS " == *" clipit "* ]] && ! command -v clipit.real >/dev/null && missing+=(clipit)
    ((${#missing[@]})) || return 0
    ((EUID)) && sudo=sudo
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2 ||
        { $sudo apt-get update >&2 && $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2; }
}

WORK=$(mktemp -d)
OUT=${OUT:-$WORK/out}
mkdir -p "$OUT"
RUNS="$OUT/runs.tsv"
XS_DIRS=()
declare -A PID DISP HOMEDIR T_START OWNERS

cleanup() {
    local t
    for t in "${!PID[@]}"; do stop_tool "$t"; done
    xs_stop
    rm -rf "${XS_DIRS[@]}" "$WORK/homes"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { date +%s.%N; }
# 1 when the decimal A is less than B.
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The process and all its descendants, one PID a line.
tree_pids() {
    local p=$1 c
    echo "$p"
    for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do tree_pids "$c"; done
}

# CPU ticks of a process tree: user and system time of every live member plus what its
# finished children used, so helpers that come and go are counted too.
tree_ticks() {
    local p sum=0 v
    for p in $(tree_pids "$1"); do
        v=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 + $14 + $15 }' /proc/"$p"/stat 2>/dev/null) || continue
        sum=$((sum + ${v:-0}))
    done
    echo "$sum"
}

# Sum of one smaps_rollup field (kB) over a process tree; Uss stands for the private pages.
# PSS and USS depend on what else maps the same libraries (another Qt 6 program, a GTK 2 tray
# host); Anonymous (heap, stacks and the like) does not.
tree_kb() {
    local field=$1 p sum=0 v
    for p in $(tree_pids "$2"); do
        v=$(awk -v k="$field:" '$1 == k || (k == "Uss:" && $1 ~ /^Private_(Clean|Dirty):$/) { s += $2 }
            END { print s + 0 }' /proc/"$p"/smaps_rollup 2>/dev/null)
        sum=$((sum + ${v:-0}))
    done
    echo "$sum"
}

# Voluntary context switches of every thread of a process tree: how often it slept and woke.
tree_wakes() {
    local p sum=0 v
    for p in $(tree_pids "$1"); do
        v=$(cat /proc/"$p"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" { n += $2 } END { print n + 0 }')
        sum=$((sum + ${v:-0}))
    done
    echo "$sum"
}

load1() { cut -d' ' -f1 /proc/loadavg; }

tree_hwm() {
    local p sum=0 v
    for p in $(tree_pids "$1"); do
        v=$(awk '$1 == "VmHWM:" { print $2 }' /proc/"$p"/status 2>/dev/null)
        sum=$((sum + ${v:-0}))
    done
    echo "$sum"
}

tool_command() {
    case $1 in
    snipvault) echo "$PROGRAM" ;;
    copyq) echo copyq ;;
    parcellite) echo parcellite ;;
    clipit) echo clipit.real ;;
    esac
}

# Runs a command in the tool's fresh environment and on its display; with EXEC=exec the
# command replaces the shell, so its PID is the caller's.
in_env() {
    local t=$1 h=${HOMEDIR[$1]}
    shift
    ${EXEC:-} env -u DBUS_SESSION_BUS_ADDRESS DISPLAY="${DISP[$t]}" HOME="$h" XDG_CONFIG_HOME="$h/.config" \
        XDG_DATA_HOME="$h/.local/share" XDG_CACHE_HOME="$h/.cache" XDG_STATE_HOME="$h/.local/state" \
        XDG_RUNTIME_DIR="$h/run" "$@"
}

# Snipvault saves on every change by default; its settings file says so all the same.
# Parcellite and ClipIt keep 25 and 50 texts by default; with --history long (the default) they
# keep enough to count every change at the end, with --history default they keep their own
# lengths and their history files are read after every change, as Snipvault's store is. A
# longer history is a larger file rewritten on every change, so it costs them CPU. Parcellite
# then starts with no file of settings at all: with one it looks for other instances of itself
# first, 100 ms late, at each start. ClipIt shows no tray icon without its file. ClipIt reads a key missing from its file as false or 0, so
# its file repeats its other defaults.
seed_config() {
    local t=$1 h=${HOMEDIR[$1]} n=$((CHANGES + 50))
    [[ $HISTORY == default ]] && n=50
    case $t in
    snipvault)
        mkdir -p "$h/.config/ovx"
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Save After Every Change Made"="True"\r\n' \
            >"$h/.config/ovx/svlt.reg"
        ;;
    parcellite)
        [[ $HISTORY == default ]] && return
        mkdir -p "$h/.config/parcellite"
        printf '[rc]\nhistory_limit=%d\n' "$n" >"$h/.config/parcellite/parcelliterc"
        ;;
    clipit)
        mkdir -p "$h/.config/clipit"
        printf '[rc]\nuse_copy=true\nuse_primary=false\nsynchronize=false\nautomatic_paste=false
show_indexes=false\nsave_uris=true\nuse_rmb_menu=false\nsave_history=true\nhistory_limit=%d
history_timeout=false\nhistory_timeout_seconds=30\nitems_menu=20\nstatics_show=true\nstatics_items=10
hyperlinks_only=false\nconfirm_clear=false\nsingle_line=true\nreverse_history=false\nitem_length=50
ellipsize=2\nhistory_key=<Ctrl><Alt>H\nactions_key=<Ctrl><Alt>A\nmenu_key=<Ctrl><Alt>P
search_key=<Ctrl><Alt>F\noffline_key=<Ctrl><Alt>O\noffline_mode=false\n' "$n" >"$h/.config/clipit/clipitrc"
        ;;
    esac
}

tray_panel() { DISPLAY=${DISP[$1]} xdotool search --name '^panel$' 2>/dev/null | head -1; }
tray_windows() { DISPLAY=${DISP[$1]} xwininfo -tree -id "$2" 2>/dev/null | grep -c '^ *0x'; }

# Starts a tool and waits for its icon: trayer puts a socket window in its panel and the
# tool's icon window inside it, so the panel's tree grows by two. Sets START_MS.
start_tool() {
    local t=$1 rep=$2 panel base t0 t1
    HOMEDIR[$t]="$WORK/homes/$rep-$t"
    mkdir -p "${HOMEDIR[$t]}/run" "${HOMEDIR[$t]}/cwd"
    chmod 700 "${HOMEDIR[$t]}/run"
    seed_config "$t"
    panel=$(tray_panel "$t")
    base=$(tray_windows "$t" "$panel")
    t0=$(now)
    (cd "${HOMEDIR[$t]}/cwd" && EXEC=exec in_env "$t" $(tool_command "$t")) >"$OUT/$rep-$t.log" 2>&1 &
    PID[$t]=$!
    T_START[$t]=$t0
    while (($(tray_windows "$t" "$panel") < base + 2)); do
        kill -0 "${PID[$t]}" 2>/dev/null || { echo "$t ended at start" >&2; return 1; }
        less "$(now)" "$(awk -v a="$t0" 'BEGIN { printf "%.6f", a + 30 }')" || { echo "$t: no tray icon" >&2; return 1; }
    done
    t1=$(now)
    START_MS=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
}

stop_tool() {
    local t=$1 p pids
    [[ -n "${PID[$t]:-}" ]] || return 0
    pids=$(tree_pids "${PID[$t]}")
    xs_end_process "${PID[$t]}"
    for p in $pids; do kill -9 "$p" 2>/dev/null; done
    unset "PID[$t]"
}

# Texts of the run: a unique sequence marker first, then filler up to the size: one letter
# repeated (a text with no place to break a line, like base64 or minified code), or words.
change_text() {
    local i=$1 size mark letters=abcdefghijklmnopqrstuvwxyz
    size=${SIZES[$(((i - 1) % ${#SIZES[@]}))]}
    mark=$(printf 'SVSEQ%04d:' "$i")
    printf '%s' "$mark"
    if [[ $TEXT == words ]]; then
        yes "${letters:$((i % 26)):1}ord text" | tr '\n' ' ' | head -c $((size - ${#mark}))
    else
        head -c $((size - ${#mark})) /dev/zero | tr '\0' "${letters:$((i % 26)):1}"
    fi
}

# Every sequence marker in the tool's stored texts, one a line. Snipvault's store holds its
# last eight texts, so it is read after every change, and so are the others' histories with
# their own lengths.
stored_marks() {
    local t=$1 h=${HOMEDIR[$1]}
    case $t in
    snipvault) grep -ao 'SVSEQ[0-9]*:' "$h/.local/share/svlt/svlt.ini" 2>/dev/null ;;
    parcellite) grep -ao 'SVSEQ[0-9]*:' "$h/.local/share/parcellite/history" 2>/dev/null ;;
    clipit) grep -ao 'SVSEQ[0-9]*:' "$h/.local/share/clipit/history" 2>/dev/null ;;
    copyq) in_env copyq copyq eval 'for (var i = 0; i < size(); ++i) print(str(read(i)).substr(0, 10))' 2>/dev/null |
        grep -ao 'SVSEQ[0-9]*:' ;;
    esac
}

# Puts CHANGES texts on the tool's clipboard, each held HOLD seconds: the next owner takes the
# clipboard before the previous one ends, so it is never empty between texts.
clipboard_run() {
    local t=$1
    local i prev="" cur f due seen="$WORK/seen-$t"
    : >"$seen"
    for ((i = 1; i <= CHANGES; i++)); do
        f="$WORK/owner-$t"
        DISPLAY=${DISP[$t]} "$SVCLIP" own "$(change_text "$i")" >"$f" 2>/dev/null &
        cur=$!
        while ! grep -q owning "$f" 2>/dev/null; do sleep 0.002; done
        due=$(awk -v a="$(now)" -v h="$HOLD" 'BEGIN { printf "%.6f", a + h }')
        [[ -n "$prev" ]] && { kill "$prev" 2>/dev/null; wait "$prev" 2>/dev/null; }
        prev=$cur
        [[ $t == snipvault || $HISTORY == default ]] && stored_marks "$t" >>"$seen"
        while less "$(now)" "$due"; do sleep 0.01; done
    done
    [[ $t == snipvault || $HISTORY == default ]] && stored_marks "$t" >>"$seen"
    sleep 2 # the last text's tick and save, and the others' delayed history writes
    stored_marks "$t" >>"$seen"
    kill "$prev" 2>/dev/null
    wait "$prev" 2>/dev/null
    sort -u "$seen" >"$OUT/$REP-$t.captured"
    grep -c . "$OUT/$REP-$t.captured"
}

one_repetition() {
    local rep=$1 t ms
    REP=$rep
    declare -A MS RSS PSS USS ANON I0 S0 K0 IDLE_PCT IDLE_S IDLE_WAKES
    for t in $TOOLS; do
        xs_start || return 1
        XS_DIRS+=("$XS_DIR")
        DISP[$t]=$DISPLAY
        start_tool "$t" "$rep" || return 1
        ms=$START_MS
        MS[$t]=$ms
        sleep "$(awk -v a="${T_START[$t]}" -v b="$(now)" -v g="$AGE" 'BEGIN { d = a + g - b; printf "%.3f", (d > 0 ? d : 0) }')"
        RSS[$t]=$(tree_kb Rss "${PID[$t]}")
        PSS[$t]=$(tree_kb Pss "${PID[$t]}")
        USS[$t]=$(tree_kb Uss "${PID[$t]}")
        ANON[$t]=$(tree_kb Anonymous "${PID[$t]}")
        I0[$t]=$(tree_ticks "${PID[$t]}")
        K0[$t]=$(tree_wakes "${PID[$t]}")
        S0[$t]=$(now)
        echo "  $t: tray ${ms} ms, RSS ${RSS[$t]} kB, PSS ${PSS[$t]} kB, USS ${USS[$t]} kB, $(tree_pids "${PID[$t]}" | wc -l) process(es)" >&2
    done
    # Each tool's idle stretch is IDLE seconds from its own 10 s point; the stretches overlap.
    for t in $TOOLS; do
        sleep "$(awk -v a="${S0[$t]}" -v b="$(now)" -v g="$IDLE" 'BEGIN { d = a + g - b; printf "%.3f", (d > 0 ? d : 0) }')"
        local i1 k1 s1
        i1=$(tree_ticks "${PID[$t]}") k1=$(tree_wakes "${PID[$t]}") s1=$(now)
        IDLE_PCT[$t]=$(awk -v t0="${I0[$t]}" -v t1="$i1" -v s0="${S0[$t]}" -v s1="$s1" \
            -v hz="$HZ" 'BEGIN { printf "%.4f", 100 * (t1 - t0) / hz / (s1 - s0) }')
        IDLE_S[$t]=$(awk -v t0="${I0[$t]}" -v t1="$i1" -v hz="$HZ" 'BEGIN { printf "%.2f", (t1 - t0) / hz }')
        IDLE_WAKES[$t]=$(awk -v k0="${K0[$t]}" -v k1="$k1" -v s0="${S0[$t]}" -v s1="$s1" \
            'BEGIN { printf "%.1f", 60 * (k1 - k0) / (s1 - s0) }')
    done
    for t in $TOOLS; do
        local c0 c1 w0 w1 l0 l1 got
        l0=$(load1)
        c0=$(tree_ticks "${PID[$t]}")
        w0=$(now)
        got=$(clipboard_run "$t")
        c1=$(tree_ticks "${PID[$t]}")
        w1=$(now)
        l1=$(load1)
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$rep" "$t" "${MS[$t]}" \
            "${RSS[$t]}" "${PSS[$t]}" "${USS[$t]}" "${IDLE_PCT[$t]}" \
            "$(awk -v a="$c0" -v b="$c1" -v w0="$w0" -v w1="$w1" -v hz="$HZ" 'BEGIN { printf "%.3f", 100 * (b - a) / hz / (w1 - w0) }')" \
            "$(tree_kb Rss "${PID[$t]}")" "$(tree_kb Pss "${PID[$t]}")" "$(tree_kb Uss "${PID[$t]}")" \
            "$(tree_hwm "${PID[$t]}")" "$got" "$CHANGES" "$(tree_pids "${PID[$t]}" | wc -l)" \
            "${ANON[$t]}" "$(tree_kb Anonymous "${PID[$t]}")" "${IDLE_S[$t]}" "${IDLE_WAKES[$t]}" \
            "$(awk -v a="$c0" -v b="$c1" -v hz="$HZ" 'BEGIN { printf "%.2f", (b - a) / hz }')" "$l0" "$l1" >>"$RUNS"
        echo "  $t: CPU $(tail -1 "$RUNS" | cut -f20) s over the changes, $got of $CHANGES read, load $l0 → $l1" >&2
        stop_tool "$t"
    done
    xs_stop
    rm -rf "${XS_DIRS[@]}" "$WORK/homes"
    XS_DIRS=()
}

summary() {
    python3 - "$RUNS" "$TOOLS" "$IDLE" <<'PY'
import statistics, sys
lines = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
rows = [dict(zip(lines[0], l)) for l in lines[1:]]
tools = sys.argv[2].split()
idle = sys.argv[3]
names = {"snipvault": "Snipvault", "copyq": "CopyQ", "parcellite": "Parcellite", "clipit": "ClipIt"}
def val(k): return lambda r: float(r[k])
def mib(k): return lambda r: float(r[k]) / 1024
def per_read(r):
    n = float(r["captured"])
    return 1000 * float(r["change_cpu_s"]) / n if n else float("nan")
cols = [("start to tray (ms)", val("start_ms"), "{:.0f}"),
        ("CPU over the changes (s)", val("change_cpu_s"), "{:.2f}"),
        ("changes read", val("captured"), "{:.0f}"),
        ("CPU per change read (ms)", per_read, "{:.1f}"),
        (f"idle CPU over {idle} s (s)", val("idle_cpu_s"), "{:.2f}"),
        ("idle wake-ups a minute", val("idle_wakes_min"), "{:.1f}"),
        ("RSS at 10 s (MiB)", mib("rss10_kb"), "{:.1f}"),
        ("load average as the changes began", val("load_before"), "{:.1f}"),
        ("load average as they ended", val("load_after"), "{:.1f}"),
        ("PSS at 10 s (MiB)", mib("pss10_kb"), "{:.1f}"),
        ("USS at 10 s (MiB)", mib("uss10_kb"), "{:.1f}"),
        ("idle CPU (% of a core)", val("idle_cpu_pct"), "{:.3f}"),
        ("CPU over changes (% of a core)", val("change_cpu_pct"), "{:.2f}"),
        ("RSS after changes (MiB)", mib("rss_after_kb"), "{:.1f}"),
        ("PSS after changes (MiB)", mib("pss_after_kb"), "{:.1f}"),
        ("USS after changes (MiB)", mib("uss_after_kb"), "{:.1f}"),
        ("peak RSS (MiB)", mib("hwm_kb"), "{:.1f}"),
        ("anonymous memory at 10 s (MiB)", mib("anon10_kb"), "{:.1f}"),
        ("anonymous memory after changes (MiB)", mib("anon_after_kb"), "{:.1f}")]
def cell(v, fmt):
    m = fmt.format(statistics.median(v))
    return m if len(v) < 2 else f"{m} ({fmt.format(min(v))}–{fmt.format(max(v))})"
print("| measure | " + " | ".join(names.get(t, t) for t in tools) + " |")
print("|---|" + "---|" * len(tools))
for title, get, fmt in cols:
    line = []
    for t in tools:
        r = [row for row in rows if row["tool"] == t]
        c = cell([get(row) for row in r], fmt) if r else "–"
        if r and title == "changes read": c += f" of {r[0]['changes']}"
        line.append(c)
    print(f"| {title} | " + " | ".join(line) + " |")
procs = {t: sorted({row["processes"] for row in rows if row["tool"] == t}) for t in tools}
print("\nprocesses per tool (the figures sum them): " +
      ", ".join(f"{names.get(t, t)} {'/'.join(p)}" for t, p in procs.items()))
PY
}

HZ=$(getconf CLK_TCK)
ensure_tools || exit 1
printf 'rep\ttool\tstart_ms\trss10_kb\tpss10_kb\tuss10_kb\tidle_cpu_pct\tchange_cpu_pct\trss_after_kb\tpss_after_kb\tuss_after_kb\thwm_kb\tcaptured\tchanges\tprocesses\tanon10_kb\tanon_after_kb\tidle_cpu_s\tidle_wakes_min\tchange_cpu_s\tload_before\tload_after\n' >"$RUNS"
echo "$(date -u +%FT%TZ) $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); reps=$REPS changes=$CHANGES hold=$HOLD idle=$IDLE text=$TEXT history=$HISTORY tools=\"$TOOLS\"" >&2
for ((r = 1; r <= REPS; r++)); do
    echo "repetition $r of $REPS" >&2
    one_repetition "$r" || exit 1
done
summary
echo "raw figures: $RUNS" >&2
