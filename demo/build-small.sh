#!/usr/bin/env bash
# Builds game-small: a copy of the demo game directory whose level 25 runs
# the smaller Main of level25/scripts_small (it walks the hero through the
# rooms and ends the level), for the end-to-end runs that the scripted level
# (its movie, its sentry, its locked door) would disturb.
# Usage: build-small.sh KVXDATA SRCDIR GAMEDIR SMALLDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3; small=$4
work=$(mktemp -d)
trap 'rm -rf "$work" "$small.tmp"' EXIT
rm -rf "$small.tmp"
cp -r "$game" "$small.tmp"
"$kvxdata" archive extract "$game/Datas/Level25.gtz" "$work/level"
# The script build writes every list, the configuration and the scripts,
# replacing those of the full level.
"$kvxdata" script build "$src/level25/scripts_small" "$work/level/DATAS/LEVEL25"
"$kvxdata" archive pack "$work/level" "$small.tmp/Datas/Level25.gtz"
rm -rf "$small"
mv "$small.tmp" "$small"
