// The render material record that model slots, materials modes and the
// mesh queries fill and read: name, four RGBA colours (the first is the
// material colour; its alpha is the opacity), flags, alpha reference and
// the texture it binds.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>

class Texture;

struct Material {
  // Empty name, all colours and values 0, flags 0, alpha reference 127,
  // no texture.
  void Init() { *this = Material{}; }

  std::string name;
  Vec4 colours[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  float value = 0.0f;          // set from the scene material's value1
  float alternateAlpha = 0.0f;
  uint32_t flags = 0;
  int32_t alphaReference = 127;  // 0-127 scale
  uint32_t word = 0;
  Texture* texture = nullptr;  // not owned
};
