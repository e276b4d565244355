#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets level_tuning, level_textures,
# movie_player and config_ini with the data tool, from the demo's sources:
#   fuzz/make_seed_corpora.sh KVXDATA
# level_tuning: file bundles (fuzz/file_bundle.h), each a small level (its
# LEVELS.GEN and scene) with one group of tuning files and the models,
# animations and trajectories they name, and one with every group.
# level_textures: file bundles of the small level whose materials name TGA
# pictures, with every picture and with each kind alone: uncompressed 32-
# and 16-bit pictures painted by the tool (one colour-keyed, one for the
# second texture stage) and the run-length and colour-mapped ones of the
# TGA reader's test fixtures (image/tests/fixtures, written by ImageMagick).
# movie_player: QEV movies made by the tool from painted pictures and
# tones: silent, mono and stereo.
# config_ini: Config.ini files as the game writes them.
set -euo pipefail
kvxdata=$(realpath "$1")
cd "$(dirname "$0")/.."
demo=demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scene() { "$kvxdata" scene create "$1" "$2" >/dev/null; }

# A box mesh NAME of half size 40 with one material (default "Paint").
box() {
  printf '"%s": {"name": "%s", "vertices": [[-40,-40,-40],[40,-40,-40],[-40,40,-40],[40,40,-40],[-40,-40,40],[40,-40,40],[-40,40,40],[40,40,40]], "indices": [0,3,1,0,2,3,4,7,6,4,5,7,0,5,4,0,1,5,2,7,3,2,6,7,0,6,2,0,4,6,1,7,5,1,3,7], "materialNames": ["%s"], "materialFaceCounts": [12], "placement": [0,0,0,69.3,1,0,0,0,1,0,0,0,1,40,40,40]}' "$1" "$1" "${2:-Paint}"
}
node() {
  printf '"%s": {"name": "%s", "kindName": "mesh", "meshName": "%s", "position": [%s]}' "$1" "$1" "$1" "$2"
}

# The small level: two zones joined by a portal, a door, a mirror, a spawn
# camera, a floor piece without a zone part, and the fan the object
# animations drive; a lamp and the ambient light. With "textured", each
# mesh has a material of its own naming one of the pictures below.
meshes=(r1_sol_part r2_sol_part r1_enc_r2 r1_dor_r2 r2_mir_01 r1_cam_01 r2_toi_01 r3_fan_01)
pictures=(WALL.TGA FLOOR.TGA '&GRID.TGA' 'GLOW@.TGA' RLE24.TGA RLE16.TGA MAPPED.TGA MAPPED15.TGA)
level_json() {
  echo '{"meshes": {'
  local i
  for i in "${!meshes[@]}"; do
    [ "$i" = 0 ] || echo ','
    if [ "$1" = textured ]; then box "${meshes[$i]}" "Mat$i"; else box "${meshes[$i]}"; fi
  done
  echo '}, "nodes": {'
  node r1_sol_part "0, 0, 0"; echo ','
  node r2_sol_part "200, 0, 0"; echo ','
  node r1_enc_r2 "100, 40, 0"; echo ','
  node r1_dor_r2 "100, 40, 80"; echo ','
  node r2_mir_01 "200, 40, 120"; echo ','
  node r1_cam_01 "0, 120, 0"; echo ','
  node r2_toi_01 "200, 120, 0"; echo ','
  node r3_fan_01 "300, 40, 0"
  if [ "$1" = textured ]; then
    echo '}, "materials": {'
    for i in "${!pictures[@]}"; do
      [ "$i" = 0 ] || echo ','
      printf '"Mat%s": {"name": "Mat%s", "textureFile": "%s", "colours": [4286607456, 4286607456, 4278190080, 4278190080]}' \
        "$i" "$i" "${pictures[$i]}"
    done
    echo '},'
  else
    echo '}, "materials": {"Paint": {"name": "Paint", "colours": [4286607456, 4286607456, 4278190080, 4278190080]}},'
  fi
  echo ' "lights": {"Ambient": {"name": "Ambient", "colours": [4281348144, 4281348144, 4278190080], "values": [1, 10000, 0, 0, 1], "lightType": 0},'
  echo '  "lamp": {"name": "lamp", "position": [0, 100, 0], "colours": [4294959296, 4294959296, 4278190080], "values": [400, 300, 0, 0, 1], "lightType": 1}}}'
}
level_json plain >"$work/level.json"
scene "$work/level.json" "$work/LEVEL25.DB"
level_json textured >"$work/textured.json"
scene "$work/textured.json" "$work/TEXTURED.DB"

tables=$demo/tables
# BULLETS.GEN without its effect sequences, which the start-up's effect
# managers would load from effect files of their own.
grep -v '^B_FX' "$tables/gens/BULLETS.GEN" >"$work/BULLETS.GEN"
# Blur with the sentry's attack, so that its attacks are read too.
{ cat "$tables/gens/Blur.GEN"; echo; sed -n '/^MAXATTACK/,$p' "$tables/gens/Sentry.GEN"; } >"$work/Blur.GEN"
for m in BULLETS_COLT BULLETS_GRENADE ITEMS_COLT ITEMS_COLTAMMO ITEMS_MEDIKIT ITEMS_LAMP WEAPONS_COLT; do
  scene "$tables/models/$m.json" "$work/$m.DB"
done
scene "$demo/level25/r3_fan_01.json" "$work/R3_FAN_01.DB"
scene "$demo/level25/fan_spin.json" "$work/FAN_SPIN.DB"
for p in BLUR CORVAN; do
  for f in "$tables/persos/$p"/*.json; do scene "$f" "$work/$p-$(basename "$f" .json).DB"; done
done
for t in "$tables/trajects"/*.json "$tables/trajs25"/*.json; do
  "$kvxdata" tot create "$t" "$work/$(basename "$t" .json).TOT" >/dev/null
done

level=(DATAS/GENs/LEVELS.GEN "$demo/level25/LEVELS.GEN" DATAS/LEVEL25/LEVEL25.DB "$work/LEVEL25.DB")
definitions=(DATAS/GENs/BULLETS.GEN "$work/BULLETS.GEN" DATAS/GENs/ITEMS.GEN "$tables/gens/ITEMS.GEN"
  DATAS/GENs/WEAPONS.GEN "$tables/gens/WEAPONS.GEN")
for m in BULLETS_COLT BULLETS_GRENADE ITEMS_COLT ITEMS_COLTAMMO ITEMS_MEDIKIT ITEMS_LAMP WEAPONS_COLT; do
  definitions+=("${m%%_*}/${m#*_}.DB" "$work/$m.DB")
done
objanims=(DATAS/GENs/Level25OBJANIMS.GEN "$demo/level25/Level25OBJANIMS.GEN"
  DATAS/LEVEL25/OBJANIMS/R3_FAN_01.DB "$work/R3_FAN_01.DB" DATAS/LEVEL25/OBJANIMS/FAN_SPIN.DB "$work/FAN_SPIN.DB")
trajectories=(DATAS/GENs/TRAJECT.GEN "$tables/gens/TRAJECT.GEN")
for t in "$tables/trajects"/*.json; do trajectories+=("DATAS/TRAJECT/$(basename "$t" .json).TOT" "$work/$(basename "$t" .json).TOT"); done
for t in "$tables/trajs25"/*.json; do trajectories+=("Datas/Trajs25/$(basename "$t" .json).TOT" "$work/$(basename "$t" .json).TOT"); done
types=(DATAS/GENs/PersoDefs.GEN "$tables/gens/PersoDefs.GEN")
for f in FlagOnPersoDefs.GEN GroupOnPersoDefs.GEN FlagHierarchyDefault.Gen GroupHierarchyDefault.Gen BlurFlags.Gen BlurGroups.Gen CorvanFlags.Gen; do
  types+=("DATAS/GENs/Flag/$f" "$tables/gens/Flag/$f")
done
blur=(DATAS/GENs/Blur.GEN "$work/Blur.GEN")
for f in "$tables/persos/BLUR"/*.json; do blur+=("PERSOS/BLUR/$(basename "$f" .json).DB" "$work/BLUR-$(basename "$f" .json).DB"); done
hero=(DATAS/GENs/Corvan.GEN "$tables/gens/Corvan.GEN")
for f in "$tables/persos/CORVAN"/*.json; do hero+=("PERSOS/CORVAN/$(basename "$f" .json).DB" "$work/CORVAN-$(basename "$f" .json).DB"); done

# OUT then PATH FILE pairs: each file as "==> PATH", its bytes and a line feed.
bundle() {
  local out=$1 files=0
  shift
  : >"$out"
  while [ $# -gt 0 ]; do
    printf '==> %s\n' "$1" >>"$out"
    cat "$2" >>"$out"
    printf '\n' >>"$out"
    files=$((files + 1))
    shift 2
  done
  # A file whose bytes hold a line "==> " would split in two.
  if [ "$(grep -a -c '^==> ' "$out")" != "$files" ]; then
    echo "make_seed_corpora: a file of $out holds a bundle mark" >&2
    exit 1
  fi
}

# Each seed is written over its old self; other inputs of the corpora (the
# ones fuzzing found) stay.
out=fuzz/corpus/level_tuning
mkdir -p "$out"
bundle "$out/level.bundle" "${level[@]}"
bundle "$out/definitions.bundle" "${level[@]}" "${definitions[@]}"
bundle "$out/objanims.bundle" "${level[@]}" "${objanims[@]}"
bundle "$out/trajectories.bundle" "${level[@]}" "${trajectories[@]}"
bundle "$out/characters.bundle" "${level[@]}" "${types[@]}" "${blur[@]}"
bundle "$out/hero.bundle" "${level[@]}" "${types[@]}" "${hero[@]}"
bundle "$out/all.bundle" "${level[@]}" "${definitions[@]}" "${objanims[@]}" "${trajectories[@]}" "${types[@]}" "${blur[@]}"

out=fuzz/corpus/level_textures
mkdir -p "$out"
"$kvxdata" tga paint "$work/WALL.TGA" 8 8 ff0000 00ff00 0000ff ffffff >/dev/null
"$kvxdata" tga paint "$work/floor32.tga" 8 4 202020 c0c0c0 808000 008080 --checker 2 >/dev/null
"$kvxdata" tga convert "$work/floor32.tga" "$work/FLOOR.TGA" --format r5g6b5 >/dev/null
"$kvxdata" tga paint "$work/grid32.tga" 4 4 000000 ffffff ffffff 000000 --checker 1 >/dev/null
"$kvxdata" tga convert "$work/grid32.tga" "$work/&GRID.TGA" --format r5g6b5 >/dev/null
"$kvxdata" tga paint "$work/GLOW@.TGA" 4 2 ffffff 808080 808080 000000 --alpha 128 >/dev/null
fixtures=image/tests/fixtures
cp "$fixtures/true24_rle_top.tga" "$work/RLE24.TGA"
cp "$fixtures/true16_rle_top.tga" "$work/RLE16.TGA"
cp "$fixtures/mapped24_rle_bottom.tga" "$work/MAPPED.TGA"
cp "$fixtures/mapped15_top.tga" "$work/MAPPED15.TGA"
textured=(DATAS/GENs/LEVELS.GEN "$demo/level25/LEVELS.GEN" DATAS/LEVEL25/LEVEL25.DB "$work/TEXTURED.DB")
every=()
for p in "${pictures[@]}"; do
  every+=("DATAS/LEVEL25/$p" "$work/$p")
  name=$(echo "${p%.TGA}" | tr -d '&@' | tr 'A-Z' 'a-z')
  bundle "$out/$name.bundle" "${textured[@]}" "DATAS/LEVEL25/$p" "$work/$p"
done
bundle "$out/all.bundle" "${textured[@]}" "${every[@]}"

out=fuzz/corpus/movie_player
mkdir -p "$out"
for n in 0 1 2 3 4 5; do
  "$kvxdata" tga paint "$work/frame$n.tga" 16 16 "$n"08040 40"$n"080 8040"$n"0 ffffff --checker $((n + 1)) >/dev/null
done
"$kvxdata" tga paint "$work/wide0.tga" 32 16 ff0000 00ff00 0000ff ffffff >/dev/null
"$kvxdata" tga paint "$work/wide1.tga" 32 16 00ff00 0000ff ffffff ff0000 >/dev/null
"$kvxdata" wav tone "$work/mono.wav" --rate 4000 --seconds 0.4 >/dev/null
"$kvxdata" wav tone "$work/stereo.wav" --rate 3000 --channels 2 --seconds 0.25 --shape square >/dev/null
movie() {
  local name=$1 extra=$2
  shift 2
  local frames="" f
  for f in "$@"; do frames+="${frames:+, }\"$f\""; done
  echo "{\"frames\": [$frames]$extra}" >"$work/$name.json"
  "$kvxdata" qev create "$work/$name.json" "$out/$name.qev" >/dev/null
}
movie silent ', "frame_duration": 0, "quality": 60' frame0.tga frame1.tga frame2.tga frame3.tga
movie mono ', "audio": "mono.wav", "frame_duration": 10, "quality": 60, "key_interval": 3' \
  frame0.tga frame1.tga frame2.tga frame3.tga frame4.tga frame5.tga
movie stereo ', "audio": "stereo.wav", "frame_duration": 13, "quality": 80, "key_interval": 1' wide0.tga wide1.tga wide0.tga

out=fuzz/corpus/config_ini
mkdir -p "$out"
: >"$work/empty.ini"
"$kvxdata" config normalize "$work/empty.ini" "$out/defaults.ini"
# A player's edits: every section changed, the "[VIDEOS]" spelling, a
# longer lock word's packing and odd spacing, as the game writes them back.
cat >"$work/edited.ini" <<'EOF'
// edited by hand
[SOUND]
speakerflip = true
SpeakerPlacement = 5Speakers
SoundQuality = low
GeneralVolume = 100
SFXVolume = -3
SoundOutput = WaveOut
EAX = TRUE
[VIDEOS]
Resolution = 1024x768
Device =   second display  
Gamma = 1.25x0.5x2.125
[LANGUAGE]
Language = Fr
[GAME]
SlowMotion = FALSE
GameTextes = FALSE
ParentalLock = 12345 - -1 - 67890
[DETAILS]
Lighting = LOW
LaserDrawing = 3
[CONTROLS]
MouseLeft = 2
MouseInv = TRUE
ForwardMove = 16777241
Action = 16777244
EOF
"$kvxdata" config normalize "$work/edited.ini" "$out/edited.ini"
