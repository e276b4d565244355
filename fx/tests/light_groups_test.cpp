// Blinking and rotating light groups: both files read with their
// references, the blink waves and their bursts, the random share, the
// pass rules, the beacon's turn and phase, an owner that moves, the parts
// carried and what stopping leaves behind; a period of 0 neither blinks
// nor turns.
#include "fx/cligno_effects.h"
#include "fx/gyro_effects.h"

#include "fx/fx_list_registry.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "fx/light_effects.h"
#include "fx/mesh_effects.h"
#include "fx/projector_effects.h"
#include "fx/scene_glare.h"
#include "fx/tests/recording_kinds.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "render/mesh_renderer.h"
#include "resources/level/level_tables.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"
#include "view/dynamic_lights.h"
#include "weapons/shot_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The tests write small GEN files, let the blinking and rotating managers read them, and start
// emitters that light up halos, lights, projectors and meshes. Time moves only through
// StepEmitters, which takes a frame number, a time step and a pass code; the emitters then pass
// their brightness or their turn on to the parts they started. The real lists of parts are used,
// so the tests can count what is left after a stop, while sprays, sparks and sounds only record
// that they were played. A stop is SetLife(0) followed by one more step, which removes the
// emitter.
constexpr float kGroupFrame = 1.0f / 30.0f;

// Swaps four globals for the fixture's own objects, so that generators and emitters find only what
// a test has set up.
class LightGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by all tests of the program, so entries of an earlier one must go.
    RecordingPlayLog().clear();
    savedManagers_ = GenManagerList;
    GenManagerList = &managers_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    savedLights_ = DynamicLightGroupsInstance;
    DynamicLightGroupsInstance = &lights_;
    savedReplay_ = FxReplayListInstance;
    FxReplayListInstance = &replay_;
    halos_ = new HaloLightFXList;
    projectors_ = new ProjectorFXList;
    meshes_ = new MeshFXList;
    lists_.AddList(halos_);
    lists_.AddList(projectors_);
    lists_.AddList(meshes_);

    GenWriter light;
    light.Section("LIGHT", 0).Key("Name", "lamp").Key("Color", "200_100_50_255");
    // These times serve the stop tests: 0.5 s in, 1 s held and 2 s out make 3.5 s for a light that
    // is not permanent.
    light.Key("TappearMin", "0.5").Key("TappearMax", "0.5").Key("TresteMin", "1").Key("TresteMax", "1");
    light.Key("TdisappearMin", "2").Key("TdisappearMax", "2");
    light.Section("LIGHT", 1).Key("Name", "second");
    dir_.Write("DATAS/GENs/SFX/Light.GEN", light.Text());
    GenWriter halo;
    halo.Section("HALO", 0).Key("Name", "glow");
    dir_.Write("DATAS/GENs/HALO/HaloDef.GEN", halo.Text());
    GenWriter projector;
    projector.Section("TACHE", 0).Key("Name", "spot");
    dir_.Write("DATAS/GENs/SFX/Projector.GEN", projector.Text());
    GenWriter mesh;
    mesh.Section("MESH", 0).Key("Name", "cone");
    dir_.Write("DATAS/GENs/SFX/Mesh.GEN", mesh.Text());
    // Each manager reads its file in its constructor, so the files come first. These managers in
    // turn must stand before a blink or gyro file is read, because its references are looked up by
    // name here.
    managers_.AddManager(new LightGenManager);
    managers_.AddManager(new HaloGenManager);
    managers_.AddManager(new ProjectorGenManager);
    managers_.AddManager(new MeshGenManager);
    for (const char* m : {"ParticuleSprayGenManager", "EtincelleGenManager", "CSoundFXGeneratorManager"}) {
      auto* manager = new RecordingManager(m);
      managers_.AddManager(manager);
      // Asking for A and B now lets the references to them resolve when a blink file is read
      // later.
      for (const char* g : {"A", "B"}) manager->Get(g);
    }
  }
  void TearDown() override {
    // Released while the globals still point at the fixture, because emitters still running have
    // parts in these lists.
    managers_.Release();
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    DynamicLightGroupsInstance = savedLights_;
    FxReplayListInstance = savedReplay_;
  }
  // Each call overwrites the file and adds one more manager. The generator is taken from that new
  // manager and not looked up through the list, so a test that calls this in a loop gets the
  // values of its latest file; an unknown name gives null.
  ClignoFXGenerator* Cligno(const GenWriter& w, const char* name) {
    dir_.Write("DATAS/GENs/SFX/Cligno.GEN", w.Text());
    auto* manager = new ClignoFXGenManager;
    managers_.AddManager(manager);
    return static_cast<ClignoFXGenerator*>(manager->FindGenerator(name));
  }
  GyroFXGenerator* Gyro(const GenWriter& w, const char* name) {
    dir_.Write("DATAS/GENs/SFX/Gyro.GEN", w.Text());
    auto* manager = new GyroFXGenManager;
    managers_.AddManager(manager);
    return static_cast<GyroFXGenerator*>(manager->FindGenerator(name));
  }
  // Starts a blinking group and returns its emitter.
  ClignoEmitter* Blink(ClignoFXGenerator* g, const char* pass = "XX") {
    FXSpawnInfo spawn;
    spawn.position = Vec3{10, 20, 30};
    spawn.passCode = pass;
    g->Generate(&spawn);
    // Relies on a new emitter going in at the head of the list; the cast is right only because the
    // generator has just started one.
    return static_cast<ClignoEmitter*>(managers_.emitterHead);
  }
  // Counts since the fixture was set up, so a test with several cases must compare before and
  // after.
  int Plays(const char* manager, const char* name) {
    return static_cast<RecordingManager*>(managers_.FindManager(manager))->Get(name)->plays;
  }
  // The frames of `seconds` at 1/30 s in the pass.
  void Run(float seconds, const char* pass = "XX") {
    // Rounded, because the float division may land just below a whole number: 1.7 s must give 51
    // frames, not 50.
    const int frames = int(std::lround(seconds / kGroupFrame));
    // The frame number goes on rising across calls. An emitter with the code XX runs once per
    // frame number, so a repeated number would leave it standing still.
    for (int i = 0; i < frames; ++i) managers_.StepEmitters(++frame_, kGroupFrame, pass);
  }

  TempGameDir dir_;
  FXListRegistry lists_;
  DynamicLightGroups lights_;
  FxReplayList replay_;
  GenManagerListRecord managers_;
  HaloLightFXList* halos_ = nullptr;
  ProjectorFXList* projectors_ = nullptr;
  MeshFXList* meshes_ = nullptr;
  int32_t frame_ = 0;
  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
  DynamicLightGroups* savedLights_ = nullptr;
  FxReplayList* savedReplay_ = nullptr;
};

// Halos are grouped by pass code, so the total needs the sum over the groups.
int HaloCount(HaloLightFXList* list) {
  int n = 0;
  for (HaloPassGroup* g = list->groups; g; g = g->next) n += g->count;
  return n;
}

TEST_F(LightGroupTest, TheBlinkFileKeepsItsReferencesNewestFirstAndItsDefaults) {
  GenWriter w;
  w.Section("CLIGNO", 0).Key("Name", "alarm").Key("Type", 3).Key("SpeedCligno", "0.5");
  w.Key("RandomClignoPerCent", "0.25").Key("PowerRandomMin", "0.2").Key("PowerRandomMax", "0.6");
  w.Key("Light0", "lamp").Key("Light1", "second").Key("Halo0", "glow").Key("Halo1", "nothing");
  // Sound1 has no Sound0 before it and is still read: a gap ends the sections, but not the
  // references inside one.
  w.Key("PartSpray0", "A").Key("Etinc0", "A").Key("Etinc1", "B").Key("Sound1", "B").Key("Projo0", "spot");
  w.Section("CLIGNO", 1).Key("Name", "plain");
  w.Section("CLIGNO", 3).Key("Name", "unread");  // after a gap: not visited
  ClignoFXGenerator* alarm = Cligno(w, "ALARM");
  ASSERT_NE(alarm, nullptr);
  EXPECT_EQ(alarm->type, 3);
  EXPECT_FLOAT_EQ(alarm->period, 0.5f);
  EXPECT_FLOAT_EQ(alarm->randomShare, 0.25f);
  EXPECT_FLOAT_EQ(alarm->powerMin, 0.2f);
  // Stored as a width and not as the maximum: 0.6 - 0.2 = 0.4.
  EXPECT_FLOAT_EQ(alarm->powerRange, 0.4f);
  ASSERT_EQ(alarm->lights.size(), 2u);
  // Each reference is put in at the front, so Light1 stands before Light0.
  EXPECT_EQ(alarm->lights[0]->name, "SECOND");
  EXPECT_EQ(alarm->halos.size(), 1u);  // the unknown one skipped
  EXPECT_EQ(alarm->projectors.size(), 1u);
  std::string bursts;
  for (FXGenerator* g : alarm->bursts) bursts += g->name;
  EXPECT_EQ(bursts, "BBAA");  // sound 1, sparks 1 and 0, spray 0
  ClignoFXGenerator* plain = static_cast<ClignoFXGenerator*>(managers_.FindManager("ClignoFXGenManager")
                                                                 ->FindGenerator("PLAIN"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->type, kClignoCosine);
  EXPECT_FLOAT_EQ(plain->period, 1.0f);
  EXPECT_FLOAT_EQ(plain->randomShare, 0.0f);
  EXPECT_FLOAT_EQ(plain->powerRange, 1.0f);
  EXPECT_EQ(managers_.FindManager("ClignoFXGenManager")->FindGenerator("UNREAD"), nullptr);
  EXPECT_EQ(managers_.FindManager("ClignoFXGenManager")->FindGenerator("DEFAULT"), nullptr);
}

TEST_F(LightGroupTest, TheWavesAndAPeriodOfZero) {
  struct Case {
    int type;
    float period, at, expected;
  };
  // The plain wave is (1 + cos(pi * at / period)) / 2, so a full cycle takes two periods: 1 at the
  // start, 0.5 at half a period, 0 after one, 1 again after two. The absolute one is |cos| and
  // peaks every period. The cubed one is the plain wave to the third power: 0.5 gives 0.125.
  const Case cases[] = {
      {kClignoCosine, 1.0f, 0.0f, 1.0f},      {kClignoCosine, 1.0f, 1.0f, 0.0f},
      {kClignoCosine, 1.0f, 2.0f, 1.0f},      {kClignoCosine, 1.0f, 0.5f, 0.5f},
      {kClignoAbsCosine, 1.0f, 1.0f, 1.0f},   {kClignoAbsCosine, 1.0f, 0.5f, 0.0f},
      {kClignoCubedCosine, 1.0f, 0.5f, 0.125f}, {9, 2.0f, 2.0f, 0.0f},  // any other type: the cosine
      // A period of 0: held at the start, not NaN.
      {kClignoCosine, 0.0f, 0.7f, 1.0f},      {kClignoAbsCosine, 0.0f, 3.0f, 1.0f},
      {kClignoCubedCosine, 0.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " period " + std::to_string(c.period) + " at " + std::to_string(c.at));
    EXPECT_NEAR(ClignoWave(c.type, c.period, c.at), c.expected, 1e-5f);
  }
  for (float period : {0.0f, 1.0f})
    for (float at : {0.0f, 0.3f, 1.0f}) {
      // The flicker is random, so only its bounds can be checked, and they hold for a period of 0
      // as well.
      const float f = ClignoWave(kClignoFlicker, period, at);
      EXPECT_GE(f, 0.8f);
      EXPECT_LE(f, 1.0f);
    }
}

TEST_F(LightGroupTest, BurstsFireOncePerRiseAboveTheThresholdAndThePartsFollowTheBrightness) {
  struct Case {
    int type;
    float seconds;
    int bursts;
  };
  // The cosine starts at its peak: no burst before its first dip, then one
  // each 2 s as it rises above 0.85 (1.75 s before its peak at 2 s); |cos|
  // peaks every second.
  const Case cases[] = {{kClignoCosine, 1.7f, 0}, {kClignoCosine, 1.8f, 1}, {kClignoCosine, 4.1f, 2},
                        {kClignoAbsCosine, 4.1f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " for " + std::to_string(c.seconds));
    GenWriter w;
    w.Section("CLIGNO", 0).Key("Name", "alarm").Key("Type", c.type).Key("Etinc0", "A").Key("Sound0", "B");
    w.Key("Light0", "lamp").Key("Halo0", "glow").Key("Projo0", "spot");
    ClignoFXGenerator* g = Cligno(w, "ALARM");
    ASSERT_NE(g, nullptr);
    // The recording managers outlive the cases, so only the difference belongs to this one.
    const int before = Plays("EtincelleGenManager", "A");
    ClignoEmitter* e = Blink(g);
    Run(c.seconds);
    EXPECT_EQ(Plays("EtincelleGenManager", "A") - before, c.bursts);
    // Newest reference first: the sound before the sparks.
    EXPECT_EQ(RecordingPlayLog().find("B A") != std::string::npos, c.bursts > 0);
    if (c.bursts > 0) {
      const FXSpawnInfo& s = static_cast<RecordingManager*>(managers_.FindManager("EtincelleGenManager"))->Get("A")->lastSpawn;
      // The burst is handed the brightness of the moment it fires, which is above the threshold by
      // definition, and the place the group was started at.
      EXPECT_GT(s.power, kClignoBurstLevel);
      EXPECT_FLOAT_EQ(s.position.z, 30.0f);
    }
    ASSERT_EQ(e->startedLights.size(), 1u);
    ASSERT_EQ(e->startedHalos.size(), 1u);
    ASSERT_EQ(e->startedProjectors.size(), 1u);
    // One brightness drives all the parts. The light multiplies it into its base colour, 200/255
    // in red, while the projector takes it as alpha and keeps its colour.
    const float m = e->brightness;
    EXPECT_FLOAT_EQ(e->startedHalos[0]->intensity, m);
    EXPECT_FLOAT_EQ(e->startedLights[0]->intensity, m);
    EXPECT_NEAR(e->startedLights[0]->light.colours[1].x, 200.0f / 255.0f * m, 1e-5f);
    EXPECT_FLOAT_EQ(e->startedProjectors[0]->colour.w, m);
    EXPECT_FLOAT_EQ(e->startedProjectors[0]->colour.x, 1.0f);
    // The emitter goes at the next step, not in SetLife itself. Without that step the next case
    // would start with this one's parts still in the lists.
    e->SetLife(0.0f);
    Run(kGroupFrame);
    // The search for "B A" covers the whole log, so a case without bursts would otherwise find
    // those of the case before.
    RecordingPlayLog().clear();
  }
}

TEST_F(LightGroupTest, AFullRandomShareIsTheRandomPowerAlone) {
  GenWriter w;
  w.Section("CLIGNO", 0).Key("Name", "neon").Key("RandomClignoPerCent", "1.0").Key("PowerRandomMin", "0.5");
  w.Key("PowerRandomMax", "0.9");
  // Started before the seeding, so that numbers drawn at the start cannot shift the two compared
  // below.
  ClignoEmitter* e = Blink(Cligno(w, "NEON"));
  for (uint32_t seed : {1u, 77u, 4096u}) {
    platform::SRand(seed);
    const float r1 = EffectRandom(), r2 = EffectRandom();
    // The same seed again makes the emitter draw the two numbers just read.
    platform::SRand(seed);
    Run(kGroupFrame);
    // With a share of 1 the cosine has no weight. The first number picks a power between 0.5 and
    // 0.9 and the second scales it, so the brightness can fall below the minimum power.
    EXPECT_FLOAT_EQ(e->brightness, r2 * (0.5f + r1 * 0.4f));
  }
}

TEST_F(LightGroupTest, XXRunsInTheFirstPassOfAFrameAndAZoneCodeOnlyInItsPass) {
  GenWriter w;
  w.Section("CLIGNO", 0).Key("Name", "bare");  // no references: only the wave
  ClignoFXGenerator* g = Cligno(w, "BARE");
  ClignoEmitter* any = Blink(g, "XX");
  ClignoEmitter* zone = Blink(g, "R2");
  EXPECT_TRUE(any->startedLights.empty());
  // The XX emitter runs here, in the first pass of frame 1, and skips the two passes that follow;
  // the R2 emitter waits for the second.
  managers_.StepEmitters(1, 0.1f, "R1");
  managers_.StepEmitters(1, 0.1f, "R2");
  managers_.StepEmitters(1, 0.1f, "XX");
  EXPECT_FLOAT_EQ(any->time, 0.1f);  // once in the frame
  EXPECT_FLOAT_EQ(zone->time, 0.1f);
  managers_.StepEmitters(2, 0.1f, "R1");
  managers_.StepEmitters(2, 0.1f, "XX");
  EXPECT_FLOAT_EQ(any->time, 0.2f);
  EXPECT_FLOAT_EQ(zone->time, 0.1f);  // R2 not drawn in frame 2
  // At 0.2 s the wave is (1 + cos(0.2 * pi)) / 2, about 0.905, so the emitter's brightness has
  // been updated too.
  EXPECT_LT(any->brightness, 1.0f);
}

TEST_F(LightGroupTest, AStoppedBlinkGivesItsPartsBackAndItsLightsRunOutWithoutAFadeOut) {
  GenWriter w;
  w.Section("CLIGNO", 0).Key("Name", "alarm").Key("Light0", "lamp").Key("Halo0", "glow").Key("Projo0", "spot");
  ClignoEmitter* e = Blink(Cligno(w, "ALARM"), "R2");
  DynamicLight* light = e->startedLights.at(0);
  EXPECT_EQ(light->permanent & kDynamicLightPermanent, kDynamicLightPermanent);
  // 5 s is longer than the 3.5 s the light's own times add up to, so only the permanent flag can
  // have kept it.
  lights_.UpdateAll(5.0f);  // permanent: still there
  EXPECT_EQ(lights_.liveLights(), 1);
  EXPECT_EQ(HaloCount(halos_), 1);
  EXPECT_EQ(projectors_->ProjectorCount(), 1);
  e->SetLife(0.0f);
  Run(kGroupFrame, "R2");
  EXPECT_EQ(managers_.emitterCount, 0);
  EXPECT_EQ(HaloCount(halos_), 0);
  EXPECT_EQ(projectors_->ProjectorCount(), 0);
  // The halo and the projector are gone at once, but the light is only released: it is no longer
  // permanent and its fade-out is set to 0, so it ends by its own clock.
  EXPECT_EQ(light->permanent & kDynamicLightPermanent, 0);
  EXPECT_FLOAT_EQ(light->fadeOutTotal, 0.0f);
}

// Rotating groups.

// The angle between two directions, in degrees.
float Degrees(const Vec3& a, const Vec3& b) {
  // Dividing by both lengths lets callers pass vectors that are not unit length, but not zero
  // ones. The clamp below is needed because rounding can push the cosine of equal directions just
  // past 1, where acos gives NaN.
  const float d = (a.x * b.x + a.y * b.y + a.z * b.z) / std::sqrt(Vec3LengthSq(a) * Vec3LengthSq(b));
  return std::acos(std::max(-1.0f, std::min(1.0f, d))) * 180.0f / 3.1415927f;
}

// The beam points along the z axis of the turning frame, so this is where the gyro shines in the
// world.
Vec3 TurningZ(GyroEmitter* e) {
  Vec3 z;
  FrameRotateToWorld(&z, &e->turning, UnitZ);
  return z;
}

TEST_F(LightGroupTest, TheGyroFileKeepsItsFourReferenceLists) {
  GenWriter w;
  w.Section("GYRO", 0).Key("Name", "beacon").Key("SpeedRota", "4").Key("Light0", "lamp").Key("Light1", "second");
  // Halo1 counts without a Halo0, and the unknown Mesh1 is left out.
  w.Key("Halo1", "glow").Key("Mesh0", "cone").Key("Mesh1", "nothing").Key("Projo0", "spot");
  w.Section("GYRO", 1).Key("Name", "plain");
  GyroFXGenerator* g = Gyro(w, "BEACON");
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->period, 4.0f);
  ASSERT_EQ(g->lights.size(), 2u);
  EXPECT_EQ(g->lights[0]->name, "SECOND");
  EXPECT_EQ(g->halos.size(), 1u);
  EXPECT_EQ(g->meshes.size(), 1u);
  EXPECT_EQ(g->projectors.size(), 1u);
  auto* plain = static_cast<GyroFXGenerator*>(managers_.FindManager("GyroFXGenManager")->FindGenerator("PLAIN"));
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->period, 1.0f);
  EXPECT_EQ(managers_.FindManager("GyroFXGenManager")->FindGenerator("DEFAULT"), nullptr);
  g->Generate(nullptr);  // gyros start only through CreateEmitter
  EXPECT_EQ(managers_.emitterCount, 0);
}

TEST_F(LightGroupTest, AGyroTurnsAQuarterASecondAtSpeedFourAndCarriesItsParts) {
  GenWriter w;
  w.Section("GYRO", 0).Key("Name", "beacon").Key("SpeedRota", "4").Key("Light0", "lamp").Key("Halo0", "glow");
  w.Key("Mesh0", "cone").Key("Projo0", "spot");
  GyroFXGenerator* g = Gyro(w, "BEACON");
  const Vec3 at{100, -50, 20};
  // Beam and axis are deliberately not unit vectors; the gyro must turn at the same rate
  // regardless of their lengths.
  GyroEmitter* a = g->CreateEmitter("BEACON1", "XX", nullptr, nullptr, at, Vec3{2, 0, 0}, Vec3{0, -3, 0});
  GyroEmitter* b = g->CreateEmitter("BEACON2", "XX", nullptr, nullptr, at, Vec3{1, 0, 0}, Vec3{0, -1, 0});
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->GetName(), "BEACON1");
  EXPECT_GE(a->time, 0.0f);
  EXPECT_LT(a->time, kGyroPhaseSpan);
  EXPECT_NE(a->time, b->time);  // two random phases
  ASSERT_EQ(a->startedLights.size(), 1u);
  ASSERT_EQ(a->startedHalos.size(), 1u);
  ASSERT_EQ(a->startedMeshes.size(), 1u);
  ASSERT_EQ(a->startedProjectors.size(), 1u);
  EXPECT_EQ(a->startedHalos[0]->flags & kHaloOneSided, kHaloOneSided);
  // The parts hang on the emitter's own turning frame, so turning that one frame carries them all.
  EXPECT_EQ(a->startedHalos[0]->frame, &a->turning);
  EXPECT_EQ(a->startedLights[0]->parent, &a->turning);
  EXPECT_EQ(a->startedMeshes[0]->attachFrame, &a->turning);
  EXPECT_EQ(a->startedMeshes[0]->flags & kMeshEffectEndless, kMeshEffectEndless);
  EXPECT_EQ(a->startedProjectors[0]->ownerFrame, &a->turning);

  // Replaces the random phase, so that the turn starts from the beam direction given above.
  a->time = 0.0f;
  Run(kGroupFrame);  // one frame: nearly the start direction
  const Vec3 start = TurningZ(a);
  // SpeedRota is the seconds for a full turn: 360 / 4 / 30 is 3 degrees a frame, just inside the
  // limit.
  EXPECT_LT(Degrees(start, Vec3{1, 0, 0}), 3.5f);
  Vec3 lightStart;
  GetWorldPosition(&lightStart, &a->startedLights[0]->light.frame);
  Run(1.0f);
  // 30 more frames of 3 degrees, measured from the direction after the first frame.
  EXPECT_NEAR(Degrees(TurningZ(a), start), 90.0f, 0.01f);
  // The beam stays at a right angle to the axis throughout; a turn about another axis would tilt
  // it.
  EXPECT_NEAR(Degrees(TurningZ(a), Vec3{0, 1, 0}), 90.0f, 0.01f);  // about the axis
  Vec3 light;
  GetWorldPosition(&light, &a->startedLights[0]->light.frame);
  // Measured from the gyro's centre, because the light sits away from it and moves on a circle as
  // the frame turns.
  EXPECT_NEAR(Degrees(shot::Sub(light, at), shot::Sub(lightStart, at)), 90.0f, 0.05f);  // the light turns with it
  Run(1.0f);
  EXPECT_NEAR(Degrees(TurningZ(a), start), 180.0f, 0.05f);
  Vec3 p;
  GetWorldPosition(&p, &a->turning);
  EXPECT_NEAR(p.x, at.x, 1e-3f);
  EXPECT_NEAR(p.y, at.y, 1e-3f);
}

TEST_F(LightGroupTest, AGyroFollowsAMovingOwnerAndAZoneCodeTurnsItOnlyInItsPass) {
  GenWriter w;
  w.Section("GYRO", 0).Key("Name", "beacon").Key("SpeedRota", "4");
  w.Section("GYRO", 1).Key("Name", "still").Key("SpeedRota", "0");
  GyroFXGenerator* g = Gyro(w, "BEACON");
  Frame owner{WorldFrame(), {100, 0, 0}, QuatFromAxisAngle(UnitY, 0.0f), 1.0f};
  // The place is given in world space but kept relative to the owner: 110 - 100 leaves (10, 0, 0)
  // in the owner's frame.
  GyroEmitter* e = g->CreateEmitter("B", "R3", nullptr, &owner, Vec3{110, 0, 0}, Vec3{0, 0, 1}, Vec3{0, -1, 0});
  e->time = 0.0f;
  EXPECT_EQ(e->GetAttachedNode(), &owner);
  Run(1.0f, "R1");  // its zone is not drawn: it stands still
  EXPECT_FLOAT_EQ(e->time, 0.0f);
  Run(1.0f, "R3");
  EXPECT_NEAR(e->time, 1.0f, 1e-4f);
  const Vec3 before = TurningZ(e);
  // The owner moves and turns a quarter about the axis: the gyro keeps its
  // place and its beam in the owner's space.
  FrameSetPosition(&owner, WorldFrame(), Vec3{0, 0, 500});
  FrameSetOrientation(&owner, WorldFrame(), QuatFromAxisAngle(UnitY, 3.1415927f / 2.0f));
  // Taking one frame off and stepping it again leaves the gyro's own angle as it was, so the 90
  // degrees measured below come from the owner alone.
  e->time -= kGroupFrame;  // the next step lands on the same turn
  Run(kGroupFrame, "R3");
  Vec3 p;
  GetWorldPosition(&p, &e->turning);
  Vec3 expected;
  FrameLocalToWorldPoint(&expected, &owner, Vec3{10, 0, 0});
  EXPECT_NEAR(p.x, expected.x, 1e-3f);
  EXPECT_NEAR(p.z, expected.z, 1e-3f);
  EXPECT_NEAR(Degrees(TurningZ(e), before), 90.0f, 0.05f);

  // A period of 0: no turn, no NaN.
  auto* still = static_cast<GyroFXGenerator*>(managers_.FindManager("GyroFXGenManager")->FindGenerator("STILL"));
  GyroEmitter* s = still->CreateEmitter("S", "XX", nullptr, nullptr, Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, -1, 0});
  // The step runs in pass XX, so the R3 gyro above stays as it is.
  Run(0.5f);
  const Vec3 z = TurningZ(s);
  EXPECT_FALSE(std::isnan(z.x));
  EXPECT_LT(Degrees(z, Vec3{0, 0, 1}), 0.01f);
}

TEST_F(LightGroupTest, AStoppedGyroLeavesItsLightsTheirFadeInAndHoldAndItsMeshesToThePurge) {
  GenWriter w;
  w.Section("GYRO", 0).Key("Name", "beacon").Key("Light0", "lamp").Key("Halo0", "glow").Key("Mesh0", "cone");
  w.Key("Projo0", "spot");
  GyroFXGenerator* g = Gyro(w, "BEACON");
  GyroEmitter* e = g->CreateEmitter("B", "XX", nullptr, nullptr, Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, -1, 0});
  // The emitter keeps the id of its replay record, and through it the record goes when the emitter
  // does.
  replay_.AddGyro("OBJ", "B", "BEACON", "P1", "", "", &e->replayId);
  EXPECT_EQ(replay_.count, 1);
  DynamicLight* light = e->startedLights.at(0);
  EXPECT_EQ(meshes_->MeshCount(), 1);
  managers_.FindEmitter("B")->SetLife(0.0f);  // as the scripts stop it
  Run(kGroupFrame);
  EXPECT_EQ(managers_.emitterCount, 0);
  EXPECT_EQ(replay_.count, 0);
  EXPECT_EQ(HaloCount(halos_), 0);
  EXPECT_EQ(projectors_->ProjectorCount(), 0);
  // The turning frame belongs to the emitter and goes with it, so the light must not keep it as
  // its parent.
  EXPECT_EQ(light->parent, nullptr);
  // Meshes are only marked to end when the gyro stops; the purge is what takes them out of the
  // list.
  meshes_->PurgeDead(frame_, kGroupFrame);
  EXPECT_EQ(meshes_->MeshCount(), 0);
  // Fade-in 0.5 s and hold 1 s, no fade-out: full until it ends.
  lights_.UpdateAll(0.6f);
  EXPECT_EQ(lights_.liveLights(), 1);
  EXPECT_FLOAT_EQ(light->light.colours[1].x, 200.0f / 255.0f);
  // 1.6 s in all is past the 1.5 s of fade-in and hold. With its 2 s fade-out the light would
  // still be alive.
  lights_.UpdateAll(1.0f);
  EXPECT_EQ(lights_.liveLights(), 0);
}

TEST_F(LightGroupTest, AGyroStartedAndStoppedAThousandTimesLeavesNoGlowMeshBehind) {
  auto* glare = new SceneGlareFXList;
  lists_.AddList(glare);
  // Created before the gyro file is read, or the reference to "halo" would find nothing and be
  // skipped.
  auto* glow = static_cast<MeshGenerator*>(managers_.FindManager(MeshGenerator::kManagerName)->GetOrCreate("HALO"));
  glow->objInGlareScene = 1;
  GenWriter w;
  w.Section("GYRO", 0).Key("Name", "beacon").Key("Mesh0", "halo").Key("Mesh1", "cone");
  GyroFXGenerator* g = Gyro(w, "BEACON");
  ASSERT_EQ(g->meshes.size(), 2u);
  for (int round = 0; round < 1000; ++round) {
    g->CreateEmitter("B", "XX", nullptr, nullptr, Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, -1, 0});
    // The glare flag decides the list: the "halo" mesh goes to the glare list and the cone to the
    // ordinary one, one instance in each.
    ASSERT_EQ(glare->MeshCount(), 1);
    ASSERT_EQ(meshes_->MeshCount(), 1);
    managers_.FindEmitter("B")->SetLife(0.0f);  // as the scripts stop it
    Run(kGroupFrame);
    // Every list is purged, because each of the two meshes waits in its own list.
    lists_.PurgeAll(frame_, kGroupFrame);
    ASSERT_EQ(managers_.emitterCount, 0);
    // An instance left behind would add up round by round; the assert stops at the first such
    // round and prints it.
    ASSERT_EQ(glare->MeshCount(), 0) << round;
    ASSERT_EQ(meshes_->MeshCount(), 0) << round;
  }
  // One glow instance served every round.
  EXPECT_EQ(glare->PooledCount(kAnimatedMesh), 1);
}

TEST_F(LightGroupTest, TheScriptStarterNeedsItsFirstPointAndDefaultsTheOtherTwo) {
  GenWriter w;
  w.Section("GYRO", 0).Key("Name", "beacon").Key("SpeedRota", "0");  // no turn: the directions as started
  Gyro(w, "BEACON");
  // The nodes below point at this local mesh, so they are cleared from the global level before the
  // test returns.
  CompiledMesh crateMesh;
  struct Placed {
    const char* name;
    Vec3 at;
    bool mesh;
  };
  for (const Placed& p : {Placed{"CRATE", {0, 0, 0}, true}, Placed{"P1", {10, -20, 0}, false},
                          Placed{"P2", {10, -20, -50}, false}, Placed{"P3", {40, -20, 0}, false}}) {
    auto node = std::make_unique<MeshNode>(WorldFrame(), p.at, Quaternion{0, 0, 0, 1}, 1.0f);
    node->name = p.name;
    node->mesh = p.mesh ? &crateMesh : nullptr;
    LevelRenderObject.nodes.push_back(std::move(node));
  }
  struct Case {
    const char* p1;
    const char* p2;
    const char* p3;
    bool starts;
    Vec3 beam, axis;
  };
  // The second point gives the beam and the third the axis, both seen from the first: P1 to P2 is
  // (0, 0, -50), so the beam is -z, and P1 to P3 is (30, 0, 0), so the axis is +x. An empty or
  // unknown name leaves the default, x for the beam and y for the axis.
  const Case cases[] = {
      {"NONE", "P2", "P3", false, {}, {}},                 // no first point: nothing
      {"P1", "", "", true, {1, 0, 0}, {0, 1, 0}},           // the defaults
      {"P1", "NONE", "P3", true, {1, 0, 0}, {1, 0, 0}},     // an unknown second point too
      {"P1", "P2", "P3", true, {0, 0, -1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.p1) + " " + c.p2 + " " + c.p3);
    const int records = replay_.count;
    StartGyroFX("CRATE", "SPIN", "BEACON", c.p1, c.p2, c.p3);
    auto* e = dynamic_cast<GyroEmitter*>(managers_.FindEmitter("SPIN"));
    EXPECT_EQ(e != nullptr, c.starts);
    if (!e) continue;
    EXPECT_EQ(replay_.count, records + 1);
    // The record keeps the six arguments of the call in order, so index 5 is the third point's
    // name, even where it was empty.
    EXPECT_EQ(replay_.Find(e->replayId)->arguments.at(5).text, c.p3);
    EXPECT_STREQ(e->passCode, "CR");  // the object's first two letters
    EXPECT_EQ(e->GetAttachedModel(), &crateMesh);
    EXPECT_LT(Degrees(e->WorldBeamDirection(), c.beam), 0.01f);
    EXPECT_LT(Degrees(e->axis, c.axis), 0.01f);
    Vec3 at;
    GetWorldPosition(&at, &e->turning);
    // The gyro sits at the first point, whose y is -20, and not at the crate's origin.
    EXPECT_NEAR(at.y, -20.0f, 1e-4f);
    e->SetLife(0.0f);
    // Stepped in pass XX although the gyro's code is CR: the end of its life does not wait for its
    // own pass.
    Run(kGroupFrame);
    EXPECT_EQ(replay_.count, records);
  }
  StartGyroFX("CRATE", "SPIN", "NOTHING", "P1", "", "");  // no such effect
  StartGyroFX("P1", "SPIN", "BEACON", "P1", "", "");      // not an object: a point has no mesh
  EXPECT_EQ(managers_.emitterCount, 0);
  // The level object is global, so these nodes would otherwise reach later tests with a pointer to
  // a mesh that is gone.
  LevelRenderObject.nodes.clear();
}

}  // namespace
