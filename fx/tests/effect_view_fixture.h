// The fixture of the effect-list tests that draw: the game's view as the
// current one, a registry of the test's own lists as the level's, and the
// renderer's polygon lists emptied before and after.
#pragma once

#include "fx/fx_list_registry.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

class EffectViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = GameView();
    savedView_ = CurrentViewProjection;
    CurrentViewProjection = &view_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    ResetRenderLists(GlobalMeshRenderer);
  }
  void TearDown() override {
    lists_.DestroyAll();
    FXListRegistryInstance = savedLists_;
    CurrentViewProjection = savedView_;
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
  }
  // The polygons queued so far.
  static size_t Count() { return GlobalMeshRenderer.translucentPolygons.size(); }

  ViewProjection view_;
  FXListRegistry lists_;

 private:
  ViewProjection* savedView_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
};
