// The viewport of the 3D device, set and read as a ScreenRect.
#pragma once

#include "shell/screen_rect.h"

namespace Zentrik {

class CDirect3DViewport {
 public:
  // x = left, y = top, width = right - left + 1, height = bottom - top + 1.
  static void Viewport(const ScreenRect& rect);
  static void GetViewport(ScreenRect* rect);
};

}  // namespace Zentrik
