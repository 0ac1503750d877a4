#!/usr/bin/env bash
# One desktop's tests, inside the namespaces run.sh made, as the unprivileged user:
#   desktop.sh DESKTOP PROGRAM TOOLS OUT
set -u
DESKTOP=$1 PROGRAM=$2 TOOLS=$3 OUT=$4
HERE=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3
LIMIT=20
source "$HERE/lib.sh"
case "$DESKTOP" in
sway | portal) source "$HERE/sway.sh" ;;
plasma) source "$HERE/plasma.sh" ;;
kwin) source "$HERE/kwin.sh" ;;
gnome) source "$HERE/gnome.sh" ;;
gnome-shell) source "$HERE/gnome-shell.sh" ;;
*) echo "unknown desktop $DESKTOP" && exit 2 ;;
esac
source "$HERE/tests_$DESKTOP.sh"

trap 'stop_program; end_helpers; desktop_stop' EXIT
if ! desktop_start; then
    echo "FAIL the $DESKTOP session did not start"
    sed 's/^/    | /' "$SESSION/"*.log 2>/dev/null | tail -30
    echo "0 passed, 1 failed" | tee "$OUT/summary"
    exit 1
fi
# TESTS (space-separated names) picks some; all by default.
for t in ${TESTS:-$(grep -o '^test_[a-z0-9_]*' "$HERE/tests_$DESKTOP.sh")}; do
    run_test "$t"
done
report_summary | tee "$OUT/summary"
