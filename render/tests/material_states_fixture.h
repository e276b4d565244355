// The material states on the fake device: a selected "Direct3D HAL" with a
// chosen number of simultaneous textures and alpha-compare capabilities,
// the wrapper's DirectDraw object for the set-up's probe texture and the
// adapter identifier, game textures made through it, and the display call
// log gathered into sections for the committed logs (tests/logs/).
#pragma once

#include "image/pixel_format.h"
#include "image/texture/texture.h"
#include "platform/fake/fake_display.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/tests/game_texture.h"
#include "render/tests/fake_device_fixture.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A device of that many simultaneous textures, named as the game asks.
inline platform::DeviceInfo FakeHalDevice(uint32_t textures, uint32_t alphaCompareCaps, uint32_t rasterCaps) {
  platform::DeviceInfo d;
  for (uint8_t i = 0; i < 16; ++i) d.guid[i] = static_cast<uint8_t>(0x40 + i);
  d.description = "Fake hardware rasterizer";
  d.name = "Direct3D HAL";
  d.hardware.flags = 0x7FF;
  d.hardware.alphaCmpCaps = alphaCompareCaps;
  d.hardware.zCmpCaps = platform::D3DPCMPCAPS_ALL;
  d.hardware.rasterCaps = rasterCaps;
  d.hardware.maxSimultaneousTextures = textures;
  d.hardware.maxTextureBlendStages = textures;
  return d;
}

class MaterialStatesTest : public FakeDeviceTest {
 protected:
  void TearDown() override {
    textures.clear();
    FakeDeviceTest::TearDown();
    Zentrik::D3DViewportObject = nullptr;
    Zentrik::ResetDriverEnumerationForTests();
  }
  // Selects the device (and the adapter `identifier`), makes the rig's
  // device the game's, runs the set-up on `states` and empties the log.
  void SetUpDevice(uint32_t textureCount, uint32_t alphaCompareCaps = platform::D3DPCMPCAPS_ALL,
                   uint32_t rasterCaps = 0,
                   platform::DriverIdentifier identifier = {0x0001, 0x0001, "Fake display driver"}) {
    SelectDevice(textureCount, alphaCompareCaps, rasterCaps, identifier);
    states.InitDeviceStates();
    platform::fake::ClearDisplayCalls();
  }
  // The same without the set-up: the log starts empty.
  void SelectDevice(uint32_t textureCount, uint32_t alphaCompareCaps = platform::D3DPCMPCAPS_ALL,
                    uint32_t rasterCaps = 0,
                    platform::DriverIdentifier identifier = {0x0001, 0x0001, "Fake display driver"}) {
    Zentrik::D3DDeviceObject = nullptr;  // the selection releases the game's device
    Zentrik::ResetDriverEnumerationForTests();
    platform::fake::SetDirect3DDevices({FakeHalDevice(textureCount, alphaCompareCaps, rasterCaps)});
    platform::fake::SetDriverIdentifier(identifier);
    ASSERT_TRUE(Zentrik::SelectD3DDevice("display", "Direct3D HAL"));
    Zentrik::D3DDeviceObject = Zentrik::D3DViewportObject = &rig.device();
    states = MaterialStateManager{};
    platform::fake::ClearDisplayCalls();
  }
  Texture* AddTexture(uint32_t size, uint32_t formatId) {
    textures.push_back(MakeGameTexture(size, formatId));
    return textures.back().get();
  }
  // "== title", then the calls logged since the last section.
  void Section(const std::string& title) {
    log.push_back("== " + title);
    TakeCalls();
  }
  void TakeCalls() {
    log.insert(log.end(), Calls().begin(), Calls().end());
    platform::fake::ClearDisplayCalls();
  }
  // The batch's material colour and substitute flags after a bind.
  void BatchLine(const char* prefix) {
    const VertexBatch& b = GlobalVertexBatch;
    char line[128];
    std::snprintf(line, sizeof line, "%s colour 0x%08X alpha 0x%08X substitute colour %d alpha %d", prefix,
                  b.materialColor, b.materialAlpha, b.substituteColor, b.substituteAlpha);
    log.push_back(line);
  }
  static void ResetBatchColours() {
    GlobalVertexBatch.materialColor = GlobalVertexBatch.materialAlpha = 0;
    GlobalVertexBatch.substituteColor = GlobalVertexBatch.substituteAlpha = 0;
  }
  uint32_t RenderStateNow(uint32_t state) {
    uint32_t v = 0;
    rig.device().GetRenderState(state, &v);
    platform::fake::ClearDisplayCalls();
    return v;
  }

  MaterialStateManager states;
  std::vector<std::unique_ptr<Texture>> textures;
  std::vector<std::string> log;
};
