#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each over its corpus for a bounded time.
# Usage: tests/fuzz/run.sh [seconds per target]   (exit status non-zero when a target crashed)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-20}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DSNIPVAULT_FUZZ=ON -DSNIPVAULT_FRONTEND=none \
  -DSNIPVAULT_TESTS=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
if ! ninja -C "$build" -t targets all | grep -q '^fuzz_text_store:'; then
  # The main tree does not include the fuzz folder: build it on its own.
  build="$root/build-fuzz/standalone"
  cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
targets=(fuzz_text_store fuzz_store_encoding fuzz_reg_file fuzz_numeric_value fuzz_watcher
  fuzz_history_search)
cmake --build "$build" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  exe="$(find "$build" -type f -name "$t" -perm -u+x | head -n 1)"
  work="$(mktemp -d)"
  cp "$root/tests/fuzz/corpus/$t/"* "$work/"
  echo "== $t: ${seconds}s"
  if ! (cd "$work" && "$exe" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" 2>&1 | tail -n 12); then
    echo "== $t FAILED; reproducer left in $work" >&2
    status=1
    continue
  fi
  rm -rf "$work"
done
exit "$status"
