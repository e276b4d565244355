// The level's doors and action objects on a small level: the set-up from the
// coded names, pairs and passages, the states and their timings, locks and
// blocks, the sounds, the destructible table and the hero's use command.
#include "characters/action_table.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "resources/level/level_tables.h"
#include "script/level_script_data.h"
#include "weapons/destructible_objects.h"
#include "weapons/door_sounds.h"
#include "weapons/hero_use_action.h"
#include "weapons/object_actions.h"
#include "weapons/tests/door_level_fixture.h"
#include "weapons/world_objects.h"

#include <cmath>
#include <cstdio>

namespace {

using Sounds = std::vector<std::string>;

// Zero means the same rotation. The absolute value is needed because q and -q describe one
// rotation, and the clamp keeps rounding from giving a negative gap. Two rotations 90 degrees
// apart give 1 - cos(45°), about 0.293.
float QuatGap(const Quaternion& a, const Quaternion& b) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 1.0f - std::min(dot, 1.0f);
}

float Gap(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Reads the node in LevelObjectStateList, the collision side, not the one in LevelObjectList. The
// index counts level objects, not rows of ObjActionTable.
Vec3 ObjectWorldPosition(int objectIndex) {
  Vec3 at;
  GetWorldPosition(&at, &LevelObjectStateList[objectIndex].node->frame);
  return at;
}

class ObjActionSetupTest : public DoorLevelTest {};

TEST_F(ObjActionSetupTest, CodedObjectsBecomeRecordsWithKindsFlagsPartnersAndPassages) {
  Load(MakeDoorLevelScene(DoorLevelObjects()));
  ASSERT_EQ(ObjActionCount, 13);  // every object but the floors and passages
  const int left = Door("AA_DOR_BB_LEFT"), right = Door("AA_DOR_BB_RIGHT");
  EXPECT_EQ(ObjActionTable[left].kind, kObjActionHinged);
  EXPECT_EQ(FindPartnerObjAction(left), right);
  EXPECT_EQ(FindPartnerObjAction(right), left);
  EXPECT_EQ(FindPartnerObjAction(Door("AA_SSL_CC1")), Door("AA_SSR_CC1"));
  EXPECT_EQ(FindPartnerObjAction(Door("AA_SSR_CC1")), Door("AA_SSL_CC1"));
  // A pair needs one SSL and one SSR, as with CC1 above.
  EXPECT_EQ(FindPartnerObjAction(Door("AA_SSL_DD_A")), -1);  // two SSL never pair
  EXPECT_EQ(FindPartnerObjAction(Door("AA_SSU_EE")), -1);
  EXPECT_EQ(FindPartnerObjAction(Door("AA_SSD_EE")), -1);
  EXPECT_EQ(FindObjActionByName("aa_dor_bb_left"), -1);  // stored names are upper-case

  // The passage is found from either zone, and closed by the set-up.
  EXPECT_EQ(ObjActionTable[left].passage, 2);
  EXPECT_STREQ(ObjActionTable[left].zoneA, "AA");
  EXPECT_STREQ(ObjActionTable[left].zoneB, "BB");
  // These two doors name the same zones in opposite order, yet both must resolve to the one
  // passage object, 11.
  EXPECT_EQ(ObjActionTable[Door("BB_DOR_CC")].passage, 11);
  EXPECT_EQ(ObjActionTable[Door("CC_DOR_BB")].passage, 11);
  EXPECT_STREQ(ObjActionTable[Door("AA_SSU_EE")].zoneB, "");
  EXPECT_FALSE(PassageOpen("AA_ENC_BB"));

  // Index 3 is the left door's place in the object lists, which differs from its row in
  // ObjActionTable. The set-up has to give both of its nodes the same flags.
  const uint32_t doorFlags = LevelObjectList[3].node->objectFlags;
  EXPECT_TRUE(doorFlags & kObjectUsableDoor);
  EXPECT_EQ(LevelObjectStateList[3].node->objectFlags, doorFlags);
  EXPECT_TRUE(LevelObjectList[14].node->objectFlags & kObjectDestructible);
  EXPECT_FALSE(LevelObjectList[0].node->objectFlags & (kObjectUsableDoor | kObjectDestructible));

  // Sliding ways: up 1.95 hy, down 2 hy, sideways 0.975 of the width.
  const ObjAction& up = ObjActionTable[Door("AA_SSU_EE")];
  // Y grows downwards, so a door that slides up has a negative offset: 1.95 times a half-height of
  // 10 gives -19.5.
  EXPECT_NEAR(up.openPosition.y - up.closedPosition.y, -19.5f, 1e-3f);
  const ObjAction& down = ObjActionTable[Door("AA_SSD_EE")];
  EXPECT_NEAR(down.openPosition.y - down.closedPosition.y, 20.0f, 1e-3f);
  const ObjAction& side = ObjActionTable[Door("AA_SSL_CC1")];
  EXPECT_NEAR(std::fabs(side.openPosition.x - side.closedPosition.x), 19.5f, 1e-3f);
  EXPECT_EQ(side.slideStep, 0.0f);
  EXPECT_NEAR(side.slideTime, 10.0f * 10.0f * 1.0f / 15000.0f, 1e-6f);
}

TEST_F(ObjActionSetupTest, DestructibleNamesGiveOneEntryEachWithTheirHitPoints) {
  Load(MakeDoorLevelScene(DoorLevelObjects()));
  ASSERT_EQ(DestructibleObjectTable.size(), 2u);
  const int crate = FindDestructibleObject("AB1PMI1050");
  ASSERT_GE(crate, 0);
  // "AB1PMI1050" is worth 50 and not 1050, so the first digit after the PMI code is not part of
  // the hit points.
  EXPECT_EQ(DestructibleObjectTable[crate].hitPoints, 50);
  // A name without digits still gets its entry, with 0 hit points.
  EXPECT_EQ(DestructibleObjectTable[FindDestructibleObject("AB1PMIXYZ")].hitPoints, 0);
  EXPECT_EQ(FindDestructibleObject("ab1pmi1050"), -1);
  ClearFlaggedObjectNames();
  EXPECT_EQ(FindDestructibleObject("AB1PMI1050"), -1);
}

TEST_F(ObjActionSetupTest, MoreThan200CodedObjectsKeepTheFirst200AndTheTableGrowsPast20) {
  std::vector<DoorLevelObject> objects;
  // One object more than the table holds. The last one, index 200, is left out altogether: it gets
  // no record, no destructible flag and no entry in the destructible table.
  for (int i = 0; i < 201; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "AA_PMI_%03d", i);
    objects.push_back({name, {float(i), 0, 0}, {1, 1, 1}});
  }
  Load(MakeDoorLevelScene(objects));
  EXPECT_EQ(ObjActionCount, kObjActionCount);
  EXPECT_EQ(ObjActionTable[199].name, "AA_PMI_199");
  EXPECT_FALSE(LevelObjectList[200].node->objectFlags & kObjectDestructible);
  EXPECT_EQ(DestructibleObjectTable.size(), 200u);
  // Entry 123 was built from "AA_PMI_123", so it checks both that the order is kept and that the
  // digits are read.
  EXPECT_EQ(DestructibleObjectTable[123].hitPoints, 123);
}

TEST_F(ObjActionSetupTest, DestructibleNamesOfAnyLengthAreKeptWhole) {
  // The name is 10 + 150 = 160 characters long, and both tables must find it by the whole string.
  const std::string longName = "AA_PSD007_" + std::string(150, 'X');
  Load(MakeDoorLevelScene({{"aa_sol_part", {0, 0, 0}, {5, 1, 5}}, {longName, {0, -5, 0}, {1, 1, 1}}}));
  ASSERT_EQ(DestructibleObjectTable.size(), 1u);
  EXPECT_EQ(DestructibleObjectTable[0].name, longName);
  EXPECT_EQ(DestructibleObjectTable[0].hitPoints, 7);
  EXPECT_EQ(FindObjActionByName(longName), 0);
}

// Works on the loaded level with its pair of hinged doors, both given sound 0. A door goes from
// closed through opening, open and closing back to closed, or from closed to rattling and back
// when partly locked. Step advances time by frames of the given length, and TakePlayedSounds
// returns the sounds since its last call and empties the list, so a test drains it before checking
// a later phase.
class DoorStateTest : public DoorLevelTest {
 protected:
  void SetUp() override {
    DoorLevelTest::SetUp();
    Load(MakeDoorLevelScene(DoorLevelObjects()));
    left_ = Door("AA_DOR_BB_LEFT");
    right_ = Door("AA_DOR_BB_RIGHT");
    SetDoorSound(left_, 0);
    SetDoorSound(right_, 0);
  }
  int left_ = -1, right_ = -1;
};

TEST_F(DoorStateTest, UsingOneOfAPairOpensBothWithOneOpenerAndTheOpenStartSound) {
  PlaceHero({40, 0, 0});
  UseObjAction(0, left_);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpening);
  EXPECT_EQ(ObjActionTable[right_].state, kDoorOpening);
  EXPECT_EQ(ObjActionTable[left_].opener, 0);
  EXPECT_EQ(ObjActionTable[right_].opener, 0);
  EXPECT_TRUE(PassageOpen("AA_ENC_BB"));
  // Both leaves have a sound entry, yet using the pair plays the start sound once.
  EXPECT_EQ(TakePlayedSounds(), Sounds{"doors/OPENABLE_OUVDEBU_01_PORTE_01"});
}

TEST_F(DoorStateTest, AHingedDoorIsOpenExactly175SecondsAfterItStartedAtAnyFrameRate) {
  // The opening takes 1.75 s, which is 105, 42, 35 and 7 frames for these steps. One frame earlier
  // the door must still be moving.
  for (float dt : {1.0f / 60.0f, 1.0f / 24.0f, 0.05f, 0.25f}) {
    SCOPED_TRACE(dt);
    CloseObjAction(left_, 0);
    // The previous round left the door open. Forcing the state and the pose back to closed starts
    // each round from rest without playing the closing movement.
    ObjActionTable[left_].state = kDoorClosed;
    ObjActionTable[left_].orientation = ObjActionTable[left_].closedOrientation;
    OpenObjAction(0, left_, 0);
    // Rounded rather than truncated, because 1.75f / dt may fall just under a whole number and
    // would then lose a frame.
    const int frames = int(std::lround(1.75f / dt));
    Step(frames - 1, dt);
    EXPECT_EQ(ObjActionTable[left_].state, kDoorOpening);
    Step(1, dt);
    EXPECT_EQ(ObjActionTable[left_].state, kDoorOpen);
    EXPECT_LT(QuatGap(ObjActionTable[left_].orientation, ObjActionTable[left_].openOrientation), 1e-6f);
  }
  // Only the last sound is compared, since the four rounds have all added to the list.
  EXPECT_EQ(TakePlayedSounds().back(), "doors/OPENABLE_OUVFIN_01_PORTE_01");
  // The collision record and its box follow the door.
  Quaternion q;
  FrameGetOrientation(&q, &LevelObjectStateList[3].node->frame, WorldFrame());
  EXPECT_LT(QuatGap(q, ObjActionTable[left_].openOrientation), 1e-5f);
  EXPECT_EQ(BoxesDirty, 1);
}

TEST_F(DoorStateTest, AnOpenDoorWaitsForTheHeroThenClosesSilently2SecondsAfterHeLeft) {
  PlaceHero({40, 0, 0});
  UseObjAction(0, left_);
  // Eight steps make 2 s, enough for the 1.75 s opening to finish.
  Step(8, 0.25f);
  ASSERT_EQ(ObjActionTable[left_].state, kDoorOpen);
  TakePlayedSounds();
  Step(40, 0.25f);  // ten seconds beside it
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpen);
  // Moving him away lets the waiting time run. Eight steps bring it to exactly 2.0 s, which is not
  // enough because the limit has to be exceeded; the ninth step starts the closing.
  PlaceHero({400, 0, 0});
  Step(8, 0.25f);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpen);  // exactly 2.0 s: not yet
  Step(1, 0.25f);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorClosing);
  EXPECT_EQ(ObjActionTable[right_].state, kDoorClosing);
  EXPECT_TRUE(TakePlayedSounds().empty());  // started silently
  EXPECT_TRUE(PassageOpen("AA_ENC_BB"));
  // Closing also takes 1.75 s, that is seven steps of 0.25 s. Only when it ends are the opener
  // cleared and the passage shut.
  Step(7, 0.25f);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorClosed);
  EXPECT_EQ(ObjActionTable[left_].opener, -1);
  EXPECT_FALSE(PassageOpen("AA_ENC_BB"));
  // Each leaf plays its own closing end, so the name appears twice, unlike the single start sound
  // of the opening.
  EXPECT_EQ(TakePlayedSounds(), (Sounds{"doors/OPENABLE_FERMFIN_01_PORTE_01", "doors/OPENABLE_FERMFIN_01_PORTE_01"}));
}

TEST_F(DoorStateTest, ABlockedDoorNeverClosesByItselfButAScriptCloseStillCloses) {
  PlaceHero({400, 0, 0});
  OpenObjAction(0, left_, 0);
  Step(8, 0.25f);
  // The block is set once the door is open, with the hero already far away, so the block alone
  // holds it open for the next ten seconds.
  ObjActionTable[left_].blocked = 1;
  Step(40, 0.25f);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpen);
  UseObjAction(0, left_);  // use is ignored too
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpen);
  CloseObjAction(left_, 0);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorClosing);
}

TEST_F(DoorStateTest, UseWhileMovingOrLockedDoesNothingAndPlaysNothing) {
  PlaceHero({40, 0, 0});
  UseObjAction(0, left_);
  // Drops the sound of the accepted use, so the final check covers only the two uses that are
  // ignored.
  TakePlayedSounds();
  UseObjAction(0, left_);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpening);
  EXPECT_EQ(ObjActionTable[left_].timer, 0.0f);
  const int other = Door("AA_SSU_EE");
  // Without a sound entry this door would be silent anyway; with one, the silence shows that the
  // lock stopped the use.
  SetDoorSound(other, 0);
  LockObjAction(other);
  UseObjAction(0, other);
  EXPECT_EQ(ObjActionTable[other].state, kDoorClosed);
  EXPECT_TRUE(TakePlayedSounds().empty());
}

TEST_F(DoorStateTest, APartlyLockedDoorRattlesAQuarterSecondWithItsSoundAndNoBoxMove) {
  SetObjActionPartialLock(left_);
  const BBox before = ObjectBoxes[3];
  const Vec3 collisionBefore = ObjectWorldPosition(3);
  BoxesDirty = 0;
  UseObjAction(0, left_);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorRattling);
  EXPECT_EQ(TakePlayedSounds(), Sounds{"doors/PARTIELLOCK_BOIS_02_PORTE_1"});
  // Four steps give 0.24 s, just short of the quarter second; the fifth makes 0.30 s and ends the
  // rattle.
  Step(4, 0.06f);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorRattling);
  Step(1, 0.06f);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorClosed);
  EXPECT_EQ(BoxesDirty, 0);
  // An exact zero: the collision record must not be touched at all while the door rattles, so
  // nothing has to be refitted.
  EXPECT_EQ(Gap(ObjectWorldPosition(3), collisionBefore), 0.0f);
  EXPECT_EQ(ObjectBoxes[3].min.x, before.min.x);
  // The door is closed again by now, which it must be for a second use to be accepted. The kind of
  // lock selects the sound.
  SetObjActionFireLock(left_);
  UseObjAction(0, left_);
  EXPECT_EQ(TakePlayedSounds(), Sounds{"doors/FIRELOCK_BOIS_01_PORTE_1"});
}

TEST_F(DoorStateTest, AScriptOpenClearsTheLockAndOpensABlockedDoor) {
  LockObjAction(left_);
  ObjActionTable[left_].blocked = 1;
  OpenObjAction(5, left_, 1);
  EXPECT_EQ(ObjActionTable[left_].lock, kDoorFree);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpening);
  // The opener given for one leaf is recorded on its partner as well.
  EXPECT_EQ(ObjActionTable[right_].opener, 5);
  OpenObjAction(5, -1, 1);  // a missing door is harmless
  CloseObjAction(-1, 1);
}

TEST_F(DoorStateTest, ASharedPassageStaysOpenUntilBothDoorsAreClosed) {
  const int a = Door("BB_DOR_CC"), b = Door("CC_DOR_BB");
  // Both doors lead through the one passage BB_ENC_CC. Closing the first must not shut it while
  // the second is still open.
  OpenObjAction(0, a, 0);
  OpenObjAction(0, b, 0);
  Step(8, 0.25f);
  CloseObjAction(a, 0);
  Step(8, 0.25f);
  EXPECT_EQ(ObjActionTable[a].state, kDoorClosed);
  EXPECT_TRUE(PassageOpen("BB_ENC_CC"));
  CloseObjAction(b, 0);
  Step(8, 0.25f);
  EXPECT_FALSE(PassageOpen("BB_ENC_CC"));
}

TEST_F(DoorStateTest, ASlidingDoorReachesItsWayWithinTheTimeLimitAndComesBack) {
  const int door = Door("AA_SSU_EE");
  SetDoorSound(door, 15);
  OpenObjAction(0, door, 1);
  float t = 0.0f;
  // The limit of 7 s makes a door that never arrives fail the checks below instead of looping for
  // ever.
  while (ObjActionTable[door].state == kDoorOpening && t < 7.0f) {
    Step(1, 1.0f / 30.0f);
    t += 1.0f / 30.0f;
  }
  EXPECT_EQ(ObjActionTable[door].state, kDoorOpen);
  // The movement may take 6.2 s at most; the small margin covers the rounding in the summed frame
  // times.
  EXPECT_LE(t, 6.2f + 1e-3f);
  // The gap is exactly zero, so the door ends on openPosition itself and not merely near it.
  EXPECT_EQ(Gap(ObjectWorldPosition(9), ObjActionTable[door].openPosition), 0.0f);
  EXPECT_TRUE(TakePlayedSounds().empty());  // a sliding door's opening ends silently
  CloseObjAction(door, 0);
  // 200 frames of 1/30 s are about 6.7 s, longer than the 6.2 s limit checked for the opening.
  Step(200, 1.0f / 30.0f);
  EXPECT_EQ(ObjActionTable[door].state, kDoorClosed);
  EXPECT_EQ(TakePlayedSounds(), Sounds{"doors/OPENABLE_OUVFIN_07_PORTSILD_07"});
}

TEST_F(DoorStateTest, SoundKindsPickTheirNamesAndOtherKindsAreSilent) {
  EXPECT_STREQ(DoorSoundName(left_, DoorSound::kCloseStart), "doors/OPENABLE_FERMDEBU_01_PORTE_01");
  const int door = Door("AA_SSU_EE");
  // No sound has been set for this door yet, and a caller must expect a null name in that case.
  EXPECT_EQ(DoorSoundName(door, DoorSound::kOpenStart), nullptr);  // no entry
  SetDoorSound(door, 15);
  EXPECT_STREQ(DoorSoundName(door, DoorSound::kCloseStart), "doors/OPENABLE_FERMDEBU_11_PORTSILD_11");
  SetDoorSound(door, 3);
  EXPECT_EQ(DoorSoundName(door, DoorSound::kOpenStart), nullptr);
}

TEST_F(DoorStateTest, TheHerosUseTakesTheAimedDoorAndNothingWhileDrawingAWeapon) {
  PlaceHero({40, 0, 0});
  // This refers to the global hero state, so the record is reset at the end to keep the aim from
  // reaching later tests.
  AimRecord& aim = HeroState.aimRecord;
  aim = AimRecord();
  aim.hitKind = 1;
  // The aim holds the level object's index, 3 for the left door, and the use command has to find
  // the matching action record from it.
  aim.hitObject = 3;
  aim.objectFlags = kObjectUsableDoor;
  aim.hitDistance = 120.0f;
  // In this state the command is refused before anything changes: neither the flag nor the door
  // moves.
  PersoTable[0].stateCode = A_DEGAINE;
  HeroUseObjAction();
  EXPECT_EQ(HeroUseFlag, 0);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorClosed);
  PersoTable[0].stateCode = 0;
  HeroUseObjAction();
  EXPECT_EQ(HeroUseFlag, 1);
  EXPECT_EQ(HeroUseTimer, 0.5f);
  EXPECT_EQ(ObjActionTable[left_].state, kDoorOpening);
  // Two steps of 0.25 s use up the 0.5 s timer, and the use flag falls together with it.
  Step(2, 0.25f);
  EXPECT_EQ(HeroUseFlag, 0);
  EXPECT_EQ(HeroUseTimer, 0.0f);
  aim = AimRecord();
}

TEST_F(DoorStateTest, TheRayInFrontFindsADoorAndTheNearBoxFindsAnObjectByName) {
  PlaceHero({30, -10, -5});
  Frame& model = PersoTable[0].model.frame;
  FrameSetPosition(&model, WorldFrame(), Vec3{30, -10, -5});
  // Facing +x: the model looks along its own -z.
  FrameSetOrientation(&model, WorldFrame(), QuatFromAxisAngle(Vec3{0, 1, 0}, -1.5707964f));
  // The offset is in the model's space. Turned by -90 degrees about y, (0, 0, -150) becomes 150
  // units along world +x, so the ray runs from x = 30 to 180 and meets the door near x = 50.
  EXPECT_EQ(FindObjActionInFront(0, Vec3{0, 0, -150}), left_);
  // DoorRayPoint holds the result of the latest search, so it has to be read before the next call.
  EXPECT_GE(DoorRayPoint.x, 49.0f);  // where the ray met the door
  EXPECT_LE(DoorRayPoint.x, 51.0f);
  EXPECT_EQ(FindObjActionInFront(0, Vec3{0, 0, 150}), Door("AA_SSU_EE"));  // the door behind him
  EXPECT_EQ(FindObjActionInFront(0, Vec3{0, -150, 0}), -1);  // nothing above him
  EXPECT_EQ(IsObjectNearHero("AA_DOR_BB_LEFT"), 1);
  EXPECT_EQ(IsObjectNearHero("AA_DOR_BB"), 0);  // the exact name only
  // The hero's record and his model frame are separate, so both are moved to keep them in step.
  PlaceHero({-100, -10, -5});
  FrameSetPosition(&model, WorldFrame(), Vec3{-100, -10, -5});
  EXPECT_EQ(IsObjectNearHero("AA_DOR_BB_LEFT"), 0);
}

TEST_F(DoorStateTest, TheLevelSwitchPutsDoorsAtTheirPoseAndTheirPassagesByState) {
  OpenObjAction(0, left_, 0);
  // 0.75 s of the 1.75 s opening leaves the door part of the way round.
  Step(3, 0.25f);
  const Quaternion midway = ObjActionTable[left_].orientation;
  // Turns the collision node away from the stored pose, so the match below proves that the reset
  // writes it back.
  FrameSetOrientation(&LevelObjectStateList[3].node->frame, WorldFrame(), Quaternion{0, 0, 0, 1});
  ResetAllObjActions();
  Quaternion q;
  FrameGetOrientation(&q, &LevelObjectStateList[3].node->frame, WorldFrame());
  EXPECT_LT(QuatGap(q, midway), 1e-6f);
  EXPECT_TRUE(PassageOpen("AA_ENC_BB"));
  // Only the state changes while the stored pose stays midway, which shows that the passage
  // follows the state and not the angle.
  ObjActionTable[left_].state = kDoorClosed;
  ResetAllObjActions();
  EXPECT_FALSE(PassageOpen("AA_ENC_BB"));
}

TEST_F(DoorStateTest, TheAiOpensOnlyAFreeClosedUnblockedDoor) {
  const int door = Door("AA_SSU_EE");
  // The block and the lock are tried one at a time, so each is shown to stop a character by
  // itself. UseObjAction makes a partly locked door rattle, but this call leaves it closed.
  ObjActionTable[door].blocked = 1;
  OpenObjActionForCharacter(3, door);
  EXPECT_EQ(ObjActionTable[door].state, kDoorClosed);
  ObjActionTable[door].blocked = 0;
  SetObjActionPartialLock(door);
  OpenObjActionForCharacter(3, door);
  EXPECT_EQ(ObjActionTable[door].state, kDoorClosed);
  UnlockObjAction(door);
  OpenObjActionForCharacter(3, door);
  EXPECT_EQ(ObjActionTable[door].state, kDoorOpening);
  EXPECT_EQ(ObjActionTable[door].opener, 3);
}

}  // namespace
