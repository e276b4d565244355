// Translations between the game's PixelFormat and the device's own pixel
// format description.
#pragma once

#include "image/pixel_format.h"
#include "platform/display_formats.h"

namespace Zentrik {

platform::DevicePixelFormat PixelFormatToDevice(const PixelFormat& format);
PixelFormat PixelFormatFromDevice(const platform::DevicePixelFormat& device);

}  // namespace Zentrik
