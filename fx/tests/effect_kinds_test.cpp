// The projector, light and mesh effect kinds as far as they exist: their
// managers find generators by exact name and make one per name; a generator
// starts its effect in its list (none without the list), and the list
// removes only what it holds.
#include "fx/fx_generator.h"
#include "fx/fx_managers.h"
#include "fx/light_effects.h"
#include "fx/mesh_effects.h"
#include "fx/projector_effects.h"
#include "view/dynamic_lights.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectKinds, ManagersKeepOneGeneratorPerExactName) {
  ProjectorGenManager projectors;
  EXPECT_EQ(projectors.name, "ProjectorGenManager");
  EXPECT_EQ(projectors.FindGenerator("PERSOLIGHT"), nullptr);
  FXGenerator* made = projectors.GetOrCreate("PERSOLIGHT");
  EXPECT_STREQ(made->GetClassName(), "ProjectorGenerator");
  EXPECT_EQ(projectors.GetOrCreate("PERSOLIGHT"), made);
  EXPECT_EQ(projectors.FindGenerator("PERSOLIGHT"), made);
  EXPECT_EQ(projectors.FindGenerator("persolight"), nullptr);
  EXPECT_EQ(projectors.count, 1);
  EXPECT_EQ(LightGenManager().name, "LightGenManager");
  EXPECT_EQ(LightGenManager().count, 0);
  MeshGenManager meshes;
  EXPECT_EQ(meshes.name, "MeshGenManager");
  EXPECT_NE(meshes.FindGenerator("DEFAULT"), nullptr);  // the mesh kind keeps one
}

TEST(EffectKinds, GeneratorsStartTheirEffectsInTheirListsWhichRemoveOnlyTheirOwn) {
  FXListRegistry* savedLists = FXListRegistryInstance;
  DynamicLightGroups* savedLights = DynamicLightGroupsInstance;
  FXListRegistry lists;
  FXListRegistryInstance = &lists;
  DynamicLightGroupsInstance = nullptr;
  FXSpawnInfo spawn;
  spawn.position = Vec3{1, 2, 3};
  spawn.shotDirection = Vec3{0, 1, 0};
  ProjectorGenerator projector("P");
  MeshGenerator mesh("M");
  LightGenerator light("L");
  EXPECT_EQ(projector.CreateProjector(&spawn), nullptr);  // no list, no light groups
  EXPECT_EQ(mesh.CreateMesh(&spawn), nullptr);
  EXPECT_EQ(light.CreateLight(&spawn), nullptr);

  auto* projectors = new ProjectorFXList;
  auto* meshes = new MeshFXList;
  lists.AddList(projectors);
  lists.AddList(meshes);
  DynamicLightGroups lights;
  DynamicLightGroupsInstance = &lights;
  ProjectorInstance* p = projector.CreateProjector(&spawn);
  MeshInstance* m = mesh.CreateMesh(&spawn);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(m, nullptr);
  Vec3 at;
  GetWorldPosition(&at, &p->frame);
  EXPECT_FLOAT_EQ(at.z, 3.0f);
  GetWorldPosition(&at, &m->frame);
  EXPECT_FLOAT_EQ(at.y, 2.0f);
  EXPECT_NE(meshes->FindGroup("XX", "  "), nullptr);
  ASSERT_NE(light.CreateLight(&spawn), nullptr);
  EXPECT_EQ(lights.liveLights(), 1);

  ProjectorInstance stranger;
  AnimatedMeshInstance otherMesh;
  EXPECT_EQ(projectors->RemoveProjector(&stranger), 0);
  EXPECT_EQ(meshes->RemoveMesh(&otherMesh), 0);
  EXPECT_EQ(projectors->RemoveProjector(p), 1);
  EXPECT_EQ(meshes->RemoveMesh(m), 1);
  EXPECT_EQ(projectors->ProjectorCount(), 0);
  EXPECT_EQ(meshes->MeshCount(), 0);
  projector.CreateProjector(&spawn);  // left for the list to free
  FXListRegistryInstance = savedLists;
  DynamicLightGroupsInstance = savedLights;
}

}  // namespace
