// Particles as the game draws them over the demo level, with the demo's own
// spray definitions and textures, on the real OpenGL device headless at
// 160 x 120 (tests/goldens/particles_*.tga), the random stream seeded and
// every frame 1/30 s: a spray of each system kind one second after it
// started on the first room's floor (blood, water, rain, smoke, sparkle,
// fire, blood rain, left to right), rain falling from the ceiling seen
// from the side, and the demo sentry half dissolved into dust.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "fx/fx_generator.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_sprays.h"
#include "math/vec.h"
#include "platform/random.h"
#include "weapons/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kParticlesSeed = 52u;

class ParticlesRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = 160;
    request_.height = 120;
  }
  // Out of the pictures: the hero waits in the room's south-east corner.
  static void HeroAside() { PlacePerso(HeroRow, Vec3{-1340.0f, 0.0f, -2470.0f}); }
  // Starts the demo's spray `name` at `at`, its normal `normal`, in room 1.
  static void Spray(const char* name, const Vec3& at, const Vec3& normal) {
    FXGenerator* g = GenManagerList->FindManager(ParticuleSprayGenManager::kName)->FindGenerator(name);
    ASSERT_NE(g, nullptr) << name;
    FXSpawnInfo spawn;
    spawn.position = at;
    spawn.normal = spawn.bounceDirection = spawn.shotDirection = normal;
    spawn.passCode = "R1";
    g->Generate(&spawn);
  }
};

TEST_F(ParticlesRender, EachKindOneSecondAfterItsSprayStartedOnTheFloor) {
  request_.frames = 30;
  request_.prepare = [&] {
    HeroAside();
    HoldMainCameraLooking(Vec3{-1470.0f, -70.0f, -2450.0f}, Vec3{-1470.0f, -50.0f, -2300.0f});
    platform::SRand(kParticlesSeed);
    const char* kinds[] = {"BLOODSPRAY", "WATERJET", "RAIN", "WALLSMOKE", "METALSPARKLE", "FIRE", "BLOODRAIN"};
    float x = -1560.0f;
    for (const char* name : kinds) {
      // Rain falls from the ceiling, the others rise from the floor.
      const bool fromAbove = std::strstr(name, "RAIN") != nullptr;
      Spray(name, Vec3{x, fromAbove ? -190.0f : -1.0f, -2300.0f}, Vec3{0.0f, fromAbove ? 1.0f : -1.0f, 0.0f});
      x += 30.0f;
    }
  };
  ExpectGolden("particles_kinds_floor");
}

TEST_F(ParticlesRender, RainFromTheCeilingSeenFromTheSide) {
  request_.frames = 20;
  request_.prepare = [&] {
    HeroAside();
    HoldMainCameraLooking(Vec3{-1500.0f, -100.0f, -2460.0f}, Vec3{-1500.0f, -100.0f, -2300.0f});
    platform::SRand(kParticlesSeed);
    for (float x : {-1560.0f, -1500.0f, -1440.0f}) Spray("RAIN", Vec3{x, -190.0f, -2300.0f}, Vec3{0.0f, 1.0f, 0.0f});
  };
  ExpectGolden("particles_rain_room");
}

// The demo sentry (Drawing DUST) killed by a shot in the head, half way
// through its 1.5 s dissolve, the camera on it; beside the golden, the
// same frame without its dust, the sentry standing and the room alone
// tell the dust and the body apart.
constexpr int kDustSentry = 1;
constexpr int kDustFrames = 30;
constexpr int kDissolveFrames = 23;  // from the first dead frame: about 0.75 s of the 1.5 s
const Vec3 kSentryAt{-1500.0f, 0.0f, -2300.0f};

class SentryDissolve : public ParticlesRender {
 protected:
  enum class Scene { kRoomAlone, kStanding, kDissolving };
  // Renders the scene into picture_ (`golden`: compared with it); for the
  // dissolve, the body time left when the last frame began goes to
  // `timeLeft`.
  void Render(Scene scene, bool dust, const char* name, bool golden, float* timeLeft = nullptr) {
    request_.frames = kDustFrames;
    request_.prepare = [scene, dust] {
      HeroAside();
      HoldMainCameraLooking(Vec3{-1500.0f, -85.0f, -2490.0f}, Vec3{-1500.0f, -85.0f, -2300.0f});
      platform::SRand(kParticlesSeed);
      if (!dust) MeshToPoussiereSettingsValues.maxParticule = 0;  // the system stays empty
      if (scene == Scene::kRoomAlone) return;
      LoadPerso(kDustSentry, "sentry_01", "Sentry");
      PlacePerso(kDustSentry, kSentryAt);
    };
    request_.beforeFrame = [scene, timeLeft](int frame) {
      if (scene != Scene::kDissolving) return;
      Perso& sentry = PersoTable[kDustSentry];
      if (frame == kDustFrames - kDissolveFrames) {
        // The round that killed it struck its head.
        sentry.lastHitPoint = Vec3{sentry.position.x, sentry.position.y - 115.0f, sentry.position.z};
        KillCharacter(kDustSentry);
      }
      if (frame == kDustFrames - 1 && timeLeft) *timeLeft = sentry.deadBodyTime;
    };
    const MeshToPoussiereSettings saved = MeshToPoussiereSettingsValues;
    if (golden)
      ExpectGolden(name);
    else
      RenderPicture(name);
    MeshToPoussiereSettingsValues = saved;
  }
};

// The sum of the channel differences of two 0xRRGGBB values.
int DustDifference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
  return d;
}

TEST_F(SentryDissolve, HalfDissolvedFromAShotInTheHeadWithDustAboutTheFront) {
  constexpr int kChanged = 30;  // a difference that is more than shading
  Render(Scene::kRoomAlone, true, "dust_room", false);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<uint32_t> room = picture_;
  Render(Scene::kStanding, true, "dust_standing", false);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<uint32_t> standing = picture_;
  Render(Scene::kDissolving, false, "dust_none", false);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<uint32_t> bodyOnly = picture_;
  float timeLeft = -1.0f;
  Render(Scene::kDissolving, true, "particles_body_half_dust", true, &timeLeft);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NEAR(1.0f - timeLeft / 1.5f, 0.5f, 0.02f);  // p, half way

  const int w = request_.width, h = request_.height;
  const auto at = [w](const std::vector<uint32_t>& picture, int x, int y) { return picture[size_t(y * w + x)]; };
  // The standing sentry's rows.
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (DustDifference(at(standing, x, y), at(room, x, y)) > kChanged) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(bottom - top, h / 3) << "the sentry is not in the picture";
  // The body without its dust: what is still drawn of the standing
  // body's top fifth (the head, where the round struck) and of its lower
  // half (the death throes move the feet a little).
  const int fifth = (bottom - top + 1) / 5, middle = (top + bottom) / 2;
  int headShown = 0, headStood = 0, legsShown = 0, legsStood = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < w; ++x) {
      if (DustDifference(at(standing, x, y), at(room, x, y)) <= kChanged) continue;
      const bool shown = DustDifference(at(bodyOnly, x, y), at(room, x, y)) > kChanged;
      if (y < top + fifth) {
        ++headStood;
        headShown += shown;
      } else if (y > middle) {
        ++legsStood;
        legsShown += shown;
      }
    }
  EXPECT_LT(headShown * 5, headStood) << headShown << " of " << headStood << " head pixels still drawn";
  EXPECT_GT(legsShown * 3, legsStood * 2) << legsShown << " of " << legsStood << " leg pixels drawn";
  // The dust: what the golden shows beyond the body alone, much of it
  // beyond the body's outline, most of it about the front (the upper half
  // at p = 0.5) rather than settled at the feet.
  int dust = 0, dustOutside = 0, dustHigh = 0, dustLow = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t body = at(bodyOnly, x, y);
      if (DustDifference(at(picture_, x, y), body) <= kChanged) continue;
      ++dust;
      if (DustDifference(body, at(room, x, y)) <= kChanged) ++dustOutside;
      if (y <= middle) ++dustHigh;
      if (y > bottom - fifth) ++dustLow;
    }
  EXPECT_GT(dust, 60);
  EXPECT_GT(dustOutside * 4, dust) << dustOutside << " of " << dust << " dust pixels off the body";
  EXPECT_GT(dustHigh, 2 * dustLow) << dustHigh << " dust pixels in the upper half, " << dustLow << " at the feet";
}

}  // namespace
