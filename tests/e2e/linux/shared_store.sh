#!/usr/bin/env bash
# One store shared by two running copies of the Linux program: shared_store.sh PROGRAM [TEST...]
# Two machines on one host (machines.sh): two virtual displays, each with a window manager, a
# tray host and a session bus, two homes, the program on each as a standard user. They share
# one folder (--folder) or two folders that a sync loop keeps equal (syncloop.py). Every test
# ends with both copies quit and checks that each text either side saved is in a store or in a
# copy beside it, the user told. Prints "PASS name" or "FAIL name" per test, a table of the
# texts saved and found, then "N passed, N failed". Run as root it runs the program as the
# standard user 65534 (SNIPVAULT_TEST_UID), so file modes apply to it as to any user.
set -u
BUILT=$(realpath "${1:?usage: shared_store.sh PROGRAM [TEST...]}")
HERE=$(cd "$(dirname "$0")" && pwd)
LIMIT=20
source "$HERE/../lib.sh"
source "$HERE/steps.sh"
source "$HERE/../kept_texts.sh"
source "$HERE/machines.sh"
source "$HERE/shared_store_tests.sh"

# The program and the helpers the standard user runs, where that user may read them.
WORK=$(mktemp -d)
chmod 755 "$WORK"
APPDIR=$WORK/app
APP=$APPDIR/snipvault
mkdir -p "$APPDIR"
cp "$BUILT" "$APP"
cp "$HERE/told.py" "$HERE/syncloop.py" "$HERE/accessible.py" "$APPDIR/"
chmod -R a+rX "$APPDIR"
TABLE=$WORK/table

shared_cleanup() {
    stop_machines
    end_helpers
    xs_stop
    rm -rf "${M_XSDIR[@]}" "$WORK"
}
trap shared_cleanup EXIT
trap 'exit 143' TERM INT

layout_load "$(dirname "$BUILT")/tools/layoutcentres" || { report_fail "the layout is read"; report_summary; exit 1; }
for m in A B; do
    machine_up "$m" || { report_fail "machine $m starts"; report_summary; exit 1; }
done

# A test: a fresh folder for both machines, then the test when both displays are still ours;
# then everything it started ends. A failure shows the end of each program's log.
shared_test() {
    local name=$1 result=0 m
    CASE=${name#test_}
    new_machines
    machines_check || result=1
    ((result == 0)) && { "$name" || result=1; }
    stop_machines
    end_helpers
    table_row_if_none
    if ((result == 0)); then
        report_pass "$name"
    else
        report_fail "$name"
        for m in A B; do
            [[ -s "$T/$m.log" ]] && { echo "    $m's log:"; tail -12 "$T/$m.log" | sed 's/^/    | /'; }
            [[ -s "$T/$m.told" ]] && { echo "    $m told:"; sed 's/^/    | /' "$T/$m.told"; }
        done
    fi
    rm -rf "$T"
}

shift
SELECTED=("$@")
((${#SELECTED[@]})) || SELECTED=($(grep -o '^test_[a-z0-9_]*' "$HERE/shared_store_tests.sh"))
for t in "${SELECTED[@]}"; do
    shared_test "$t"
done
print_table
report_summary
