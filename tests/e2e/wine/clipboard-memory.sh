#!/usr/bin/env bash
# What a very long clipboard text costs the Windows program under Wine: another program holds a
# text of COUNT letters (100 million by default) on the clipboard, and the program's resident and
# peak memory are printed once it has looked at it for a few seconds.
#   tests/e2e/wine/clipboard-memory.sh build-win/snipvault.exe [COUNT]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.sh"
source "$HERE/steps.sh"

need_file "${1:-}" "path/to/snipvault.exe [COUNT]"
EXE=$(realpath "$1")
HELPER=${SVHELPER:-$(dirname "$EXE")/svhelper.exe}
COUNT=${2:-100000000}
wine_work
wine_user self "$WORK"
RUNDIR=$WORK/run
mkdir -p "$RUNDIR"

# Wine runs the program in a process whose whole command line is the program's path.
program_pid() { prefix_pid -xf "$EXE"; }
memory() { awk '/^VmRSS|^VmHWM/ { printf "%s %d MB  ", $1, $2 / 1024 }' "/proc/$1/status"; echo; }

xs_start || exit 1
wine_prefix
start_sv || { echo "the program did not start" >&2; exit 1; }
pid=$(program_pid)
sleep 3
echo "before the long text: $(memory "$pid")"
wine "$HELPER" hold "$COUNT" >"$WORK/held" 2>/dev/null &
wait_for 120 grep -q ready "$WORK/held" || { echo "the text was not put on the clipboard" >&2; exit 1; }
sleep 8 # the watcher's ticks while the text stays on the clipboard
echo "a text of $COUNT letters on the clipboard: $(memory "$pid")"
kill "$!" 2>/dev/null
wine "$HELPER" set "a short text" >/dev/null 2>&1
sleep 4
echo "after a short text took its place: $(memory "$pid")"
