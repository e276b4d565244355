// The three device texture formats that pictures are converted into, and
// their choice among the formats the 3D device offers. The display set-up
// makes the choice each time it opens the display; until then (tools that
// draw without opening the game display) they hold the usual 16-bit opaque,
// 32-bit alpha and 1-bit-alpha keyed formats that every device offers.
#pragma once

#include "image/pixel_format.h"

#include <list>

// The format with the widest alpha channel (not wider than its red):
// 32-bit pictures.
extern PixelFormat AlphaTextureFormat;
// The 16-bit format with the most colour bits: 8/15/16/24-bit pictures and
// the checkerboard.
extern PixelFormat OpaqueTextureFormat;
// The 16-bit format with the narrowest alpha channel: colour-keyed pictures.
extern PixelFormat KeyedTextureFormat;

// Chooses the three formats over `formats` in list order. The last of
// equally good alpha or keyed formats wins, the first of equally good
// opaque ones; a format no entry satisfies keeps its previous contents.
void ChooseTextureFormats(const std::list<PixelFormat>& formats);

// How many textures the device uses at once, as the device set-up of the
// material states found it (the set-up runs before textures load); above 1,
// files whose name holds '@' go to texture stage 1. The material states sit
// above the texture manager, so the game installs this lookup
// (InstallGameHooks); unset, one texture at a time.
extern int (*SimultaneousTextureCount)();
