#!/usr/bin/env bash
# Demo step: the archives that the game registers at start-up, each packed
# from archives/<file name>/ into Datas/<file name>.gtz (with a .str index
# where the game reads one).
# Usage: build.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; src=$2; game=$3
here="$src/startup/archives"
mkdir -p "$game/Datas"
# file name, whether it has an index
while read -r name indexed; do
  if [ "$indexed" = yes ]; then
    "$kvxdata" archive pack "$here/$name" "$game/Datas/$name.gtz" --str "$game/Datas/$name.str"
  else
    "$kvxdata" archive pack "$here/$name" "$game/Datas/$name.gtz"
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
