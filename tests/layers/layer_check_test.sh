#!/usr/bin/env bash
# The include rules on small source trees: layer_check_test.sh CMAKE LAYER_CHECK
# Each case writes one file into a fresh tree and runs the check on its folder; a refusal must
# name the file, the include and the rule.
set -u
CMAKE=$1
CHECK=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
failed=0

# expect FOLDER MAY_INCLUDE FILE INCLUDE pass|"words of the refusal"
expect() {
    local folder=$1 uses=$2 file=$3 include=$4 want=$5 tree out status
    tree=$(mktemp -d -p "$T")
    mkdir -p "$tree/src/$folder" "$tree/src/ui" "$tree/src/platform"
    touch "$tree/src/ui/Beside.h" "$tree/src/platform/Clipboard.h"
    printf '#include %s\n' "$include" >"$tree/src/$folder/$file"
    out=$("$CMAKE" -DSOURCE_DIR="$tree" -DFOLDER="$folder" -DMAY_INCLUDE="$uses" \
        -DSTAMP="$tree/stamp" -P "$CHECK" 2>&1)
    status=$?
    if [[ "$want" == pass ]]; then
        ((status == 0)) && return
        echo "FAIL src/$folder/$file with $include was refused: $out"
    elif ((status == 0)); then
        echo "FAIL src/$folder/$file with $include passed"
    elif [[ "$out" != *"src/$folder/$file includes "*"$want"* ]]; then
        echo "FAIL src/$folder/$file with $include: the refusal does not say \"$want\": $out"
    else
        return
    fi
    failed=1
}

expect ui platform A.cpp '<vector>' pass
expect ui platform A.cpp '<string_view>' pass
expect ui platform A.cpp '"platform/Clipboard.h"' pass
expect ui platform A.cpp '"ui/Beside.h"' pass
expect ui platform A.cpp '"Beside.h"' pass
expect ui platform A.cpp '<unistd.h>' 'ui may include only platform/, and of the system'"'"'s headers only the standard C++ library'"'"'s'
expect ui platform A.cpp '<sys/socket.h>' 'only the standard C++ library'
expect ui platform A.cpp '<winsock2.h>' 'only the standard C++ library'
expect ui platform A.cpp '<gio/gio.h>' 'only the standard C++ library'
expect ui platform A.cpp '<fontconfig/fontconfig.h>' 'only the standard C++ library'
expect ui platform A.cpp '<windows.h>' 'may include no Windows header'
expect ui platform A.cpp '<QString>' 'may include no Qt header'
expect ui platform A.cpp '"unistd.h"' 'not beside it'
expect ui platform A.cpp '"entries/EntryStore.h"' 'ui may include only platform/'
expect ui platform A.cpp '"platform/x11/XcbClipboard.h"' 'not their implementations'
expect platform "" Port.h '<cstdint>' pass
expect platform "" Port.h '<unistd.h>' 'only the standard C++ library'
# The folders below platform/ keep their own rules: the system's headers are theirs to use.
expect platform/posix "" Files.cpp '<unistd.h>' pass
expect platform/posix "" Files.cpp '"platform/Clipboard.h"' pass
expect platform/posix "" Files.cpp '"platform/x11/XcbClipboard.h"' 'may include only the port headers'

((failed == 0)) && echo "the include rules hold on every case"
exit $failed
