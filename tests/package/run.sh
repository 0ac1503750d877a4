#!/usr/bin/env bash
# Installs the Debian package, runs the installed program on a virtual display, removes the
# package again: run.sh PACKAGE.deb. Prints "N passed, N failed".
set -u
DEB=$(realpath "${1:?usage: run.sh PACKAGE.deb}")
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../e2e/lib.sh"
SUDO=$([[ $(id -u) == 0 ]] || echo sudo)

installed_files_present() {
    [[ -x /usr/bin/snipvault && -f /usr/share/applications/snipvault.desktop &&
        -f /usr/share/icons/hicolor/16x16/apps/snipvault.png &&
        -f /usr/share/icons/hicolor/24x24/apps/snipvault.png &&
        -f /usr/share/icons/hicolor/256x256/apps/snipvault.png &&
        -f /usr/share/snipvault/help/index.html && -f /usr/share/man/man1/snipvault.1.gz &&
        -f /usr/share/doc/snipvault/copyright && -f /usr/share/doc/snipvault/changelog.Debian.gz &&
        -f "/usr/share/metainfo/$METAINFO" ]]
}

# What software centres read, as the package holds it: the AppStream data on its own and with the
# desktop file it names, and the desktop file.
METAINFO=org.snipvault.snipvault.metainfo.xml
unpacked() {
    local root=$1
    dpkg-deb -x "$DEB" "$root" && [[ -f "$root/usr/share/metainfo/$METAINFO" ]] &&
        [[ -f "$root/usr/share/applications/snipvault.desktop" ]]
}
metainfo_valid() {
    appstreamcli validate --no-net --pedantic "$1/usr/share/metainfo/$METAINFO" &&
        appstreamcli validate-tree --no-net "$1"
}
metainfo_names() { # the id, the launchable, the binary and this version's release
    local f=$1/usr/share/metainfo/$METAINFO
    grep -qF '<launchable type="desktop-id">snipvault.desktop</launchable>' "$f" &&
        grep -qF '<binary>snipvault</binary>' "$f" && grep -qF '<content_rating type="oars-' "$f" &&
        grep -qF "<release version=\"$VERSION\"" "$f" && grep -qF '/screenshot-linux.png</image>' "$f"
}
desktop_valid() { desktop-file-validate "$1/usr/share/applications/snipvault.desktop"; }

runs_and_ends_on_sigterm() {
    local home
    home=$(mktemp -d)
    (cd "$home" && HOME=$home XDG_RUNTIME_DIR=$home exec /usr/bin/snipvault >"$home/log" 2>&1) &
    local pid=$!
    local ok=0
    wait_for 20 sh -c "xdotool search --onlyvisible --name '^Snipvault\$'" || ok=1
    kill -TERM "$pid"
    local i
    for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        ok=1
    fi
    wait "$pid" || ok=1
    [[ -f "$home/.local/share/svlt/svlt.ini" ]] || ok=1
    rm -rf "$home"
    return $ok
}

# Debian's own checks: no error, and the files every package needs (copyright, changelog).
lintian_clean() { lintian --fail-on error "$DEB" 2>&1 | grep -v 'root privileges' ; return "${PIPESTATUS[0]}"; }

removed_cleanly() { ! dpkg -s snipvault >/dev/null 2>&1 && [[ ! -e /usr/bin/snipvault ]]; }

VERSION=$(dpkg-deb -f "$DEB" Version | sed 's/-[^-]*$//')
ROOT=$(mktemp -d)
if check "the package unpacks with its AppStream data and desktop file" unpacked "$ROOT"; then
    check "appstreamcli validate passes the AppStream data" metainfo_valid "$ROOT"
    check "it names the desktop file, the binary, a content rating and release $VERSION" \
        metainfo_names "$ROOT"
    check "desktop-file-validate passes the desktop file" desktop_valid "$ROOT"
fi
rm -rf "$ROOT"
check lintian lintian_clean
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "$DEB" >/dev/null 2>&1 || $SUDO dpkg -i "$DEB" >/dev/null
check installed installed_files_present
trap 'xs_stop' EXIT
if xs_start; then
    check runs_and_ends_on_sigterm runs_and_ends_on_sigterm
else
    report_fail "the X session starts"
fi
$SUDO dpkg -r snipvault >/dev/null
check removed removed_cleanly
report_summary
