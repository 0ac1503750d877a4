#!/usr/bin/env bash
# End-to-end tests of the Linux program: run.sh PROGRAM [TEST...]
# Starts a virtual display with a window manager and a tray host, runs every test against the
# real program with a fresh HOME, acts from outside (xclip, xdotool, files on disk) and prints
# "N passed, N failed". Conditions are waited for with generous limits, never fixed sleeps.
set -u
PROGRAM=$(realpath "${1:?usage: run.sh PROGRAM}")
HERE=$(cd "$(dirname "$0")" && pwd)
SVCLIP=$(dirname "$PROGRAM")/tools/svclip
XHELPER="$HERE/xhelper.py"
LIMIT=20
source "$HERE/xsession.sh"
source "$HERE/steps.sh"

PASSED=0
FAILED=0
FAILURES=()

# One test: a fresh home, the test function, then everything it started is ended.
run_test() {
    local name=$1
    new_home
    local result=0
    "$name" || result=1
    stop_program
    end_helpers
    if ((result == 0)); then
        PASSED=$((PASSED + 1))
        echo "PASS $name"
    else
        FAILED=$((FAILED + 1))
        FAILURES+=("$name")
        echo "FAIL $name"
        [[ -s "$T/program.log" ]] && sed 's/^/    | /' "$T/program.log" | tail -20
    fi
    rm -rf "$T"
}

source "$HERE/tests.sh"

trap 'stop_program; end_helpers; xs_stop' EXIT
xs_start || { echo "0 passed, 1 failed"; exit 1; }
shift
SELECTED=("$@")
((${#SELECTED[@]})) || SELECTED=($(grep -o '^test_[a-z0-9_]*' "$HERE/tests.sh"))
for t in "${SELECTED[@]}"; do
    run_test "$t"
done
((FAILED)) && echo "failed: ${FAILURES[*]}"
echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
