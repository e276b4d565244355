// Animation events: the frames a step runs (whole frames crossed, the wrap
// of a loop), the note lookup, the note reader's fixed columns on short
// notes, and the animation sound's rules (2D, distance by sound quality,
// attached, muffled behind a wall), heard through the sound manager on the
// fake mixer.
#include "characters/anim_events.h"

#include "characters/action_table.h"
#include "characters/hero_weapon_actions.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_record.h"
#include "characters/tests/anim_rig.h"
#include "math/collision/tests/collision_fixture.h"
#include "media/game/sound_manager.h"
#include "media/wav/wav_tone.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "script/presentation_commands.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "tools/testing/test_dir.h"
#include "view/camera_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

namespace fake = platform::fake;

// Note text of an S event at `frame` playing "f<frame>".
std::string SoundNote(int frame, char type = 'S') {
  char text[40];
  std::snprintf(text, sizeof(text), "%c %09d f%02d", type, frame, frame);
  return text;
}

std::string FrameSound(int frame) {
  char name[8];
  std::snprintf(name, sizeof(name), "f%02d", frame);
  return name;
}

// The game's sound manager on the fake mixer in a game directory holding a
// short wave "f00" .. "f31" for every frame; row 5 has a 32-frame A_WALK
// (slot 900) whose every frame plays its own sound.
class AnimEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    fake::Use();
    fake::Reset();
    fake::SetAutoStep(0.0);
    fake::SetTime(10.0);
    ConfigSettings = ConfigSettingsRecord{};
    dir_ = std::make_unique<TempGameDir>();
    ToneSpec spec;
    spec.seconds = 0.05;
    std::string error;
    const std::vector<uint8_t> wave = MakeToneWave(spec, &error);
    for (int f = 0; f < 32; ++f) dir_->Write("datas/sound/" + FrameSound(f) + ".wav", wave);
    GameSoundManager.Init();
    AnimSounds2D = 1;
    rig_ = std::make_unique<AnimRig>(5, 2);
    rig_->Bind(0, A_WALK, 900, 32.0f);
    for (int f = 0; f < 32; ++f) rig_->Note(900, float(f), SoundNote(f));
    StartPersoAction(5, A_WALK, 0.0f);
  }
  void TearDown() override {
    rig_.reset();
    GameSoundManager.Shutdown();
    AnimSounds2D = 0;
    dir_.reset();
    ConfigSettings = ConfigSettingsRecord{};
    fake::Reset();
    ResetAllPersoRows();
    LapTime = 0.0;
  }

  // How often the sound of `frame` was played.
  static int Plays(int frame) {
    int n = 0;
    for (const std::string& call : fake::SoundCallsStartingWith("Play "))
      if (call.find("/" + FrameSound(frame) + ".wav") != std::string::npos) ++n;
    return n;
  }
  static int AllPlays() { return int(fake::SoundCallsStartingWith("Play ").size()); }
  Perso& p() { return rig_->perso(); }

  std::unique_ptr<TempGameDir> dir_;
  std::unique_ptr<AnimRig> rig_;
};

TEST_F(AnimEventsTest, AStepRunsEveryWholeFrameItCrossedOnce) {
  const struct {
    const char* what;
    float from, to;
    std::vector<int> frames;
  } cases[] = {
      {"2.5 frames from 9.6", 9.6f, 12.1f, {10, 11, 12}},
      {"a wrap from 30.2 to 1.4 of a 32-frame loop", 30.2f, 1.4f, {31, 0, 1}},
      {"a step from exactly 0 runs frame 0", 0.0f, 0.4f, {0}},
      {"a step within a frame runs nothing", 12.1f, 12.9f, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake::ClearSoundCalls();
    GameSoundManager.StopAllChannels();
    p().prevAction = A_WALK;
    p().prevActionTime = c.from;
    p().actionTime = c.to;
    RunPrimaryAnimEvents(5);
    for (int f : c.frames) EXPECT_EQ(Plays(f), 1) << f;
    EXPECT_EQ(AllPlays(), int(c.frames.size()));
  }
}

TEST_F(AnimEventsTest, ANoteAt12PlaysOnceOnTheStepThatCrosses12) {
  LapTime = 0.7 / 24.0;
  int crossedAt = -1;
  for (int step = 0; step < 28; ++step) {
    const float before = p().actionTime;
    GereAnimInfo();
    if (Plays(12) == 1 && crossedAt < 0) {
      crossedAt = step;
      EXPECT_LT(p().prevActionTime, 12.0f);
      EXPECT_GE(p().actionTime, 12.0f);
    }
    (void)before;
    IncAnimPerso();
  }
  EXPECT_GE(crossedAt, 0);
  EXPECT_EQ(Plays(12), 1);
  for (int f = 0; f < 19; ++f) EXPECT_EQ(Plays(f), 1) << f;
}

TEST_F(AnimEventsTest, TheHerosUpperActionRunsItsOwnEvents) {
  p().flags |= kPersoFlagAnimFrozen;  // row 5's walk stays silent
  AnimRig hero(0, 2);
  HeroRow = 0;
  HeroPerso = &hero.perso();
  hero.Bind(0, A_STAT, 903, 20.0f);
  hero.Bind(0, A_SHOOT, 904, 10.0f);
  hero.Note(904, 2.0f, SoundNote(2));
  StartPersoAction(0, A_STAT, 0.0f);
  StartHeroWeaponAction(0, A_SHOOT, 0.0f);
  LapTime = 0.5 / 24.0;
  for (int step = 0; step < 12; ++step) {
    GereAnimInfo();
    IncAnimPerso();
  }
  EXPECT_EQ(Plays(2), 1);
  HeroPerso = nullptr;
}

TEST_F(AnimEventsTest, NoEventsWhileBlendingInOrForAnotherActionsTimes) {
  StartPersoAction(5, A_STAT, 0.0f);  // no animation: the walk's notes are not its own
  p().prevAction = A_STAT;
  StartPersoAction(5, A_WALK, 2.0f);
  p().prevActionTime = 0.0f;
  GereAnimInfo();  // time -2: blending
  p().actionTime = 3.5f;
  GereAnimInfo();  // the previous step was another action's
  EXPECT_EQ(AllPlays(), 0);
}

TEST_F(AnimEventsTest, ALowerCaseTypeLetterCountsAndAFrameFieldMustMatch) {
  AnimRig other(6, 1);
  other.Bind(0, A_WALK, 901, 20.0f);
  other.Note(901, 12.0f, SoundNote(12, 's'));
  other.Note(901, 13.0f, "S 000000014 f13");  // stored at 13, says 14
  RunAnimEvent(6, AnimationSlotTable[901], 12);
  RunAnimEvent(6, AnimationSlotTable[901], 13);
  RunAnimEvent(6, AnimationSlotTable[901], 14);  // finds the note of 13: says 14
  EXPECT_EQ(Plays(12), 1);
  EXPECT_EQ(Plays(13), 1);
}

TEST_F(AnimEventsTest, TheNoteOfAFrameIsItsOwnOrTheNearestEarlierOne) {
  AnimationSlot& s = AnimationSlotTable[900];
  EXPECT_EQ(FindAnimEvent(s, 7), SoundNote(7));
  AnimRig sparse(7, 1);
  sparse.Bind(0, A_WALK, 902, 20.0f);
  sparse.Note(902, 4.0f, "first at 4");
  sparse.Note(902, 4.0f, "second at 4");
  sparse.Note(902, 9.0f, "at 9");
  const AnimationSlot& t = AnimationSlotTable[902];
  EXPECT_EQ(FindAnimEvent(t, 3), "");
  EXPECT_EQ(FindAnimEvent(t, 4), "first at 4");
  EXPECT_EQ(FindAnimEvent(t, 8), "first at 4");
  EXPECT_EQ(FindAnimEvent(t, 9), "at 9");
  EXPECT_EQ(FindAnimEvent(t, 500), "at 9");
  EXPECT_EQ(FindAnimEvent(AnimationSlot{}, 0), "");
}

// The columns are fixed whatever the note's length: a short note reads its
// missing fields as empty, never past its end.
TEST_F(AnimEventsTest, ShortNotesReadTheirMissingColumnsAsEmpty) {
  const struct {
    const char* text;
    char type;
    bool hasFrame;
    long frame;
    const char* argument;
    const char* code;
    const char* name;
  } cases[] = {
      {"", 0, false, 0, "", "", ""},
      {"s", 'S', false, 0, "", "", ""},
      {"S 12", 'S', true, 12, "", "", ""},
      {"S 000000012", 'S', true, 12, "", "", ""},
      {"S 000000012 ", 'S', true, 12, "", "", ""},
      {"P 000000003 ZZOP", 'P', true, 3, "ZZOP", "OP", ""},
      {"P 000000003 ZZOPXDOOR_01", 'P', true, 3, "ZZOPXDOOR_01", "OP", "DOOR_01"},
      {"T 000000005 T:2400283", 'T', true, 5, "T:2400283", "24", "0283"},
      {"F    -7", 'F', true, -7, "", "", ""},
      {"F  abc", 'F', false, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const AnimNote n = ParseAnimNote(c.text);
    EXPECT_EQ(n.type, c.type);
    EXPECT_EQ(n.hasFrame, c.hasFrame);
    if (c.hasFrame) {
      EXPECT_EQ(n.frame, c.frame);
    }
    EXPECT_EQ(n.argument, c.argument);
    EXPECT_EQ(n.code, c.code);
    EXPECT_EQ(n.name, c.name);
  }
  // A note without a frame field never runs, even at frame 0.
  AnimRig other(6, 1);
  other.Bind(0, A_WALK, 901, 20.0f);
  other.Note(901, 0.0f, "S");
  RunAnimEvent(6, AnimationSlotTable[901], 0);
  EXPECT_EQ(AllPlays(), 0);
}

// Where an animation sound is heard: what the play on the fake mixer
// received for a character at a distance from the camera.
TEST_F(AnimEventsTest, AnimationSoundsFollowDistanceQualityAttachmentAndWalls) {
  enum Expect { kNone, kPlain, kAttached, kMuffled };
  const struct {
    const char* what;
    int quality;
    float distance;
    bool sampleLink;
    bool wall;
    Expect expect;
  } cases[] = {
      {"no quality plays nothing", 0, 10.0f, false, false, kNone},
      {"medium quality: heard within 1000", 2, 999.0f, false, false, kPlain},
      {"medium quality: not at 1000", 2, 1000.0f, false, false, kNone},
      {"high quality: heard at 2500", 3, 2500.0f, false, false, kPlain},
      {"high quality: not past 2500", 3, 2501.0f, false, false, kNone},
      {"attached to a SAMPLELINK character", 1, 500.0f, true, false, kAttached},
      {"high quality behind a wall: muffled", 3, 1500.0f, false, true, kMuffled},
      {"medium quality does not muffle", 2, 800.0f, false, true, kPlain},
  };
  AnimSounds2D = 0;
  MainCameraIndex = 0;
  FrameSetPosition(&CameraTable[0].view.viewFrame, WorldFrame(), Vec3{0, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionLevel level;
    if (c.wall) level.Add("xx_wall", {200, 200, 10}, {0, 0, 400}, 0x3);
    level.Build();
    GameSoundManager.StopAllChannels();
    fake::ClearSoundCalls();
    ConfigSettings.soundQuality = c.quality;
    p().flags = c.sampleLink ? p().flags | kPersoFlagSampleLink : p().flags & ~kPersoFlagSampleLink;
    p().bodyNodes[kBodyNodeTorso] = rig_->Node(1);
    FrameSetPosition(rig_->Node(1), WorldFrame(), Vec3{0, 0, c.distance});
    PlayAnimSound(5, "f03");
    if (c.expect == kAttached) PlayAnimSound(5, "f03");  // already playing with its keys
    ASSERT_EQ(AllPlays(), c.expect == kNone ? 0 : 1);
    if (c.expect == kNone) continue;
    const fake::FakeSoundChannel ch = fake::SoundChannelState(0);
    EXPECT_FALSE(ch.relative);
    EXPECT_NEAR(ch.position.z, c.distance, 0.5f);
    if (c.expect == kAttached) {
      EXPECT_FLOAT_EQ(ch.mapping.minDistance, 5.0f);
      EXPECT_FLOAT_EQ(ch.mapping.maxDistance, 10000.0f);
    }
    const float scale = c.expect == kMuffled ? c.distance * 0.0016f : 1.0f;
    EXPECT_NEAR(ch.mapping.scale, scale, 1e-4f);
  }
}

TEST_F(AnimEventsTest, ScriptsCanPutAnimationSoundsIn2D) {
  AnimSounds2D = 1;
  MainCameraIndex = 0;
  FrameSetPosition(&CameraTable[0].view.viewFrame, WorldFrame(), Vec3{0, 0, 0});
  FrameSetPosition(&p().model.frame, WorldFrame(), Vec3{0, 0, 9000});
  PlayAnimSound(5, "f03");
  ASSERT_EQ(AllPlays(), 1);
  EXPECT_TRUE(fake::SoundChannelState(0).relative);
}

}  // namespace
