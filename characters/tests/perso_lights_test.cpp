// The characters' light memories: emptied together when a level goes, and
// kept in light order without growing. The hero's light: made from his
// model's light nodes once however often it is switched on, removed by the
// switch off, its cone from the glare list too when its definition glows.
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/perso_lights.h"
#include "characters/perso_light_memory.h"
#include "fx/fx_managers.h"
#include "fx/light_effects.h"
#include "fx/mesh_effects.h"
#include "fx/projector_effects.h"
#include "fx/scene_glare.h"
#include "math/frame.h"
#include "render/scene_passes.h"
#include "resources/scene/mesh_object.h"
#include "view/dynamic_lights.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(PersoLights, FreePersoLightMapsEmptiesEveryRow) {
  for (int row : {0, 17, kPersoCount - 1}) PersoTable[row].lightMap.Add(row, Vec4{0.5f, 0.5f, 0.5f, 1.0f});
  PersoTable[3].life = 100;
  FreePersoLightMaps();
  for (const Perso& p : PersoTable) EXPECT_TRUE(p.lightMap.empty());
  EXPECT_EQ(PersoTable[3].life, 100);  // nothing else of the row changes
  PersoTable[3].life = 0;
  SwitchHeroLight(nullptr, 0);  // no style: nothing to remove
}

}  // namespace

namespace {

Vec4 Grey(float v) { return Vec4{v, v, v, 1.0f}; }

std::vector<int32_t> Lights(const PersoLightMemory& m) {
  std::vector<int32_t> lights;
  for (const PersoLightEntry& e : m) lights.push_back(e.light);
  return lights;
}

// Kept in ascending light index; an entry added twice is the same entry.
TEST(PersoLightMemoryTest, EntriesStayInLightOrder) {
  PersoLightMemory m;
  for (int32_t light : {7, 2, 30, 4}) m.Add(light, Grey(0.1f));
  EXPECT_EQ(Lights(m), (std::vector<int32_t>{2, 4, 7, 30}));
  PersoLightEntry* four = m.Find(4);
  ASSERT_NE(four, nullptr);
  four->colour = Grey(0.5f);
  EXPECT_EQ(m.Add(4, Grey(0.9f)), four);
  EXPECT_FLOAT_EQ(four->colour.x, 0.5f);
  EXPECT_EQ(m.Find(5), nullptr);
  m.Erase(m.Find(7));
  EXPECT_EQ(Lights(m), (std::vector<int32_t>{2, 4, 30}));
  m.Erase(nullptr);  // nothing
  EXPECT_EQ(m.size(), 3);
  m.Clear();
  EXPECT_TRUE(m.empty());
}

// Full, a new light takes the place of the faintest entry not chosen this
// frame; when every entry was chosen it is not kept.
TEST(PersoLightMemoryTest, AFullMemoryGivesUpItsFaintestUnusedLight) {
  PersoLightMemory m;
  for (int32_t light = 0; light < PersoLightMemory::kCapacity; ++light) {
    PersoLightEntry* e = m.Add(light * 10, Grey(0.5f));
    e->used = 1;
  }
  m.Find(50)->used = 0;
  m.Find(50)->colour = Grey(0.3f);
  m.Find(90)->used = 0;
  m.Find(90)->colour = Grey(0.2f);
  PersoLightEntry* added = m.Add(55, Grey(0.01f));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->light, 55);
  EXPECT_EQ(m.Find(90), nullptr);
  EXPECT_NE(m.Find(50), nullptr);
  EXPECT_EQ(m.size(), PersoLightMemory::kCapacity);
  m.Find(50)->used = 1;
  m.Find(55)->used = 1;
  EXPECT_EQ(m.Add(1000, Grey(0.01f)), nullptr);
  EXPECT_EQ(m.Find(1000), nullptr);
}

}  // namespace

namespace {

// The effect managers and lists of a running game (managers with the
// hero's generators, the two effect lists, the light groups) and a hero
// whose model may carry the light nodes.
class HeroLight : public ::testing::Test {
 protected:
  void SetUp() override {
    savedManagers_ = GenManagerList;
    savedLists_ = FXListRegistryInstance;
    savedLights_ = DynamicLightGroupsInstance;
    savedHero_ = HeroPerso;
    GenManagerList = &managers_;
    FXListRegistryInstance = &lists_;
    DynamicLightGroupsInstance = &lights_;
    HeroPerso = &hero_;
    projectors_ = new ProjectorGenManager;
    lightGens_ = new LightGenManager;
    meshes_ = new MeshGenManager;
    for (FXGenManager* m : {static_cast<FXGenManager*>(projectors_), static_cast<FXGenManager*>(lightGens_),
                            static_cast<FXGenManager*>(meshes_)})
      managers_.AddManager(m);
    projectorList_ = new ProjectorFXList;
    meshList_ = new MeshFXList;
    lists_.AddList(projectorList_);
    lists_.AddList(meshList_);
    FrameSetPosition(&hero_.model.frame, WorldFrame(), Vec3{100, 0, 0});
  }
  void TearDown() override {
    hero_.model.nodes.clear();
    managers_.Release();
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    DynamicLightGroupsInstance = savedLights_;
    HeroPerso = savedHero_;
  }
  MeshNode* AddNode(const std::string& name, const Vec3& at) {
    hero_.model.nodes.push_back(std::make_unique<MeshNode>(&hero_.model.frame, at, Quaternion{0, 0, 0, 1}, 1.0f));
    hero_.model.nodes.back()->name = name;
    return hero_.model.nodes.back().get();
  }
  void AddGenerators() {
    projectors_->GetOrCreate("PERSOLIGHT");
    lightGens_->GetOrCreate("PERSOLIGHT");
    meshes_->GetOrCreate("VOLUMELIGHT");
  }
  // Effects alive: projectors, lights, light cones.
  std::vector<int> Alive() {
    lights_.UpdateAll(0.01f);
    return {projectorList_->ProjectorCount(), lights_.liveLights(), meshList_->MeshCount()};
  }

  GenManagerListRecord managers_;
  FXListRegistry lists_;
  DynamicLightGroups lights_;
  Perso hero_;
  ProjectorGenManager* projectors_ = nullptr;
  LightGenManager* lightGens_ = nullptr;
  MeshGenManager* meshes_ = nullptr;
  ProjectorFXList* projectorList_ = nullptr;
  MeshFXList* meshList_ = nullptr;
  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
  DynamicLightGroups* savedLights_ = nullptr;
  Perso* savedHero_ = nullptr;
};

TEST_F(HeroLight, OnMakesEachEffectOnceAtTheLightNodeAimedAtItsTarget) {
  MeshNode* light = AddNode("Light", Vec3{0, 10, 0});
  AddNode("LightD", Vec3{0, 10, 4});
  AddGenerators();
  HeroDraw style;
  SwitchHeroLight(&style, 1);
  ASSERT_NE(style.projector, nullptr);
  ASSERT_NE(style.light, nullptr);
  ASSERT_NE(style.volumeLight, nullptr);
  EXPECT_EQ(Alive(), (std::vector<int>{1, 1, 1}));
  ProjectorInstance& p = *style.projector;
  Vec3 at, ahead;
  GetWorldPosition(&at, &p.frame);
  FrameRotateToWorld(&ahead, &p.frame, UnitZ);
  EXPECT_FLOAT_EQ(at.x, 100.0f);
  EXPECT_FLOAT_EQ(at.y, 10.0f);
  EXPECT_NEAR(ahead.z, 1.0f, 1e-5f);  // toward "LightD"
  EXPECT_EQ(p.ownerFrame, &light->frame);  // the beam follows the node
  EXPECT_NE(projectorList_->FindPassGroupByCode("XX"), nullptr);
  EXPECT_EQ(style.light->parent, &light->frame);
  EXPECT_TRUE(style.light->permanent & kDynamicLightPermanent);
  EXPECT_EQ(style.volumeLight->attachFrame, &light->frame);
  EXPECT_TRUE(style.volumeLight->flags & kMeshEffectEndless);

  ProjectorInstance* const projector = style.projector;
  DynamicLight* const lamp = style.light;
  MeshInstance* const cone = style.volumeLight;
  SwitchHeroLight(&style, 1);  // already on: nothing new
  EXPECT_EQ(style.projector, projector);
  EXPECT_EQ(style.light, lamp);
  EXPECT_EQ(style.volumeLight, cone);
  EXPECT_EQ(Alive(), (std::vector<int>{1, 1, 1}));

  SwitchHeroLight(&style, 0);
  EXPECT_EQ(style.projector, nullptr);
  EXPECT_EQ(style.light, nullptr);
  EXPECT_EQ(style.volumeLight, nullptr);
  EXPECT_EQ(lamp->intensity, 0.0f);  // dark at once, retired at the next update
  EXPECT_EQ(lamp->parent, nullptr);
  EXPECT_EQ(Alive(), (std::vector<int>{0, 0, 0}));
  SwitchHeroLight(&style, 0);  // off again: nothing to remove
  SwitchHeroLight(&style, 1);  // and on again
  EXPECT_EQ(Alive(), (std::vector<int>{1, 1, 1}));
}

TEST_F(HeroLight, AGlowingConeLeavesTheGlareListAtEachSwitchOff) {
  ScenePassList passes;
  ScenePassList* const savedPasses = ScenePassListInstance;
  ScenePassListInstance = &passes;
  auto* glare = new SceneGlareFXList;
  lists_.AddList(glare);
  AddNode("Light", Vec3{0, 10, 0});
  AddNode("LightD", Vec3{0, 10, 4});
  static_cast<MeshGenerator*>(meshes_->GetOrCreate("VOLUMELIGHT"))->objInGlareScene = 1;
  HeroDraw style;
  for (int round = 0; round < 1000; ++round) {
    SwitchHeroLight(&style, 1);
    ASSERT_EQ(glare->MeshCount(), 1) << round;
    SwitchHeroLight(&style, 0);
    ASSERT_EQ(glare->MeshCount(), 0) << round;
  }
  EXPECT_EQ(meshList_->MeshCount(), 0);
  lists_.DestroyAll();
  ScenePassListInstance = savedPasses;
}

// Only what is missing is made: a generator that appears later adds its
// effect to those already on.
TEST_F(HeroLight, OnMakesOnlyTheEffectsNotYetMade) {
  AddNode("Light", Vec3{0, 10, 0});
  AddNode("LightD", Vec3{0, 12, 0});
  meshes_->GetOrCreate("VOLUMELIGHT");
  HeroDraw style;
  SwitchHeroLight(&style, 1);
  EXPECT_EQ(Alive(), (std::vector<int>{0, 0, 1}));
  MeshInstance* const cone = style.volumeLight;
  AddGenerators();
  SwitchHeroLight(&style, 1);
  EXPECT_EQ(style.volumeLight, cone);
  EXPECT_EQ(Alive(), (std::vector<int>{1, 1, 1}));
  Vec3 ahead;
  FrameRotateToWorld(&ahead, &style.projector->frame, UnitZ);
  EXPECT_NEAR(ahead.y, 1.0f, 1e-5f);
}

TEST_F(HeroLight, NothingIsMadeWithoutBothNodesOrForAnotherStyle) {
  AddGenerators();
  struct Case {
    std::vector<std::string> nodes;
    bool hero;
  };
  const Case cases[] = {{{}, true}, {{"LightD"}, true}, {{"Light"}, true}, {{"Light", "LightD"}, false}};
  for (const Case& c : cases) {
    hero_.model.nodes.clear();
    for (const std::string& n : c.nodes) AddNode(n, Vec3{0, 1, float(hero_.model.nodes.size())});
    HeroDraw hero;
    HumanDraw human;
    RazoveDraw* style = c.hero ? static_cast<RazoveDraw*>(&hero) : &human;
    SwitchHeroLight(style, 1);
    EXPECT_EQ(Alive(), (std::vector<int>{0, 0, 0})) << c.nodes.size() << " nodes";
    EXPECT_EQ(hero.projector, nullptr);
    SwitchHeroLight(style, 0);
  }
  HeroPerso = nullptr;  // no hero at all
  HeroDraw style;
  SwitchHeroLight(&style, 1);
  EXPECT_EQ(Alive(), (std::vector<int>{0, 0, 0}));
}

// The style going (its character's type released) takes its light along,
// so no list keeps an effect nobody can switch off.
TEST_F(HeroLight, TheStyleGoingSwitchesItsLightOff) {
  AddNode("Light", Vec3{0, 10, 0});
  AddNode("LightD", Vec3{1, 10, 0});
  AddGenerators();
  auto style = std::unique_ptr<RazoveDraw>(NewDrawStyle(DrawStyleKind::kCorvan));
  SwitchHeroLight(style->GetSelf(), 1);
  EXPECT_EQ(Alive(), (std::vector<int>{1, 1, 1}));
  style.reset();
  EXPECT_EQ(Alive(), (std::vector<int>{0, 0, 0}));
}

}  // namespace
