#!/usr/bin/env bash
# Demo step: the light and beam effect definitions and their textures. The
# halo and lens-flare files go to DATAS/GENs/HALO/, the light, laser and
# lightning files to DATAS/GENs/SFX/ (into Datas/Gens.gtz), the
# textures they name to FX/ of Datas/objects.gtz.
# Usage: demo_light_beams.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start_from() {
  mkdir -p "$2"
  if [ -f "$1" ]; then "$kvxdata" archive extract "$1" "$2"; fi
}

# A 32-bit TGA of W x H whose pixel colour comes from pixel(x, y), which
# sets r g b a (0..255).
tga() {
  local file=$1 w=$2 h=$3 fn=$4
  {
    printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    printf "\\x$(printf %02x $((w & 255)))\\x$(printf %02x $((w >> 8)))"
    printf "\\x$(printf %02x $((h & 255)))\\x$(printf %02x $((h >> 8)))"
    printf '\x20\x08'
    for ((y = 0; y < h; y++)); do
      for ((x = 0; x < w; x++)); do
        "$fn" "$x" "$y"
        printf "\\x$(printf %02x "$b")\\x$(printf %02x "$g")\\x$(printf %02x "$r")\\x$(printf %02x "$a")"
      done
    done
  } > "$file"
}
# A round glow: white, its alpha falling from the centre to the rim.
glow() {
  local dx=$(( $1 * 2 - 31 )) dy=$(( $2 * 2 - 31 ))
  local d=$(( dx * dx + dy * dy ))
  r=255; g=255; b=255
  a=$(( d >= 1024 ? 0 : 255 - d * 255 / 1024 ))
}
# Beams: bright along the middle of U, dark at the edges.
beam_profile() { local e=$(( $1 < 4 ? $1 : 7 - $1 )); echo $(( e * 60 + 75 )); }
laser() { local v; v=$(beam_profile "$1"); r=$v; g=$(( v / 6 )); b=$(( v / 8 )); a=$v; }
bolt() { local v; v=$(beam_profile "$1"); r=$(( v * 3 / 4 )); g=$(( v * 7 / 8 )); b=$v; a=$v; }

# The projectors' pictures: the lamp's warm spot, and a slide of four
# coloured quarters inside a round frame, dark at the rim.
lamp() { glow "$1" "$2"; r=$a; g=$(( a * 240 / 255 )); b=$(( a * 200 / 255 )); a=255; }
slide() {
  local dx=$(( $1 * 2 - 31 )) dy=$(( $2 * 2 - 31 ))
  local d=$(( dx * dx + dy * dy ))
  a=255; r=0; g=0; b=0
  if (( d < 900 )); then
    if (( dx < 0 && dy < 0 )); then r=230; g=60; b=40
    elif (( dx >= 0 && dy < 0 )); then r=60; g=200; b=70
    elif (( dx < 0 )); then r=50; g=90; b=230
    else r=235; g=210; b=60; fi
  fi
}

start_from "$game/Datas/objects.gtz" "$work/objects"
mkdir -p "$work/objects/FX" "$work/objects/EFFECTS"
tga "$work/objects/EFFECTS/LAMP.TGA" 32 32 lamp
tga "$work/objects/EFFECTS/SLIDE.TGA" 32 32 slide
tga "$work/objects/FX/GLOW.TGA" 32 32 glow
tga "$work/objects/FX/LASER.TGA" 8 8 laser
tga "$work/objects/FX/BOLT.TGA" 8 8 bolt
"$kvxdata" archive pack "$work/objects" "$game/Datas/objects.gtz"

start_from "$game/Datas/Gens.gtz" "$work/gens"
sfx="$work/gens/DATAS/GENs/SFX"
halo="$work/gens/DATAS/GENs/HALO"
mkdir -p "$sfx" "$halo"
crlf() { sed 's/$/\r/' > "$1"; }
crlf "$halo/Flare.GEN" <<'GEN'
MAPDIR : FX/

FLARE_0 :
FName : SPOT
Texture : GLOW.TGA
FZoom : 0.6
FAlpha : 0.5

FLARE_1 :
FName : SPARK
Texture : GLOW.TGA
FZoom : 0.3
FAlpha : 0.7
Shake : 1

LENSF_0 :
LName : LAMPFLARE
Flare0 : SPOT
Flare0Dist : 0.6
Flare1 : SPARK
Flare1Dist : 1.3
Flare2 : SPOT
Flare2Dist : 1.8
GEN
crlf "$halo/HaloDef.GEN" <<'GEN'
MAPDIR : FX/

HALO_0 :
Name : LAMP
Texture : GLOW.TGA
Zoom : 2.5
TimeAttenuate : 0.6
LensFlare0 : LAMPFLARE

HALO_1 :
Name : LASERDOT
Texture : GLOW.TGA
Zoom : 0.4
TimeAttenuate : 0.1
GEN
crlf "$sfx/Light.GEN" <<'GEN'
LIGHT_0 :
Name : PERSOLIGHT
Color : 255_240_200_255
DistConstAttenuationMin : 60
DistConstAttenuationMax : 60
DistLinearAttenuationMin : 500
DistLinearAttenuationMax : 500
GenereDir : SHOOT

LIGHT_1 :
Name : MUZZLE
Color : 255_170_60_255
TresteMin : 0.05
TresteMax : 0.05
TdisappearMin : 0.15
TdisappearMax : 0.15
DistConstAttenuationMin : 40
DistConstAttenuationMax : 40
DistLinearAttenuationMin : 300
DistLinearAttenuationMax : 300
GenereDir : SHOOT
GEN
crlf "$sfx/Laser.GEN" <<'GEN'
MAPDIR : FX/

LASER_0 :
Name : DEFAULT
Texture : LASER.TGA
Pointer : GLOW.TGA
Alpha : 0.8
VScale : 0.01
SizeX : 0.6
SizeY : 0.6
PointerSizeX : 6
PointerSizeY : 6
ColChecker : 2
HaloEnd : LASERDOT

LASER_1 :
Name : SENTRYBEAM
Texture : LASER.TGA
Pointer : GLOW.TGA
Alpha : 1
VScale : 0.02
SizeX : 1
SizeY : 1
PointerSizeX : 10
PointerSizeY : 10
ColChecker : 3
HaloBegin : LASERDOT
HaloEnd : LASERDOT
GenereDir : SHOOT
GEN
crlf "$sfx/Eclairs.GEN" <<'GEN'
MAPDIR : FX/
MAXFX : 4

ECL_0 :
Name : ARC
Texture : BOLT.TGA
SizeMin : 3
SizeMax : 5
ShakePowerMin : 2
ShakePowerMax : 4
ShakePowerCtrlPMin : 10
ShakePowerCtrlPMax : 20
NbSection : 8
SetFGene : 0.2
VScaleMin : 0.02
VScaleMax : 0.02
SpeedTilingMin : 1
SpeedTilingMax : 2
TappearMin : 0.2
TappearMax : 0.2
TresteMin : 3
TresteMax : 3
TdisappearMin : 0.5
TdisappearMax : 0.5
GEN
"$kvxdata" archive pack "$work/gens" "$game/Datas/Gens.gtz"
