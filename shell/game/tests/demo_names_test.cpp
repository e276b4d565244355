// What the demo's data names is in the demo: every sound its files name
// (the level scripts' samples, the weapons' shots, the sound effect
// definitions, the doors' sounds, the voice lines of the texts) and the
// sounds the game plays for the demo's weapons and pickups are found and
// played; every weapon and item of the demo has its HUD picture, a picture
// with something in its frame, and the life panel draws a medikit and a
// lamp that is brighter lit than unlit.
#include "characters/perso.h"
#include "fx/gen_manager_list.h"
#include "fx/sound_effects.h"
#include "hud/text_database.h"
#include "image/tga.h"
#include "media/game/sound_manager.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/level/item_defs.h"
#include "resources/level/weapon_defs.h"
#include "script/level_script_data.h"
#include "script/script_lists.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "weapons/door_sounds.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/pickups.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kWeaponKind = 1, kAmmunitionKind = 3, kObjectKind = 5;

class DemoNames : public DemoGameTest {
 protected:
  void SetUp() override { StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz"); }

  static size_t Plays() { return platform::fake::SoundCallsStartingWith("Play ").size(); }
  // The debug lines written since the last call.
  std::string NewDebugLines() {
    DebugStream.flush();
    std::string text;
    const std::vector<std::string>& lines = platform::fake::DebugWrites();
    for (size_t i = debugSeen_; i < lines.size(); ++i) text += lines[i];
    debugSeen_ = lines.size();
    return text;
  }
  // `action` plays at least `plays` sounds, every sound it asks for found;
  // the files it played.
  std::string ExpectPlays(const std::string& what, int plays, const std::function<void()>& action) {
    SCOPED_TRACE(what);
    GameSoundManager.StopAllChannels();
    NewDebugLines();
    const size_t before = Plays();
    action();
    const std::vector<std::string> calls = platform::fake::SoundCallsStartingWith("Play ");
    EXPECT_GE(calls.size(), before + size_t(plays));
    const std::string debug = NewDebugLines();
    EXPECT_EQ(debug.find(" not found"), std::string::npos) << debug;
    EXPECT_EQ(debug.find(" not played"), std::string::npos) << debug;
    std::string played;
    for (size_t i = before; i < calls.size(); ++i) played += calls[i] + "\n";
    return played;
  }
  size_t debugSeen_ = 0;
};

TEST_F(DemoNames, EverySoundTheDataNamesIsPlayed) {
  std::set<std::string> sounds(SampleIndexList.begin(), SampleIndexList.end());
  for (const WeaponDef& w : WeaponDefTable)
    if (w.defined && !w.sound.empty()) sounds.insert(w.sound);
  FXGenManager* effects = GenManagerList->FindManager(SoundGenerator::kManagerName);
  ASSERT_NE(effects, nullptr);
  for (FXGenerator* g = effects->head; g; g = g->next) sounds.insert(static_cast<SoundGenerator*>(g)->soundName);
  for (const DoorSoundEntry& d : DoorSoundTable)
    for (DoorSound s : {DoorSound::kOpenStart, DoorSound::kOpenEnd, DoorSound::kCloseStart, DoorSound::kCloseEnd,
                        DoorSound::kPartialLock, DoorSound::kFireLock})
      if (const char* name = DoorSoundName(d.door, s)) sounds.insert(name);
  ASSERT_GT(sounds.size(), 10u);
  for (const std::string& name : sounds) ExpectPlays(name, 1, [&] { GameSoundManager.PlaySound2D(name.c_str(), 100, 1); });

  // The voice lines of the language's texts.
  TheArchiveManager().SelectArchive("Texts");
  const auto dit = ReadDataFile("datas/textes/" + ConfigSettings.language + ".dit");
  ASSERT_TRUE(dit.has_value());
  const TextDatabaseFile texts = ReadTextDatabase(dit->data(), dit->size() - 1, "texts");
  int voices = 0;
  for (const TextDatabaseRecord& r : texts.records) {
    if (r.voice.empty()) continue;
    ++voices;
    ExpectPlays(r.voice, 1, [&] { EXPECT_GE(GameSoundManager.PlayVoice(r.voice.c_str(), 0), 0.0f); });
  }
  EXPECT_GT(voices, 0);
}

// The sounds the game gives the demo's weapons (a click on an empty
// magazine, a reload, the reload of every weapon) and its pickups (the
// bounce of a falling one, the taking).
TEST_F(DemoNames, TheDemosWeaponsAndPickupsSoundAsTheGamePlaysThem) {
  for (int w = 0; w < kWeaponDefCount; ++w) {
    if (!WeaponDefTable[w].defined || ItemDefTable[w].kind != kWeaponKind) continue;
    AddToInventory(w, 1);
    HeroPerso->currentWeapon = w;
    ExpectPlays(ItemDefTable[w].name + " dry", 1, [] { PlayDryFireSound(); });
    ExpectPlays(ItemDefTable[w].name + " reload", 1, [] { ReloadHeroWeapon(); });
  }
  ExpectPlays("reload all", 1, [] { ReloadAllWeapons(); });

  Vec3 above = HeroPerso->position;
  above.y -= 150.0f;  // y points down
  const int slot = SpawnPickup(kColtAmmo, -1, above);
  const std::string played = ExpectPlays("a pickup falls and is taken", 2, [&] {
    for (int frame = 0; frame < 600 && PickupTable[slot].state != kPickupTaken; ++frame) {
      platform::fake::AdvanceTime(1.0 / 30.0);
      GameFrameTask(&FrameTask);
      if (PickupTable[slot].state == kPickupLying) PickupTable[slot].position = HeroPerso->position;
    }
    EXPECT_EQ(PickupTable[slot].state, kPickupTaken);
  });
  EXPECT_NE(played.find(" datas/sound/Fx/EFS_MUSC_08_EFF_1.wav "), std::string::npos) << played;
  EXPECT_NE(played.find(" datas/sound/Items/EFS_EFF_2_EFF_1.wav "), std::string::npos) << played;
}

// A picture of the demo's HUD as the game's TGA reader reads it, 32 bits:
// its pixels as BGRA bytes, top row first.
struct HudPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> bgra;
  const uint8_t* At(int x, int y) const { return &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

::testing::AssertionResult ReadHudPicture(const std::string& path, HudPicture& out) {
  TheArchiveManager().SelectArchive("Menus");
  const auto bytes = ReadDataFile(path);
  if (!bytes) return ::testing::AssertionFailure() << path << " is not in the demo";
  const std::span<const uint8_t> file(bytes->data(), bytes->size() - 1);
  TgaPicture picture;
  std::string why;
  if (!ReadTgaPicture(file, path, picture, &why)) return ::testing::AssertionFailure() << why;
  if (file.size() < 18 || file[2] != 2 || file[16] != 32) return ::testing::AssertionFailure() << path << ": not 32 bits";
  out.width = file[12] | file[13] << 8, out.height = file[14] | file[15] << 8;
  const size_t start = 18 + file[0];
  out.bgra.assign(file.begin() + std::ptrdiff_t(start),
                  file.begin() + std::ptrdiff_t(start + size_t(out.width) * size_t(out.height) * 4));
  return ::testing::AssertionSuccess();
}

// A picture of the demo's HUD with at least one visible pixel inside its
// two-pixel border.
::testing::AssertionResult HasSomethingInItsFrame(const std::string& path) {
  HudPicture p;
  if (::testing::AssertionResult read = ReadHudPicture(path, p); !read) return read;
  for (int y = 2; y < p.height - 2; ++y)
    for (int x = 2; x < p.width - 2; ++x)
      if (p.At(x, y)[3] != 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " shows an empty frame";
}

// A picture that draws something: inside its border it shows visible
// pixels of more than one colour, not an empty frame or a plain fill.
::testing::AssertionResult DrawsAShape(const std::string& path) {
  if (::testing::AssertionResult something = HasSomethingInItsFrame(path); !something) return something;
  HudPicture p;
  ReadHudPicture(path, p);
  std::set<uint32_t> colours;
  for (int y = 2; y < p.height - 2; ++y)
    for (int x = 2; x < p.width - 2; ++x) {
      const uint8_t* c = p.At(x, y);
      colours.insert(uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24);
    }
  if (colours.size() > 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " is one plain colour inside its frame";
}

// The light a picture adds where it is drawn additively (the lamp switch's
// pictures over the life panel): its colours weighted by their alpha.
double AddedLight(const HudPicture& p) {
  double sum = 0.0;
  for (size_t i = 0; i + 3 < p.bgra.size(); i += 4) sum += (p.bgra[i] + p.bgra[i + 1] + p.bgra[i + 2]) * p.bgra[i + 3];
  return sum / (255.0 * 255.0);
}

TEST_F(DemoNames, EveryWeaponAndItemHasItsHudPicture) {
  const std::string weapons = "Datas/Menus/Interface/armes/", objects = "Datas/Menus/Interface/Objets/";
  int checked = 0;
  for (int i = 0; i < kItemDefCount; ++i) {
    const ItemDef& item = ItemDefTable[i];
    if (!item.loaded) continue;
    SCOPED_TRACE(item.name);
    if (item.kind == kWeaponKind) {
      EXPECT_TRUE(HasSomethingInItsFrame(weapons + item.inventoryPicture));
      ASSERT_LT(i, kWeaponDefCount);
      const int ammunition = WeaponDefTable[i].reloadItem;
      ASSERT_TRUE(ammunition >= 0 && ammunition < kItemDefCount && ItemDefTable[ammunition].loaded);
      EXPECT_EQ(ItemDefTable[ammunition].kind, kAmmunitionKind);
      EXPECT_TRUE(HasSomethingInItsFrame(weapons + ItemDefTable[ammunition].inventoryPicture));
      ++checked;
    } else if (item.kind == kAmmunitionKind) {
      EXPECT_TRUE(HasSomethingInItsFrame(weapons + item.inventoryPicture));
    } else if (item.kind == kObjectKind) {
      EXPECT_TRUE(HasSomethingInItsFrame(objects + item.inventoryPicture));
    }
  }
  EXPECT_GT(checked, 0);
  // The life panel's own pictures ("f4"): the medikit, and the lamp switch
  // lit and unlit, the lit lamp adding clearly more light.
  const std::string lifePanel = "Datas/Menus/Interface/medikit/";
  for (const char* file : {"Med.tga", "LightON.tga", "LightOFF.tga"}) EXPECT_TRUE(DrawsAShape(lifePanel + file));
  HudPicture lit, unlit;
  ASSERT_TRUE(ReadHudPicture(lifePanel + "LightON.tga", lit));
  ASSERT_TRUE(ReadHudPicture(lifePanel + "LightOFF.tga", unlit));
  EXPECT_GT(AddedLight(lit), 1.5 * AddedLight(unlit));
  // Weapons of their own have pictures of their own.
  std::set<std::string> pictures;
  for (const ItemDef& item : ItemDefTable) {
    if (item.loaded && (item.kind == kWeaponKind || item.kind == kAmmunitionKind)) {
      EXPECT_TRUE(pictures.insert(item.inventoryPicture).second) << item.name << " shares " << item.inventoryPicture;
    }
  }
}

}  // namespace
