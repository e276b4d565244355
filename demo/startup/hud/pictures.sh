#!/usr/bin/env bash
# The HUD's pictures for the demo: framed boxes, highlights, signs, gauges,
# the digit font, the crosshair and the scope pieces, drawn here as 32-bit
# TGA files (BGRA, top row first) into Datas/Menus/Interface/.
# Usage: pictures.sh OUTDIR   (OUTDIR is the Interface folder)
set -euo pipefail
out=$1
mkdir -p "$out"/{PersoBlood,medikit,armes,Objets,Sniper}

px() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' "$3" "$2" "$1" "$4"; }  # r g b a -> BGRA escapes
header() { printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00'; printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))\\x$(printf %02x $(($2 & 255)))\\x$(printf %02x $(($2 >> 8)))\\x20\\x28"; }
repeat() { local s="" i; for ((i = 0; i < $2; i++)); do s+="$1"; done; printf '%s' "$s"; }

# box FILE W H R G B A [BORDER_R G B A]: a filled box with a 2-pixel border.
box() {
  local file=$1 w=$2 h=$3 fill edge full mid y
  fill=$(px "$4" "$5" "$6" "$7")
  edge=$(px "${8:-$4}" "${9:-$5}" "${10:-$6}" "${11:-$7}")
  full=$(repeat "$edge" "$w")
  mid="$edge$edge$(repeat "$fill" $((w - 4)))$edge$edge"
  {
    header "$w" "$h"
    for ((y = 0; y < h; y++)); do
      if ((y < 2 || y >= h - 2)); then printf "$full"; else printf "$mid"; fi
    done
  } > "$out/$file"
}

# sprite FILE W H [R G B A X0 Y0 X1 Y1]...: a transparent picture with
# filled rectangles (corners inclusive, later ones over earlier ones): the
# HUD's pictures of the weapons and items. SHIFT=N moves every rectangle N
# pixels to the right (a drawing centred in a wider picture).
sprite() {
  local file=$1 w=$2 h=$3 y x s i n c clear dx=${SHIFT:-0}
  shift 3
  local -a shapes=("$@") colours=()
  n=$((${#shapes[@]} / 8))
  for ((i = 0; i < n; i++)); do
    colours[i]=$(px "${shapes[i * 8]}" "${shapes[i * 8 + 1]}" "${shapes[i * 8 + 2]}" "${shapes[i * 8 + 3]}")
  done
  clear=$(px 0 0 0 0)
  {
    header "$w" "$h"
    for ((y = 0; y < h; y++)); do
      s=""
      for ((x = 0; x < w; x++)); do
        c=$clear
        for ((i = 0; i < n; i++)); do
          if ((x - dx >= shapes[i * 8 + 4] && y >= shapes[i * 8 + 5] && x - dx <= shapes[i * 8 + 6] && y <= shapes[i * 8 + 7])); then
            c=${colours[i]}
          fi
        done
        s+=$c
      done
      printf "$s"
    done
  } > "$out/$file"
}

# The weapons and items, each drawn once and copied where its kind is shown.
colt() {  # a pistol: slide, barrel, grip, trigger guard
  sprite "$1" 64 48 170 175 190 255 10 12 54 21  120 125 140 255 50 14 56 19 \
    90 70 50 255 14 22 27 42  140 145 160 255 28 22 36 24  140 145 160 255 34 24 36 31
}
coltammo() {  # three rounds: brass cases, copper tips
  sprite "$1" 64 32 200 160 60 255 14 10 21 28  200 160 60 255 28 10 35 28  200 160 60 255 42 10 49 28 \
    190 100 50 255 15 4 20 9  190 100 50 255 29 4 34 9  190 100 50 255 43 4 48 9
}
flamethrower() {  # a long nozzle over a fuel tank
  sprite "$1" 64 48 110 120 130 255 4 16 58 22  230 120 40 255 56 14 61 24 \
    180 40 30 255 16 24 36 42  90 70 50 255 40 22 46 36
}
fuel() {  # a red canister with its cap
  sprite "$1" 64 32 190 40 30 255 20 8 44 29  230 200 60 255 26 3 32 8  120 30 25 255 22 16 42 18
}
# The items are drawn 48 pixels wide; WIDTH centres one in a wider picture.
medikit() {  # FILE [WIDTH]: a white case with a red cross
  local w=${2:-48}
  SHIFT=$(((w - 48) / 2)) sprite "$1" "$w" 48 235 235 235 255 6 10 41 41  200 30 30 255 20 14 27 37 \
    200 30 30 255 11 22 36 29  150 150 150 255 18 5 29 9
}
# lamp FILE [WIDTH [on|off]]: a head lamp: strap, housing, lit glass; "on"
# lights a glow around it (the life panel's switch on), "off" leaves the
# glass dark.
lamp() {
  local w=${2:-48} glow=() glass=(250 235 140)
  case ${3:-} in
    on) glow=(255 220 120 50 6 4 41 42  255 230 140 110 10 8 37 38) glass=(255 245 170) ;;
    off) glass=(45 50 65) ;;
  esac
  SHIFT=$(((w - 48) / 2)) sprite "$1" "$w" 48 "${glow[@]}" 90 70 50 255 4 20 43 26  70 75 85 255 14 12 33 34 \
    "${glass[@]}" 255 18 16 29 30
}

# The digits 0..9 (5 x 7 cells, 3 pixels each) side by side in 16 x 24 cells.
digits() {
  local glyphs=(01110100011001110101110011000101110 00100011000010000100001000010001110
                01110100010000100010001000100011111 11111000100010000010000011000101110
                00010001100101010010111110001000010 11111100001111000001000011000101110
                00110010001000011110100011000101110 11111000010001000100010000100001000
                01110100011000101110100011000101110 01110100011000101111000010001001100)
  local on off y x d col row bit s
  on=$(px 255 255 255 255); off=$(px 0 0 0 0)
  {
    header 160 24
    for ((y = 0; y < 24; y++)); do
      s=""
      for ((d = 0; d < 10; d++)); do
        for ((x = 0; x < 16; x++)); do
          col=$(((x - 1) / 3)); row=$(((y - 1) / 3)); bit=0
          if ((x >= 1 && col < 5 && y >= 1 && row < 7)); then bit=${glyphs[d]:$((row * 5 + col)):1}; fi
          if ((bit == 1)); then s+=$on; else s+=$off; fi
        done
      done
      printf "$s"
    done
  } > "$out/LifeNumber.tga"
}

# cross FILE SIDE: a thin cross with a gap in the middle (the crosshair).
cross() {
  local w=$2 y x s c on off
  on=$(px 255 80 40 255); off=$(px 0 0 0 0); c=$((w / 2))
  {
    header "$w" "$w"
    for ((y = 0; y < w; y++)); do
      s=""
      for ((x = 0; x < w; x++)); do
        if (( (x == c || x == c - 1 || y == c || y == c - 1) && (x < c - 4 || x > c + 3 || y < c - 4 || y > c + 3) )); then s+=$on; else s+=$off; fi
      done
      printf "$s"
    done
  } > "$out/$1"
}

# ring FILE SIDE: a ring (the scope's circles).
ring() {
  local w=$2 y x s dx dy d r2o r2i on off
  on=$(px 255 255 255 255); off=$(px 0 0 0 0)
  r2o=$(((w / 2 - 1) * (w / 2 - 1))); r2i=$(((w / 2 - 5) * (w / 2 - 5)))
  {
    header "$w" "$w"
    for ((y = 0; y < w; y++)); do
      s=""
      for ((x = 0; x < w; x++)); do
        dx=$((2 * x - w + 1)); dy=$((2 * y - w + 1)); d=$(((dx * dx + dy * dy) / 4))
        if ((d <= r2o && d >= r2i)); then s+=$on; else s+=$off; fi
      done
      printf "$s"
    done
  } > "$out/$1"
}

digits
cross Vise.tga 32
box Warning.tga 64 32 200 40 30 220 255 220 60 255
box WarningGlow.tga 64 32 255 120 60 120
box fond.tga 16 16 20 30 40 200 20 30 40 200
box fond-D.tga 4 16 90 110 130 255
box fond-B.tga 16 4 90 110 130 255
box fond-BD.tga 4 4 90 110 130 255
box New.tga 32 16 240 200 40 255 255 255 255 255
box NewGlow.tga 32 16 255 255 160 140

box PersoBlood/niveau.tga 16 96 30 30 30 160 160 160 160 255
box PersoBlood/sang.tga 16 96 200 20 20 230
box "PersoBlood/Fond Compteur.tga" 64 32 20 20 20 160 120 120 120 255
box PersoBlood/Shape.tga 64 96 60 20 20 200 160 160 160 255
box PersoBlood/spectre.tga 64 16 255 60 60 120
box PersoBlood/coeur01.tga 16 16 230 30 50 255

box medikit/compteur.tga 64 24 20 20 20 180 120 120 120 255
box medikit/neon.tga 64 24 0 0 0 0 80 255 120 255
box medikit/fond.tga 64 48 20 30 40 200 120 120 120 255
medikit medikit/Med.tga 64
box medikit/bneon.tga 64 48 0 0 0 0 80 255 120 255
lamp medikit/LightON.tga 64 on
lamp medikit/LightOFF.tga 64 off

box armes/fondMuni02.tga 64 32 20 30 40 200 120 120 120 255
box armes/neonMuni02.tga 64 32 0 0 0 0 80 200 255 255
box armes/fondMuni.tga 64 24 20 20 20 200 120 120 120 255
box armes/neonMuni.tga 64 24 0 0 0 0 80 200 255 255
box armes/fond.tga 64 48 20 30 40 200 120 120 120 255
box armes/neon.tga 64 48 0 0 0 0 80 200 255 255
box armes/Charger.tga 48 64 30 30 30 200 140 140 140 255
box armes/Reload.tga 48 16 230 60 30 255
box armes/ReloadGlow.tga 48 16 255 160 60 140
box armes/Empty.tga 64 48 0 0 0 0
colt armes/COLT.TGA
coltammo armes/COLTAMMO.TGA
flamethrower armes/FLAMETHROWER.TGA
fuel armes/FUEL.TGA

box Objets/fond.tga 48 48 20 30 40 200 120 120 120 255
box Objets/neon.tga 48 48 0 0 0 0 80 200 255 255
medikit Objets/MEDIKIT.TGA
lamp Objets/LAMP.TGA
colt Objets/COLT.TGA
coltammo Objets/COLTAMMO.TGA

box Sniper/LigneScreen.tga 8 8 255 255 255 60 255 255 255 20
box Sniper/Ligne.tga 16 4 255 255 255 255
box Sniper/LeftCadre.tga 32 128 0 0 0 0 120 160 110 255
box Sniper/RightCadre.tga 32 128 0 0 0 0 120 160 110 255
box Sniper/UpCadre.tga 128 32 0 0 0 0 120 160 110 255
box Sniper/DownCadre.tga 128 32 0 0 0 0 120 160 110 255
ring Sniper/BCercle.tga 128
