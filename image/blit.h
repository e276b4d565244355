// Copying one image into another while converting between pixel formats,
// optionally turning source pixels equal to a colour key into transparent
// black. The top-left overlap of the two images is converted; nothing is
// stretched or offset. Also the float-depth and palette forms.
#pragma once

#include "image/image.h"

#include <cstdint>

// Lock both images as the convention says, convert, unlock.
void BlitImage(Image& destination, Image& source);
void BlitImageColorKey(Image& destination, Image& source, uint32_t key);
void BlitLocked(Image& destination, Image& source, bool keyed, uint32_t key);

// The conversion on images whose pixels are reachable. `palette` (may be
// null) is a one-row RGB image of 16, 24 or 32 bits per entry used for an
// 8-bit palette-index source. Combinations it has no converter for leave the
// destination as it was.
void BlitConvert(Image& destination, const Image& source, const Image* palette, bool keyed,
                 uint32_t key);

// 32-bit float depth values into a depth or z-buffer format.
void BlitDepth(Image& destination, const Image& source);
