# The tests of shared_store.sh, run in this order. Each starts with fresh homes for machines A
# and B (machines.sh) and returns non-zero on failure; each ends with both copies quit and
# all_kept, which also writes the case's row of the table.

# --- the set-ups ---------------------------------------------------------------------------

# One folder both copies start in with --folder, holding the store "base".
shared_folder() {
    SHARED=$T/shared
    user_fixture "$SHARED/svlt.ini" base
}

# start_both FOLDER_A [FOLDER_B]: each copy started with --folder on its folder, until its
# window shows.
start_both() {
    m_start A --folder "$1" || return 1
    m_start B --folder "${2:-$1}" || return 1
}

# quit_both: --quit with each machine's HOME, A first; both save and end with status 0.
quit_both() {
    local m
    for m in A B; do
        m_quit "$m" || return 1
        ((QUIT_STATUS[$m] == 0)) ||
            fail "--quit on $m: status ${QUIT_STATUS[$m]}: ${QUIT_OUT[$m]}" || return 1
    done
}

# saved M TEXT: TEXT counts as saved on M (a save was asked for; a quit saves too).
saved() { eval "SAVED_$1+=(\"\$2\")"; }

# m_saves M SLOT TEXT: TEXT typed into saved text SLOT on M and saved with the Save button.
m_saves() {
    m_type "$1" "$2" "$3" && m_save "$1" && saved "$1" "$3"
}

# m_copied M TEXT: TEXT copied on M's display; saving each time the clipboard changes (as a first
# start has it) saves it.
m_copied() { m_copy "$1" "$2" && saved "$1" "$2"; }

# The file's identity and time of change, to the nanosecond.
stamp_of() { stat -c '%d %i %s %y' "$1" 2>/dev/null; }
stamp_changed() { [[ "$(stamp_of "$1")" != "$2" ]]; } # FILE STAMP

# settles FILE: nobody writes FILE again for three seconds (a negative needs a window).
settles() {
    local before
    before=$(stamp_of "$1")
    ! wait_for 3 stamp_changed "$1" "$before" || fail "$1 was written again with nothing new"
}

# --- the cases -----------------------------------------------------------------------------

# A saved text changed on one machine reaches the other's window without a save of the other's.
test_saved_text_changed_on_one_side() {
    shared_folder
    keep_fixture base 2
    start_both "$SHARED" || return 1
    wait_for "$LIMIT" m_shows B 1 "base saved 1" || fail "B did not load the shared store" || return 1
    m_saves A 2 "changed on A" || return 1
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "changed on A" || fail "A did not save" || return 1
    wait_for "$LIMIT" m_shows B 2 "changed on A" || fail "B's window did not take A's change" ||
        return 1
    settles "$SHARED/svlt.ini" || return 1
    quit_both || return 1
    all_kept "$SHARED"
}

# Both change a saved text before either sees the other's change, each its own slot: both texts
# end in the store, no conflict copy, and each window shows the other's.
test_saved_texts_changed_on_both_sides() {
    shared_folder
    keep_fixture base 3 4
    start_both "$SHARED" || return 1
    m_type A 3 "slot 3 from A" || return 1
    m_type B 4 "slot 4 from B" || return 1
    m_save A && saved A "slot 3 from A"
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "slot 3 from A" || fail "A did not save" || return 1
    wait_for "$LIMIT" m_shows B 3 "slot 3 from A" || fail "B's window did not take A's change" ||
        return 1
    m_shows B 4 "slot 4 from B" || fail "B's unsaved text was replaced" || return 1
    m_save B && saved B "slot 4 from B"
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "slot 4 from B" || fail "B did not save" || return 1
    has_line "$SHARED/svlt.ini" "slot 3 from A" || fail "B's save dropped A's text" || return 1
    wait_for "$LIMIT" m_shows A 4 "slot 4 from B" || fail "A's window did not take B's change" ||
        return 1
    quit_both || return 1
    [[ -z "$(ls "$SHARED"/svlt-conflict-*.ini 2>/dev/null)" ]] ||
        fail "a conflict copy for changes that did not meet" || return 1
    all_kept "$SHARED"
}

# Both change the same saved text differently: the copy that saves second keeps its own in the
# store and writes the other's whole file beside it as svlt-conflict-1.ini, and says so.
test_same_slot_changed_on_both_sides() {
    shared_folder
    keep_fixture base 5
    start_both "$SHARED" || return 1
    m_type A 5 "slot 5 as A wrote it" || return 1
    m_type B 5 "slot 5 as B wrote it" || return 1
    m_save A && saved A "slot 5 as A wrote it"
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "slot 5 as A wrote it" || fail "A did not save" ||
        return 1
    cp "$SHARED/svlt.ini" "$T/as-A-saved"
    m_save B && saved B "slot 5 as B wrote it"
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "slot 5 as B wrote it" || fail "B did not save" ||
        return 1
    wait_for "$LIMIT" test -f "$SHARED/svlt-conflict-1.ini" || fail "no conflict copy" || return 1
    cmp -s "$T/as-A-saved" "$SHARED/svlt-conflict-1.ini" ||
        fail "the conflict copy is not A's file as it was on disk" || return 1
    wait_for "$LIMIT" told B svlt-conflict-1.ini || fail "B did not name the conflict copy" || return 1
    wait_for "$LIMIT" m_shows A 5 "slot 5 as B wrote it" || fail "A's window did not take B's text" ||
        return 1
    quit_both || return 1
    has_line "$SHARED/svlt.ini" "slot 5 as B wrote it" || fail "the store lost B's text" || return 1
    all_kept "$SHARED"
}

# Texts copied on each display, one after the other and at the same moment: all of them end in
# the store's recent list, none twice.
test_recent_texts_on_both_sides() {
    shared_folder
    keep_fixture base
    start_both "$SHARED" || return 1
    m_copied A "recent from A 1" || return 1
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "recent from A 1" || fail "A did not save" || return 1
    m_copied B "recent from B 1" || return 1
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "recent from B 1" || fail "B did not save" || return 1
    has_line "$SHARED/svlt.ini" "recent from A 1" || fail "B's save dropped A's recent text" ||
        return 1
    # Both at once: each starts its owner, then both are waited for.
    on A && printf 'recent from A 2' >"$T/a2" && start_helper xclip -quiet -selection clipboard -i "$T/a2"
    on B && printf 'recent from B 2' >"$T/b2" && start_helper xclip -quiet -selection clipboard -i "$T/b2"
    saved A "recent from A 2" && saved B "recent from B 2"
    wait_for "$LIMIT" m_current_is A "recent from A 2" || fail "A did not take its text" || return 1
    wait_for "$LIMIT" m_current_is B "recent from B 2" || fail "B did not take its text" || return 1
    quit_both || return 1
    local recent
    recent=$(tr -d '\r' <"$SHARED/svlt.ini" | grep -x 'recent from [AB] [12]' | sort | uniq -d)
    [[ -z "$recent" ]] || fail "texts twice in the store: $recent" || return 1
    all_kept "$SHARED"
}

# synced_with TEXT: the loop has brought TEXT to both folders and is done writing.
synced_with() { cmp -s "$d1/svlt.ini" "$d2/svlt.ini" && has_line "$d1/svlt.ini" "$1"; }

# sync_case MODE: two folders that the sync loop keeps equal (syncloop.py MODE); a change on
# either side reaches the other's window through the loop, with a saved text, a copied text and
# the same slot changed on both. Each step waits until the loop is done, so no save meets a
# copy half made (the cases after this one do that on purpose).
sync_case() {
    local d1=$T/A/synced d2=$T/B/synced
    mkdir -p "$d1" "$d2"
    user_fixture "$d1/svlt.ini" base
    cp -p "$d1/svlt.ini" "$d2/svlt.ini"
    give "$d1" "$d2"
    keep_fixture base 6 7 8
    m_helper A /usr/bin/python3 "$APPDIR/syncloop.py" "$1" "$d1" "$d2" "$T/sync.log"
    start_both "$d1" "$d2" || return 1
    m_saves A 6 "slot 6 from A over $1" || return 1
    wait_for "$LIMIT" synced_with "slot 6 from A over $1" || fail "the loop did not copy" ||
        return 1
    wait_for "$LIMIT" m_shows B 6 "slot 6 from A over $1" || fail "B's window did not take A's change" ||
        return 1
    m_saves B 7 "slot 7 from B over $1" || return 1
    wait_for "$LIMIT" synced_with "slot 7 from B over $1" || fail "B's save did not reach A's folder" ||
        return 1
    wait_for "$LIMIT" m_shows A 7 "slot 7 from B over $1" || fail "A's window did not take B's change" ||
        return 1
    has_line "$d1/svlt.ini" "slot 6 from A over $1" || fail "B's save dropped A's text" || return 1
    m_copied A "copied on A over $1" || return 1
    wait_for "$LIMIT" synced_with "copied on A over $1" || fail "A's copied text did not reach B's folder" ||
        return 1
    m_copied B "copied on B over $1" || return 1
    wait_for "$LIMIT" synced_with "copied on B over $1" || fail "B's copied text did not reach A's folder" ||
        return 1
    m_type A 8 "slot 8 as A wrote it over $1" || return 1
    m_type B 8 "slot 8 as B wrote it over $1" || return 1
    m_save A && saved A "slot 8 as A wrote it over $1"
    wait_for "$LIMIT" synced_with "slot 8 as A wrote it over $1" || fail "A's text did not reach B's folder" ||
        return 1
    m_save B && saved B "slot 8 as B wrote it over $1"
    wait_for "$LIMIT" synced_with "slot 8 as B wrote it over $1" || fail "B's text did not reach A's folder" ||
        return 1
    wait_for "$LIMIT" told B svlt-conflict-1.ini || fail "B did not name a conflict copy" || return 1
    m_quit A || return 1
    wait_for "$LIMIT" cmp -s "$d1/svlt.ini" "$d2/svlt.ini" || fail "the folders did not come equal" || return 1
    m_quit B || return 1
    wait_for "$LIMIT" cmp -s "$d1/svlt.ini" "$d2/svlt.ini" || fail "the folders did not come equal" || return 1
    ((QUIT_STATUS[A] == 0 && QUIT_STATUS[B] == 0)) || fail "--quit: ${QUIT_OUT[A]} ${QUIT_OUT[B]}" || return 1
    # A sync tool meets changes on both sides only when a copy writes without being asked.
    ! grep -q conflict "$T/sync.log" || fail "the loop met changes on both sides: $(grep conflict "$T/sync.log")" ||
        return 1
    all_kept "$d1" "$d2"
}

test_sync_loop_by_rename() { sync_case rename; }
test_sync_loop_in_place() { sync_case inplace; }

# The store is still being written when both start: it ends in the middle of saved text 6,
# before the recent texts and the last text; the writer, a process of its own, finishes it a
# moment later through the file it holds open. Both load what is there, take the rest when it
# comes, and lose nothing of it.
test_store_half_written_at_start() {
    SHARED=$T/shared
    mkdir -p "$SHARED"
    fixture "$T/whole" base
    local cut
    cut=$(grep -bo 'base saved 6' "$T/whole" | cut -d: -f1)
    head -c $((cut + 7)) "$T/whole" >"$T/first"
    tail -c +$((cut + 8)) "$T/whole" >"$T/rest"
    give "$SHARED" "$T/first" "$T/rest"
    keep_fixture base 2 3
    KEEP+=("base last")
    m_helper A /usr/bin/python3 -c '
import os, sys, time
first, rest, path, go = sys.argv[1:]
with open(path, "wb") as f:
    f.write(open(first, "rb").read())
    f.flush()
    open(go + ".begun", "w").close()
    while not os.path.exists(go):
        time.sleep(0.05)
    f.write(open(rest, "rb").read())
' "$T/first" "$T/rest" "$SHARED/svlt.ini" "$T/A/go"
    local writer=${HELPERS[-1]} ok=0
    wait_for "$LIMIT" test -f "$T/A/go.begun" || fail "the writer did not begin" || return 1
    start_both "$SHARED" || ok=1
    ((ok == 0)) && { wait_for "$LIMIT" m_shows B 5 "base saved 5" || fail "B did not load the part there was" || ok=1; }
    as_m A touch "$T/A/go"
    wait_for "$LIMIT" sh -c "! kill -0 $writer 2>/dev/null" || fail "the writer did not finish" || return 1
    ((ok == 0)) || return 1
    cmp -s "$T/whole" "$SHARED/svlt.ini" || fail "a copy wrote over the store while it was written" ||
        return 1
    wait_for "$LIMIT" m_shows A 6 "base saved 6" || fail "A did not take the rest of the store: slot 6 shows '$(m_box A "Saved text 6")', 10 '$(m_box A "Saved text 10")'" || return 1
    wait_for "$LIMIT" m_shows B 10 "base saved 10" || fail "B did not take the rest of the store" ||
        return 1
    m_saves A 2 "slot 2 from A after the rest came" || return 1
    wait_for "$LIMIT" m_shows B 2 "slot 2 from A after the rest came" || fail "B did not take A's text" ||
        return 1
    m_saves B 3 "slot 3 from B after the rest came" || return 1
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "slot 3 from B after the rest came" || fail "B did not save" ||
        return 1
    quit_both || return 1
    local copy
    for copy in "$SHARED"/svlt-incomplete-*.ini; do
        [[ -e "$copy" ]] || continue
        told A "$(basename "$copy")" || told B "$(basename "$copy")" || fail "$copy was not told" || return 1
    done
    all_kept "$SHARED"
}

# m_writer M FILE BYTES GO CUT: a tool of M's that writes BYTES over FILE in place (the same
# file), its first CUT bytes, then waits until the file GO exists to write the rest; WRITER is
# its process.
m_writer() {
    m_helper "$1" /usr/bin/python3 -c '
import os, sys, time
path, data, go, cut = sys.argv[1], open(sys.argv[2], "rb").read(), sys.argv[3], int(sys.argv[4])
with open(path, "r+b") as f:
    f.truncate(0)
    f.write(data[:cut])
    f.flush()
    open(go + ".begun", "w").close()
    while not os.path.exists(go):
        time.sleep(0.05)
    f.write(data[cut:])
' "$2" "$3" "$4" "$5"
    WRITER=${HELPERS[-1]}
    wait_for "$LIMIT" test -f "$4.begun" || fail "the writer did not begin"
}

# A third machine's store comes in through a tool that writes in place, and B saves while the
# file is written as far as the middle of saved text 7: B first keeps the part it found as
# svlt-incomplete-1.ini and says so, then saves; what A and B saved, what the part brought and
# the texts it had not reached yet (saved text 7 whole among them) are kept.
test_save_meets_a_store_half_written() {
    shared_folder
    keep_fixture base 2 4 9
    start_both "$SHARED" || return 1
    m_saves A 9 "slot 9 from A" || return 1
    wait_for "$LIMIT" m_shows B 9 "slot 9 from A" || fail "B did not take A's text" || return 1
    tr -d '\r' <"$SHARED/svlt.ini" | sed 's/^base saved 2$/slot 2 from C/' | sed 's/$/\r/' >"$T/from-C"
    give "$T/from-C"
    KEEP+=("slot 2 from C") # in the half that reached the disk
    m_type B 4 "slot 4 from B" || return 1
    local cut
    cut=$(grep -bo 'base saved 7' "$T/from-C" | cut -d: -f1)
    m_writer A "$SHARED/svlt.ini" "$T/from-C" "$T/A/go" $((cut + 7)) || return 1
    cp "$SHARED/svlt.ini" "$T/half"
    m_save B && saved B "slot 4 from B"
    local ok=0
    wait_for "$LIMIT" test -f "$SHARED/svlt-incomplete-1.ini" || fail "no svlt-incomplete-1.ini" || ok=1
    as_m A touch "$T/A/go"
    ((ok == 0)) || return 1
    wait_for "$LIMIT" sh -c "! kill -0 $WRITER 2>/dev/null" || fail "the writer did not finish" || return 1
    cmp -s "$T/half" "$SHARED/svlt-incomplete-1.ini" ||
        fail "svlt-incomplete-1.ini is not the half as it was on disk" || return 1
    wait_for "$LIMIT" told B svlt-incomplete-1.ini || fail "B did not name svlt-incomplete-1.ini" ||
        return 1
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "slot 4 from B" || fail "B did not save" || return 1
    quit_both || return 1
    all_kept "$SHARED"
}

# The sync tool copies A's save into B's folder in place, and B saves while that copy is half
# done: B keeps the half as svlt-incomplete-1.ini and says so. A's text lies in the half not yet
# written when B saved; it must not be lost when B's store comes back to A.
test_save_meets_the_sync_tool_half_way() {
    local d1=$T/A/synced d2=$T/B/synced
    mkdir -p "$d1" "$d2"
    user_fixture "$d1/svlt.ini" base
    cp -p "$d1/svlt.ini" "$d2/svlt.ini"
    give "$d1" "$d2"
    keep_fixture base 4 9
    m_helper A /usr/bin/python3 "$APPDIR/syncloop.py" inplace "$d1" "$d2" "$T/sync.log" "$T/A/go"
    start_both "$d1" "$d2" || return 1
    m_type B 4 "slot 4 from B" || return 1
    m_saves A 9 "slot 9 from A" || return 1
    wait_for "$LIMIT" grep -qx half "$T/sync.log" || fail "the loop did not begin its copy" || return 1
    m_save B && saved B "slot 4 from B"
    local ok=0
    wait_for "$LIMIT" test -f "$d2/svlt-incomplete-1.ini" || fail "no svlt-incomplete-1.ini" || ok=1
    as_m A touch "$T/A/go"
    ((ok == 0)) || return 1
    wait_for "$LIMIT" told B svlt-incomplete-1.ini || fail "B did not name svlt-incomplete-1.ini" ||
        return 1
    wait_for "$LIMIT" has_line "$d1/svlt.ini" "slot 4 from B" || fail "B's save did not reach A's folder" ||
        return 1
    m_quit A || return 1
    wait_for "$LIMIT" cmp -s "$d1/svlt.ini" "$d2/svlt.ini" || fail "the folders did not come equal" || return 1
    m_quit B || return 1
    wait_for "$LIMIT" cmp -s "$d1/svlt.ini" "$d2/svlt.ini" || fail "the folders did not come equal" || return 1
    all_kept "$d1" "$d2"
}

# B's copy of the synced folder has no store yet when B starts; the sync tool brings it a moment
# later, while B waits for it: B works on the synced store, and nothing either saves is lost.
test_store_missing_at_start_comes_a_moment_later() {
    local d1=$T/A/synced d2=$T/B/synced
    mkdir -p "$d1" "$d2"
    user_fixture "$d1/svlt.ini" base
    user_fixture "$STORE_B" usual
    give "$d1" "$d2"
    keep_fixture base 2 3
    local k=("${KEEP[@]}")
    keep_fixture usual
    KEEP+=("${k[@]}")
    m_start A --folder "$d1" || return 1
    m_launch B --folder "$d2"
    m_helper A /usr/bin/python3 "$APPDIR/syncloop.py" rename "$d1" "$d2" "$T/sync.log"
    wait_for "$LIMIT" has_main_window || fail "the window did not show on B" || return 1
    wait_for "$LIMIT" m_shows B 1 "base saved 1" || fail "B did not use the synced store" || return 1
    m_saves A 2 "slot 2 from A" || return 1
    wait_for "$LIMIT" m_shows B 2 "slot 2 from A" || fail "B did not take A's text" || return 1
    m_saves B 3 "slot 3 from B" || return 1
    wait_for "$LIMIT" has_line "$d1/svlt.ini" "slot 3 from B" || fail "B's save did not reach A's folder" ||
        return 1
    m_quit A || return 1
    wait_for "$LIMIT" cmp -s "$d1/svlt.ini" "$d2/svlt.ini" || fail "the folders did not come equal" || return 1
    m_quit B || return 1
    ((QUIT_STATUS[A] == 0 && QUIT_STATUS[B] == 0)) || fail "--quit: ${QUIT_OUT[A]} ${QUIT_OUT[B]}" || return 1
    all_kept "$d1" "$d2" "$(dirname "$STORE_B")"
}

# B's copy of the synced folder has no store when B starts, nor a few seconds later: B works on
# its usual store and says which. The sync tool brings the store afterwards; both save; B's next
# start in the folder keeps its usual store's texts as svlt-kept-1.ini, and says so.
test_store_missing_at_start_for_good() {
    local d1=$T/A/synced d2=$T/B/synced usual
    usual=$(dirname "$STORE_B")
    mkdir -p "$d1" "$d2"
    user_fixture "$d1/svlt.ini" base
    user_fixture "$STORE_B" usual
    give "$d1" "$d2"
    keep_fixture base 2
    local k=("${KEEP[@]}")
    keep_fixture usual 2
    KEEP+=("${k[@]}")
    start_both "$d1" "$d2" || return 1
    wait_for "$LIMIT" m_shows B 1 "usual saved 1" || fail "B did not load its usual store" || return 1
    wait_for "$LIMIT" told B "$STORE_B" || fail "B did not say which store it uses" || return 1
    m_helper A /usr/bin/python3 "$APPDIR/syncloop.py" rename "$d1" "$d2" "$T/sync.log"
    wait_for "$LIMIT" cmp -s "$d1/svlt.ini" "$d2/svlt.ini" || fail "the loop did not bring the store" ||
        return 1
    m_saves A 2 "slot 2 from A" || return 1
    m_saves B 2 "slot 2 from B in its usual store" || return 1
    wait_for "$LIMIT" has_line "$STORE_B" "slot 2 from B in its usual store" || fail "B did not save" ||
        return 1
    wait_for "$LIMIT" has_line "$d2/svlt.ini" "slot 2 from A" || fail "A's save did not reach B's folder" ||
        return 1
    quit_both || return 1
    cp "$STORE_B" "$T/usual-at-quit"
    m_start B --folder "$d2" || return 1
    wait_for "$LIMIT" m_shows B 2 "slot 2 from A" || fail "B's next start did not use the folder's store" ||
        return 1
    wait_for "$LIMIT" test -f "$usual/svlt-kept-1.ini" || fail "B's usual store was not kept aside" ||
        return 1
    cmp -s "$T/usual-at-quit" "$usual/svlt-kept-1.ini" || fail "svlt-kept-1.ini is not B's usual store" ||
        return 1
    wait_for "$LIMIT" told B svlt-kept-1.ini || fail "B did not name svlt-kept-1.ini" || return 1
    m_quit B || return 1
    all_kept "$d1" "$d2" "$usual"
}

# A store that may not be written (mode 444, as a sync tool may bring it): both copies load it;
# their saves fail and say so, --quit says the texts were not saved, and the file is as it was.
test_read_only_store() {
    shared_folder
    keep_fixture base
    chmod 444 "$SHARED/svlt.ini"
    local before
    before=$(sha1sum <"$SHARED/svlt.ini")
    start_both "$SHARED" || return 1
    wait_for "$LIMIT" m_shows A 1 "base saved 1" || fail "A did not load the store" || return 1
    wait_for "$LIMIT" m_shows B 1 "base saved 1" || fail "B did not load the store" || return 1
    local m
    for m in A B; do
        m_type "$m" 4 "typed on $m into a read-only store" && m_save "$m" || return 1
        NOT_SAVED+=("typed on $m into a read-only store")
        wait_for "$LIMIT" told_anything "$m" || fail "$m did not tell its user" || return 1
    done
    for m in A B; do
        m_quit "$m" || return 1
        ((QUIT_STATUS[$m] != 0)) || fail "--quit on $m said all was saved" || return 1
        [[ "${QUIT_OUT[$m]}" == *"could not be saved"* ]] ||
            fail "--quit on $m said: ${QUIT_OUT[$m]}" || return 1
    done
    [[ "$(sha1sum <"$SHARED/svlt.ini")" == "$before" ]] || fail "the store was written" || return 1
    [[ "$(stat -c %a "$SHARED/svlt.ini")" == 444 ]] || fail "the store's mode changed" || return 1
    all_kept "$SHARED"
}

# Conflict copies a sync tool left beside the store: each copy names them once at its start
# and leaves them alone; its own next conflict copy takes the first free number.
test_conflict_copies_at_start_are_named() {
    shared_folder
    keep_fixture base 9
    local names=("svlt.sync-conflict-20250102-101112-ABCDEFG.ini"
        "svlt (Laptop's conflicted copy 2025-01-02).ini" "svlt-conflict-1.ini") n i=0
    for n in "${names[@]}"; do
        i=$((i + 1))
        user_fixture "$SHARED/$n" "copy$i"
        KEEP+=("copy$i saved 1")
    done
    (cd "$SHARED" && sha1sum "${names[@]}") >"$T/copies.sha1"
    start_both "$SHARED" || return 1
    local m
    for m in A B; do
        for n in "${names[@]}"; do
            wait_for "$LIMIT" told "$m" "$n" || fail "$m did not name $n" || return 1
        done
    done
    m_type A 9 "slot 9 as A wrote it" || return 1
    m_type B 9 "slot 9 as B wrote it" || return 1
    m_save A && saved A "slot 9 as A wrote it"
    wait_for "$LIMIT" has_line "$SHARED/svlt.ini" "slot 9 as A wrote it" || fail "A did not save" ||
        return 1
    m_save B && saved B "slot 9 as B wrote it"
    wait_for "$LIMIT" test -f "$SHARED/svlt-conflict-2.ini" || fail "no svlt-conflict-2.ini" || return 1
    has_line "$SHARED/svlt-conflict-2.ini" "slot 9 as A wrote it" ||
        fail "svlt-conflict-2.ini does not hold A's text" || return 1
    quit_both || return 1
    for m in A B; do
        [[ "$(grep -cF "${names[0]}" "$T/$m.told")" == 1 ]] || fail "$m named ${names[0]} more than once" ||
            return 1
    done
    (cd "$SHARED" && sha1sum -c --quiet "$T/copies.sha1") || fail "a sync tool's copy changed" || return 1
    all_kept "$SHARED"
}

# One machine: a start in a folder holding another svlt.ini while the usual store has texts.
# The folder's store is used; the usual store is kept as svlt-kept-1.ini in its own folder and
# the user told, once: the next start tells nothing more.
test_usual_store_kept_at_a_start_in_another_folder() {
    local folder=$T/A/elsewhere usual
    usual=$(dirname "$STORE_A")
    user_fixture "$STORE_A" usual
    user_fixture "$folder/svlt.ini" folder
    cp "$STORE_A" "$T/usual-before"
    keep_fixture folder 3
    local k=("${KEEP[@]}")
    keep_fixture usual
    KEEP+=("${k[@]}")
    m_start A --folder "$folder" || return 1
    wait_for "$LIMIT" m_shows A 1 "folder saved 1" || fail "the folder's store was not loaded" || return 1
    wait_for "$LIMIT" test -f "$usual/svlt-kept-1.ini" || fail "no svlt-kept-1.ini" || return 1
    cmp -s "$T/usual-before" "$usual/svlt-kept-1.ini" || fail "svlt-kept-1.ini is not the usual store" ||
        return 1
    wait_for "$LIMIT" told A svlt-kept-1.ini || fail "the user was not told" || return 1
    m_saves A 3 "slot 3 in the folder's store" || return 1
    m_quit A || return 1
    ((QUIT_STATUS[A] == 0)) || fail "--quit: ${QUIT_OUT[A]}" || return 1
    m_start A --folder "$folder" || return 1
    ! wait_for 3 sh -c "[ \$(grep -c svlt-kept '$T/A.told') -gt 1 ]" || fail "told again at the next start" ||
        return 1
    m_quit A || return 1
    all_kept "$folder" "$usual"
}

# One machine: the usual store exists but may not be read (mode 000). The user is told at
# once; a new clipboard text does not replace the store; --quit says the texts were not saved;
# the file's bytes and mode are as they were.
test_unreadable_store_is_never_saved_over() {
    ((RUN_AS != 0)) || { echo "    passed over: root reads any file"; return 0; }
    user_fixture "$STORE_A" unreadable
    local before
    before=$(sha1sum <"$STORE_A")
    chmod 000 "$STORE_A"
    m_start A || return 1
    wait_for "$LIMIT" told_anything A || fail "the user was not told at the start" || return 1
    m_copy A "copied while the store is unreadable" || return 1
    NOT_SAVED+=("copied while the store is unreadable")
    settles "$STORE_A" || return 1
    m_quit A || return 1
    ((QUIT_STATUS[A] != 0)) || fail "--quit said all was saved" || return 1
    [[ "${QUIT_OUT[A]}" == *"could not be saved"* ]] || fail "--quit said: ${QUIT_OUT[A]}" || return 1
    [[ "$(stat -c %a "$STORE_A")" == 0 ]] || fail "the store's mode changed" || return 1
    chmod 600 "$STORE_A"
    [[ "$(sha1sum <"$STORE_A")" == "$before" ]] || fail "the store's bytes changed" || return 1
    keep_fixture unreadable
    all_kept "$(dirname "$STORE_A")"
}
