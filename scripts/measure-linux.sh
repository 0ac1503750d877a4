#!/usr/bin/env bash
# Whole-process figures of the Linux program:
#
#   measure-linux.sh [--program PATH] [--idle SECONDS] [--changes N] [--hold SECONDS] [--hidden]
#                    [--perf FILE] [--history N]
#
# Starts the program under Xvfb with a window manager and a tray host and a fresh HOME, then
# reports its RSS and PSS 10 s after start (/proc/PID/smaps_rollup), and over an idle stretch
# (60 s by default) the CPU it used and how often it woke (voluntary context switches of all its
# threads, /proc/PID/task/*/status). With --changes, it then puts N texts on the clipboard (16,
# 1 Ki, 16 Ki and 64 Ki characters without spaces in turn, each held 1.1 s or --hold seconds) and
# reports the CPU per change and per change the store recorded, to the microsecond
# (/proc/PID/task/*/schedstat, all threads); --perf records a profile of that
# stretch with `perf record --call-graph dwarf` for `perf report -i FILE`. --hidden closes the
# window to the tray first. --history starts it with N texts of 1 KiB in its history file.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=$ROOT/build/snipvault
IDLE=60
CHANGES=0
HOLD=1.1
HIDDEN=""
PERF=""
HISTORY=0
while (($#)); do
    case $1 in
    --program) PROGRAM=$2 && shift ;;
    --idle) IDLE=$2 && shift ;;
    --changes) CHANGES=$2 && shift ;;
    --hold) HOLD=$2 && shift ;;
    --perf) PERF=$(realpath "$2") && shift ;;
    --hidden) HIDDEN=1 ;;
    --history) HISTORY=$2 && shift ;;
    *) sed -n '2,5p' "$0" >&2 && exit 2 ;;
    esac
    shift
done
PROGRAM=$(realpath "$PROGRAM")
SVCLIP=$(dirname "$PROGRAM")/tools/svclip
source "$ROOT/tests/e2e/lib.sh"

T=$(mktemp -d)
PID=""
OWNER=""
cleanup() {
    [[ -n "$OWNER" ]] && kill "$OWNER" 2>/dev/null
    [[ -n "$PID" ]] && xs_end_process "$PID"
    xs_stop
    rm -rf "$T"
}
trap cleanup EXIT

xs_start || exit 1
mkdir -p "$T/home/.config/ovx" "$T/run" "$T/cwd"
chmod 700 "$T/run"
# Saving on every change is the first start's default; the settings file says so all the same.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Save After Every Change Made"="True"\r\n' \
    >"$T/home/.config/ovx/svlt.reg"
if ((HISTORY > 0)); then
    # The program's own table: each text as UTF-16LE with the FNV-1a hash of those bytes.
    mkdir -p "$T/home/.local/share/svlt"
    python3 - "$T/home/.local/share/svlt/history.sqlite3" "$HISTORY" <<'PY'
import os, sqlite3, sys
path, count = sys.argv[1], int(sys.argv[2])
os.close(os.open(path, os.O_CREAT | os.O_WRONLY, 0o600))
db = sqlite3.connect(path)
db.execute("CREATE TABLE IF NOT EXISTS texts(id INTEGER PRIMARY KEY, hash INTEGER NOT NULL,"
           " time INTEGER NOT NULL, text BLOB NOT NULL)")
db.execute("CREATE INDEX IF NOT EXISTS texts_hash ON texts(hash)")
def fnv(b):
    h = 14695981039346656037
    for c in b:
        h = ((h ^ c) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h - (1 << 64) if h >= 1 << 63 else h
for n in range(count):
    text = (f"text {n} " + "word " * 110)[:512].encode("utf-16-le")
    db.execute("INSERT INTO texts(hash, time, text) VALUES(?, ?, ?)", (fnv(text), 1700000000 + n, text))
db.commit()
PY
fi
(cd "$T/cwd" && HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" \
    XDG_DATA_HOME="$T/home/.local/share" XDG_RUNTIME_DIR="$T/run" exec "$PROGRAM") \
    >"$T/program.log" 2>&1 &
PID=$!
shown() { xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | head -1; }
wait_for 20 shown || { echo "the window did not show" >&2; exit 1; }
if [[ -n "$HIDDEN" ]]; then
    wait_for 20 sh -c "xwininfo -tree -id \$(xdotool search --name '^panel\$' | head -1) | grep -q snipvault" ||
        { echo "no tray icon to hide to" >&2; exit 1; }
    python3 "$XHELPER" close "$(shown)"
    wait_for 20 sh -c '! xdotool search --onlyvisible --name "^Snipvault\$" | grep -q .' ||
        { echo "the window did not hide" >&2; exit 1; }
fi

sleep 10 # the figures are taken at a fixed age of the process, past the caret's blinking
kb() { awk -v k="$1" '$1 == k":" {print $2}' "/proc/$PID/smaps_rollup"; }
RSS=$(kb Rss)
PSS=$(kb Pss)

ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; } # utime + stime, in clock ticks
wakes() { cat /proc/"$PID"/task/*/status | awk '$1 == "voluntary_ctxt_switches:" {n += $2} END {print n}'; }
HZ=$(getconf CLK_TCK)
T0=$(ticks) W0=$(wakes) S0=$(date +%s.%N)
sleep "$IDLE"
T1=$(ticks) W1=$(wakes) S1=$(date +%s.%N)

awk -v rss="$RSS" -v pss="$PSS" -v t0="$T0" -v t1="$T1" -v hz="$HZ" -v s0="$S0" -v s1="$S1" \
    -v w="$((W1 - W0))" -v how="${HIDDEN:+hidden}" 'BEGIN {
    cpu = (t1 - t0) / hz; wall = s1 - s0
    printf "RSS after 10 s: %.1f MiB\n", rss / 1024
    printf "PSS after 10 s: %.1f MiB\n", pss / 1024
    printf "over %.0f s idle, window %s: CPU %.3f s (%.4f %% of one core), %d wake-ups\n",
        wall, how ? how : "shown", cpu, 100 * cpu / wall, w
}'
((CHANGES > 0)) || exit 0

# A unique start, then one letter repeated: a text with no place to break a line. The store
# keeps eight texts, so it is read after every change to count the ones taken.
SIZES=(16 1024 16384 65536)
change_text() {
    local i=$1 size=${SIZES[$((($1 - 1) % 4))]} mark
    mark=$(printf 'SVSEQ%04d:' "$i")
    printf '%s' "$mark"
    head -c $((size - ${#mark})) /dev/zero | tr '\0' "$(printf "\\$(printf %o $((97 + i % 26)))")"
}
cpu_ns() { cat /proc/"$PID"/task/*/schedstat | awk '{n += $1} END {print n}'; } # all threads
marks() { grep -ao 'SVSEQ[0-9]*:' "$T/home/.local/share/svlt/svlt.ini" 2>/dev/null; }
: >"$T/seen"

PERF_PID=""
if [[ -n "$PERF" ]]; then
    perf record -F 4999 --call-graph dwarf -p "$PID" -o "$PERF" >"$T/perf.log" 2>&1 &
    PERF_PID=$!
    sleep 1
fi
C0=$(cpu_ns)
for ((i = 1; i <= CHANGES; i++)); do
    "$SVCLIP" own "$(change_text "$i")" >"$T/owner" 2>/dev/null &
    next=$!
    wait_for 10 grep -q owning "$T/owner" || { echo "svclip did not take the clipboard" >&2; exit 1; }
    [[ -n "$OWNER" ]] && { kill "$OWNER"; wait "$OWNER" 2>/dev/null; }
    OWNER=$next
    sleep "$HOLD"
    marks >>"$T/seen"
done
sleep 2 # the last text's tick and save
C1=$(cpu_ns)
marks >>"$T/seen"
[[ -n "$PERF_PID" ]] && { kill -INT "$PERF_PID"; wait "$PERF_PID"; }
TAKEN=$(sort -u "$T/seen" | wc -l)
awk -v c="$((C1 - C0))" -v n="$CHANGES" -v k="$TAKEN" -v how="${HIDDEN:+hidden}" 'BEGIN {
    printf "over %d changes, window %s: CPU %.3f s, %.2f ms a change, %d taken, %.2f ms a change taken\n",
        n, how ? how : "shown", c / 1e9, c / 1e6 / n, k, k ? c / 1e6 / k : 0
}'
