# What the shared store suites count at the end of a case: every text either machine saved, and
# every text of the start nobody changed, is in a store or in a copy beside it, and each copy the
# program keeps was named to the user. Sourced by linux/shared_store.sh and wine/shared.sh after
# ../lib.sh. The suite sets TABLE (a file for the rows), and for each case CASE, SAVED_A,
# SAVED_B, KEEP, NOT_SAVED (texts whose save failed, the user told) and ROW_DONE=0, and defines
# told_of NAME (the user of either machine was told NAME) and fail.

# fixture FILE WORD [FILLED]: a store as a copy of the program writes it: saved texts "WORD saved
# 1" to "WORD saved FILLED" (all ten by default) and empty ones after them, no recent texts, the
# last text "WORD last".
fixture() {
    local i
    mkdir -p "$(dirname "$1")"
    {
        for i in $(seq 10); do
            if ((i <= ${3:-10})); then printf '[Begin new text entry]\r\n%s saved %d\r\n' "$2" "$i"
            else printf '[Begin new text entry]\r\n\r\n'; fi
        done
        for i in $(seq 7); do printf '[Begin new recent entry]\r\n\r\n'; done
        printf '[Last text on clipboard]\r\n%s last\r\n' "$2"
    } >"$1"
}

# keep_fixture WORD [SLOT...]: KEEP gets the saved texts of fixture WORD but those of the slots
# the case changes.
keep_fixture() {
    local word=$1 i
    shift
    KEEP=()
    for i in $(seq 10); do
        [[ " $* " == *" $i "* ]] || KEEP+=("$word saved $i")
    done
}

has_line() { [[ -f "$1" ]] && tr -d '\r' <"$1" | grep -qxF -- "$2"; } # FILE TEXT

# The files in FOLDER... that keep texts: the store, and the copies the program or a sync tool
# set beside it.
kept_files() {
    local f
    for f in "$@"; do
        ls -d "$f"/svlt.ini "$f"/svlt-conflict-*.ini "$f"/svlt-kept-*.ini "$f"/svlt-incomplete-*.ini \
            "$f"/svlt.sync-conflict-*.ini "$f"/svlt\ \(*conflict*\).ini 2>/dev/null
    done
}

# all_kept FOLDER...: every text saved on either machine (SAVED_A, SAVED_B) and every text of
# the start that nobody changed (KEEP) is a line of a store or of a copy beside it in those
# folders, and each copy the program keeps was named to the user on one machine or the other.
# Adds the case's row to the table: texts saved on each side, kept from the start, found in a
# store, found only in a copy, not saved (the user told), lost, and stores that took in a cut
# marker as part of a text.
all_kept() {
    local files text in_store=0 in_copy=0 missing=() f where
    mapfile -t files < <(kept_files "$@")
    for text in "${SAVED_A[@]}" "${SAVED_B[@]}" "${KEEP[@]}"; do
        where=""
        for f in "${files[@]}"; do
            has_line "$f" "$text" || continue
            [[ "$(basename "$f")" == svlt.ini ]] && { where=store; break; }
            where=copy
        done
        case $where in
        store) in_store=$((in_store + 1)) ;;
        copy) in_copy=$((in_copy + 1)) ;;
        *) missing+=("$text") ;;
        esac
    done
    local untold=()
    for f in "${files[@]}"; do
        case $(basename "$f") in
        svlt-conflict-*.ini | svlt-kept-*.ini | svlt-incomplete-*.ini)
            told_of "$(basename "$f")" || untold+=("$(basename "$f")") ;;
        esac
    done
    ((${#untold[@]} == 0)) || fail "copies nobody was told of: ${untold[*]}"
    ((${#missing[@]} == 0)) || fail "lost: $(printf "'%s' " "${missing[@]}")"
    local bad=()
    for f in "${files[@]}"; do
        [[ "$(basename "$f")" == svlt.ini ]] && ! one_line_texts "$f" && bad+=("$f")
    done
    ((${#bad[@]} == 0)) || fail "a text of more lines than any saved, a marker cut short in it: ${bad[*]}"
    printf '| %s | %d | %d | %d | %d | %d | %d | %d | %d |\n' "${CASE:-?}" ${#SAVED_A[@]} \
        ${#SAVED_B[@]} ${#KEEP[@]} "$in_store" "$in_copy" ${#NOT_SAVED[@]} ${#missing[@]} ${#bad[@]} \
        >>"$TABLE"
    ROW_DONE=1
    ((${#missing[@]} + ${#untold[@]} + ${#bad[@]} == 0)) && return 0
    for f in "${files[@]}"; do echo "    $f:"; tr -d '\r' <"$f" | sed 's/^/    | /'; done
    return 1
}

# Every text the cases save is one line: a store whose section holds two lines took in
# something that is no text (a marker of a file cut short).
one_line_texts() {
    tr -d '\r' <"$1" | awk '/^\[(Begin new text entry|Begin new recent entry|Last text on clipboard)\]$/ { n = 0; next }
        { if (++n > 1) bad = 1 } END { exit bad }'
}

# A case that ended before all_kept still gets its row.
table_row_if_none() {
    ((ROW_DONE)) || printf '| %s | %d | %d | %d | the case ended before the count | | | | |\n' "$CASE" \
        ${#SAVED_A[@]} ${#SAVED_B[@]} ${#KEEP[@]} >>"$TABLE"
}

print_table() {
    [[ -s "$TABLE" ]] || return 0
    echo "| case | saved on A | saved on B | kept from the start | found in a store | only in a copy | not saved, told | lost | stores with a text cut in |"
    echo "|---|---|---|---|---|---|---|---|---|"
    cat "$TABLE"
}
