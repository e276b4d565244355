#!/usr/bin/env bash
# Demo step: the definition tables and trajectories. The GEN files go into
# Datas/Gens.gtz, the models they name into Datas/objects.gtz (models/A_B.json
# becomes A/B.DB), the global trajectories into Datas/Trajects.gtz and level
# 25's own into Datas/Trajs25.gtz, the hero's model and animations
# (persos/NAME.json becomes PERSOS/CORVAN/NAME.DB) into Datas/persos.gtz with
# its index; an archive that an earlier step already built keeps its entries.
# Usage: build.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3
here="$src/tables"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$game/Datas"

# Unpacks ARCHIVE (when it exists) into DIR so that new files join its entries.
start_from() {
  mkdir -p "$2"
  if [ -f "$1" ]; then "$kvxdata" archive extract "$1" "$2"; fi
}

start_from "$game/Datas/Gens.gtz" "$work/gens"
mkdir -p "$work/gens/DATAS/GENs"
cp "$here"/gens/*.GEN "$work/gens/DATAS/GENs/"
"$kvxdata" archive pack "$work/gens" "$game/Datas/Gens.gtz"

start_from "$game/Datas/objects.gtz" "$work/objects"
for desc in "$here"/models/*.json; do
  name=$(basename "$desc" .json)
  mkdir -p "$work/objects/${name%%_*}"
  "$kvxdata" scene create "$desc" "$work/objects/${name%%_*}/${name#*_}.DB"
done
"$kvxdata" archive pack "$work/objects" "$game/Datas/objects.gtz"

start_from "$game/Datas/Trajects.gtz" "$work/trajects"
mkdir -p "$work/trajects/DATAS/TRAJECT"
for desc in "$here"/trajects/*.json; do
  "$kvxdata" tot create "$desc" "$work/trajects/DATAS/TRAJECT/$(basename "$desc" .json).TOT"
done
"$kvxdata" archive pack "$work/trajects" "$game/Datas/Trajects.gtz"

start_from "$game/Datas/Trajs25.gtz" "$work/trajs25"
mkdir -p "$work/trajs25/Datas/Trajs25"
for desc in "$here"/trajs25/*.json; do
  "$kvxdata" tot create "$desc" "$work/trajs25/Datas/Trajs25/$(basename "$desc" .json).TOT"
done
"$kvxdata" archive pack "$work/trajs25" "$game/Datas/Trajs25.gtz"

persos_index="$game/Datas/persos.str"
mkdir -p "$work/persos"
if [ -f "$game/Datas/persos.gtz" ]; then
  if [ -f "$persos_index" ]; then
    "$kvxdata" archive extract "$game/Datas/persos.gtz" "$work/persos" --index "$persos_index"
  else
    "$kvxdata" archive extract "$game/Datas/persos.gtz" "$work/persos"
  fi
fi
mkdir -p "$work/persos/PERSOS/CORVAN"
for desc in "$here"/persos/*.json; do
  "$kvxdata" scene create "$desc" "$work/persos/PERSOS/CORVAN/$(basename "$desc" .json).DB"
done
"$kvxdata" archive pack "$work/persos" "$game/Datas/persos.gtz" --str "$persos_index"
