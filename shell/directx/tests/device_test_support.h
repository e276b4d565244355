// A render target, z-buffer and 3D device on the real sdl backend, and
// helpers to draw rectangles and read pixels back, for the device tests and
// the device benchmark.
#pragma once

#include "platform/display_driver.h"
#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace devicetest {

struct Rgba {
  int r, g, b, a;
};

class DeviceRig {
 public:
  // False (with a reason) when the host offers no OpenGL 3.3 core. On the
  // real backend unless another is given (the fake one records the calls).
  bool Open(uint32_t width, uint32_t height, uint32_t bitCount = 32, bool alpha = true, std::string* why = nullptr,
            platform::Backend* backend = nullptr);
  platform::Device3D& device() { return *device_; }
  platform::DisplayDriver& driver() { return *driver_; }
  platform::Surface& target() { return *target_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  // The z-buffer's owner, for lending it to the game (GameDisplayLoan).
  std::unique_ptr<platform::Surface>& zbufferOwner() { return zbuffer_; }

  // Clears colour (ARGB) and depth over the whole target.
  void ClearAll(uint32_t argb, float z = 1.0f);
  // Reads the whole target once; Pixel() then answers from that copy.
  void ReadBack();
  Rgba Pixel(uint32_t x, uint32_t y) const;
  // A texture of w x h in a 32-bit A8R8G8B8 format (or `format`) with
  // `levels` mip levels, each level filled with one colour per texel from
  // `texel(level, x, y)`.
  std::unique_ptr<platform::Surface> MakeTexture(uint32_t w, uint32_t h, uint32_t levels,
                                                 uint32_t (*texel)(uint32_t, uint32_t, uint32_t),
                                                 const platform::DevicePixelFormat* format = nullptr);

 private:
  std::unique_ptr<platform::DisplayDriver> driver_;
  std::unique_ptr<platform::Surface> target_, zbuffer_;
  std::unique_ptr<platform::Device3D> device_;
  uint32_t width_ = 0, height_ = 0;
  platform::DevicePixelFormat format_;
  std::vector<uint8_t> pixels_;
  int32_t pitch_ = 0;
};

// Six vertices of a rectangle [x0,x1) x [y0,y1) at depth z with one diffuse
// and specular colour, uv from (u0,v0) to (u1,v1) on both sets.
void AddRect(std::vector<platform::TLVertex>* out, float x0, float y0, float x1, float y1, float z,
             uint32_t diffuse, uint32_t specular = 0xFF000000u, float u0 = 0, float v0 = 0, float u1 = 1,
             float v1 = 1);

}  // namespace devicetest
