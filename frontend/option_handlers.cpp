/*
 * Carries out what the menu items choose. Most handlers get the item's new value as a double,
 * convert it to the form ConfigSettings keeps and, where a running system is concerned, apply it
 * at once to the sound, the gamma ramp or the option flags. Handlers that start, resume or quit
 * call LeaveMenus and pick the continuation that MenuFrame runs when the menus have closed. The
 * lock word handlers form a chain of dialogs, each opening the next by name.
 */
#include "frontend/option_handlers.h"

#include "frontend/menu_panel.h"
#include "frontend/menu_resolutions.h"
#include "frontend/menu_system.h"
#include "frontend/menus.h"
#include "frontend/save_list.h"
#include "frontend/slider.h"
#include "hud/text_manager.h"
#include "media/game/sound_manager.h"
#include "resources/level/level_data.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/key_dispatch_state.h"
#include "view/gamma_ramp.h"
#include "weapons/world_objects.h"

#include <cmath>
#include <string>
#include <vector>

// Filled while the video panel is built and nulled by DestroyMenus. The items belong to the panel,
// so nothing is deleted through this table.
MenuItem* GammaSliders[3] = {};
int GammaLinked = 1;

namespace {

constexpr int kVoiceGroup = 1, kMusicGroup = 2, kEffectGroup = 0;
// Placement by selector index; SpeakerIndex in the menu tree holds the reverse and must change
// along with it.
constexpr int kSpeakerPlacements[4] = {0, 1, 3, 4};
// The eleven key settings by their captions' texts, in the order they are
// compared.
struct KeySetting {
  uint32_t text;
  int32_t ConfigSettingsRecord::*field;
};
constexpr KeySetting kKeySettings[] = {
    {1813002, &ConfigSettingsRecord::forwardMove}, {1813003, &ConfigSettingsRecord::backwardMove},
    {1813004, &ConfigSettingsRecord::leftTurn},    {1813005, &ConfigSettingsRecord::rightTurn},
    {1813007, &ConfigSettingsRecord::leftStarfe},  {1813008, &ConfigSettingsRecord::rightStarfe},
    {1813009, &ConfigSettingsRecord::action},      {1813010, &ConfigSettingsRecord::headUp},
    {1813011, &ConfigSettingsRecord::headDown},    {1813013, &ConfigSettingsRecord::fire},
    {1813014, &ConfigSettingsRecord::reload},
};
static_assert(std::size(kKeySettings) == 11);
constexpr uint32_t kLockedPanelTitle = 1811001;
const char* const kDefaultLockWord = "Vobix";

// Keeps the first typed word until ConfirmLockWord compares the second with it.
std::string CandidateLockWord;

// Cuts the fraction: 0.501 gives 50. A float just below a whole percent loses one, so 0.29f gives
// 28.
int Percent(double value) { return int(value * 100.0); }

// Index 0 shows it only in the first camera mode, 1 only in the others, and 2 in both.
void ApplyLaserSwitches(LaserSightDisplay& d, int index) {
  d.firstCameraMode = index != 1;
  d.otherCameraModes = index != 0;
}

void ApplyGamma() {
  SetGamma(ConfigSettings.gammaRed, ConfigSettings.gammaGreen, ConfigSettings.gammaBlue);
}

// Any channel other than 0 and 1 means blue.
float* GammaValue(int channel) {
  return channel == 0 ? &ConfigSettings.gammaRed : channel == 1 ? &ConfigSettings.gammaGreen : &ConfigSettings.gammaBlue;
}

void ContinueWithNewGame(int) {
  if (GameFlowForMenus.startNewGame) GameFlowForMenus.startNewGame();
}

}  // namespace

// The argument is ignored, and without an installed hook nothing happens.
void ContinueWithResume(int) {
  if (GameFlowForMenus.resumeGame) GameFlowForMenus.resumeGame();
}

// Sets one flag and clears the other in the same step, so exactly one of the two is set
// afterwards.
void SetLightingOption(MenuItem*, double index) {
  if (int(index) != 0) {
    GameOptionFlags = (GameOptionFlags | kOptionLightingHigh) & ~kOptionLightingLow;
  } else {
    GameOptionFlags = (GameOptionFlags | kOptionLightingLow) & ~kOptionLightingHigh;
  }
  ConfigSettings.lighting = int(index) != 0 ? 1 : 0;
}

void SetSlowMotionOption(MenuItem*, double flag) {
  if (int(flag) != 0) {
    GameOptionFlags |= kOptionSlowMotion;
  } else {
    GameOptionFlags &= ~kOptionSlowMotion;
  }
  ConfigSettings.slowMotion = int(flag) != 0 ? 1 : 0;
}

void SetMouseInvert(MenuItem*, double flag) {
  if (int(flag) != 0) {
    GameOptionFlags |= kOptionMouseInvert;
  } else {
    GameOptionFlags &= ~kOptionMouseInvert;
  }
  ConfigSettings.mouseInv = int(flag) != 0 ? 1 : 0;
}

// Index 0 and 1 lower the parental-lock level to 1 and 2; any other is 3.
void SetParentalLevel(MenuItem*, double index) {
  const int i = int(index);
  ParentalLevel = i == 0 ? 1 : i == 1 ? 2 : 3;
}

void SetLaserDrawing(MenuItem*, double index) {
  const int i = int(index);
  // Stored counting from 1: index 0 gives 1, index 1 gives 2, any other gives 3. The switches take
  // the raw index.
  ConfigSettings.laserDrawing = i == 0 || i == 1 ? i + 1 : 3;
  ApplyLaserSwitches(LaserDisplaySwitches, i);
}

void SetPointerDrawing(MenuItem*, double index) {
  const int i = int(index);
  ConfigSettings.pointerDrawing = i == 0 || i == 1 ? i + 1 : 3;
  ApplyLaserSwitches(PointerDisplaySwitches, i);
}

void MenuNewGame() {
  DebugStream << "Menus: a new game at difficulty " << Difficulty << '\n';
  ItemGrantFlag = 0;
  LeaveMenus();
  // Set after LeaveMenus, yet in time: the continuation is read only when the leave countdown
  // ends.
  SetMenuContinuation(&ContinueWithNewGame);
}

void SetDifficultyAndStart(int difficulty) {
  Difficulty = difficulty;
  MenuNewGame();
}

void MenuResume(MenuItem*, double) {
  DebugStream << "Menus: back to the game\n";
  LeaveMenus();
  SetMenuContinuation(&ContinueWithResume);
}

// With no continuation, MenuFrame ends the program after the countdown.
void MenuQuit(MenuItem*, double) {
  DebugStream << "Menus: quit\n";
  LeaveMenus();
  SetMenuContinuation(nullptr);
}

// Doesn't call LeaveMenus, so the menus stay up and the main panel, the parent of the in-game one,
// takes over. Clearing the continuation drops the resume set by the build, since the level is
// gone: leaving from the main panel then ends the program unless a new game is chosen.
void MenuQuitInGame(MenuItem*, double) {
  DebugStream << "Menus: the game left for the main panel\n";
  ResetLevelState();
  if (CurrentMenuPanel) CurrentMenuPanel->Close();
  SetMenuContinuation(nullptr);
}

// The general volume rounds up, the others are cut.
void SetGeneralVolume(MenuItem*, double value) {
  // 0.501 becomes 51 here, where Percent would give 50.
  ConfigSettings.generalVolume = int(std::ceil(float(value) * 100.0f));
  GameSoundManager.ApplyGeneralVolume();
}

void SetSfxVolume(MenuItem*, double value) {
  // The setting is stored before the calls below, which take no volume and so depend on the stored
  // one.
  ConfigSettings.sfxVolume = Percent(float(value));
  GameSoundManager.ApplySfxVolume();
  GameSoundManager.ApplyVolumeByKind(kEffectGroup);
}

void SetVoiceVolume(MenuItem*, double value) {
  ConfigSettings.voiceVolume = Percent(float(value));
  GameSoundManager.ApplyVoiceVolume();
  GameSoundManager.ApplyVolumeByKind(kVoiceGroup);
}

void SetCdVolume(MenuItem*, double value) {
  ConfigSettings.cdVolume = Percent(float(value));
  GameSoundManager.ApplyCdVolume();
  GameSoundManager.ApplyVolumeByKind(kMusicGroup);
}

// Plays a sample while the slider is selected, so a change of volume can be heard, and stops it
// when the focus goes.
void SfxSliderFocus(MenuItem*, double selected) {
  if (int(selected))
    GameSoundManager.PlaySound2D("weapons/ReloadAll", 100, 0);
  else
    GameSoundManager.StopSoundByName("weapons/ReloadAll");
}

void VoiceSliderFocus(MenuItem*, double selected) {
  if (int(selected))
    GameSoundManager.PlaySound2D("menus/Speaker_0102", 100, 0);
  else
    GameSoundManager.StopSoundByName("menus/Speaker_0102");
}

void RestartSoundSession() {
  GameSoundManager.CloseSession();
  GameSoundManager.OpenSession();
  // The waiting sound that EnterMenus started ended with the old session, so it is started again
  // in the new one.
  GameSoundManager.PlaySound2D("menus/WaitADPCM", 100, 0);
}

void SetSoundOutput(MenuItem*, double index) {
  ConfigSettings.soundOutput = int(index);
  RestartSoundSession();
  GameSoundManager.ApplySettings();
}

void SetSoundQuality(MenuItem*, double index) {
  ConfigSettings.soundQuality = int(index) + 1;
  GameSoundManager.ApplySoundQuality();
  GameSoundManager.ApplySettings();
}

void SetSpeakerPlacement(MenuItem*, double index) {
  // The mask keeps the index inside the four entries: 5 would read entry 1.
  ConfigSettings.speakerPlacement = kSpeakerPlacements[int(index) & 3];
  GameSoundManager.ApplySpeakerPlacement();
  GameSoundManager.ApplySettings();
}

void SetSpeakerFlip(MenuItem*, double flag) {
  ConfigSettings.speakerFlip = int(flag);
  GameSoundManager.ApplySpeakerFlip();
  GameSoundManager.ApplySettings();
}

void SetEaxOption(MenuItem*, double flag) {
  ConfigSettings.eax = int(flag);
  GameSoundManager.ApplyEaxOption();
  GameSoundManager.ApplySettings();
}

// Unlinked, only the given channel changes. Linked, all three take the value and their sliders
// follow. The ramp is applied once at the end, with all the channels in place.
void SetGammaChannel(int channel, double value) {
  *GammaValue(channel) = float(value);
  if (GammaLinked) {
    for (int c = 0; c < 3; ++c) {
      *GammaValue(c) = float(value);
      if (GammaSliders[c] && GammaSliders[c]->slider) GammaSliders[c]->slider->SetValue(float(value));
    }
  }
  ApplyGamma();
}

void SetGammaLinked(MenuItem*, double flag) { GammaLinked = int(flag); }

// Resets all three channels to 1, whether they are linked or not.
void ResetGamma(MenuItem*, double) {
  for (int c = 0; c < 3; ++c) {
    *GammaValue(c) = 1.0f;
    if (GammaSliders[c] && GammaSliders[c]->slider) GammaSliders[c]->slider->SetValue(1.0f);
  }
  ApplyGamma();
}

void SelectResolution(MenuItem*, double index) {
  const std::vector<MenuResolution> sizes = MenuResolutions();
  const int i = int(index);
  // An index outside the list leaves the stored size unchanged. The size is only stored here; the
  // running screen isn't touched.
  if (i < 0 || i >= int(sizes.size())) return;
  ConfigSettings.resolutionWidth = sizes[size_t(i)].width;
  ConfigSettings.resolutionHeight = sizes[size_t(i)].height;
}

void SetGameTextes(MenuItem*, double flag) { ConfigSettings.gameTextes = int(flag) ? 1 : 0; }

void SetMouseLeftAction(MenuItem*, double index) { ConfigSettings.mouseLeft = int(index); }
void SetMouseCenterAction(MenuItem*, double index) { ConfigSettings.mouseCenter = int(index); }
void SetMouseRightAction(MenuItem*, double index) { ConfigSettings.mouseRight = int(index); }
void SetMouseSensibility(MenuItem*, double value) { ConfigSettings.mouseSensibility = Percent(float(value)); }

// Compares the displayed texts, so the caption must come from the same text ids as the table.
// Returns a pointer straight into ConfigSettings, or null for a caption that isn't a key setting.
int32_t* KeySettingForCaption(const std::string& caption) {
  for (const KeySetting& k : kKeySettings)
    if (TextManagerInstance.GetText(k.text) == caption) return &(ConfigSettings.*k.field);
  return nullptr;
}

// Keeps a key from serving two actions of the open panel. If reload holds code 30 and fire is
// given 30, the reload box and its setting fall back to kBindKeyboard, then fire's setting becomes
// 30. Only the item's setting is written here, not its displayed binding.
void BindKeyFromMenu(MenuItem* item, double value) {
  if (!item) return;
  const int32_t code = int32_t(value);
  if (CurrentMenuPanel) {
    for (MenuItem* other = CurrentMenuPanel->items; other; other = other->next) {
      if (other == item || other->kind != ItemKeyBox || other->binding != code) continue;
      other->SetKeyBinding(kBindKeyboard);
      if (int32_t* setting = KeySettingForCaption(other->caption)) *setting = kBindKeyboard;
    }
  }
  if (int32_t* setting = KeySettingForCaption(item->caption)) *setting = code;
}

// The stored word is kept only as its hash: a typed word is compared by its
// hash; the default word still lets any word through.
void CheckLockWord(const std::string& word, int) {
  const bool open = ConfigSettings.lockHash == HashParentalLockWord(kDefaultLockWord) || ParentalLockMatches(word);
  if (!open) {
    OpenDialog(FindDialog("errorPL"));
    return;
  }
  OpenPanel(FindPanel(TextManagerInstance.GetText(kLockedPanelTitle)));
}

void EnterNewLockWord(const std::string& word, int) {
  CandidateLockWord = word;
  OpenDialog(FindDialog("Confirmpass"));
}

// Only a second word equal to the first is stored; otherwise the old lock word stays and a warning
// opens.
void ConfirmLockWord(const std::string& word, int) {
  if (word == CandidateLockWord)
    SetParentalLockWord(word);
  else
    OpenDialog(FindDialog("Warningpass"));
}

// The list stays current under the confirming dialog, which is why its selected slot can still be
// reached here.
void SaveSlotConfirmed(MenuItem*, double) {
  if (CurrentMenuList) CurrentMenuList->SaveCurrent();
}

void DeleteSlotConfirmed(MenuItem*, double) {
  if (CurrentMenuList) CurrentMenuList->DeleteCurrent();
}
