// The door test level; see door_level_fixture.h.
#include "weapons/tests/door_level_fixture.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "media/game/sound_manager.h"
#include "media/wav/wav_tone.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/level/tests/level_fixture.h"
#include "resources/scene/scene_writer.h"
#include "script/level_script_data.h"
#include "shell/frame_state.h"
#include "weapons/destructible_objects.h"
#include "weapons/hero_use_action.h"
#include "weapons/object_actions.h"

namespace {
// Builds a door level in memory and drives it frame by frame. SetUp makes the game directory and
// starts the sound manager, then a test passes a scene to Load, which writes it as a level file,
// reads it back and builds the door records. Step runs the doors, and TakePlayedSounds and
// PassageOpen report what came of it. The tables behind all this are global, so TearDown has to
// empty them for the next test.
constexpr int kDoorTestLevel = 31;
constexpr const char* kDoorSoundFiles[] = {
    "OPENABLE_OUVDEBU_01_PORTE_01",   "OPENABLE_OUVDEBU_09_PORTE_09",     "OPENABLE_OUVFIN_01_PORTE_01",
    "OPENABLE_OUVFIN_07_PORTSILD_07", "OPENABLE_FERMDEBU_01_PORTE_01",    "OPENABLE_FERMDEBU_11_PORTSILD_11",
    "OPENABLE_FERMFIN_01_PORTE_01",   "PARTIELLOCK_BOIS_02_PORTE_1",      "FIRELOCK_BOIS_01_PORTE_1",
};
}  // namespace

// The two floors span x -50 to 50 and 50 to 150, so they meet at x = 50, where the first passage
// stands. Its leaves at z -5 and 5, each 5 to either side, together fill the passage from z -10 to
// 10.
std::vector<DoorLevelObject> DoorLevelObjects() {
  return {
      {"aa_sol_part", {0, 0, 0}, {50, 1, 50}},
      {"bb_sol_part", {100, 0, 0}, {50, 1, 50}},
      {"aa_enc_bb", {50, -10, 0}, {1, 10, 10}},
      {"aa_dor_bb_left", {50, -10, -5}, {1, 10, 5}},
      {"aa_dor_bb_right", {50, -10, 5}, {1, 10, 5}},
      {"aa_ssl_cc1", {0, -10, 50}, {10, 10, 1}},
      {"aa_ssr_cc1", {20, -10, 50}, {10, 10, 1}},
      {"aa_ssl_dd_a", {0, -10, -50}, {10, 10, 1}},
      {"aa_ssl_dd_b", {20, -10, -50}, {10, 10, 1}},
      {"aa_ssu_ee", {-50, -10, 0}, {1, 10, 10}},
      {"aa_ssd_ee", {-50, -10, 20}, {1, 10, 10}},
      {"bb_enc_cc", {150, -10, 0}, {1, 10, 10}},
      {"bb_dor_cc", {150, -10, -5}, {1, 10, 5}},
      {"cc_dor_bb", {150, -10, 5}, {1, 10, 5}},
      {"AB1PMI1050", {10, -5, 10}, {5, 5, 5}},
      {"AB1PMI1050", {20, -5, 10}, {5, 5, 5}},
      {"AB1PMIXYZ", {30, -5, 10}, {5, 5, 5}},
  };
}

SceneDb MakeDoorLevelScene(const std::vector<DoorLevelObject>& objects) {
  SceneDb db;
  db.header = kSceneDbHeaderTag;
  db.version = kSceneDbMaxVersion;
  int i = 0;
  for (const DoorLevelObject& o : objects) {
    char node[16];
    // Node names come from the position in the list, so they stay unique when mesh names repeat.
    // The two AB1PMI1050 crates become n014 and n015 and share one mesh, sized by the first.
    std::snprintf(node, sizeof node, "n%03d", i++);
    if (!db.meshes.count(o.name)) db.meshes[o.name] = MakeBoxMesh(o.name, o.half);
    db.nodes[node] = MakeLevelNode(node, o.name, o.position);
  }
  SceneMaterial stone;
  stone.rec = kSceneMaterialRecordVersion;
  stone.name = "Stone";
  db.materials["Stone"] = stone;
  return db;
}

void DoorLevelTest::SetUp() {
  platform::fake::Use();
  platform::fake::Reset();
  dir_ = std::make_unique<TempGameDir>();
  ToneSpec tone;
  tone.seconds = 0.05;
  std::string error;
  const std::vector<uint8_t> wave = MakeToneWave(tone, &error);
  // One short tone serves for every door sound, since the tests look only at the file names in the
  // call log.
  for (const char* name : kDoorSoundFiles) dir_->Write(std::string("datas/sound/doors/") + name + ".wav", wave);
  GameSoundManager.Init();
  DoorSoundTable.clear();
  for (int row = 0; row < kPersoCount; ++row) ResetPersoRecord(row);
  HeroRow = 0;
  HeroPerso = &PersoTable[0];
  HeroUseFlag = 0;
  HeroUseTimer = 0.0f;
}

void DoorLevelTest::TearDown() {
  GameSoundManager.Shutdown();
  ClearFlaggedObjectNames();
  ObjActionCount = 0;
  DoorSoundTable.clear();
  UnloadLevelData();
  for (int row = 0; row < kPersoCount; ++row) ResetPersoRecord(row);
  HeroPerso = nullptr;
  LapTime = 0.0;
  // The directory goes only after the sound manager is shut down and the level unloaded, as both
  // work from files in it.
  dir_.reset();
  platform::fake::Reset();
}

void DoorLevelTest::Load(const SceneDb& db) {
  WriteTestLevel(kDoorTestLevel, db);
  LoadLevelData(kDoorTestLevel, 0, 50);
  InitObjActions();
  // Sounds asked for while loading are dropped, so the first TakePlayedSounds reports only what
  // the test caused.
  platform::fake::ClearSoundCalls();
}

int DoorLevelTest::Door(const std::string& name) {
  const int door = FindObjActionByName(name);
  EXPECT_GE(door, 0) << name;
  return door;
}

void DoorLevelTest::Step(int frames, float dt) {
  // LapTime keeps this value after the loop, until the next Step or TearDown. Step(30, 0.1f)
  // covers three seconds.
  LapTime = dt;
  for (int i = 0; i < frames; ++i) GereAllObjAction();
}

std::vector<std::string> DoorLevelTest::TakePlayedSounds() {
  std::vector<std::string> names;
  for (const std::string& call : platform::fake::SoundCallsStartingWith("Play ")) {
    const size_t at = call.find("datas/sound/");
    if (at == std::string::npos) continue;
    // 12 is the length of "datas/sound/", so "datas/sound/doors/X.wav" is cut to "doors/X". Calls
    // without that folder were skipped above.
    std::string name = call.substr(at + 12);
    name = name.substr(0, name.find(".wav"));
    names.push_back(name);
  }
  platform::fake::ClearSoundCalls();
  return names;
}

void DoorLevelTest::PlaceHero(const Vec3& at) {
  // Only the record is changed; the hero's model frame is not moved or turned.
  Perso& hero = PersoTable[0];
  hero.life = 100;
  hero.position = at;
}

bool DoorLevelTest::PassageOpen(const std::string& passageName) {
  // A lookup with find adds no entry for an unknown name, which reads as a closed passage.
  auto it = PortalObjectMap.find(passageName);
  return it != PortalObjectMap.end() && it->second.linked;
}
