// Defaults of the device texture formats.
#include "image/texture/texture_formats.h"

PixelFormat TextureFormatOpaque = PixelFormatFromId(kFormatR5G6B5);
PixelFormat TextureFormatTranslucent = PixelFormatFromId(kFormatA8R8G8B8);
PixelFormat TextureFormatColorKey = PixelFormatFromId(kFormatA1R5G5B5);
int (*SimultaneousTextureCount)() = nullptr;
