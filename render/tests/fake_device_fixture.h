// A fixture for the renderer's unit tests that draw: a 640 x 480 target and
// device on the fake backend, made the game's device, with the display call
// log emptied and the global batch reset.
#pragma once

#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FakeDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Reset();
    std::string why;
    ASSERT_TRUE(rig.Open(640, 480, 32, true, &why, &platform::fake::Use())) << why;
    Zentrik::D3DDeviceObject = &rig.device();
    platform::fake::ResetDisplay();
    GlobalVertexBatch.Reset();
    GlobalVertexBatch.substituteColor = GlobalVertexBatch.substituteAlpha = 0;
  }
  void TearDown() override {
    GlobalVertexBatch.Reset();
    Zentrik::D3DDeviceObject = nullptr;
  }
  static const std::vector<platform::fake::DrawRecord>& Draws() { return platform::fake::DrawCalls(); }
  static const std::vector<std::string>& Calls() { return platform::fake::DisplayCalls(); }

  devicetest::DeviceRig rig;
};
