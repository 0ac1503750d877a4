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

SUITES=(tests desktop_tests store_tests window_tests channel_tests tray_host_tests editor_tests
    crossing_tests clipboard_tests accessible_tests paste_tests history_tests)
for suite in "${SUITES[@]}"; do
    source "$HERE/$suite.sh"
done

trap 'stop_program; end_helpers; xs_stop' EXIT
suite_begin "$TOOLS/layoutcentres"
shift
SELECTED=("$@")
((${#SELECTED[@]})) || SELECTED=($(for suite in "${SUITES[@]}"; do grep -o '^test_[a-z0-9_]*' "$HERE/$suite.sh"; done))
# Each test only on our own display with our own tray host.
for t in "${SELECTED[@]}"; do
    run_test "$t" xs_check
done
report_summary
