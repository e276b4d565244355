// The launcher window's handlers. Input is in frame coordinates (the
// window's client area is the frame).
#include "setup/launcher_dialog.h"

#include "platform/app_window.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/process_launch.h"
#include "platform/random.h"
#include "platform/text_encoding.h"
#include "setup/launcher_config.h"
#include "setup/launcher_displays.h"
#include "setup/launcher_elements.h"
#include "setup/launcher_frame.h"
#include "setup/launcher_resources.h"
#include "setup/launcher_sparks.h"
#include "setup/launcher_text_lines.h"
#include "setup/launcher_texts.h"
#include "setup/launcher_loop.h"

#include <cstdio>

// Gives the launcher window its behaviour: mouse positions are turned into element ids through the
// colour mask, and each id leads to a change in the elements, the settings and the help texts.
// OnInitDialog must succeed before the other handlers have anything to work on, and OnDestroy ends
// the window's life by saving. In between, StartGame saves, waits for the game and reads the
// settings back. The handlers don't close the window themselves; they set flags in LauncherDialog
// that outlive the loop.
LauncherDialogState LauncherDialog;

namespace {

void ShowBox(const std::string& text, const std::string& caption) {
  if (platform::Dialogs* d = platform::Get().dialogs) d->ShowMessageBox(text, caption, true);
}

// A path (UTF-8 on this system) inside a message, which is Windows-1252.
std::string ForMessage(const std::string& path) { return platform::Utf8ToWindows1252(path); }

// Returns false in every case, so a caller can record the reason and give up in one return
// statement.
bool Fail(LauncherFailure& failure, std::string text, std::string caption) {
  failure = {std::move(text), std::move(caption), 1};
  return false;
}

struct HoverText {
  int id;
  LauncherTextBlockId block;
};
constexpr HoverText kHoverTexts[] = {
    {kQuitButton, LauncherTextBlockId::Kit},          {kLaunchButton, LauncherTextBlockId::Launch},
    {kSpeakerFlipBox, LauncherTextBlockId::Speaker},  {kSoundLowBox, LauncherTextBlockId::SsLow},
    {kSoundMediumBox, LauncherTextBlockId::SsMedium}, {kSoundHighBox, LauncherTextBlockId::SsHigh},
    {kNextAdapterButton, LauncherTextBlockId::Adapta}, {kPreviousAdapterButton, LauncherTextBlockId::Adapta},
    {kResolutionSlider, LauncherTextBlockId::Resolu}, {kGeneralVolumeSlider, LauncherTextBlockId::VGeneral},
    {kVoiceVolumeSlider, LauncherTextBlockId::VVoix}, {kSfxVolumeSlider, LauncherTextBlockId::VSfx},
    {kMusicVolumeSlider, LauncherTextBlockId::VCd},
};

// Tries the three element lists in turn and returns a pointer into the one that matches, so it
// must not be kept across a change to those lists.
int* HighlightFlag(int id) {
  if (LauncherButton* b = FindButton(id)) return &b->highlighted;
  if (LauncherCheckBox* c = FindCheckBox(id)) return &c->highlighted;
  if (LauncherSlider* s = FindSlider(id)) return &s->highlighted;
  return nullptr;
}

// Null marks an id that is not a volume slider; ValueText relies on that to tell volumes from the
// rest.
int* VolumeSetting(int id) {
  ConfigSettingsRecord& c = ConfigSettings;
  switch (id) {
    case kGeneralVolumeSlider: return &c.generalVolume;
    case kVoiceVolumeSlider: return &c.voiceVolume;
    case kSfxVolumeSlider: return &c.sfxVolume;
    case kMusicVolumeSlider: return &c.cdVolume;
    default: return nullptr;
  }
}

std::string Format(const char* format, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The value line shown under an element's text; empty when it has none.
std::string ValueText(int id) {
  const ConfigSettingsRecord& c = ConfigSettings;
  if (id == kNextAdapterButton || id == kPreviousAdapterButton) {
    const LauncherListEntry* a = FindAdapterByDriverName(c.device);
    return a ? a->displayName : std::string();
  }
  if (id == kResolutionSlider) return Format("%dx%d ", c.resolutionWidth, c.resolutionHeight);
  if (const int* v = VolumeSetting(id)) return Format("%d ", *v);
  return {};
}

const HoverText* FindHover(int id) {
  for (const HoverText& h : kHoverTexts)
    if (h.id == id) return &h;
  return nullptr;
}

// A click or drag on a slider; `intensity` 1 shows the texts at once.
void UseSlider(int id, int x, int y, float intensity) {
  LauncherSlider* s = FindSlider(id);
  if (!s) return;
  if (id == kResolutionSlider) {
    // SelectMode returns null for an empty list, and its result is dereferenced below.
    if (LauncherModes.entries.empty()) return;
    s->SetFromMaskColor(MaskColorAt(x, y));
    int line = ShowTextBlock(LauncherTextBlockId::Resolu, intensity);
    // With three modes, position 0 gives index 0, position 33 gives 1 and position 34 gives 2.
    // Position 100 gives 3, which SelectMode clamps to 2.
    const LauncherListEntry* mode = SelectMode(s->ValueFor(static_cast<int>(LauncherModes.entries.size())));
    ShowTextLine(mode->displayName, line, intensity);
    ConfigSettings.resolutionWidth = mode->width;
    ConfigSettings.resolutionHeight = mode->height;
    return;
  }
  s->SetFromMaskColor(MaskColorAt(x, y));
  // Neither lookup is checked for null, so a new slider id needs an entry in kHoverTexts and a
  // case in VolumeSetting before it may come here.
  int line = ShowTextBlock(FindHover(id)->block, intensity);
  int value = s->ValueFor(100);
  *VolumeSetting(id) = value;
  ShowTextLine(Format("%d ", value), line, intensity);
}

void ChangeAdapter(int delta) {
  int before = LauncherAdapters.current;
  // SelectAdapter clamps, so stepping past either end leaves the current adapter as it was. The
  // mode list is then not rebuilt, but the adapter's text is still shown.
  const LauncherListEntry* a = SelectAdapter(before + delta);
  if (!a) return;
  ConfigSettings.device = a->driverName;
  if (LauncherAdapters.current != before) {
    EnumerateModes();
    ReleaseDirectDraw();
  }
  int line = ShowTextBlock(LauncherTextBlockId::Adapta, 0.0f);
  ShowTextLine(a->displayName, line, 0.0f);
}

// Reads Config.ini; a file too big to be a settings file stops the launcher.
bool ReloadSettings(LauncherFailure& failure) {
  // A missing file is no failure here: the defaults are already in place and the launcher carries
  // on with them.
  if (LoadConfigFile() == ConfigLoadResult::TooBig)
    return Fail(failure, "size of config.in is too big!", "Fatal Error");
  return true;
}

}  // namespace

std::string GameProgramPath() {
  const std::string& dir = GameDirectory();
  return (!dir.empty() && dir.back() == '/') ? dir + kGameProgramName : dir + "/" + kGameProgramName;
}

// The order matters: the modes need a current adapter, Open needs the frame size, and applying the
// settings comes last because it needs both the elements and the mode list. Each failing step
// returns at once and leaves the cleanup to RunLauncher.
bool OnInitDialog(LauncherFailure& failure) {
  LauncherDialog = LauncherDialogState{};
  ResetLauncherClock();
  LoadLauncherTexts();
  if (!ReloadSettings(failure)) return false;
  std::string error;
  if (!CreateFrameBuffer(&error)) return Fail(failure, error, "Fatal Kill Error");
  if (!LayoutElements()) return Fail(failure, "Bitmap not found in ressource", "Fatal Kill Error");
  int width = 0, height = 0;
  GetFrameSize(width, height);
  if (!EnumerateAdapters()) return Fail(failure, "Couldn't enumerate modes.", "Fatal Error");
  EnumerateModes();
  ReleaseDirectDraw();
  platform::AppWindow* window = platform::Get().appWindow;
  if (!window) return Fail(failure, "This system cannot open the setup window.", "Fatal Error");
  int desktopW = 0, desktopH = 0;
  window->DesktopSize(desktopW, desktopH);
  // Centres the window: a 1920 pixel wide desktop and a 640 pixel wide frame give x = 960 - 320 =
  // 640.
  int x = desktopW / 2 - width / 2, y = desktopH / 2 - height / 2;
  if (!window->Open(kLauncherTitle, x, y, width, height, BuildWindowRegion(), &error))
    return Fail(failure, "Cannot open the setup window: " + error, "Fatal Error");
  int iconW = 0, iconH = 0;
  std::vector<uint32_t> icon;
  // The icon is optional; start-up goes on without it.
  if (LauncherIconPixels(iconW, iconH, icon)) window->SetIcon(icon.data(), iconW, iconH);
  platform::SRand(LauncherMilliseconds());
  ApplySettingsToElements();
  return true;
}

void OnMouseMove(int x, int y, bool leftHeld) {
  int id = HitTestMask(x, y);
  // While the button is held, hover texts and highlights are left alone; movement only drags the
  // window or a slider.
  if (leftHeld) {
    if (id == kHitBody) {
      // A press on a slider or adapter arrow clears dragAllowed until release, so a pointer
      // slipping off a slider onto the body does not start moving the window.
      if (LauncherDialog.dragAllowed)
        if (platform::AppWindow* w = platform::Get().appWindow) w->BeginDrag();
    } else if (id >= kResolutionSlider && id <= kMusicVolumeSlider) {
      UseSlider(id, x, y, 1.0f);
    }
    return;
  }
  const HoverText* hover = FindHover(id);
  int* flag = hover ? HighlightFlag(id) : nullptr;
  // The pointer is still on the element already highlighted. Going on would fade out its text and
  // start it again on every small movement.
  if (flag && *flag) return;
  FadeOutTextLines();
  ClearHighlights();
  // Over nothing with a hover text, the old text and highlight have been cleared and there is no
  // new one to set.
  if (!flag) return;
  int line = ShowTextBlock(hover->block, 0.0f);
  // This compares id numbers, so elements with a value line must be numbered from
  // kNextAdapterButton upwards.
  if (id >= kNextAdapterButton) ShowTextLine(ValueText(id), line, 0.0f);
  *flag = 1;
}

void OnLButtonDown(int x, int y) {
  int id = HitTestMask(x, y);
  switch (id) {
    case kQuitButton:
      // Only the flag is set; closing and saving follow in RunLauncher once the loop has returned.
      LauncherDialog.ended = true;
      break;
    case kLaunchButton:
      StartGame();
      break;
    case kSpeakerFlipBox:
      if (LauncherCheckBox* b = FindCheckBox(id)) {
        b->checked = !b->checked;
        ConfigSettings.speakerFlip = b->checked ? 1 : 0;
      }
      break;
    case kSoundLowBox:
    case kSoundMediumBox:
    case kSoundHighBox: {
      LauncherCheckBox* b = FindCheckBox(id);
      // Clicking the chosen quality does nothing, so a click can't leave all three boxes
      // unchecked.
      if (!b || b->checked) break;
      for (int other : {kSoundLowBox, kSoundMediumBox, kSoundHighBox})
        if (LauncherCheckBox* o = FindCheckBox(other)) o->checked = other == id ? 1 : 0;
      // Low, medium and high become 1, 2 and 3, which holds only while the three ids stay
      // consecutive and in that order.
      ConfigSettings.soundQuality = id - kSoundLowBox + 1;
      break;
    }
    case kNextAdapterButton:
    case kPreviousAdapterButton:
      ChangeAdapter(id == kNextAdapterButton ? 1 : -1);
      LauncherDialog.dragAllowed = 0;
      break;
    case kResolutionSlider:
    case kGeneralVolumeSlider:
    case kVoiceVolumeSlider:
    case kSfxVolumeSlider:
    case kMusicVolumeSlider:
      UseSlider(id, x, y, 0.0f);
      LauncherDialog.dragAllowed = 0;
      break;
    default:
      break;
  }
}

void OnLButtonUp() { LauncherDialog.dragAllowed = 1; }

void OnTimer() {
  UpdateSparks();
  UpdateStreamSparks();
  StepTextLines();
}

void OnPaint() {
  // Without a frame buffer there is nothing to compose or present.
  if (LauncherFrame.frame.empty()) return;
  ComposeFrame();
  if (platform::AppWindow* w = platform::Get().appWindow)
    w->Present(LauncherFrame.frame.data(), LauncherFrame.width, LauncherFrame.height);
}

// The settings live in ConfigSettings, not in the elements, so they can still be written after the
// window's state is freed. RunLauncher turns a false result into exit code 1.
bool OnDestroy() {
  ReleaseLauncherUI();
  FreeLauncherTexts();
  std::string error;
  if (SaveConfigFile(&error)) return true;
  ShowBox("The settings could not be saved: " + ForMessage(error), "Error");
  return false;
}

void StartGame() {
  std::string error;
  // A failed save is reported but does not keep the game from starting.
  if (!SaveConfigFile(&error)) ShowBox("The settings could not be saved: " + ForMessage(error), "Error");
  platform::ProcessLauncher* launcher = platform::Get().processLauncher;
  std::string program = GameProgramPath();
  // A missing launcher short-circuits the test, so `error` is not filled by Start; the message
  // below picks its own text for that case.
  if (!launcher || !launcher->Start(program, GameDirectory(), &error)) {
    ShowBox("The game could not be started: " + ForMessage(launcher ? error : "no process launcher"), "Error");
  } else {
    WaitForGame(*launcher);
  }
  LauncherFailure failure;
  // Runs even when the game did not start. After a game it picks up what the game wrote to
  // Config.ini, which the launcher's next save would otherwise overwrite with old values.
  if (!ReloadSettings(failure)) {
    LauncherDialog.failed = true;
    // The reason is kept in the global state because the box is shown by RunLauncher, after the
    // window has closed.
    LauncherDialog.failure = failure;
    LauncherDialog.ended = true;
    return;
  }
  // The reload changed only the record; boxes and sliders have to be set from it again.
  ApplySettingsToElements();
  // A close asked for while the game ran is honoured now.
  if (LauncherDialog.closeAfterGame) LauncherDialog.ended = true;
}
