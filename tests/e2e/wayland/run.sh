#!/usr/bin/env bash
# End-to-end tests of the Linux program on real Wayland compositors, headless:
#   run.sh PROGRAM [DESKTOP...]      DESKTOP: sway, portal, kwin, gnome (default: all four)
# Each desktop runs in new mount and network namespaces with a private /tmp (no other X or
# Wayland server can be met there), as an unprivileged user, with a private session bus. The
# program is driven from outside (wl-copy, wl-paste, wtype, swaymsg, KWin's fake input and
# scripts, mutter's remote desktop, D-Bus)
# and conditions are waited for with generous limits. Prints "N passed, N failed".
set -u
PROGRAM=$(realpath "${1:?usage: run.sh PROGRAM [DESKTOP...]}")
shift
HERE=$(cd "$(dirname "$0")" && pwd)
TOOLS=$(dirname "$PROGRAM")/tools
DESKTOPS=("$@")
((${#DESKTOPS[@]})) || DESKTOPS=(sway portal kwin gnome)
RUNAS=65534
# Outside /tmp, which each desktop's namespace covers.
RESULTS=$(dirname "$PROGRAM")/e2e-wayland
rm -rf "$RESULTS" && mkdir -p "$RESULTS"

# The private /tmp hides the old one; the old one stays reachable here, in the namespace only,
# for a checkout or a build that lies under /tmp.
OLDTMP=$(mktemp -d /var/tmp/snipvault-wayland.XXXXXX)
chmod 755 "$OLDTMP"
trap 'rmdir "$OLDTMP" 2>/dev/null' EXIT

for desktop in "${DESKTOPS[@]}"; do
    echo "== $desktop"
    out="$RESULTS/$desktop"
    mkdir -p "$out" && chown "$RUNAS:$RUNAS" "$out"
    unshare -mn sh -c '
        old=$8
        at() { case "$1" in /tmp/*) echo "$old/${1#/tmp/}" ;; *) echo "$1" ;; esac; }
        mount --make-rprivate / && mount --bind /tmp "$old" && mount -t tmpfs tmpfs /tmp &&
        { [ "$4" != gnome ] || mount -t tmpfs tmpfs /run/systemd; } &&
        mkdir -p /tmp/.X11-unix /tmp/out && chmod 1777 /tmp /tmp/.X11-unix &&
        mount --bind "$(at "$1")" /tmp/out && ip link set lo up && cd /tmp &&
        exec setpriv --reuid="$2" --regid="$2" --clear-groups env -i PATH=/usr/bin:/bin \
            LANG=C.UTF-8 HOME=/tmp TESTS="$7" "$(at "$3")/desktop.sh" "$4" "$(at "$5")" \
            "$(at "$6")" /tmp/out
    ' sh "$out" "$RUNAS" "$HERE" "$desktop" "$PROGRAM" "$TOOLS" "${TESTS:-}" "$OLDTMP"
    echo "exit $?" >>"$out/status"
done

passed=0 failed=0
for desktop in "${DESKTOPS[@]}"; do
    line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$RESULTS/$desktop/summary" 2>/dev/null)
    if [[ -z "$line" ]]; then
        echo "$desktop: the suite did not finish"
        failed=$((failed + 1))
        continue
    fi
    p=${line%% passed*}
    f=${line#*passed, }
    f=${f%% failed*}
    passed=$((passed + p))
    failed=$((failed + f))
done
echo "$passed passed, $failed failed"
((failed == 0))
