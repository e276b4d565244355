#!/usr/bin/env bash
# Demo data step: the licence notice of the built-in bitmap font's glyphs,
# which the game program embeds, goes into the game directory with it.
# Usage: demo_font_licence.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
game=$3
cp "$(dirname "$0")/BITMAP_FONT_LICENSE" "$game/BITMAP_FONT_LICENSE"
