#!/usr/bin/env bash
# Whole-process figures of the Linux program: measure-linux.sh [PROGRAM] [IDLE_SECONDS]
# Starts the program under Xvfb with a window manager and a tray host and a fresh HOME, then
# reports its RSS and PSS 10 s after start (from /proc/PID/smaps_rollup) and the CPU time it
# used over an idle stretch (60 s by default, from /proc/PID/stat).
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=$(realpath "${1:-$ROOT/build/snipvault}")
IDLE=${2:-60}
source "$ROOT/tests/e2e/lib.sh"

T=$(mktemp -d)
PID=""
cleanup() {
    [[ -n "$PID" ]] && xs_end_process "$PID"
    xs_stop
    rm -rf "$T"
}
trap cleanup EXIT

xs_start || exit 1
mkdir -p "$T/home" "$T/run" "$T/cwd"
chmod 700 "$T/run"
(cd "$T/cwd" && HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" \
    XDG_DATA_HOME="$T/home/.local/share" XDG_RUNTIME_DIR="$T/run" exec "$PROGRAM") \
    >"$T/program.log" 2>&1 &
PID=$!
wait_for 20 sh -c 'xdotool search --onlyvisible --name "^Snipvault\$" | grep -q .' ||
    { echo "the window did not show" >&2; exit 1; }

sleep 10 # the figures are taken at a fixed age of the process
kb() { awk -v k="$1" '$1 == k":" {print $2}' "/proc/$PID/smaps_rollup"; }
RSS=$(kb Rss)
PSS=$(kb Pss)

ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; } # utime + stime, in clock ticks
HZ=$(getconf CLK_TCK)
T0=$(ticks)
S0=$(date +%s.%N)
sleep "$IDLE"
T1=$(ticks)
S1=$(date +%s.%N)

awk -v rss="$RSS" -v pss="$PSS" -v t0="$T0" -v t1="$T1" -v hz="$HZ" -v s0="$S0" -v s1="$S1" 'BEGIN {
    cpu = (t1 - t0) / hz; wall = s1 - s0
    printf "RSS after 10 s: %.1f MiB\n", rss / 1024
    printf "PSS after 10 s: %.1f MiB\n", pss / 1024
    printf "CPU over %.0f s idle: %.3f s (%.4f %% of one core)\n", wall, cpu, 100 * cpu / wall
}'
