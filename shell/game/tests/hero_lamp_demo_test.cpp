// The hero's lamp in a game of the demo: switched on, its projector, light
// and cone start at his "Light" node; the beam lights the level ahead and
// follows him as he moves; switched off, the projector and the cone go;
// the level's end leaves nothing.
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/perso_lights.h"
#include "characters/perso_placement.h"
#include "fx/fx_list_registry.h"
#include "fx/mesh_effects.h"
#include "fx/projector_effects.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_startup.h"
#include "shell/scheduler.h"
#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

namespace {

class HeroLampDemo : public DemoGameTest {
 protected:
  void SetUp() override { StartDemoGame("KVX_GAME_DIR", ""); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform::fake::AdvanceTime(1.0 / 30.0);
      GameFrameTask(&FrameTask);
    }
  }
  static ProjectorFXList* Projectors() {
    return dynamic_cast<ProjectorFXList*>(FXListRegistryInstance->FindList(ProjectorFXList::kName));
  }
  static MeshFXList* Meshes() {
    return dynamic_cast<MeshFXList*>(FXListRegistryInstance->FindList(MeshFXList::kName));
  }
};

TEST_F(HeroLampDemo, TheBeamFollowsTheHeroAndGoesOffWithTheLamp) {
  ASSERT_NE(HeroPerso, nullptr);
  Perso& hero = *HeroPerso;
  ASSERT_NE(hero.drawStyle, nullptr);
  auto* style = dynamic_cast<HeroDraw*>(hero.drawStyle->GetSelf());
  ASSERT_NE(style, nullptr);
  Frames(3);
  SwitchHeroLight(style, 1);
  ASSERT_NE(style->projector, nullptr);
  ASSERT_NE(style->volumeLight, nullptr);
  EXPECT_NE(style->projector->projectedMaterial, nullptr);
  EXPECT_EQ(Meshes()->MeshCount(), 1);
  const int storesBefore = FXListRegistryInstance->storeCount;
  Frames(2);
  EXPECT_GT(FXListRegistryInstance->storeCount, storesBefore);  // faces ahead take the beam

  Vec3 before, after;
  GetWorldPosition(&before, &style->projector->frame);
  const Vec3 start = hero.position;
  PlacePerso(HeroRow, Vec3{start.x + 40.0f, start.y, start.z});
  Frames(2);
  GetWorldPosition(&after, &style->projector->frame);
  EXPECT_NEAR(after.x - before.x, 40.0f, 2.0f);  // the beam went with him
  EXPECT_NEAR(after.z - before.z, 0.0f, 2.0f);

  SwitchHeroLight(style, 0);
  EXPECT_EQ(Projectors()->ProjectorCount(), 0);
  EXPECT_EQ(Meshes()->MeshCount(), 0);
  Frames(2);

  SwitchHeroLight(style, 1);  // on again when the level ends
  GameShutdown(nullptr);
  started_ = false;
  EXPECT_EQ(FXListRegistryInstance, nullptr);
}

}  // namespace
