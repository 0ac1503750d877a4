#!/usr/bin/env bash
# What the Linux program's start-up to its tray icon is spent on:
#
#   startup-linux.sh [--program PATH] [--runs N] [--perf-starts N] [--out FOLDER]
#
# Under Xvfb with a window manager and a tray host, each start gets a fresh HOME (the settings
# file says "save each time", as a first start has it). N plain starts (5 by default) give the
# time from the start of the process to its icon docked in the tray host (the host's panel grows
# by the socket window and the icon), as compare-clipboard-tools.sh measures it. Then starts
# under `perf record` (3 by default; CPU samples with call graphs, clock CLOCK_REALTIME) say where the CPU of
# that stretch went: before main (loading and relocating the libraries), and in main by the step
# main was in; and one start under `strace -f -ttt` gives the files and sockets the stretch
# opened, with their times (strace slows the start down, so its times are longer).
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=$ROOT/build/snipvault
RUNS=5
PERF_STARTS=3
OUT=""
while (($#)); do
    case $1 in
    --program) PROGRAM=$2 && shift ;;
    --runs) RUNS=$2 && shift ;;
    --perf-starts) PERF_STARTS=$2 && shift ;;
    --out) OUT=$2 && shift ;;
    *) sed -n '2,4p' "$0" >&2 && exit 2 ;;
    esac
    shift
done
PROGRAM=$(realpath "$PROGRAM")
source "$ROOT/tests/e2e/lib.sh"

T=$(mktemp -d)
OUT=${OUT:-$T/out}
mkdir -p "$OUT"
PID=""
cleanup() {
    [[ -n "$PID" ]] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
    xs_stop
    rm -rf "${T:?}/home"
}
trap cleanup EXIT
xs_start || exit 1

panel() { xdotool search --name '^panel$' 2>/dev/null | head -1; }
docked() { xwininfo -tree -id "$1" 2>/dev/null | grep -c '^ *0x'; }

# start_once [WRAPPER...]: starts the program (under the wrapper), waits for its icon and
# prints the start and icon times (seconds since the epoch); the program is ended after.
start_once() {
    local p base t0 t1
    rm -rf "${T:?}/home"
    mkdir -p "$T/home/.config/ovx" "$T/home/run" "$T/home/cwd"
    chmod 700 "$T/home/run"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"Save After Every Change Made"="True"\r\n' \
        >"$T/home/.config/ovx/svlt.reg"
    p=$(panel)
    base=$(docked "$p")
    t0=$(date +%s.%N)
    (cd "$T/home/cwd" && exec env -u DBUS_SESSION_BUS_ADDRESS HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" \
        XDG_DATA_HOME="$T/home/.local/share" XDG_CACHE_HOME="$T/home/.cache" XDG_RUNTIME_DIR="$T/home/run" \
        "$@" "$PROGRAM") >"$T/program.log" 2>&1 &
    PID=$!
    while (($(docked "$p") < base + 2)); do
        kill -0 "$PID" 2>/dev/null || { echo "the program ended at start" >&2; return 1; }
    done
    t1=$(date +%s.%N)
    sleep 1
    (cd "$T/home/cwd" && XDG_RUNTIME_DIR="$T/home/run" HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" \
        XDG_DATA_HOME="$T/home/.local/share" "$PROGRAM" --quit) >/dev/null 2>&1
    wait_for 10 sh -c "! kill -0 $PID" || kill "$PID"
    wait "$PID" 2>/dev/null
    PID=""
    echo "$t0 $t1"
}

echo "start to tray, $RUNS starts (load $(cut -d' ' -f1-3 /proc/loadavg)):"
for ((i = 1; i <= RUNS; i++)); do
    read -r t0 t1 < <(start_once) || exit 1
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "  %.0f ms\n", (b - a) * 1000 }'
done | tee "$OUT/plain.txt"
sort -n "$OUT/plain.txt" | awk '{ v[NR] = $1 } END {
    printf "  median %s ms (%s–%s)\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }'

PERF_RUNS=()
for ((i = 1; i <= PERF_STARTS; i++)); do
    read -r _ p1 < <(start_once perf record -q -F 5000 --call-graph dwarf,16384 -k CLOCK_REALTIME \
        -o "$OUT/start-$i.data") || exit 1
    perf script -i "$OUT/start-$i.data" -F comm,tid,time,period,ip,sym --no-inline >"$OUT/start-$i.script" 2>/dev/null
    echo "$p1" >"$OUT/start-$i.icon"
    PERF_RUNS+=("$OUT/start-$i.script" "$p1")
done
read -r S0 S1 < <(start_once strace -f -ttt -e trace=execve,openat,connect,mkdir,rename,fsync \
    -o "$OUT/start.strace") || exit 1

echo
echo "under perf (5000 samples a second, call graphs):"
python3 "$ROOT/scripts/startup-phases.py" "${PERF_RUNS[@]}"
echo
echo "under strace: $(awk -v a="$S0" -v b="$S1" 'BEGIN { printf "%.0f", (b - a) * 1000 }') ms to the tray; what it opened, ms after the start:"
python3 "$ROOT/scripts/startup-phases.py" --strace "$OUT/start.strace" "$S1"
echo "raw: $OUT" >&2
