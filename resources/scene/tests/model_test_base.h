// The start of every model test: a fresh fake platform with a selected
// device, no archives, empty model and animation slots, and a texture
// manager of the test's own in a temporary game directory.
#pragma once

#include "image/texture/texture_manager.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/scene_file.h"
#include "tools/testing/test_dir.h"
#include "shell/directx/directx_lists.h"

#include <gtest/gtest.h>

class ModelTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    Zentrik::ResetDriverEnumerationForTests();
    ASSERT_TRUE(Zentrik::SelectD3DDevice("display", "Direct3D HAL"));
    TheArchiveManager().CloseAll();
    ReleaseAllModelSlots();
    ReleaseAllAnimationSlots();
    GlobalTextureManager = &textures;
  }
  void TearDown() override {
    ReleaseAllModelSlots();
    ReleaseAllAnimationSlots();
    GlobalTextureManager = nullptr;
    TheArchiveManager().CloseAll();
    CurrentSceneDb.Clear();
    Zentrik::ResetDriverEnumerationForTests();
  }
  TempGameDir dir;
  TextureManager textures;
};
