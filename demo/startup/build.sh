#!/usr/bin/env bash
# Demo step: the archives that the game registers at start-up, each packed
# from archives/<file name>/ into Datas/<file name>.gtz (with a .str index
# where the game reads one).
# Usage: build.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3
here="$src/startup/archives"
mkdir -p "$game/Datas"

# The language texts: the .dit file and the band's gradient are made here,
# beside the archive sources, in a staging copy.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -r "$here/UsTxt" "$stage/UsTxt"
cp -r "$here/Gens" "$stage/Gens"
mkdir -p "$stage/UsTxt/datas/textes/res" "$stage/Gens/DATAS/GENs"
"$kvxdata" texts create "$src/startup/texts/Us.txt" "$stage/UsTxt/datas/textes/Us.dit"
cp "$src/startup/texts/TXTcolors.GEN" "$stage/Gens/DATAS/GENs/TXTcolors.GEN"
# The HUD: its digit font and its pictures (Datas/Menus/Interface/).
mkdir -p "$stage/Gens/DATAS/GENs/Interface"
cp "$src/startup/hud/LifeNumber.Gen" "$stage/Gens/DATAS/GENs/Interface/LifeNumber.Gen"
[ -d "$stage/Menus" ] || cp -r "$here/Menus" "$stage/Menus"
bash "$src/startup/hud/pictures.sh" "$stage/Menus/DATAS/MENUS/INTERFACE"
# degrade.tga: 64 x 16, 32 bits, a grey band whose alpha fades to the edges.
{
  printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40\x00\x10\x00\x20\x08'
  for y in $(seq 0 15); do
    d=$(( y < 8 ? 7 - y : y - 8 ))
    a=$(( 200 - d * 25 ))
    px=$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' 40 30 30 "$a")
    for x in $(seq 0 63); do printf "$px"; done
  done
} > "$stage/UsTxt/datas/textes/res/degrade.tga"
# The fonts: DejaVu copies under the names the game registers.
dejavu=/usr/share/fonts/truetype/dejavu
mkdir -p "$game/datas/fonts"
cp "$src/startup/fonts/DEJAVU_LICENSE" "$src/startup/fonts/fonts.conf" "$game/datas/fonts/"
while read -r face file; do
  if [ -f "$dejavu/$face" ]; then cp "$dejavu/$face" "$game/datas/fonts/$file"; fi
done <<'FONTS'
DejaVuSansCondensed-Bold.ttf Impact.ttf
DejaVuSerif.ttf Times.ttf
DejaVuSans-Bold.ttf Corb____.ttf
FONTS
# file name, whether it has an index
while read -r name indexed; do
  from="$here/$name"
  [ -d "$stage/$name" ] && from="$stage/$name"
  if [ "$indexed" = yes ]; then
    "$kvxdata" archive pack "$from" "$game/Datas/$name.gtz" --str "$game/Datas/$name.str"
  else
    "$kvxdata" archive pack "$from" "$game/Datas/$name.gtz"
  fi
done <<'LIST'
Us yes
UsTxt no
Menus no
sound yes
Books yes
persos yes
objects no
Trajects no
Gens no
LIST
