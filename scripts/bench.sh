#!/usr/bin/env bash
# Builds and runs every benchmark, from any directory:
#   scripts/bench.sh [benchmark arguments]
# The benchmarks find the demo data beside their own folder (build/game).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target benchmarks
status=0
for b in build/bench/bench_*; do
  echo "== $b"
  "$b" "$@" || status=1
done
exit $status
