#!/usr/bin/env bash
# Builds the demo game directory: build-demo.sh KVXDATA SRCDIR GAMEDIR [STEP...]
# Each step script is run as: STEP KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3; shift 3
mkdir -p "$game/Datas"
for step in "$@"; do
  bash "$step" "$kvxdata" "$src" "$game"
done
