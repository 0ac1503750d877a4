#!/usr/bin/env bash
# Fault campaigns against the Linux program: run.sh PROGRAM [CAMPAIGN...]
# SIGKILL during saves, a full disk, a read-only data folder and clipboard owners that hang,
# answer garbage, flood, answer slowly, drip, send far too much or vanish. Each campaign prints its figures; the last line is
# "N passed, N failed". Every process and mount the campaigns make is ended on the way out.
set -u
PROGRAM=$(realpath "${1:?usage: run.sh PROGRAM [CAMPAIGN...]}")
HERE=$(cd "$(dirname "$0")" && pwd)
E2E="$HERE/../e2e"
TOOLS=$(dirname "$PROGRAM")/tools
SVCLIP=$TOOLS/svclip
LIMIT=20
source "$E2E/lib.sh"
source "$E2E/linux/steps.sh"
source "$HERE/lib.sh"
source "$HERE/kill_campaign.sh"
source "$HERE/disk_campaigns.sh"
source "$HERE/owner_campaigns.sh"

KILL_PIDS=()

cleanup() {
    local p
    for p in "${KILL_PIDS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${KILL_PIDS[@]}"; do wait "$p" 2>/dev/null; done
    stop_program
    end_helpers
    unmount_all
    xs_stop
    [[ -n "${T:-}" ]] && rm -rf "$T"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

# One campaign, on our own display with our own tray host: 0 passed, 1 failed, 2 skipped
# (printed with its reason).
run_campaign() {
    local name=$1 start=$SECONDS result=0
    echo "$name"
    xs_check || result=1
    ((result == 0)) && { "$name" || result=$?; }
    stop_program
    end_helpers
    unmount_all
    [[ -n "${T:-}" && -d "$T" ]] && rm -rf "$T"
    T=""
    case $result in
    0) report_pass "$name ($((SECONDS - start)) s)" ;;
    2) report_skip "$name" ;;
    *) report_fail "$name" "($((SECONDS - start)) s)" ;;
    esac
}

shift
SELECTED=("$@")
((${#SELECTED[@]})) || SELECTED=(campaign_kills campaign_full_disk campaign_read_only
    campaign_hanging_owner campaign_garbage_owner campaign_flood campaign_slow_text_owner
    campaign_dripping_owner campaign_huge_incr_owner campaign_huge_property_owner
    campaign_many_targets_owner campaign_one_shot_owner)
suite_begin "$TOOLS/layoutcentres"
for c in "${SELECTED[@]}"; do
    run_campaign "$c"
done
report_summary
