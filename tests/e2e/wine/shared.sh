#!/usr/bin/env bash
# One store shared by two copies of the Windows program under Wine: two "machines", each a
# prefix of its own (its own registry and wineserver) on a display of its own with a window
# manager and a tray host, both started with --folder on one shared folder.
#   tests/e2e/wine/shared.sh build-win/snipvault.exe [LAYOUTCENTRES]
# LAYOUTCENTRES says where the layout puts the controls (build/tools/layoutcentres of the Linux
# build by default). Every case ends with both copies quit (--quit) and checks that each text
# either side saved is in the store or in a copy beside it, the user told by a balloon. Prints
# "PASS name" or "FAIL name" per check, a table of the texts saved and found, then "N passed,
# N failed".
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.sh"
source "$HERE/steps.sh"
source "$HERE/../kept_texts.sh"

need_file "${1:-}" "path/to/snipvault.exe [path/to/layoutcentres]"
BUILT=$(dirname "$(realpath "$1")")
LAYOUT_TOOL=${2:-$HERE/../../../build/tools/layoutcentres}

WORK=$(mktemp -d)
chmod 755 "$WORK"
APP_DIR=$WORK/app
EXE=$APP_DIR/snipvault.exe
TABLE=$WORK/table
declare -A M_DISPLAY M_SERVER M_TOKEN M_TRAY M_XSDIR M_PID M_POLL

# --- the two machines --------------------------------------------------------------------------

# wine_on M: the shell's Wine user, prefix, display and program are machine M's.
wine_on() {
    M=$1
    wine_user root "$WORK/$1"
    RUNDIR=$HOME_DIR/run
    export DISPLAY=${M_DISPLAY[$1]}
    XS_DISPLAY=$DISPLAY XS_SERVER_PID=${M_SERVER[$1]} XS_TOKEN=${M_TOKEN[$1]}
    XS_TRAY_PID=${M_TRAY[$1]} XS_DIR=${M_XSDIR[$1]}
    SV_PID=${M_PID[$1]:-}
}

machine_up() {
    xs_start || return 1
    M_DISPLAY[$1]=$DISPLAY M_SERVER[$1]=$XS_SERVER_PID M_TOKEN[$1]=$XS_TOKEN
    M_TRAY[$1]=$XS_TRAY_PID M_XSDIR[$1]=$XS_DIR
    wine_on "$1"
    mkdir -p "$RUNDIR"
    wine_prefix
}

# The balloon looks first: each starts a Wine process, which would keep its wineserver going.
shared_cleanup() {
    local m
    for m in "${M_POLL[@]}"; do kill "$m" 2>/dev/null; done
    for m in "${M_POLL[@]}"; do wait "$m" 2>/dev/null; done
    for m in A B; do
        [[ -n "${M_DISPLAY[$m]:-}" ]] || continue
        wine_on "$m"
        wine_as wineserver -k >/dev/null 2>&1
        wine_as wineserver -w >/dev/null 2>&1
    done
    xs_stop
    wait >/dev/null 2>&1
    rm -rf "${M_XSDIR[@]}" "$WORK"
}
trap shared_cleanup EXIT
trap 'exit 143' TERM INT

# Z: is the whole Unix file system in every prefix.
win_path() { local p=${1//\//\\}; echo "Z:$p"; }

# m_start M FOLDER: the program on M, started with --folder on FOLDER, until its window maps;
# from then on what its balloons say goes to WORK/M.told.
m_start() {
    wine_on "$1"
    (cd "$RUNDIR" && wine_env && exec "${WINE_AS[@]}" wine "$EXE" --folder "$(win_path "$2")") \
        >/dev/null 2>&1 &
    M_PID[$1]=$!
    SV_PID=$!
    disown "$SV_PID"
    m_listen "$1"
    wait_for 40 window_shown && return 0
    start_trouble
    return 1
}

# Balloons go with their timeout: a look twice a second writes down each one that shows.
m_listen() {
    [[ -z "${M_POLL[$1]:-}" ]] || return 0
    (
        wine_on "$1"
        while :; do
            tool svinspect balloons >>"$WORK/$1.seen" 2>/dev/null
            sort -u "$WORK/$1.seen" >"$WORK/$1.told.new" && mv "$WORK/$1.told.new" "$WORK/$1.told"
            sleep 0.5
        done
    ) &
    M_POLL[$1]=$!
}
told() { [[ -f "$WORK/$1.told" ]] && grep -qiF -- "$2" "$WORK/$1.told"; } # M WORDS
told_of() { told A "$1" || told B "$1"; }

# m_quit M: --quit from M; QUIT_STATUS and QUIT_OUT, and the program has ended.
m_quit() {
    wine_on "$1"
    run_exe --quit
    QUIT_STATUS=$STATUS QUIT_OUT=$OUT
    wait_for 30 sv_ended || { echo "    the program on $1 did not end"; return 1; }
    M_PID[$1]=""
}

# m_type M SLOT TEXT: TEXT typed into the empty saved text SLOT (1 to 10) on M, not saved yet.
m_type() {
    wine_on "$1"
    click_control Text $(($2 - 1))
    xdotool type --delay 20 "$3"
    wait_for 20 m_shows "$1" "$2" "$3"
}
m_shows() { wine_on "$1" && control_shows Text $(($2 - 1)) "$3"; } # M SLOT TEXT
m_save() { wine_on "$1" && click_control cmdSave; }
saved() { eval "SAVED_$1+=(\"\$2\")"; }
store_holds() { has_line "$1" "$2" && has_line "$1" "$3"; } # FILE TEXT TEXT

# A case: fresh stores and balloons, the case, then both copies ended whatever happened.
shared_case() {
    CASE=$1 SAVED_A=() SAVED_B=() KEEP=() NOT_SAVED=() ROW_DONE=0
    rm -rf "$WORK/shared" "$WORK"/*.told "$WORK"/*.seen
    local m
    for m in A B; do
        wine_on "$m"
        rm -f "$WINDOWS"/svlt*.ini
    done
    "test_$1"
    table_row_if_none
    for m in A B; do
        wine_on "$m"
        sv_running && { run_exe --quit; wait_for 30 sv_ended; }
        M_PID[$m]=""
    done
}

# --- the cases -----------------------------------------------------------------------------------

# The store both share: saved texts 1 to 5 filled, 6 to 10 empty to type into.
shared_folder() {
    SHARED=$WORK/shared
    fixture "$SHARED/svlt.ini" base 5
    KEEP=("base saved 1" "base saved 2" "base saved 3" "base saved 4" "base saved 5")
}

start_both() {
    check "$CASE: A starts in the shared folder" m_start A "$SHARED" &&
        check "$CASE: B starts in the shared folder" m_start B "$SHARED" &&
        check "$CASE: B shows the shared store" wait_for 20 m_shows B 1 "base saved 1"
}

quit_both() {
    local m ok=0
    for m in A B; do
        m_quit "$m" && ((QUIT_STATUS == 0)) || { echo "    --quit on $m: $QUIT_STATUS $QUIT_OUT"; ok=1; }
    done
    return $ok
}

# Each changes a saved text of its own before either sees the other's change.
test_saved_texts_changed_on_both() {
    shared_folder
    start_both || return
    m_type A 6 "slot 6 from A" && m_type B 7 "slot 7 from B" ||
        { report_fail "$CASE: both take the typed texts"; return; }
    m_save A && saved A "slot 6 from A"
    check "$CASE: A saves" wait_for 20 has_line "$SHARED/svlt.ini" "slot 6 from A"
    check "$CASE: B's window takes A's change" wait_for 20 m_shows B 6 "slot 6 from A"
    check "$CASE: B's own unsaved text stays" m_shows B 7 "slot 7 from B"
    m_save B && saved B "slot 7 from B"
    check "$CASE: B's save keeps A's text" wait_for 20 store_holds "$SHARED/svlt.ini" "slot 6 from A" "slot 7 from B"
    check "$CASE: A's window takes B's change" wait_for 20 m_shows A 7 "slot 7 from B"
    check "$CASE: both quit" quit_both
    check "$CASE: no conflict copy" test -z "$(ls "$SHARED"/svlt-conflict-*.ini 2>/dev/null)"
    check "$CASE: every text is kept" all_kept "$SHARED"
}

# Both change the same saved text: the second to save keeps its own, A's whole file is kept as
# svlt-conflict-1.ini, and B's balloon names it.
test_same_slot_changed_on_both() {
    shared_folder
    start_both || return
    m_type A 8 "slot 8 as A wrote it" && m_type B 8 "slot 8 as B wrote it" ||
        { report_fail "$CASE: both take the typed texts"; return; }
    m_save A && saved A "slot 8 as A wrote it"
    check "$CASE: A saves" wait_for 20 has_line "$SHARED/svlt.ini" "slot 8 as A wrote it"
    cp "$SHARED/svlt.ini" "$WORK/as-A-saved"
    m_save B && saved B "slot 8 as B wrote it"
    check "$CASE: B's text is in the store" wait_for 20 has_line "$SHARED/svlt.ini" "slot 8 as B wrote it"
    check "$CASE: A's file is kept whole as svlt-conflict-1.ini" \
        wait_for 20 cmp -s "$WORK/as-A-saved" "$SHARED/svlt-conflict-1.ini"
    check "$CASE: B's balloon names svlt-conflict-1.ini" wait_for 20 told B svlt-conflict-1.ini
    check "$CASE: A's window takes B's text" wait_for 20 m_shows A 8 "slot 8 as B wrote it"
    check "$CASE: both quit" quit_both
    check "$CASE: every text is kept" all_kept "$SHARED"
}

# One machine: the usual store (C:\windows\svlt.ini) has texts when the program starts in a
# folder holding another svlt.ini. The folder's store is used; the usual one's texts survive,
# moved aside as svlt-kept-N.ini (and named) or left where they are.
test_usual_store_survives_a_start_in_another_folder() {
    wine_on A
    local usual=$WINDOWS folder=$WORK/shared
    fixture "$usual/svlt.ini" usual
    fixture "$folder/svlt.ini" folder 5
    cp "$usual/svlt.ini" "$WORK/usual-before"
    keep_fixture usual
    KEEP+=("folder saved 1" "folder saved 2" "folder saved 3" "folder saved 4" "folder saved 5")
    check "$CASE: the program starts in the folder" m_start A "$folder" || return
    check "$CASE: the folder's store is used" wait_for 20 m_shows A 1 "folder saved 1"
    m_type A 6 "slot 6 in the folder's store" && m_save A && saved A "slot 6 in the folder's store"
    check "$CASE: the save reaches the folder's store" \
        wait_for 20 has_line "$folder/svlt.ini" "slot 6 in the folder's store"
    local kept
    kept=$(ls "$usual"/svlt-kept-*.ini 2>/dev/null | head -1)
    if [[ -n "$kept" ]]; then
        check "$CASE: $(basename "$kept") is the usual store" cmp -s "$WORK/usual-before" "$kept"
        check "$CASE: the balloon names $(basename "$kept")" wait_for 20 told A "$(basename "$kept")"
    else
        check "$CASE: the usual store is left as it was" cmp -s "$WORK/usual-before" "$usual/svlt.ini"
    fi
    check "$CASE: the program quits" m_quit A
    check "$CASE: every text is kept" all_kept "$folder" "$usual"
}

layout_load "$LAYOUT_TOOL" || { report_fail "the layout is read"; report_summary; exit 1; }
copy_program "$BUILT"
for m in A B; do
    check "machine $m: a prefix of its own on a display of its own" machine_up "$m" ||
        { report_summary; exit 1; }
done
for c in saved_texts_changed_on_both same_slot_changed_on_both \
    usual_store_survives_a_start_in_another_folder; do
    if wine_on A && xs_check && wine_on B && xs_check; then shared_case "$c"; else
        report_fail "$c (not on our own displays)"; fi
done
print_table
report_summary
