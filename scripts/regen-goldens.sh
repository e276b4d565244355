#!/usr/bin/env bash
# Rewrites the committed reference files of the drawing tests from what the
# code draws now: the device call logs (<folder>/tests/logs/*.log, from the
# fake device) and the pictures (<folder>/tests/goldens/*.tga, from the real
# OpenGL device headless). Run it after a reviewed change to the drawing,
# look at what changed (git diff --stat; the pictures in an image viewer)
# and commit the new files with the change.
#   scripts/regen-goldens.sh [ctest arguments, e.g. -R render]
# The tests read KVX_REGEN_GOLDENS=1 and write instead of comparing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KVX_NO_MESSAGEBOX=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVX_TESTS=all >/dev/null
cmake --build build -j "$(nproc)"
KVX_REGEN_GOLDENS=1 ctest --test-dir build --output-on-failure "$@"
git status --short -- '*/tests/logs/*' '*/tests/goldens/*'
