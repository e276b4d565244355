#!/usr/bin/env bash
# Demo step helper: the textures of the stains and spray sheets, 32 x 32
# 32-bit TGAs of a soft disc (full at the centre, clear at the rim) in one
# colour each, written into DIR (the "SFX/" folder of Datas/objects.gtz that
# Gerbe.GEN and Tache.GEN name as their MAPDIR).
# Usage: fx_textures.sh DIR
set -euo pipefail
export LC_ALL=C  # awk writes the bytes as they are
dir=$1
mkdir -p "$dir"
# NAME BLUE GREEN RED ALPHA-PEAK
while read -r name b g r peak; do
  awk -v b="$b" -v g="$g" -v r="$r" -v peak="$peak" 'BEGIN {
    printf "%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c", 0,0,2,0,0,0,0,0,0,0,0,0,32,0,32,0,32,8
    for (y = 0; y < 32; y++) for (x = 0; x < 32; x++) {
      dx = (x + 0.5) / 16 - 1; dy = (y + 0.5) / 16 - 1; d = dx * dx + dy * dy
      a = d >= 1 ? 0 : int(peak * (1 - d))
      printf "%c%c%c%c", b, g, r, a
    }
  }' > "$dir/$name.TGA"
done <<'TEXTURES'
BLOOD 20 20 170 230
BLUEBLOOD 190 60 30 230
DUST 110 130 150 140
SCORCH 10 12 14 220
BLOODSTAIN 16 16 120 200
TEXTURES
