// The key handlers of play: the menu requests, pause, the HUD inventory, the
// camera toggle, slow motion, frame capture and the medikit key.
#include "shell/game/game_keys.h"

#include "characters/perso.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "media/game/sound_manager.h"
#include "script/level_script_data.h"
#include "script/script_vm.h"
#include "shell/clock.h"
#include "shell/game/frame_task.h"
#include "shell/frame_state.h"
#include "shell/key_dispatch_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "weapons/inventory.h"
#include "weapons/sniper_control.h"
#include "weapons/world_objects.h"

namespace {

// Key numbers.
constexpr int kKeyEscape = 1;
constexpr int kKeyP = 25;
constexpr int kKeyH = 35;
constexpr int kKeyK = 37;
constexpr int kKeyF1 = 59;
constexpr int kKeyF2 = 60;
constexpr int kKeyF3 = 61;
constexpr int kKeyF4 = 62;
constexpr int kKeyF11 = 84;

constexpr int kMedikitItem = 100;
constexpr int kPauseText = 1700001;
constexpr int kCameraText = 1700015;
constexpr uint32_t kPauseAppearMask = 0x10000000;  // the echo effect

struct SlowMotionMessage {
  const char* text;
  float seconds;
};
// Indexed by SlowMotionLevel, so the entry count has to match the wrap at 5 in GameKeyDown. From
// level 1 on, the seconds are one divided by the number in the text: "/5" gives 0.2 and "/50"
// gives 0.02.
constexpr SlowMotionMessage kSlowMotionMessages[] = {
    {"", 0.5f}, {"/2", 0.5f}, {"/5", 0.2f}, {"/10", 0.1f}, {"/50", 0.02f}};

}  // namespace

// Any camera other than 0 goes back to 0, and 0 goes to 1. MonitorTable[0] and MainCameraIndex
// must change together. Only the switch to camera 1 shows the text and places the camera at the
// hero.
void ApplyCameraMode() {
  int next = MonitorTable[0].camera == 0 ? 1 : 0;
  MonitorTable[0].camera = next;
  MainCameraIndex = next;
  if (next == 1) {
    TextManagerInstance.ShowText(kCameraText);
    PlaceCameraAtHero(1);
  }
}

void GameKeyDown() {
  const int key = CurrentKeyNumber;
  if (HeroControlEnabled == 1) {
    if (key == kKeyF3) MenuRequestB = 1;
    if (key == kKeyF2) MenuRequestA = 1;
  }
  if (key == kKeyEscape) {
    // A script waiting for a key takes Escape for itself, and the menu request is cleared so that
    // one press does not do both.
    if (KeyWaitPending) {
      ReleaseKeyWaitScripts();
      MenuRequestEsc = 0;
    } else {
      MenuRequestEsc = 1;
    }
  }
  if (key == kKeyF4 && HeroControlEnabled == 1 && !GamePaused) {
    // Game time stands still while the interfaces open, and the lap reference then moves to
    // FrameGameTime.
    PauseGameTime();
    if (InterfaceRegistryInstance) InterfaceRegistryInstance->OpenAll();
    ResumeGameTime();
    LapReferenceTime = FrameGameTime;
  }
  if (key == kKeyP) {
    GamePaused = !GamePaused;
    if (GamePaused) {
      GameSoundManager.PauseAll();
    } else {
      GameSoundManager.ResumeAll();
    }
    TextManagerInstance.ShowTextAt(kPauseText, kPauseAppearMask, kPauseAppearMask);
  }
  if (key == kKeyF1 && SlowMotionCameraActive == 0 && HeroControlEnabled == 1 &&
      !(HeroPerso && HeroPerso->life == 1)) {
    ApplyCameraMode();
  }
  if (key == kKeyF11) {
    int level = SlowMotionLevel + 1;
    // Levels run from 0 to 4, so a press at level 4 returns to 0.
    if (level == 5) level = 0;
    SetSlowMotionLevel(level);
    const SlowMotionMessage& m = kSlowMotionMessages[SlowMotionLevel];
    TimedMessageText = m.text;
    TimedMessageTime = m.seconds;
  }
  if (key == kKeyK) FrameCaptureMode = !FrameCaptureMode;
  // A negative index means there is no medikit, and then nothing is healed. The amount is cut to a
  // whole number: a damage factor of 0.33 gives 6.6, which heals 6.
  if (key == kKeyH && FindInventoryEntry(kMedikitItem) >= 0) {
    HealCharacter(HeroRow, static_cast<int>(20.0f * DamageFactorFirst));
    UseInventoryItem(kMedikitItem);
  }
}

// The mask keeps the table index within 0 to 255. An open HUD interface swallows the key
// completely. The sniper control swallows it only when OnKey returns 0; otherwise the key goes on
// to GameKeyDown as well.
void GameKeyDownHandler(int) {
  CurrentKeyNumber = KeyNumberTable[LastKeyCode & 0xFF];
  if (InterfaceRegistryInstance && InterfaceRegistryInstance->open != 0) {
    InterfaceRegistryInstance->HandleKey(CurrentKeyNumber);
    return;
  }
  if (SniperControlSlot && SniperControlSlot->control) {
    SniperControlSlot->active = SniperControlSlot->control->OnKey(CurrentKeyNumber);
    if (SniperControlSlot->active == 0) return;
  }
  GameKeyDown();
}

void BindGameKeyDownHandler() { KeyDownHandler.Bind(&GameKeyDownHandler); }

