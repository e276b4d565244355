// A texture the game draws with: a device surface filled from a picture or
// created empty for drawing into, with the name its owner gives it.
#pragma once

#include "shell/directx/directdraw_surface.h"

#include <cstdint>
#include <string>

class Texture {
 public:
  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  uint32_t userWord = 0;
  // Destroyed first, releasing the device surface.
  Zentrik::CDirectDrawSurface surface;
};
