#!/usr/bin/env bash
# Builds and runs every benchmark: scripts/bench.sh [benchmark arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target benchmarks
for b in $(find build -maxdepth 3 -type f -name 'bench_*' -perm -u+x | sort); do
  echo "== $b"
  "$b" "$@"
done
