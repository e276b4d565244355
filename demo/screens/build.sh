#!/usr/bin/env bash
# Demo step: the pictures of the loading screen, the picture screens and the
# credits (painted by `kvxdata tga paint` from the numbers below) join the
# "Menus" archive (Datas/Menus.gtz, DATAS/MENUS/...), and the credits roll
# (Credits.GEN here) joins the "Gens" archive (DATAS/GENs/Credits.GEN); both
# archives keep what they hold.
# Usage: build.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Unpacks ARCHIVE (when it exists) into DIR.
start_from() {
  mkdir -p "$2"
  if [ -f "$1" ]; then "$kvxdata" archive extract "$1" "$2"; fi
}

menus="$work/menus"
start_from "$game/Datas/Menus.gtz" "$menus"
mkdir -p "$menus/DATAS/MENUS"

# Single pictures: file, width, height, corner colours (top-left, top-right,
# bottom-left, bottom-right), paint options.
while read -r file w h tl tr bl br options; do
  [ -z "$file" ] && continue
  # shellcheck disable=SC2086
  "$kvxdata" tga paint "$menus/DATAS/MENUS/$file" "$w" "$h" "$tl" "$tr" "$bl" "$br" $options
done <<'LIST'
fondprogres.tga 256 16 303040 404060 303040 404060
map1.tga 256 256 203060 6080c0 304070 a0c0e0 --checker 32
map.tga 256 256 402010 a06020 201008 e0a040 --checker 64
crlogo.tga 256 128 204080 80c0ff 4080c0 ffffff --checker 16
crteam.tga 128 96 404040 c0a060 806040 ffe0a0 --checker 12
crart1.tga 128 96 600000 ff8040 a02020 ffd080 --checker 8
crart2.tga 128 96 006020 40ff80 208040 c0ffd0 --checker 16
crart3.tga 128 96 200060 8040ff 402080 d0c0ff --checker 24
LIST

# Full-screen pictures of four 256 x 256 quarters, shading over a 3 x 3 grid
# of colours (rows top to bottom) so that the quarters meet: the file name
# before the quarter code, the quarter codes (top-left, top-right,
# bottom-left, bottom-right), the nine colours and the checker cell.
quarters() {
  local stem=$1 codes=$2 checker=$3; shift 3
  local -a c=("$@") q=($codes)
  local i
  for i in 0 1 2 3; do
    local col=$((i % 2)) row=$((i / 2))
    local at=$((row * 3 + col))
    "$kvxdata" tga paint "$menus/DATAS/MENUS/$stem${q[$i]}.tga" 256 256 \
      "${c[$at]}" "${c[$((at + 1))]}" "${c[$((at + 3))]}" "${c[$((at + 4))]}" --checker "$checker"
  done
}
quarters load01 "a b c d" 32 101828 203048 101828 305070 80a0d0 305070 101828 203048 101828
quarters im1 "gh dh gb db" 64 000000 402060 000000 4080c0 ffffff c08040 000000 604020 000000
quarters im2 "gh dh gb db" 32 102010 306030 102010 40a060 e0ffe0 40a060 102010 306030 102010
quarters im3 "gh dh gb db" 16 300000 600000 300000 a04040 ffc0c0 a04040 300000 600000 300000
quarters im4 "gh dh gb db" 16 000030 000060 000030 4040a0 c0c0ff 4040a0 000030 000060 000030
quarters im5 "gh dh gb db" 16 303000 606000 303000 a0a040 ffffc0 a0a040 303000 606000 303000
"$kvxdata" archive pack "$menus" "$game/Datas/Menus.gtz"

gens="$work/gens"
start_from "$game/Datas/Gens.gtz" "$gens"
mkdir -p "$gens/DATAS/GENs"
cp "$src/screens/Credits.GEN" "$gens/DATAS/GENs/Credits.GEN"
"$kvxdata" archive pack "$gens" "$game/Datas/Gens.gtz"
