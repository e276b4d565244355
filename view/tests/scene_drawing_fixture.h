// The scene drawing's tests' world on the fake device: zones, their parts
// and portals built in code from small boxes, a camera at the origin
// looking along +z fitted to a 640 x 480 monitor 0, and the renderer bound
// to the global batch and material states of a two-texture device.
#pragma once

#include "render/tests/material_states_fixture.h"

#include "resources/level/tests/zone_scene_builder.h"
#include "resources/scene/mesh_object.h"
#include "shell/screen_rect.h"
#include "view/camera_tables.h"

#include <memory>

struct Perso;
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
  // Row `row` of PersoTable as a present character of zone `zone` with the
  // default flags: a skeleton of one node whose skin is a box of half-size
  // `half` (its mesh in the never-walked zone "YY"), drawn in the human
  // style. RemoveBoxPerso gives the row back as it was.
  Perso& AddBoxPerso(int row, const char* zone, const Vec3& half);
  static void RemoveBoxPerso(int row);
  // The calls logged since the last call, and the DrawPrimitive lines among
  // them.
  std::vector<std::string> TakeLog();
  static int DrawPrimitives(const std::vector<std::string>& lines);
  static int DrawnVertices(const std::vector<std::string>& lines);

  CameraSlot& camera();
  ZoneSceneBuilder zones_;
  Material material_;
};

// The zones walked, as "AB@left,top,right,bottom" per ZoneView.
std::vector<std::string> WalkedZones();
