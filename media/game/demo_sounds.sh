#!/usr/bin/env bash
# Demo data step: the sounds and voice lines the game asks for, generated
# with `kvxdata wav tone` from the list below and added to the "Sound"
# archive (Datas/sound.gtz, DATAS/SOUND/...) and the voices archive of the
# language (Datas/Us.gtz, DATAS/VOICES/...), keeping what those hold.
# The ambience is a quiet bed under the effects: the hero's footsteps, 3D
# sounds some 100 to 200 units from the camera, stand well out of it.
# Usage: demo_sounds.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Unpacks ARCHIVE with its INDEX (when they exist) into DIR.
start_from() {
  mkdir -p "$3"
  if [ -f "$1" ]; then "$kvxdata" archive extract "$1" "$3" --index "$2"; fi
}

# archive, folder below DATAS, sound name, tone options
while read -r archive folder name options; do
  [ -z "$archive" ] && continue
  out="$work/$archive/DATAS/$folder/$name.wav"
  mkdir -p "$(dirname "$out")"
  # shellcheck disable=SC2086
  "$kvxdata" wav tone "$out" $options
done <<'LIST'
sound SOUND menus/Trevix --freq 523 --to 1046 --seconds 1.2 --amplitude 0.4
sound SOUND menus/Speaker_0102 --freq 784 --to 392 --seconds 0.8 --amplitude 0.4
sound SOUND menus/WaitADPCM --ima --freq 330 --seconds 0.6
sound SOUND menus/MENU_EFF_STEREO_09 --freq 660 --to 990 --seconds 0.15 --channels 2 --amplitude 0.3
sound SOUND menus/MENU_EFF_STEREO_090 --freq 990 --to 660 --seconds 0.15 --channels 2 --amplitude 0.3
sound SOUND menus/Select --freq 880 --seconds 0.08 --amplitude 0.3
sound SOUND menus/Woosh --shape noise --freq 7 --seconds 0.25 --amplitude 0.2 --fade 0.1
sound SOUND menus/Disp --freq 600 --to 200 --seconds 0.3 --amplitude 0.3
sound SOUND menus/MENU_EFF_DtoG_05 --freq 220 --to 660 --seconds 0.7 --channels 2 --amplitude 0.3
sound SOUND menus/MENU_EFF_DtoG_11 --freq 660 --to 220 --seconds 0.7 --channels 2 --amplitude 0.3
sound SOUND menus/MENU_EFF_HORR_04 --shape square --freq 110 --to 90 --seconds 0.5 --amplitude 0.2
sound SOUND menus/MENU_EFF_MONO_08 --freq 500 --seconds 0.06 --amplitude 0.3
sound SOUND menus/MENU_EFF_STEREO_07 --freq 750 --seconds 0.06 --channels 2 --amplitude 0.3
sound SOUND Com/RIFF_TV2 --shape noise --freq 7 --seconds 1.5 --amplitude 0.2 --rate 11025 --fade 0.3
sound SOUND GAMEOV --freq 220 --to 110 --seconds 1.5 --shape square --amplitude 0.25
sound SOUND Foot/STEP_CONCRETE_1 --shape noise --freq 1 --seconds 0.12 --amplitude 0.6 --rate 11025
sound SOUND Foot/STEP_CONCRETE_2 --shape noise --freq 2 --seconds 0.12 --amplitude 0.6 --rate 11025
sound SOUND Foot/STEP_GRIT_1 --shape noise --freq 3 --seconds 0.08 --amplitude 0.3 --rate 11025
sound SOUND Foot/STEP_GRIT_2 --shape noise --freq 4 --seconds 0.08 --amplitude 0.3 --rate 11025
sound SOUND Foot/STEP_GRIT_3 --shape noise --freq 5 --seconds 0.08 --amplitude 0.3 --rate 11025
sound SOUND Foot/STEP_GRIT_4 --shape noise --freq 6 --seconds 0.08 --amplitude 0.3 --rate 11025
sound SOUND weapons/Snipe/SNIP_TIR_1 --shape noise --freq 3 --seconds 0.35 --amplitude 0.6
sound SOUND weapons/Tazer/SHOKER_TIR_1 --shape noise --freq 2 --seconds 0.3 --amplitude 0.7 --fade 0.2
sound SOUND weapons/Tazer/SHOKER_RECHARGE_1 --shape square --freq 900 --to 600 --seconds 0.25 --bits 8 --rate 11025
sound SOUND weapons/Tazer/SHOKER_RECHARGE_2 --shape square --freq 1200 --seconds 0.06 --bits 8 --rate 11025
sound SOUND weapons/LF/LFAMME_TIR_1 --shape noise --freq 1 --seconds 0.5 --amplitude 0.5 --fade 0.2
sound SOUND weapons/LF/LFAMME_VEILL_1 --shape noise --freq 2 --to 5 --seconds 0.4 --amplitude 0.3 --rate 11025
sound SOUND weapons/LF/LFAMME_CLICKTIR_1 --shape square --freq 1000 --seconds 0.05 --bits 8 --rate 11025
sound SOUND Fx/EFS_MUSC_08_EFF_1 --shape square --freq 300 --to 200 --seconds 0.12 --amplitude 0.3 --rate 11025
sound SOUND Items/EFS_EFF_2_EFF_1 --freq 660 --to 1320 --seconds 0.3 --amplitude 0.3
sound SOUND weapons/ReloadAll --freq 440 --to 880 --seconds 0.4
sound SOUND Gene/HeartBeat --freq 60 --to 45 --seconds 0.8 --amplitude 0.5
sound SOUND Gene/BIP_SIMPLE_1 --shape square --freq 1500 --seconds 0.08 --amplitude 0.2
sound SOUND weapons/Reloadsign/BIP_SIMPLE_6 --shape square --freq 1800 --seconds 0.06 --amplitude 0.2
sound SOUND doors/OPENABLE_OUVDEBU_01_PORTE_01 --shape square --freq 90 --to 140 --seconds 0.5 --amplitude 0.3
sound SOUND doors/OPENABLE_OUVFIN_01_PORTE_01 --shape noise --freq 4 --seconds 0.2 --amplitude 0.4
sound SOUND doors/OPENABLE_FERMDEBU_01_PORTE_01 --shape square --freq 140 --to 90 --seconds 0.5 --amplitude 0.3
sound SOUND doors/OPENABLE_FERMFIN_01_PORTE_01 --shape noise --freq 5 --seconds 0.25 --amplitude 0.5
sound SOUND IMPACTS/RICOCHET_1 --freq 2400 --to 900 --seconds 0.3 --amplitude 0.4 --fade 0.1
sound SOUND IMPACTS/RICOCHET_2 --freq 3000 --to 1400 --seconds 0.25 --amplitude 0.4 --fade 0.1
sound SOUND IMPACTS/HIT_WOOD_1 --shape noise --freq 7 --seconds 0.1 --amplitude 0.5 --rate 11025
sound SOUND IMPACTS/EXPLOSION_1 --shape noise --freq 8 --seconds 0.8 --amplitude 0.7 --fade 0.5
sound SOUND IMPACTS/HIT_FLESH_1 --shape noise --freq 9 --seconds 0.12 --amplitude 0.4 --rate 11025
sound SOUND IMPACTS/HIT_METAL_1 --shape square --freq 1800 --to 1500 --seconds 0.15 --amplitude 0.3
sound SOUND IMPACTS/HIT_ANY_1 --shape noise --freq 10 --seconds 0.1 --amplitude 0.4 --rate 11025
sound SOUND Foot/STEP_GLASS_1 --shape square --freq 2600 --seconds 0.08 --amplitude 0.2 --rate 11025
sound SOUND Ambiance/AMB_WIND_1 --shape noise --freq 6 --seconds 2 --channels 2 --amplitude 0.04 --rate 11025 --fade 0.2
Us VOICES Corvan/CORVAN_01 --freq 180 --to 240 --seconds 1.6 --rate 11025 --bits 8
Us VOICES Corvan/CORVAN_02 --freq 200 --to 150 --seconds 2.2 --rate 11025 --bits 8
Us VOICES Corvan/CORVAN_03 --ima --freq 160 --to 220 --seconds 1.3 --rate 22050
LIST

for archive in sound Us; do
  start_from "$game/Datas/$archive.gtz" "$game/Datas/$archive.str" "$work/keep-$archive"
  cp -r "$work/$archive/." "$work/keep-$archive/"
  "$kvxdata" archive pack "$work/keep-$archive" "$game/Datas/$archive.gtz" --str "$game/Datas/$archive.str"
done
