#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test once: the unit tests
# (in-process, fake backend) in the AddressSanitizer + UndefinedBehaviorSanitizer
# build with leak checks on, the end-to-end tests (the built programs and the
# real SDL/OpenGL backend, headless) in the optimised build, which also builds
# the benchmarks so they keep compiling.
#   ./test.sh            everything
#   ./test.sh -L unit    only tests with this label (unit, e2e, slow);
#                        other arguments go to ctest as well
# Tests over 10 s carry the label slow as well; `./test.sh -L slow` runs them.
# Order and load: GTEST_SHUFFLE=1 GTEST_REPEAT=2 reach every test program
# (README.md has the check).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

JOBS=$(nproc)
export CCACHE_BASEDIR="$PWD"
export UBSAN_OPTIONS=print_stacktrace=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KVX_NO_MESSAGEBOX=1

# Configured every time, so folders added since the last run are picked up.
# scripts/build-cost.sh reads these two lines.
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
configure build -DCMAKE_BUILD_TYPE=Release -DKVX_TESTS=e2e
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DKVX_SANITIZE=ON -DKVX_BENCH=OFF -DKVX_TESTS=unit -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
# No source reuses a precompiled header built with other flags, here and in
# the fuzz build (clang), which is configured for the check but not built.
for dir in build build-asan; do
  cmake -DCOMPILE_COMMANDS="$dir/compile_commands.json" -P cmake/CheckPrecompiledHeaders.cmake >/dev/null
done
bash scripts/fuzz.sh --configure

cmake --build build -j "$JOBS"
cmake --build build-asan -j "$JOBS"

status=0
echo "== unit tests (ASan + UBSan build)"
ctest --test-dir build-asan --output-on-failure -j "$JOBS" "$@" || status=1
echo "== end-to-end tests (optimised build)"
ctest --test-dir build --output-on-failure -j "$JOBS" "$@" || status=1
exit $status
