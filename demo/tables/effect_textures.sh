#!/usr/bin/env bash
# Demo step helper: the effect textures (flashes, bullet holes, sparks),
# small 32-bit TGAs drawn from radial falloffs, written into DIR.
# Usage: effect_textures.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"

# texture FILE SIZE SHAPE RED GREEN BLUE
#   glow: the colour and the alpha both fall off from the centre (added light);
#   soft: the colour stays, the alpha falls off (blended stains and puffs);
#   hole: a dark core with a lighter rim fading out (a bullet hole).
texture() {
  local file=$1 size=$2 shape=$3 red=$4 green=$5 blue=$6
  local reach=$(( size * size ))
  {
    printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    local side
    printf -v side '\\x%02x' "$size"
    printf "${side}\\x00${side}\\x00\\x20\\x08"
    for (( y = 0; y < size; y++ )); do
      for (( x = 0; x < size; x++ )); do
        local dx=$(( 2 * x + 1 - size )) dy=$(( 2 * y + 1 - size ))
        local d=$(( dx * dx + dy * dy ))
        local t=$(( d >= reach ? 0 : (reach - d) * 255 / reach ))
        local r=$red g=$green b=$blue a=$t
        case $shape in
          glow) r=$(( red * t / 255 )); g=$(( green * t / 255 )); b=$(( blue * t / 255 )) ;;
          soft) a=$(( t * t / 255 )) ;;
          hole)
            if (( d * 9 < reach )); then a=255
            else r=$(( red * 3 )); g=$(( green * 3 )); b=$(( blue * 3 )); a=$(( t * 2 > 255 ? 255 : t * 2 )); fi ;;
        esac
        local px
        printf -v px '\\x%02x\\x%02x\\x%02x\\x%02x' "$b" "$g" "$r" "$a"
        printf "$px"
      done
    done
  } > "$dir/$file"
}

texture FLASH.TGA 32 glow 255 235 190
texture SPARK.TGA 16 glow 255 215 140
texture HOLE.TGA 32 hole 22 20 18
texture SCORCH.TGA 32 soft 15 12 10
texture BLOOD.TGA 32 soft 150 12 10
texture BLUEBLOOD.TGA 32 soft 20 40 160
texture DUST.TGA 32 soft 150 140 120
