// The three device texture formats that pictures are converted into. The
// display set-up picks them for the device; until then they hold the usual
// 16-bit opaque, 32-bit translucent and 1-bit-alpha colour-key formats.
#pragma once

#include "image/pixel_format.h"

// A 16-bit format with the most colour bits: 8/15/16/24-bit pictures and
// the checkerboard.
extern PixelFormat TextureFormatOpaque;
// The format with the widest alpha channel: 32-bit pictures.
extern PixelFormat TextureFormatTranslucent;
// A 16-bit format with the narrowest alpha channel: colour-keyed pictures.
extern PixelFormat TextureFormatColorKey;

// How many textures the device uses at once, as the device set-up of the
// material states found it (the set-up runs before textures load); above 1,
// files whose name holds '@' go to texture stage 1. The material states sit
// above the texture manager, so the game installs this lookup
// (InstallGameHooks); unset, one texture at a time.
extern int (*SimultaneousTextureCount)();
