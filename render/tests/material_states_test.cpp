// The device set-up of the material states and the projection given to the
// adapters that want one, as the fake device logs them (tests/logs/), and
// what the set-up finds out about the device.
#include "render/material_states.h"

#include "platform/fake/fake_device_log.h"
#include "render/tests/material_states_fixture.h"
#include "tools/testing/golden_files.h"
#include "view/projection/view_projection.h"

#include <algorithm>

using namespace platform;

TEST_F(MaterialStatesTest, DeviceSetUpOnOneAndTwoTextureDevices) {
  for (uint32_t count : {1u, 2u}) {
    // SelectDevice replaces states with a fresh manager and leaves the call log empty, so nothing
    // of the one-texture pass reaches the two-texture one. SetUpDevice would not do here: it
    // empties the log after the set-up, and those calls are what Section has to record.
    SelectDevice(count);
    states.InitDeviceStates();
    Section(count == 1 ? "one simultaneous texture" : "two simultaneous textures");
    EXPECT_EQ(states.simultaneousTextures, static_cast<int32_t>(count));
    EXPECT_TRUE(states.alphaTestUsable);
    EXPECT_TRUE(states.alphaModulateValidated);
    EXPECT_FALSE(states.projectionAdapter);
    EXPECT_TRUE(states.blendingAllowed);
    EXPECT_FALSE(states.vertexColorModulate);
    EXPECT_EQ(states.falseColourCounter, 0u);
    EXPECT_EQ(states.deviceDescription.maxSimultaneousTextures, count);
  }
  // Both sections are compared at once, so the order of the counts in the loop is part of the
  // committed log. An empty string means the logs agree.
  const std::string problem = CheckGoldenLog("render/tests/logs/device_setup.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(MaterialStatesTest, WhatTheSetUpFindsOut) {
  struct Case {
    const char* what;
    uint32_t alphaCompareCaps, rasterCaps;
    bool failValidate;
    bool alphaTest;
    uint32_t alphaFunction;  // 0: not set
    uint32_t depthBuffer;
  };
  const Case cases[] = {
      {"GREATER and GREATEREQUAL: the latter", D3DPCMPCAPS_ALL, 0, false, true, CMP_GREATEREQUAL, ZB_TRUE},
      {"GREATER alone", D3DPCMPCAPS_GREATER, 0, false, true, CMP_GREATER, ZB_TRUE},
      {"GREATEREQUAL alone", D3DPCMPCAPS_GREATEREQUAL, 0, false, true, CMP_GREATEREQUAL, ZB_TRUE},
      // NEVER, LESS and EQUAL give no usable alpha function.
      {"NEVER, LESS and EQUAL only", 0x7, 0, false, false, 0, ZB_TRUE},
      {"no compare at all", 0, 0, false, false, 0, ZB_TRUE},
      {"a w-buffer when the device has one", D3DPCMPCAPS_ALL, D3DPRASTERCAPS_WBUFFER, false, true,
       CMP_GREATEREQUAL, ZB_USEW},
      {"texture alpha x diffuse alpha refused", D3DPCMPCAPS_ALL, 0, true, true, CMP_GREATEREQUAL, ZB_TRUE},
  };
  for (const Case& c : cases) {
    SelectDevice(2, c.alphaCompareCaps, c.rasterCaps);
    // Armed after SelectDevice and before the set-up, so that the set-up's own ValidateDevice call
    // is the one refused.
    if (c.failValidate) fake::FailDisplayCall("ValidateDevice", D3DERR_INVALID_DEVICE);
    states.InitDeviceStates();
    // A copy, because RenderStateNow below empties the device's call log and the last check still
    // needs the final line.
    const std::vector<std::string> calls = Calls();
    const bool alphaFunctionSet = std::any_of(calls.begin(), calls.end(), [](const std::string& line) {
      return line.rfind("SetRenderState ALPHAFUNC", 0) == 0;
    });
    EXPECT_EQ(states.alphaTestUsable, c.alphaTest) << c.what;
    EXPECT_EQ(alphaFunctionSet, c.alphaFunction != 0) << c.what;
    // Rows without a usable alpha function skip the read: the set-up did not write the state, so
    // its value would say nothing about the set-up.
    if (c.alphaFunction) {
      EXPECT_EQ(RenderStateNow(RS_ALPHAFUNC), c.alphaFunction) << c.what;
    }
    EXPECT_EQ(RenderStateNow(RS_ZENABLE), c.depthBuffer) << c.what;
    EXPECT_EQ(states.alphaModulateValidated, !c.failValidate) << c.what;
    // The probe texture is gone again and no texture stays bound.
    EXPECT_EQ(calls.empty() ? "" : calls.back(), "SetRenderState ZWRITEENABLE TRUE") << c.what;
  }
}

TEST_F(MaterialStatesTest, WithoutADeviceOnlyTheModulateFlagIsCleared) {
  SelectDevice(2);
  // SelectDevice makes the rig's device the game's, so the pointer is cleared only after it. The
  // flag is raised by hand to make its clearing visible; the other two values are those of the
  // fresh manager.
  Zentrik::D3DDeviceObject = nullptr;
  states.vertexColorModulate = true;
  states.InitDeviceStates();
  EXPECT_FALSE(states.vertexColorModulate);
  EXPECT_FALSE(states.blendingAllowed);
  EXPECT_EQ(states.simultaneousTextures, 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MaterialStatesTest, AdapterFamiliesAndTheirProjection) {
  // A view over 640 x 480 with near 5 and far 1000.
  ViewProjection view;
  ScreenRect clip;
  // The right and bottom edges belong to the rectangle: 0 to 639 is 640 columns and 0 to 479 is
  // 480 rows.
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 639, 479));
  view.SetCentre(320.0f, 240.0f);
  view.SetNear(5.0f);
  view.SetFar(1000.0f);
  struct Case {
    const char* what;
    DriverIdentifier id;
    bool projection;
  };
  const Case cases[] = {
      {"vendor 0x10DE, any device", {0x10DE, 0x0020, "first family"}, true},
      {"vendor 0x1002, device 0x5144", {0x1002, 0x5144, "second family"}, true},
      {"vendor 0x1002, another device", {0x1002, 0x5145, "not the family"}, false},
      {"our own driver", {0x0001, 0x0001, "Fake display driver"}, false},
  };
  for (const Case& c : cases) {
    SetUpDevice(2, D3DPCMPCAPS_ALL, 0, c.id);
    EXPECT_EQ(states.projectionAdapter, c.projection) << c.what;
    // DD_OK is 0 too, so the result alone does not tell a projection that was set from one that
    // was not wanted; the call log does.
    const int result = states.SetProjectionFromView(view);
    EXPECT_EQ(result, c.projection ? DD_OK : 0) << c.what;
    if (!c.projection) {
      EXPECT_TRUE(Calls().empty()) << c.what;
    }
    Section(c.what);
  }
  const std::string problem = CheckGoldenLog("render/tests/logs/adapter_projection.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
  // m33 = far / (far - near), m43 = -near x far / (far - near), m34 = 1, m44 = 0.
  const std::string matrix = fake::FloatText(1000.0f / 995.0f) + " 1 0 0 " + fake::FloatText(-5000.0f / 995.0f) + " 0";
  // Finds the first projection line, which belongs to the first adapter family. Its tail is
  // compared, the elements m33, m34, m41, m42, m43 and m44: with near 5 and far 1000 they are
  // about 1.00503, 1, 0, 0, -5.02513 and 0.
  const auto projection = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("SetTransform PROJECTION", 0) == 0;
  });
  ASSERT_NE(projection, log.end());
  EXPECT_EQ(projection->substr(projection->size() - matrix.size()), matrix);
}

TEST_F(MaterialStatesTest, PerspectiveTransformStopsAtTheFirstFailure) {
  SetUpDevice(2);
  Device3D* device = &rig.device();
  // Equal planes would make far - near zero, and the matrix divides by it. The answer 1 comes
  // before the device is touched, as the empty log shows.
  EXPECT_EQ(SetPerspectiveTransform(device, 1, -1, -1, 1, 5, 5), 1);  // far not beyond near
  EXPECT_EQ(SetPerspectiveTransform(device, 1, -1, -1, 1, 5, 2), 1);
  EXPECT_TRUE(Calls().empty());
  fake::FailDisplayCall("SetTransform", DDERR_INVALIDPARAMS);
  EXPECT_EQ(SetPerspectiveTransform(device, 1, -1, -1, 1, 5, 1000), DDERR_INVALIDPARAMS);
  // The refused call is logged too, and the single line shows that nothing followed it.
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].rfind("SetTransform WORLD", 0), 0u);
  fake::ClearDisplayCalls();
  fake::FailDisplayCall("SetTransform", DDERR_INVALIDPARAMS);
  float identity[16];
  Matrix4Identity(identity);
  EXPECT_EQ(device->SetTransform(TS_WORLD, identity), DDERR_INVALIDPARAMS);  // uses up the failure
  EXPECT_EQ(SetPerspectiveTransform(device, 1, -1, -1, 1, 5, 1000), DD_OK);
  // One direct call, logged although it failed, and three from SetPerspectiveTransform.
  EXPECT_EQ(Calls().size(), 4u);
}
