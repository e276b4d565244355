#!/usr/bin/env bash
# Demo step: the blinking alarm of the corridor and the turning beacon of
# the last room. Cligno.GEN and Gyro.GEN go to DATAS/GENs/SFX/ of
# Datas/Gens.gtz; the lights, glows and the action-point effect they use
# join the sections the earlier steps wrote (Light.GEN, HALO/HaloDef.GEN,
# ActionPointFX.GEN, each numbered after the last one there); the glow
# textures go to FX/ of Datas/objects.gtz. Runs after the light and beam
# step, whose files it extends.
# Usage: demo_light_groups.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start_from() {
  mkdir -p "$2"
  if [ -f "$1" ]; then "$kvxdata" archive extract "$1" "$2"; fi
}

# A 32 x 32 glow of one colour, its alpha falling from the centre to the rim.
glow_tga() {
  local file=$1 r=$2 g=$3 b=$4
  LC_ALL=C awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN {
    printf "%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c", 0,0,2,0,0,0,0,0,0,0,0,0,32,0,32,0,32,8
    for (y = 0; y < 32; y++) for (x = 0; x < 32; x++) {
      dx = (x + 0.5) / 16 - 1; dy = (y + 0.5) / 16 - 1; d = dx * dx + dy * dy
      a = d >= 1 ? 0 : int(255 * (1 - d) * (1 - d))
      printf "%c%c%c%c", b, g, r, a
    }
  }' > "$file"
}

start_from "$game/Datas/objects.gtz" "$work/objects"
mkdir -p "$work/objects/FX"
glow_tga "$work/objects/FX/ALARMGLOW.TGA" 255 40 20
glow_tga "$work/objects/FX/BEACONGLOW.TGA" 255 170 60
"$kvxdata" archive pack "$work/objects" "$game/Datas/objects.gtz"

start_from "$game/Datas/Gens.gtz" "$work/gens"
sfx="$work/gens/DATAS/GENs/SFX"
halo="$work/gens/DATAS/GENs/HALO"
mkdir -p "$sfx" "$halo"
crlf() { sed 's/$/\r/'; }
# The number after the highest section WORD_n of FILE (0 without any).
next_section() {
  local last
  last=$( (grep -ao "^$2_[0-9]*" "$1" 2>/dev/null || true) | sed "s/^$2_//" | sort -n | tail -1)
  echo $(( ${last:--1} + 1 ))
}

n=$(next_section "$sfx/Light.GEN" LIGHT)
crlf >> "$sfx/Light.GEN" <<GEN

LIGHT_$n :
Name : ALARMLIGHT
Color : 255_40_20_255
DistConstAttenuationMin : 40
DistConstAttenuationMax : 40
DistLinearAttenuationMin : 260
DistLinearAttenuationMax : 260
GenereDir : SHOOT

LIGHT_$((n + 1)) :
Name : BEACONLIGHT
Color : 255_160_50_255
DistConstAttenuationMin : 60
DistConstAttenuationMax : 60
DistLinearAttenuationMin : 260
DistLinearAttenuationMax : 260
GenereDir : SHOOT
GEN

n=$(next_section "$halo/HaloDef.GEN" HALO)
crlf >> "$halo/HaloDef.GEN" <<GEN

HALO_$n :
Name : ALARMGLOW
Texture : ALARMGLOW.TGA
Zoom : 4
TimeAttenuate : 0.3

HALO_$((n + 1)) :
Name : BEACONGLOW
Texture : BEACONGLOW.TGA
Zoom : 3
TimeAttenuate : 0.3
GEN

# The corridor's alarm: a red flash each second, sparks at each flash.
crlf > "$sfx/Cligno.GEN" <<'GEN'
CLIGNO_0 :
Name : ALARM
Type : 0
SpeedCligno : 0.5
Light0 : ALARMLIGHT
Halo0 : ALARMGLOW
Etinc0 : SPARKS
GEN

# The last room's beacon: a turn each 2 s with its light, glow, spot and
# light cone.
crlf > "$sfx/Gyro.GEN" <<'GEN'
GYRO_0 :
Name : BEACON
SpeedRota : 2
Light0 : BEACONLIGHT
Halo0 : BEACONGLOW
Projo0 : PERSOLIGHT
Mesh0 : BEACONCONE
GEN

# The section after the highest of a counted file (one walked up to its
# MAXFX), printed; MAXFX raised to it when lower. The number follows the
# last section with no gap: a section runs to the header numbered one
# higher, so after a gap it would take in the keys of the next one.
next_counted() {
  local file=$1 word=$2 n maxfx
  n=$(next_section "$file" "$word")
  maxfx=$( (grep -ao '^MAXFX : [0-9]*' "$file" 2>/dev/null || true) | sed 's/^MAXFX : //')
  if [ -n "$maxfx" ]; then
    if [ "$maxfx" -lt "$n" ]; then sed -i "s/^MAXFX : [0-9]*/MAXFX : $n/" "$file"; fi
  else
    { printf 'MAXFX : %d\r\n' "$n"; cat "$file" 2>/dev/null || true; } > "$file.new" && mv "$file.new" "$file"
  fi
  echo "$n"
}

# The beacon's light cone: the lamp's cone at a third of its size.
n=$(next_counted "$sfx/Mesh.GEN" MESH)
crlf >> "$sfx/Mesh.GEN" <<GEN

MESH_$n :
Name : BEACONCONE
Transp : ADD
MeshName : LIGHTCONE.DB
MeshPath : EFFECTS/
IncTileU : 0.1
GenereDir : SHOOT
AlphaDotProd : 1
ScaleStartMin : 0.3
ScaleStartMax : 0.3
NoScaleChange : 1
GEN

# The action-point effect the level script starts on the alarm's point:
# nothing of its own but the blinking group, the light 50 out from the
# wall.
aptfx="$sfx/ActionPointFX.GEN"
n=$(next_counted "$aptfx" APTFX)
crlf >> "$aptfx" <<GEN

APTFX_$n :
Name : ALARM
GenerAllDir : 0
DirGenere : X_:0.0_Y_:0.0_Z_:1.0
Cligno0 : ALARM
GEN
"$kvxdata" archive pack "$work/gens" "$game/Datas/Gens.gtz"
