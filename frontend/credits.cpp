/*
 * Runs the credits as a screen with its own task. StartCredits replaces the menus, BuildCredits
 * makes the state, EnterCredits starts the task, and CreditsFrame then draws, moves the roll and
 * handles the fades until LeaveCredits frees the state and goes back to the menus. They share the
 * global Credits pointer, and CreditsFrame writes LapTime itself, which the roll reads, so that
 * has to happen before the roll steps.
 */
#include "frontend/credits.h"

#include "frontend/credit_roll.h"
#include "frontend/credits_content.h"
#include "frontend/menu_quad.h"
#include "frontend/menus.h"
#include "frontend/screen_frame.h"
#include "frontend/screen_grid_effect.h"
#include "image/texture/texture_manager.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "render/device_fog.h"
#include "resources/archive_manager.h"
#include "resources/gen_file.h"
#include "resources/level/level_data.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"

CreditsState* Credits = nullptr;
CreditsState::CreditsState() = default;
CreditsState::~CreditsState() = default;
Task CreditsTask;

namespace {

constexpr int kEscapeKeyNumber = 1;
constexpr int kFwMedium = 500, kFwBold = 700;
constexpr int kAnsiCharset = 0;
constexpr int kVariablePitch = 2;

// Null when the platform has no fonts; the roll's text lines are then empty elements without
// height.
std::unique_ptr<platform::Font> CreditsFont(int height, int weight, bool underline, const char* face) {
  platform::Fonts* fonts = platform::Get().fonts;
  if (!fonts) return nullptr;
  platform::FontRequest r;
  r.height = height;
  r.weight = weight;
  r.italic = true;
  r.underline = underline;
  r.charSet = kAnsiCharset;
  r.pitchAndFamily = kVariablePitch;
  r.face = face;
  return fonts->CreateFont(r);
}

// A full-screen black quad at a fade (0 clear, 1 black).
void DrawBlackout(float fade) {
  MenuQuad black;
  black.fade = fade;
  black.Draw(DrawFlat, 0.0f, 0.0f, 0.0f);
}

}  // namespace

void BuildCredits(int resetFlag) {
  DestroyCredits();
  Credits = new CreditsState();
  CreditsState& c = *Credits;
  c.resetFlag = resetFlag;
  c.nameFont = CreditsFont(16, kFwBold, false, "Arial");
  c.captionFont = CreditsFont(24, kFwMedium, true, "Impact");

  // The roll's content first (the GEN reader selects the "Gens" archive),
  // then the pictures from the menus' archive.
  GenFile file;
  std::vector<CreditLine> lines;
  if (file.Open(kCreditsFile)) lines = ReadCreditLines(file);
  if (lines.empty()) DebugStream << "Credits: no roll in " << kCreditsFile << '\n';

  if (TextureManager* tm = GlobalTextureManager) tm->SetDirectory(kMenuTextureDirectory);
  TheArchiveManager().SelectArchive("Menus");
  if (TextureManager* tm = GlobalTextureManager) tm->UseCurrentArchive();
  c.roll = std::make_unique<CreditRoll>();
  c.background = std::make_unique<ScreenGridEffect>(std::make_unique<MenuElement>("Fcredits", "map1.tga"),
                                                    std::make_unique<MenuElement>("Fcredits2", "map.tga"));
  AppendCreditLines(*c.roll, lines, c.captionFont.get(), c.nameFont.get());
  // Start computes the speed from the duration and the elements, so both must be in place before
  // it.
  c.roll->duration = CreditsState::kRollSeconds;
  c.roll->Start();
}

void DestroyCredits() {
  delete Credits;
  Credits = nullptr;
}

void EnterCredits() {
  BindDoNothingKeyHandlers();
  CreditsTask.tickCallback.Bind(&CreditsFrame);
  CreditsTask.Start();
  // Taken on entry, so that the first frame's LapTime leaves out the time spent building.
  if (Credits) Credits->clock = GameTimeNow();
}

void StartCredits(int argument) {
  DestroyMenus();
  BuildCredits(argument == 1 ? 1 : 0);
  EnterCredits();
}

void CheckCreditsEscape() {
  // The timer keeps falling below 0 after the fade-in, so this test stays passed from then on.
  if (!Credits || Credits->fadeInTimer >= 0.0f) return;
  if (KeyStateTable[KeyCodeTable[kEscapeKeyNumber] & 0xFF] != 0) Credits->leaving = 1;
}

void CreditsFrame(Task*) {
  if (!Credits) return;
  CreditsState& c = *Credits;
  const double now = GameTimeNow();
  LapTime = now - c.clock;
  c.clock = now;
  const bool drawing = ScreenFrameDeviceReady();
  if (drawing) {
    BeginScreenFrame();
    SetFog(false, 0, 0.0f, 0.0f);
    c.background->Draw(c.clock, float(LapTime));
  }
  // Without a device the roll still moves, so its timing does not depend on drawing.
  c.roll->Step(drawing);
  if (drawing) {
    // Half the timer is the blackness: 2 seconds left is black, 1 is half. The fade-out runs the
    // other way: 2 left is clear, 0.5 left is 0.75, and 0 or less is held at black.
    if (c.fadeInTimer > 0.0f) DrawBlackout(c.fadeInTimer * 0.5f);
    if (c.leaving) DrawBlackout(c.fadeOutTimer <= 0.0f ? 1.0f : 1.0f - c.fadeOutTimer * 0.5f);
    EndScreenFrame();
  }
  CheckCreditsEscape();
  c.fadeInTimer -= float(LapTime);
  if (c.leaving) {
    // Tested before the timer is lowered, so a frame at full black is drawn before the credits
    // end.
    if (c.fadeOutTimer < 0.0f) {
      LeaveCredits();
      // LeaveCredits has deleted the state that c refers to, so nothing may touch c afterwards.
      return;
    }
    c.fadeOutTimer -= float(LapTime);
  }
}

void LeaveCredits() {
  // Read before DestroyCredits frees the state that holds it.
  const int reset = Credits ? Credits->resetFlag : 0;
  DestroyCredits();
  LastKeyCode = 0;
  CreditsTask.Stop();
  BuildMenuTree(1);
  if (reset) ResetLevelState();
  EnterMenus();
}
