// A device palette as an image of its entries: n x 1 pixels of 4 bytes
// (red, green, blue, flags); Unlock sends every entry to the device.
#pragma once

#include "image/image.h"
#include "platform/surface.h"

#include <memory>
#include <vector>

namespace Zentrik {

class CDirectDrawPalette : public Image {
 public:
  CDirectDrawPalette() = default;
  ~CDirectDrawPalette() override;
  // n = 2, 4, 16 or 256 creates the device palette; n = 0 only the
  // entries; any other n throws with n as the code.
  void Initialize(uint32_t n);
  void Uninitialize();
  void Lock(uint32_t) override {}
  void Unlock() override;
  platform::Palette* palette() const { return palette_.get(); }

 private:
  std::vector<uint8_t> entries_;
  std::unique_ptr<platform::Palette> palette_;
};

}  // namespace Zentrik
