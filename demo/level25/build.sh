#!/usr/bin/env bash
# Demo step: level 25. Its scene file (from level25.json, with its lighting
# baked by kvxdata scene prelight), zone volumes
# (zones.json), the animated fan's model and animation and the script files
# built from scripts/ go into Datas/Level25.gtz; LEVELS.GEN, which names the scene file, and
# Level25OBJANIMS.GEN, which lists the animated objects, join the entries of
# Datas/Gens.gtz.
# Usage: build.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3
here="$src/level25"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$game/Datas"

mkdir -p "$work/level/DATAS/LEVEL25/ZONES" "$work/level/DATAS/LEVEL25/OBJANIMS"
# The level's lighting is baked from its own lights: prelit colours for the
# nodes flagged 4, lightmaps (LEVEL25/<NODE>@.TGA) for those flagged 2.
"$kvxdata" scene create "$here/level25.json" "$work/level25_unlit.db"
"$kvxdata" scene prelight "$work/level25_unlit.db" "$work/level/DATAS/LEVEL25/LEVEL25.DB"
"$kvxdata" scene create "$here/zones.json" "$work/level/DATAS/LEVEL25/ZONES/ZONES.DB"
"$kvxdata" scene create "$here/r3_fan_01.json" "$work/level/DATAS/LEVEL25/OBJANIMS/R3_FAN_01.DB"
"$kvxdata" scene create "$here/fan_spin.json" "$work/level/DATAS/LEVEL25/OBJANIMS/FAN_SPIN.DB"
"$kvxdata" script build "$here/scripts" "$work/level/DATAS/LEVEL25"
"$kvxdata" archive pack "$work/level" "$game/Datas/Level25.gtz"

mkdir -p "$work/gens"
if [ -f "$game/Datas/Gens.gtz" ]; then "$kvxdata" archive extract "$game/Datas/Gens.gtz" "$work/gens"; fi
mkdir -p "$work/gens/DATAS/GENs"
cp "$here/LEVELS.GEN" "$here/Level25OBJANIMS.GEN" "$work/gens/DATAS/GENs/"
"$kvxdata" archive pack "$work/gens" "$game/Datas/Gens.gtz"
