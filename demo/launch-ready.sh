#!/usr/bin/env bash
# The last demo step: the game directory made one that the launcher can
# start the game from. The launcher runs <dir>/KVX, so the directory holds a
# link to the game program the build makes; and a Config.ini written by the
# launcher names its own default language, Uk, so the demo's language
# (texts, voices and the level movie of Us) is offered under that name too.
# Usage: launch-ready.sh KVXDATA GAMEDIR PROGRAM
# (PROGRAM: the game program's path relative to GAMEDIR)
set -euo pipefail
kvxdata=$1; game=$2; program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ln -sfn "$program" "$game/KVX"

from=Us; to=Uk
cp "$game/Datas/$from.gtz" "$game/Datas/$to.gtz"
cp "$game/Datas/$from.str" "$game/Datas/$to.str"
"$kvxdata" archive extract "$game/Datas/${from}Txt.gtz" "$work/texts"
texts=$(find "$work/texts" -iname "$from.dit")
mv "$texts" "$(dirname "$texts")/$to.dit"
"$kvxdata" archive pack "$work/texts" "$game/Datas/${to}Txt.gtz"
cp "$game/Datas/Videos/$from.qev" "$game/Datas/Videos/$to.qev"
