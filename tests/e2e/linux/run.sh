#!/usr/bin/env bash
# End-to-end tests of the Linux program: run.sh PROGRAM [TEST...]
# Starts a private virtual display with a window manager and a tray host, runs every test
# against the real program with a fresh HOME, acts from outside (xclip, xdotool, files on disk)
# and prints "PASS name" or "FAIL name" per test, then "N passed, N failed". Conditions are
# waited for with generous limits, never fixed sleeps.
set -u
PROGRAM=$(realpath "${1:?usage: run.sh PROGRAM}")
HERE=$(cd "$(dirname "$0")" && pwd)
TOOLS=$(dirname "$PROGRAM")/tools
SVCLIP=$TOOLS/svclip
LIMIT=20
source "$HERE/../lib.sh"
source "$HERE/steps.sh"

# One test: a fresh home, the test function, then everything it started is ended. It runs only
# on our own display with our own tray host.
run_test() {
    local name=$1
    new_home
    local result=0
    xs_check || result=1
    ((result == 0)) && { "$name" || result=1; }
    stop_program
    end_helpers
    if ((result == 0)); then
        report_pass "$name"
    else
        report_fail "$name"
        [[ -s "$T/program.log" ]] && sed 's/^/    | /' "$T/program.log" | tail -20
    fi
    rm -rf "$T"
}

SUITES=(tests desktop_tests store_tests window_tests channel_tests tray_host_tests editor_tests
    crossing_tests clipboard_tests accessible_tests paste_tests)
for suite in "${SUITES[@]}"; do
    source "$HERE/$suite.sh"
done

trap 'stop_program; end_helpers; xs_stop' EXIT
layout_load "$TOOLS/layoutcentres" || { report_fail "the layout is read"; report_summary; exit 1; }
xs_start || { report_fail "the X session starts"; report_summary; exit 1; }
shift
SELECTED=("$@")
((${#SELECTED[@]})) || SELECTED=($(for suite in "${SUITES[@]}"; do grep -o '^test_[a-z0-9_]*' "$HERE/$suite.sh"; done))
for t in "${SELECTED[@]}"; do
    run_test "$t"
done
report_summary
