// The fixture of the device tests: a 64 x 64 render target with a z-buffer
// on the real backend, drawing untextured by default, and colour checks
// with a tolerance of two levels.
#pragma once

#include "shell/directx/tests/device_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace devicetest {

using namespace platform;


inline constexpr int kTolerance = 2;

inline ::testing::AssertionResult Near(Rgba got, Rgba want, bool checkAlpha = false) {
  auto off = [](int a, int b) { return std::abs(a - b) > kTolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || (checkAlpha && off(got.a, want.a)))
    return ::testing::AssertionFailure() << "got " << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << " want " << want.r << "," << want.g << "," << want.b << "," << want.a;
  return ::testing::AssertionSuccess();
}

inline uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

class DisplayDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(64, 64, 32, true, &why)) << why;
    dev = &rig.device();
    // Untextured drawing: the diffuse colour alone.
    dev->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    dev->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    dev->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    dev->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    rig.ClearAll(Argb(255, 0, 0, 0));
  }
  void Draw(float x0, float y0, float x1, float y1, float z, uint32_t diffuse, uint32_t specular = 0xFF000000u) {
    std::vector<TLVertex> v;
    AddRect(&v, x0, y0, x1, y1, z, diffuse, specular);
    ASSERT_EQ(dev->DrawTriangleList(v.data(), static_cast<uint32_t>(v.size())), DD_OK);
  }
  Rgba At(uint32_t x, uint32_t y) {
    rig.ReadBack();
    return rig.Pixel(x, y);
  }
  DeviceRig rig;
  Device3D* dev = nullptr;
};

}  // namespace devicetest
