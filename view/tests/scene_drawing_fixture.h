// The scene drawing's tests' world on the fake device: zones, their parts
// and portals built in code from small boxes, a camera at the origin
// looking along +z fitted to a 640 x 480 monitor 0, and the renderer bound
// to the global batch and material states of a two-texture device.
#pragma once

#include "render/tests/material_states_fixture.h"

#include "resources/scene/mesh_object.h"
#include "shell/screen_rect.h"
#include "view/camera_tables.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr int kSceneCamera = 1;

class SceneDrawingTest : public MaterialStatesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A box node of half-size `half` at `at`, flagged drawn, with that
  // lighting kind, as part of zone `zone` (objectIndex its place in the
  // level's object list).
  MeshNode* AddPart(const std::string& zone, const Vec3& at, const Vec3& half, uint32_t kind = 0x4);
  // A portal node between zones a and b (open when `open`).
  MeshNode* AddPortal(const std::string& name, const std::string& a, const std::string& b, const Vec3& at,
                      const Vec3& half, bool open = true);
  // The calls logged since the last call, and the DrawPrimitive lines among
  // them.
  std::vector<std::string> TakeLog();
  static int DrawPrimitives(const std::vector<std::string>& lines);
  static int DrawnVertices(const std::vector<std::string>& lines);

  CameraSlot& camera();
  std::vector<std::unique_ptr<CompiledMesh>> meshes_;
  std::vector<std::unique_ptr<MeshNode>> nodes_;
  Material material_;
};

// The zones walked, as "AB@left,top,right,bottom" per ZoneView.
std::vector<std::string> WalkedZones();
