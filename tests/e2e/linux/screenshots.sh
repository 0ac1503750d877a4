#!/usr/bin/env bash
# Screenshots of the Linux program for the docs: screenshots.sh PROGRAM OUTDIR
# Writes screenshot-linux.png (sv with some texts), screenshot-linux-menu.png (its File menu
# with the options),
# screenshot-linux-editor.png (the editor), screenshot-linux-msgbox.png (the save prompt),
# screenshot-linux-about.png (the About box) and screenshot-linux-history.png (the History window).
set -u
PROGRAM=$(realpath "${1:?usage: screenshots.sh PROGRAM OUTDIR}")
OUT=$(realpath "${2:?usage: screenshots.sh PROGRAM OUTDIR}")
HERE=$(cd "$(dirname "$0")" && pwd)
LIMIT=20
source "$HERE/../lib.sh"
source "$HERE/steps.sh"
trap 'stop_program; end_helpers; xs_stop; rm -rf "$T"' EXIT
layout_load "$(dirname "$PROGRAM")/tools/layoutcentres" || exit 1
xs_start || exit 1
new_home
start_and_wait || exit 1

for text in "https://example.org/a/long/address" "Kind regards, Ann" "git status"; do
    set_clipboard "$text" && wait_for "$LIMIT" stored "$text"
done
click_text_box 0 && xdotool type --delay 10 "Ann Example, 12 Long Road"
click_hot_box 0 && xdotool type "A"
click_text_box 1 && xdotool type --delay 10 "ann@example.org"
click_hot_box 1 && xdotool type "E"
xdotool mousemove 600 600
shot() { import -window root -crop "$2" +repage "$OUT/$1"; }
# A window with its frame (fluxbox: a 1-pixel border, a 22-pixel title).
shot_window() {
    local wx wy ww wh
    eval "$(xwininfo -id "$2" | awk '/Absolute upper-left X/{print "wx="$4} /Absolute upper-left Y/{print "wy="$4} /Width:/{print "ww="$2} /Height:/{print "wh="$2}')"
    shot "$1" "$((ww + 2))x$((wh + 23))+$((wx - 1))+$((wy - 22))"
}
WIN=$(main_window)
eval "$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4}')"
sleep 1 # let the last changes draw
shot_window screenshot-linux.png "$WIN"
# the File menu, opened from the menu bar, with the options submenu
xdotool mousemove $((x + 14)) $((y + 9)) click 1
sleep 1
xdotool mousemove $((x + 50)) $((y + 52))
sleep 1
xdotool mousemove $((x + 120)) $((y + 52))
sleep 1
shot screenshot-linux-menu.png "$((396 + 2 + 200))x$((360 + 23))+$((x - 1))+$((y - 22))"
xdotool key Escape Escape Escape

# the editor on Text(0), changed, then its close box: the save prompt
click_text_box 0 && xdotool click --repeat 2 --delay 80 1
wait_for "$LIMIT" sh -c 'xdotool search --onlyvisible --name "^Text 1" | grep -q .' || exit 1
EDIT=$(xdotool search --onlyvisible --name "^Text 1" | head -1)
xdotool key --window "$EDIT" End Return && xdotool type --delay 10 "Flat 3"
sleep 1
shot_window screenshot-linux-editor.png "$EDIT"
python3 "$XHELPER" close "$EDIT"
wait_for "$LIMIT" sh -c 'xdotool search --onlyvisible --name "^Save Changes$" | grep -q .' || exit 1
BOX=$(xdotool search --onlyvisible --name "^Save Changes$" | head -1)
sleep 1
shot_window screenshot-linux-msgbox.png "$BOX"
xdotool key Escape

# No to the prompt, then the About box from the Help menu
sleep 0.5
python3 "$XHELPER" close "$EDIT"
wait_for "$LIMIT" sh -c 'xdotool search --onlyvisible --name "^Save Changes$" | grep -q .' || exit 1
xdotool key n
wait_for "$LIMIT" no_editor || exit 1
xdotool windowactivate --sync "$WIN" 2>/dev/null
xdotool key alt+h
sleep 0.5
xdotool key a
wait_for "$LIMIT" sh -c 'xdotool search --onlyvisible --name "^About Snipvault" | grep -q .' || exit 1
ABOUT=$(xdotool search --onlyvisible --name "^About Snipvault" | head -1)
sleep 1
shot_window screenshot-linux-about.png "$ABOUT"
xdotool key Return

# the History window, opened by its key at the pointer, a word typed into its search box
wait_for "$LIMIT" sh -c '! xdotool search --onlyvisible --name "^About Snipvault" | grep -q .' || exit 1
xdotool mousemove 640 160
xdotool key ctrl+shift+F9
wait_for "$LIMIT" sh -c 'xdotool search --onlyvisible --name "^Snipvault History$" | grep -q .' || exit 1
HISTORY=$(xdotool search --onlyvisible --name "^Snipvault History$" | head -1)
wait_for "$LIMIT" sh -c "[ \"\$(xdotool getactivewindow)\" = $HISTORY ]" || exit 1
xdotool type --delay 20 "ann"
sleep 1
shot_window screenshot-linux-history.png "$HISTORY"
xdotool key Escape
