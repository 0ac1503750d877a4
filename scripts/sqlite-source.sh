#!/usr/bin/env bash
# Puts Debian's own SQLite source package, unpacked, with its amalgamation (sqlite3.c and
# sqlite3.h) made, into DEST/sqlite3 for the Windows build:
#   sqlite-source.sh DEST
# The source comes from the Debian archive this machine's apt sources already use: a deb-src
# entry for the same archive is added when there is none, so nothing is fetched from anywhere
# else. Does nothing when DEST/sqlite3 already holds the amalgamation.
set -euo pipefail

dest=$(realpath -m "${1:?usage: sqlite-source.sh DEST}")
tree=$dest/sqlite3
if [[ -s $tree/sqlite3.c && -s $tree/sqlite3.h ]]; then
    exit 0
fi

sudo=
[[ $(id -u) == 0 ]] || sudo=sudo
# Another install may be running (an unattended upgrade, a second build): wait for it, up to
# 10 minutes. dpkg's lock is waited for by apt-get itself; the package lists' lock is not, so a
# refused lock is tried again.
apt_get() {
    local deadline=$((SECONDS + 600)) log rc
    log=$(mktemp)
    while :; do
        rc=0
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$log" || rc=$?
        if ((rc)) && grep -q 'Could not get lock' "$log" && ((SECONDS < deadline)); then
            echo "Waiting for the package manager's lock (another install is running)"
            sleep 5
            continue
        fi
        cat "$log" >&2
        rm -f "$log"
        return "$rc"
    done
}

# dpkg-source unpacks the package; tclsh makes the amalgamation from the full source tree.
missing=$(for p in dpkg-dev tcl gcc make; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || echo "$p"
done)
if [[ -n $missing ]]; then
    echo "Installing $(echo $missing) (waiting up to 10 minutes for the package manager's lock)"
    apt_get install -y --no-install-recommends $missing ||
        { apt_get update && apt_get install -y --no-install-recommends $missing; }
fi

# The deb-src lines for the archive of this Debian release, derived from the deb entries of the
# apt sources (one-line and deb822 files alike); other archives are left out.
derived_sources() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [[ -n $codename ]] || { echo "sqlite-source: no release codename in os-release" >&2; return 1; }
    local files=() f
    for f in "$@"; do
        [[ -f $f && $f != */snipvault-deb-src.list ]] && files+=("$f")
    done
    ((${#files[@]})) || return 0
    awk -v codename="$codename" '
        function ours(suite) { return suite == codename || index(suite, codename "-") == 1 }
        function flush(   n, m, u, s, i, j, uris, suites, opt) {
            if (types ~ /(^| )deb( |$)/ && enabled != "no" && uri != "" && suite != "") {
                n = split(uri, uris, " "); m = split(suite, suites, " ")
                opt = signed != "" && signed !~ /BEGIN/ ? " [signed-by=" signed "]" : ""
                for (i = 1; i <= n; i++)
                    for (j = 1; j <= m; j++)
                        if (ours(suites[j])) print "deb-src" opt " " uris[i] " " suites[j] " " comps
            }
            types = enabled = uri = suite = comps = signed = ""
        }
        FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
        /^[ \t]*#/ { next }
        !deb822 && $1 == "deb" {
            opt = ""; i = 2
            if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { opt = opt " " $i; i++ }; opt = opt " " $i; i++ }
            if (ours($(i + 1))) {
                line = "deb-src" opt
                for (; i <= NF; i++) line = line " " $i
                print line
            }
            next
        }
        deb822 && /^[ \t]*$/ { flush(); next }
        deb822 && /^[A-Za-z-]+:/ {
            key = tolower(substr($0, 1, index($0, ":") - 1))
            value = substr($0, index($0, ":") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
            if (key == "types") types = value
            else if (key == "enabled") enabled = tolower(value)
            else if (key == "uris") uri = value
            else if (key == "suites") suite = value
            else if (key == "components") comps = value
            else if (key == "signed-by") signed = value
        }
        END { flush() }
    ' "${files[@]}"
}

# apt-get source takes the newest source version the lists know; with no deb-src entry they
# know none.
if [[ -z $(apt-cache showsrc sqlite3 2>/dev/null) ]]; then
    if ! grep -qsE '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list \
        /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
        lines=$(derived_sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
            /etc/apt/sources.list.d/*.sources)
        [[ -n $lines ]] || { echo "sqlite-source: no Debian archive in the apt sources" >&2; exit 1; }
        echo "Adding the Debian source archive to apt's sources:"
        echo "$lines"
        echo "$lines" | $sudo tee /etc/apt/sources.list.d/snipvault-deb-src.list >/dev/null
    fi
    echo "Refreshing the package lists (waiting up to 10 minutes for the package manager's lock)"
    apt_get update
fi

mkdir -p "$dest"
rm -rf "$dest"/unpack.* # left by a run that was stopped
work=$(mktemp -d "$dest/unpack.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Lists older than the archive name a source version it no longer has: refresh them once.
(cd "$work" && apt-get source --only-source sqlite3) ||
    { apt_get update && (cd "$work" && apt-get source --only-source sqlite3); }
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
[[ -n $unpacked ]] || { echo "sqlite-source: apt-get source sqlite3 unpacked nothing" >&2; exit 1; }

# The package holds the full source tree: the amalgamation is made natively, by its own
# makefile (tclsh), in a folder beside it, and then cross-compiled by CMake.
if [[ ! -s $unpacked/sqlite3.c ]]; then
    mkdir -p "$work/make"
    (cd "$work/make" && CC=gcc "$unpacked/configure" --disable-tcl >/dev/null &&
        make -j "$(nproc)" sqlite3.c sqlite3.h >/dev/null)
    cp "$work/make/sqlite3.c" "$work/make/sqlite3.h" "$unpacked/"
    if [[ -f $work/make/sqlite3ext.h ]]; then cp "$work/make/sqlite3ext.h" "$unpacked/"; fi
fi
dpkg-parsechangelog -l "$unpacked/debian/changelog" -S Version >"$unpacked/debian-version"
rm -rf "$tree"
mv "$unpacked" "$tree"
echo "SQLite $(cat "$tree/debian-version") from Debian's source package in $tree"
