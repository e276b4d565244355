#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal
# build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
#   ./test.sh            everything
#   ./test.sh -L unit    only tests with this label (unit, e2e, slow)
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

JOBS=$(nproc)
export CCACHE_BASEDIR="$PWD"
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KVX_NO_MESSAGEBOX=1

# Configured every time, so folders added since the last run are picked up.
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DKVX_SANITIZE=ON -DKVX_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"

cmake --build build -j "$JOBS"
cmake --build build-asan -j "$JOBS"

status=0
echo "== tests (release build)"
ctest --test-dir build --output-on-failure -j "$JOBS" "$@" || status=1
echo "== tests (ASan + UBSan build)"
ctest --test-dir build-asan --output-on-failure -j "$JOBS" "$@" || status=1
exit $status
