#!/usr/bin/env bash
# Runs the Linux program: run.sh PROGRAM
# With $DISPLAY set it runs there; without one it starts a virtual display with a window manager
# and a tray host, says how to look at it, and runs there until the program ends or Ctrl+C.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=$(realpath "${1:-$ROOT/build/snipvault}")

if [[ -n "${DISPLAY:-}" ]]; then
    exec "$PROGRAM"
fi

source "$ROOT/tests/e2e/lib.sh"
trap xs_stop EXIT
xs_start || exit 1
SHOT=$(mktemp --suffix=.png)
cat <<INFO
No display is set: Snipvault runs on a virtual display ($DISPLAY) with fluxbox and trayer.
To look at it, from another terminal:
  DISPLAY=$DISPLAY import -window root $SHOT     (a screenshot)
  DISPLAY=$DISPLAY xdotool ...                   (to drive it)
Press Ctrl+C here to stop.
INFO
"$PROGRAM" &
PID=$!
trap 'kill -TERM $PID 2>/dev/null' INT TERM
status=0
while kill -0 "$PID" 2>/dev/null; do
    wait "$PID"
    status=$?
done
exit "$status"
