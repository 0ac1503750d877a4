#!/usr/bin/env bash
# End-to-end tests of the Windows program under Wine on a virtual display.
#   tests/e2e/wine/run.sh build-win/snipvault.exe
# Needs wine, Xvfb, xdotool, xclip, fluxbox and trayer (the notification area). Every test prints
# "ok <name>" or "fail <name>"; the last line is "N passed, N failed". Set SNIPVAULT_SCREENSHOT
# to a .png path to keep a picture of the main window.
set -u

if [ $# -lt 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 path/to/snipvault.exe" >&2
  exit 2
fi
EXE=$(realpath "$1")
BIN=$(dirname "$EXE")
REGCHECK=$BIN/regcheck.exe
FILECHECK=$BIN/filecheck.exe
ENCODINGCHECK=$BIN/encodingcheck.exe
HELPER=$BIN/svhelper.exe

WORK=$(mktemp -d)
export WINEPREFIX=$WORK/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
STORE=$WINEPREFIX/drive_c/windows/svlt.ini
RUNDIR=$WORK/run # the program's current directory: no store of its own there
mkdir -p "$RUNDIR"

PASSED=0
FAILED=0
SV_PID=
OWN_PIDS=()

cleanup() {
  wineserver -k >/dev/null 2>&1
  for pid in "${OWN_PIDS[@]}"; do kill "$pid" >/dev/null 2>&1; done
  wait >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

ok() { echo "ok $1"; PASSED=$((PASSED + 1)); }
fail() { echo "fail $1"; FAILED=$((FAILED + 1)); }
check() { # check NAME COMMAND...: passes when the command succeeds
  local name=$1; shift
  if "$@"; then ok "$name"; else fail "$name"; fi
}

# wait_for SECONDS COMMAND...: polls until the command succeeds; false on time-out.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  OWN_PIDS+=($!)
  export DISPLAY=":$n"
  wait_for 20 xdpyinfo || { echo "no X display" >&2; exit 2; }
  # A quiet window manager (no wallpaper, no toolbar, no notification area of its own) gives
  # focus and frames like a desktop; trayer is the notification area for the tray icon.
  if command -v fluxbox >/dev/null; then
    local home=$WORK/fluxbox
    mkdir -p "$home/.fluxbox"
    echo "background: none" >"$home/.fluxbox/overlay"
    printf '%s\n' "session.styleOverlay: $home/.fluxbox/overlay" \
      "session.screen0.toolbar.tools: clock" "session.screen0.toolbar.visible: false" \
      >"$home/.fluxbox/init"
    HOME=$home fluxbox -rc "$home/.fluxbox/init" >/dev/null 2>&1 &
    OWN_PIDS+=($!)
    sleep 1
  fi
  if command -v trayer >/dev/null; then
    trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel \
      --height 28 --transparent false --SetDockType true >/dev/null 2>&1 &
    OWN_PIDS+=($!)
  fi
}

clip_set() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
clip_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
store_has() { [ -f "$STORE" ] && grep -qF -- "$1" "$STORE"; }
main_window() { xdotool search --onlyvisible --name '^Snipvault$' 2>/dev/null | head -1; }
window_shown() { [ -n "$(main_window)" ]; }
window_hidden() { [ -z "$(main_window)" ]; }
sv_running() { [ -n "$SV_PID" ] && kill -0 "$SV_PID" 2>/dev/null; }
sv_ended() { ! sv_running; }
registry_has() { # registry_has NAME DATA: the settings key holds that REG_SZ value
  wine reg query 'HKCU\Software\ovx\svlt' /v "$1" 2>/dev/null | tr -d '\r' |
    grep -qE "^ *$1 +REG_SZ +$2\$"
}

start_sv() {
  (cd "$RUNDIR" && exec wine "$EXE") >/dev/null 2>&1 &
  SV_PID=$!
  wait_for 40 window_shown
}

# click_twips X Y: clicks the main window's client area at a layout position (twips).
click_twips() {
  local origin
  origin=$(wine "$HELPER" origin 2>/dev/null | tr -d '\r') || return 1
  read -r ox oy tpp <<<"$origin"
  local x y
  x=$(awk -v o="$ox" -v t="$1" -v s="$tpp" 'BEGIN { printf "%d", o + t / s }')
  y=$(awk -v o="$oy" -v t="$2" -v s="$tpp" 'BEGIN { printf "%d", o + t / s }')
  xdotool mousemove "$x" "$y" click 1
}

focus_sv() {
  local w
  w=$(main_window)
  [ -n "$w" ] && xdotool windowactivate --sync "$w" >/dev/null 2>&1
  xdotool windowfocus --sync "$w" >/dev/null 2>&1
  return 0
}

# Layout positions (twips) of the controls the tests use: the middle of each.
RECENT_BUT_X=3187 # RecentBut(j): left 3000, width 375
recent_but_y() { echo $((420 + 420 * $1 + 157)); }
HOT_X=757 # Hot(i): left 600, width 315
TEXT_X=1927 # Text(i): left 1020, width 1815
row_y() { echo $((420 + 420 * $1 + 157)); }

# run_checker LABEL EXE: a helper that prints "ok ..."/"fail ..." lines of its own.
run_checker() {
  local line seen=0
  while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
    ok\ *) ok "$1: ${line#ok }"; seen=1 ;;
    fail\ *) fail "$1: ${line#fail }"; seen=1 ;;
    esac
  done < <(wine "$2" 2>/dev/null)
  [ $seen -eq 1 ] || fail "$1: the helper ran"
}

test_clipboard_reaches_store() {
  clip_set "first copied text"
  check "a copied text reaches the store" wait_for 20 store_has "first copied text"
  clip_set "second copied text"
  check "a second copied text reaches the store" wait_for 20 store_has "second copied text"
}

test_copy_button() {
  click_twips $RECENT_BUT_X "$(recent_but_y 1)"
  check "RecentBut(1) puts the older text back on the clipboard" \
    wait_for 20 clip_is "first copied text"
}

test_recent_hotkey() {
  # After the copy button the list reads: first, second, first.
  wait_for 10 store_has "second copied text"
  sleep 1.5 # the watcher takes the button's copy at its next tick
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+F2
  check "Ctrl+Shift+F2 copies Recent(1)" wait_for 20 clip_is "second copied text"
}

test_saved_hotkey() {
  click_twips $TEXT_X "$(row_y 0)"
  xdotool type --delay 30 "saved entry zero"
  click_twips $HOT_X "$(row_y 0)"
  xdotool type --delay 30 "k"
  sleep 0.5
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+k
  check "a hotkey typed into Hot(0) copies Text(0)" wait_for 20 clip_is "saved entry zero"
}

test_enter_saves() {
  # The hotkey's copy is taken and saved first, so only Enter can save what is typed next.
  wait_for 20 store_has "saved entry zero"
  click_twips $TEXT_X "$(row_y 3)"
  xdotool type --delay 30 "saved by the Enter key"
  xdotool key Return
  check "Enter in a text box runs Save" wait_for 20 store_has "saved by the Enter key"
}

editor_shown() { xdotool search --onlyvisible --name '^Text 5' >/dev/null 2>&1; }
editor_hidden() { ! editor_shown; }

test_editor() {
  click_twips $TEXT_X "$(row_y 4)"
  xdotool type --delay 30 "entry four"
  click_twips $TEXT_X "$(row_y 4)"
  xdotool click --repeat 2 --delay 80 1
  if ! wait_for 20 editor_shown; then
    fail "a double-click on Text(4) opens the editor"
    return
  fi
  ok "a double-click on Text(4) opens the editor"
  local w
  w=$(xdotool search --onlyvisible --name '^Text 5' | head -1)
  xdotool windowactivate --sync "$w" >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 30 " edited at length"
  check "a change marks the editor's caption" wait_for 10 xdotool search --name '^Text 5\*$'
  xdotool key --clearmodifiers alt+s
  check "the editor's Save stores the text" wait_for 20 store_has "entry four edited at length"
  xdotool key --clearmodifiers alt+c
  check "the editor's Close closes it" wait_for 20 editor_hidden
}

test_private_text() {
  wine "$HELPER" private "hunter2-secret-text" >/dev/null 2>&1
  sleep 2.5 # give the watcher ticks to (wrongly) take it
  clip_set "text after the secret"
  wait_for 20 store_has "text after the secret"
  check "a text marked as private never reaches the store" \
    bash -c "! grep -qF hunter2-secret-text '$STORE'"
}

test_second_instance() {
  local start=$SECONDS rc before after
  before=$(sha1sum <"$STORE")
  (cd "$RUNDIR" && timeout 60 wine "$EXE") >/dev/null 2>&1
  rc=$?
  after=$(sha1sum <"$STORE")
  check "a second start exits at once with 0" test "$rc" -eq 0 -a $((SECONDS - start)) -lt 30
  check "a second start leaves the store untouched" test "$before" = "$after"
  check "a second start leaves one main window" [ "$(xdotool search --name '^Snipvault$' | wc -l)" -eq 1 ]
}

test_close_box_hides() {
  focus_sv
  xdotool key --clearmodifiers alt+F4
  check "the close box hides the window" wait_for 20 window_hidden
  sleep 1
  check "the program keeps running after the close box" sv_running
}

# The tray icon: a small mapped window of Wine's shell docked in the notification area.
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --class explorer.exe 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    if [ "${WIDTH:-99}" -le 32 ] && [ "${HEIGHT:-99}" -le 32 ] && [ "$WIDTH" -ge 8 ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

test_tray_restores() {
  local icon
  if ! icon=$(wait_for 20 tray_icon && tray_icon); then
    fail "the tray icon is docked"
    return
  fi
  ok "the tray icon is docked"
  xdotool mousemove --window "$icon" 8 8 click 1
  check "a click on the tray icon shows the window again" wait_for 20 window_shown
}

test_file_close_saves() {
  focus_sv
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key c
  check "File > Close ends the program" wait_for 30 sv_ended
  check "Close saved the hotkey character in the registry" registry_has "Shortcut Key For Entry 0" K
  check "Close saved the texts" store_has "saved entry zero"
}

test_tray_menu_close_saves() {
  local icon
  icon=$(wait_for 20 tray_icon && tray_icon) || { fail "the tray menu closes the program"; return; }
  click_twips $TEXT_X "$(row_y 2)"
  xdotool type --delay 30 "typed before the tray close"
  xdotool mousemove --window "$icon" 8 8 click 3
  sleep 1
  xdotool key c
  check "Close in the tray menu ends the program" wait_for 30 sv_ended
  check "Close in the tray menu saved the texts" store_has "typed before the tray close"
  check "Close in the tray menu saved the options" registry_has "Save After Every Change Made" True
}

test_restart_restores() {
  check "the program starts again" start_sv
  check "the saved text comes back" wait_for 20 store_has "saved entry zero"
  sleep 1
  clip_set "something else"
  wait_for 20 store_has "something else"
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+k
  check "a stored hotkey works after a restart" wait_for 20 clip_is "saved entry zero"
}

test_session_end_saves() {
  clip_set "text before log-off"
  wait_for 20 store_has "text before log-off"
  click_twips $TEXT_X "$(row_y 1)"
  xdotool type --delay 30 "unsaved at log-off"
  wine "$HELPER" endsession >/dev/null 2>&1
  check "the end of the session ends the program" wait_for 30 sv_ended
  check "the end of the session saved the texts" store_has "unsaved at log-off"
}

# write_store SAVED0 RECENT1 CURRENT [MARK]: a whole store; the texts are printf formats of the
# bytes to store, MARK puts the UTF-8 byte order mark first.
write_store() {
  local n
  {
    [ -n "${4:-}" ] && printf '\xef\xbb\xbf'
    printf '[Begin new text entry]\r\n'"$1"'\r\n'
    for n in 1 2 3 4 5 6 7 8 9; do printf '[Begin new text entry]\r\n\r\n'; done
    printf '[Begin new recent entry]\r\n'"$2"'\r\n'
    for n in 2 3 4 5 6 7; do printf '[Begin new recent entry]\r\n\r\n'; done
    printf '[Last text on clipboard]\r\n'"$3"'\r\n'
  } >"$STORE"
}
# store_starts_with FORMAT / store_ends_with FORMAT: the store's first or last bytes are these.
store_starts_with() {
  printf "$1" >"$WORK/want"
  cmp -s -n "$(stat -c %s "$WORK/want")" "$WORK/want" "$STORE"
}
store_ends_with() {
  printf "$1" >"$WORK/want"
  cmp -s "$WORK/want" <(tail -c "$(stat -c %s "$WORK/want")" "$STORE")
}

# A store with the texts given as bytes, and their UTF-8 forms as the clipboard shows them.
# The clipboard already holds the store's last text, so the watcher sees no change at start;
# F2 and the saved entry's hotkey then copy what was read, and the watcher saves the copy.
check_store_reads() { # LABEL SAVED0-BYTES RECENT1-BYTES MARK SAVED0 RECENT1
  write_store "$2" "$3" "kept current" "$4"
  clip_set "kept current"
  if ! start_sv; then fail "$1: the program starts"; return; fi
  sleep 1.5
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+F2
  check "$1: a recent text reads exactly" wait_for 20 clip_is "$6"
  sleep 1.5
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+k
  check "$1: a saved text reads exactly" wait_for 20 clip_is "$5"
}

test_store_of_earlier_versions() {
  local cp1252='caf\xe9 \x80 \x93q\x94'
  check_store_reads "1252 store" "$cp1252" 'na\xefve \x84low\x93' "" \
    "café € “q”" "naïve „low“"
  check "a store of 1252 characters is written in 1252 again" \
    wait_for 20 store_ends_with "[Last text on clipboard]\r\n$cp1252\r\n"
  check "the rewritten 1252 store has no mark" \
    store_starts_with "[Begin new text entry]\r\n$cp1252\r\n"
  wine "$HELPER" endsession >/dev/null 2>&1
  wait_for 30 sv_ended
}

test_store_of_the_linux_program() {
  local saved='caf\xc3\xa9 \xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1'
  check_store_reads "Linux store" "$saved" '\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x91\x8d' "" \
    "café Καλημέρα" "中文 👍"
  # Misread as 1252, these texts would be written back in the very same bytes, but unmarked.
  check "the Linux store is saved again" \
    wait_for 20 store_ends_with "[Last text on clipboard]\r\n$saved\r\n"
  check "a store beyond 1252 is written in UTF-8 after the mark" \
    store_starts_with "\xef\xbb\xbf[Begin new text entry]\r\n$saved\r\n"
}

test_unicode_from_x11_survives_a_restart() {
  local text="Καλημέρα 中文 👍 from X11"
  clip_set "$text"
  check "Greek, CJK and an emoji from X11 reach the store" wait_for 20 store_has "$text"
  wine "$HELPER" endsession >/dev/null 2>&1
  wait_for 30 sv_ended
  # Only the store has the text now; the watcher moves it from Recent(0) to Recent(1).
  clip_set "between the runs"
  check "the program starts after the Unicode texts" start_sv
  wait_for 20 store_has "between the runs"
  sleep 1.5
  focus_sv
  xdotool key --clearmodifiers ctrl+shift+F2
  check "Greek, CJK and an emoji come back exactly after a restart" wait_for 20 clip_is "$text"
  wine "$HELPER" endsession >/dev/null 2>&1
  wait_for 30 sv_ended
}

take_screenshot() {
  [ -n "${SNIPVAULT_SCREENSHOT:-}" ] || return 0
  local w
  w=$(main_window)
  xdotool mousemove 1000 700 # no tooltip in the picture
  sleep 1
  [ -n "$w" ] && import -window "$w" -frame "$SNIPVAULT_SCREENSHOT" 2>/dev/null
}

# The editor and the About box, beside the main window's picture.
take_more_screenshots() {
  [ -n "${SNIPVAULT_SCREENSHOT:-}" ] || return 0
  local base=${SNIPVAULT_SCREENSHOT%.png} w
  click_twips $TEXT_X "$(row_y 4)"
  xdotool click --repeat 2 --delay 80 1
  wait_for 20 editor_shown || return 0
  w=$(xdotool search --onlyvisible --name '^Text 5' | head -1)
  xdotool mousemove 1000 700
  sleep 1
  import -window "$w" -frame "$base-editor.png" 2>/dev/null
  xdotool windowactivate --sync "$w" >/dev/null 2>&1
  xdotool key --clearmodifiers alt+c
  wait_for 20 editor_hidden
  focus_sv
  xdotool key --clearmodifiers alt+h
  sleep 0.5
  xdotool key a
  wait_for 20 xdotool search --onlyvisible --name '^About Snipvault' || return 0
  w=$(xdotool search --onlyvisible --name '^About Snipvault' | head -1)
  sleep 1
  import -window "$w" -frame "$base-about.png" 2>/dev/null
  xdotool key Return
  wait_for 10 sh -c "! xdotool search --onlyvisible --name '^About Snipvault'"
}

start_display
wine wineboot --init >/dev/null 2>&1
wineserver -w

run_checker registry "$REGCHECK"
run_checker files "$FILECHECK"
run_checker encoding "$ENCODINGCHECK"
check "the program starts and its window maps" start_sv
if sv_running; then
  test_clipboard_reaches_store
  test_copy_button
  test_recent_hotkey
  test_saved_hotkey
  test_enter_saves
  test_editor
  test_private_text
  take_screenshot
  take_more_screenshots
  test_second_instance
  test_close_box_hides
  test_tray_restores
  test_file_close_saves
  test_restart_restores
  test_tray_menu_close_saves
  check "the program starts a third time" start_sv
  test_session_end_saves
  test_store_of_earlier_versions
  test_store_of_the_linux_program
  test_unicode_from_x11_survives_a_restart
fi

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
