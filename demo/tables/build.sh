#!/usr/bin/env bash
# Demo step: the definition tables and trajectories. The GEN files (with
# their Flag/ and SFX/ folders: hit flags, type lists, hit tables) go into
# Datas/Gens.gtz, the models they name into Datas/objects.gtz (models/A_B.json
# becomes A/B.DB), the global trajectories into Datas/Trajects.gtz and level
# 25's own into Datas/Trajs25.gtz, the characters' models and animations
# (persos/DIR/NAME.json becomes PERSOS/DIR/NAME.DB) into Datas/persos.gtz with
# its index; an archive that an earlier step already built keeps its entries.
# Level 25's own trajectories load in the order of their names, and the game
# counts the death camera's path as the level's eighth: 07_SLOWCAM, after
# the hideouts, attack positions and patrol (00 to 02) and the free rows 03
# to 06 that keep it in its place.
# Usage: build.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3
here="$src/tables"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$game/Datas"

# Unpacks ARCHIVE (when it exists; with its INDEX .str when given and
# present) into DIR so that new files join its entries.
start_from() {
  mkdir -p "$2"
  if [ ! -f "$1" ]; then return; fi
  if [ -n "${3:-}" ] && [ -f "$3" ]; then
    "$kvxdata" archive extract "$1" "$2" --index "$3"
  else
    "$kvxdata" archive extract "$1" "$2"
  fi
}

# Packs every trajectory description of SRCDIR as DIR/SUBDIR/NAME.TOT into
# ARCHIVE, keeping the entries it already has.
pack_trajectories() {
  local srcdir=$1 archive=$2 dir=$3 subdir=$4
  start_from "$archive" "$dir"
  mkdir -p "$dir/$subdir"
  for desc in "$srcdir"/*.json; do
    "$kvxdata" tot create "$desc" "$dir/$subdir/$(basename "$desc" .json).TOT"
  done
  "$kvxdata" archive pack "$dir" "$archive"
}

start_from "$game/Datas/Gens.gtz" "$work/gens"
mkdir -p "$work/gens/DATAS/GENs"
cp -r "$here"/gens/. "$work/gens/DATAS/GENs/"
"$kvxdata" archive pack "$work/gens" "$game/Datas/Gens.gtz"

start_from "$game/Datas/objects.gtz" "$work/objects"
for desc in "$here"/models/*.json; do
  name=$(basename "$desc" .json)
  mkdir -p "$work/objects/${name%%_*}"
  "$kvxdata" scene create "$desc" "$work/objects/${name%%_*}/${name#*_}.DB"
done
bash "$here/effect_textures.sh" "$work/objects/OBJECTS/SFX"
bash "$here/fx_textures.sh" "$work/objects/SFX"
"$kvxdata" archive pack "$work/objects" "$game/Datas/objects.gtz"

pack_trajectories "$here/trajects" "$game/Datas/Trajects.gtz" "$work/trajects" DATAS/TRAJECT
# Level 25's trajectories are this step's alone and count by their place in
# the archive: it is packed afresh, so that a source renamed or removed since
# an earlier build leaves no entry behind.
rm -f "$game/Datas/Trajs25.gtz"
pack_trajectories "$here/trajs25" "$game/Datas/Trajs25.gtz" "$work/trajs25" Datas/Trajs25

persos_index="$game/Datas/persos.str"
start_from "$game/Datas/persos.gtz" "$work/persos" "$persos_index"
for folder in "$here"/persos/*/; do
  name=$(basename "$folder")
  mkdir -p "$work/persos/PERSOS/$name"
  for desc in "$folder"*.json; do
    "$kvxdata" scene create "$desc" "$work/persos/PERSOS/$name/$(basename "$desc" .json).DB"
  done
done
"$kvxdata" archive pack "$work/persos" "$game/Datas/persos.gtz" --str "$persos_index"
