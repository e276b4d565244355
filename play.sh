#!/usr/bin/env bash
# Installs what is missing, builds the game and the demo data set, and starts
# KVX in the demo game directory. Arguments are passed to KVX.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target KVX demo
cd build/game
exec ../KVX "$@"
