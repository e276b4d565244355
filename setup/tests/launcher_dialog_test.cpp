// The launcher window's behaviour on the fake platform: start-up, hover
// texts, clicks and drags reaching the settings, launching the game, Quit,
// and the reasons it stops.
#include "launcher_test_support.h"

#include "platform/fake/fake_app_services.h"
#include "setup/launcher_app.h"
#include "setup/launcher_loop.h"
#include "setup/launcher_text_lines.h"

namespace {

using namespace launcher_test;
using platform::AppWindowEvent;

// Drives the launcher's own handlers as its event loop would, on a fake platform that records
// windows, messages and launches. Most tests call Init and then send mouse calls at points looked
// up in the mask, so a click goes through hit testing before it reaches ConfigSettings, the
// elements and the text lines. The tests of exit codes queue their events first and then let
// RunLauncher do the whole run, from opening the window to closing it. The launcher keeps its
// state in globals, which the tests read directly and sometimes set to values that show whether a
// handler wrote to them.
class LauncherDialogTest : public FakeLauncherTest {
 protected:
  void Init() {
    LauncherFailure failure;
    ASSERT_TRUE(OnInitDialog(failure)) << failure.text;
  }
  // Returns a value, so it can only use EXPECT: a missing element marks the test as failed, but
  // the caller goes on with whatever point it got.
  std::pair<int, int> At(int id) {
    int x = 0, y = 0;
    EXPECT_TRUE(FindElement(id, x, y)) << id;
    return {x, y};
  }
  void Hover(int id) {
    auto [x, y] = At(id);
    OnMouseMove(x, y, false);
  }
  // Sends no move first, so the press has to find the element from its own coordinates. For the
  // Launch button the call returns only after the fake game has ended.
  void Click(int id) {
    auto [x, y] = At(id);
    OnLButtonDown(x, y);
    OnLButtonUp();
  }
  // Clicks a slider where the mask shows `offset` above its base colour.
  void ClickSlider(int id, uint32_t offset) {
    // The colour step is the slider position: offset 60 on a volume slider gives a setting of 60.
    // ASSERT keeps the uninitialised x and y from being used when the colour is not found.
    int x, y;
    ASSERT_TRUE(FindMaskColour(FindSlider(id)->baseColor + offset, x, y));
    OnLButtonDown(x, y);
    OnLButtonUp();
  }
  static std::string Shown(int line) { return LauncherTextLines[size_t(line)].text; }
};

TEST_F(LauncherDialogTest, StartUpOpensTheShapedWindowInTheMiddleOfTheDesktop) {
  // The odd height pins the rounding: 1023 / 2 - 256 = 511 - 256 = 255, while the width gives 640
  // - 256 = 384.
  platform::fake::SetDesktopSize(1280, 1023);
  Init();
  const auto& w = platform::fake::AppWindowState();
  EXPECT_TRUE(w.open);
  EXPECT_EQ(platform::fake::AppWindowTitle(), "Quellmire SeTup");
  EXPECT_EQ(w.x, 1280 / 2 - 256);
  EXPECT_EQ(w.y, 1023 / 2 - 256);
  EXPECT_EQ(w.width, 512);
  EXPECT_EQ(w.height, 512);
  EXPECT_EQ(w.shape, BuildWindowRegion());
  EXPECT_TRUE(w.iconSet);
  EXPECT_EQ(ConfigSettings.soundQuality, 3);  // no Config.ini: the launcher's defaults
  EXPECT_EQ(FindCheckBox(kSoundHighBox)->checked, 1);
}

TEST_F(LauncherDialogTest, HoverShowsAnElementsTextOncePerVisit) {
  Init();
  Hover(kLaunchButton);
  EXPECT_EQ(Shown(3), "     Launch");
  EXPECT_EQ(Shown(4), "   Quellmire");
  EXPECT_EQ(FindButton(kLaunchButton)->highlighted, 1);
  OnTimer();
  // Index 5 is the L of Launch, the first character after the five blanks. One timer step must
  // have begun to light it.
  float progressed = LauncherTextLines[3].intensity[5];
  EXPECT_GT(progressed, 0.0f);
  Hover(kLaunchButton);  // staying on it does not restart the text
  EXPECT_EQ(LauncherTextLines[3].intensity[5], progressed);
  EXPECT_EQ(LauncherTextLines[3].disappearing, 0);

  Hover(kGeneralVolumeSlider);  // straight onto another element
  EXPECT_EQ(FindButton(kLaunchButton)->highlighted, 0);
  EXPECT_EQ(FindSlider(kGeneralVolumeSlider)->highlighted, 1);
  EXPECT_EQ(Shown(4), "General Volume=");
  EXPECT_EQ(Shown(5), "      80 ");
  EXPECT_EQ(LauncherTextLines[3].disappearing, 1);  // the old text fades

  OnMouseMove(250, 300, false);  // the body
  EXPECT_EQ(FindSlider(kGeneralVolumeSlider)->highlighted, 0);
  for (const LauncherTextLine& l : LauncherTextLines) EXPECT_EQ(l.disappearing, 1);
}

TEST_F(LauncherDialogTest, ClicksChangeTheSettings) {
  Init();
  Click(kSpeakerFlipBox);
  EXPECT_EQ(ConfigSettings.speakerFlip, 1);
  Click(kSpeakerFlipBox);
  EXPECT_EQ(ConfigSettings.speakerFlip, 0);

  Click(kSoundLowBox);
  EXPECT_EQ(ConfigSettings.soundQuality, 1);
  EXPECT_EQ(FindCheckBox(kSoundHighBox)->checked, 0);
  // 9 is no quality at all, so it survives only if the click on the ticked box writes nothing. A
  // handler that set the quality again would leave 1 here.
  ConfigSettings.soundQuality = 9;
  Click(kSoundLowBox);  // already ticked: nothing changes
  EXPECT_EQ(ConfigSettings.soundQuality, 9);
  Click(kSoundMediumBox);
  EXPECT_EQ(ConfigSettings.soundQuality, 2);
  EXPECT_EQ(FindCheckBox(kSoundLowBox)->checked, 0);

  // Ties each slider to the setting it must change, so that two sliders wired to each other's
  // setting would be caught.
  struct Volume {
    int id;
    int32_t* setting;
  };
  for (Volume v : {Volume{kGeneralVolumeSlider, &ConfigSettings.generalVolume},
                   {kVoiceVolumeSlider, &ConfigSettings.voiceVolume},
                   {kSfxVolumeSlider, &ConfigSettings.sfxVolume},
                   {kMusicVolumeSlider, &ConfigSettings.cdVolume}}) {
    ClickSlider(v.id, 60);
    EXPECT_EQ(*v.setting, 60) << v.id;
    EXPECT_EQ(Shown(5), "      60 ");
    ClickSlider(v.id, 100);
    EXPECT_EQ(*v.setting, 100) << v.id;
    // The position may be 100 right after a press. Drawing the slider brings it down to 99, so
    // this has to be checked before a paint.
    EXPECT_EQ(FindSlider(v.id)->position, 100);
  }
  // The top of the travel selects the largest mode and the bottom the smallest, from the fake's
  // 640x480, 800x600 and 1024x768.
  ClickSlider(kResolutionSlider, 100);
  EXPECT_EQ(ConfigSettings.resolutionWidth, 1024);
  EXPECT_EQ(ConfigSettings.resolutionHeight, 768);
  EXPECT_EQ(Shown(5), "  1024x768x16");
  ClickSlider(kResolutionSlider, 0);
  EXPECT_EQ(ConfigSettings.resolutionWidth, 640);
}

TEST_F(LauncherDialogTest, AdapterArrowsStopAtTheEndsOfTheList) {
  platform::fake::SetDisplayAdapters({{"display", "Primary card", true}, {"second", "Second card", false}});
  platform::fake::SetDisplayModes(1, {{1600, 1200, 32, 60}});
  Init();
  ASSERT_EQ(LauncherModes.entries.size(), 1u);  // index 0 is the second host adapter
  // The list already stands at index 0, so the step back is held there. The press still stores
  // that adapter's driver name in the settings.
  Click(kPreviousAdapterButton);
  EXPECT_EQ(LauncherAdapters.current, 0);
  EXPECT_EQ(ConfigSettings.device, "second");
  EXPECT_EQ(LauncherModes.entries.size(), 1u);
  EXPECT_EQ(Shown(5), "  Second card");
  // Changing the adapter also has to rebuild the mode list, which goes from one entry to three.
  Click(kNextAdapterButton);
  EXPECT_EQ(LauncherAdapters.current, 1);
  EXPECT_EQ(ConfigSettings.device, "display");
  EXPECT_EQ(LauncherModes.entries.size(), 3u);  // the fake's primary modes, by size
  Click(kNextAdapterButton);
  EXPECT_EQ(LauncherAdapters.current, 1);
  EXPECT_EQ(Shown(5), "  Primary card");
}

TEST_F(LauncherDialogTest, DraggingMovesTheWindowOnlyFromTheBodyAndNotAfterASliderPress) {
  Init();
  auto [sx, sy] = At(kGeneralVolumeSlider);
  OnLButtonDown(sx, sy);
  // The button went down on a slider, so a held move onto the body must not drag the window until
  // the button has been released.
  OnMouseMove(250, 300, true);
  EXPECT_EQ(platform::fake::AppWindowDragCount(), 0);
  OnLButtonUp();
  // No press comes before this move: the held flag and a point on the body are enough to start a
  // drag.
  OnMouseMove(250, 300, true);
  EXPECT_EQ(platform::fake::AppWindowDragCount(), 1);
  // Dragging over a slider moves it and shows its value at once.
  int x, y;
  ASSERT_TRUE(FindMaskColour(FindSlider(kVoiceVolumeSlider)->baseColor + 25, x, y));
  OnMouseMove(x, y, true);
  EXPECT_EQ(ConfigSettings.voiceVolume, 25);
  // No timer step runs in between, so a value changed by dragging is shown at full brightness at
  // once instead of building up. Index 8 is the last character of a text such as "      25 ".
  EXPECT_EQ(LauncherTextLines[5].intensity[8], 1.0f);
}

TEST_F(LauncherDialogTest, LaunchSavesRunsTheGameInItsDirectoryAndReloads) {
  Init();
  Click(kSpeakerFlipBox);
  std::string seen;
  // Plays the game's part: it reads Config.ini at the moment of the launch, which proves that the
  // settings were saved first, and then leaves different settings for the launcher to load.
  platform::fake::SetLaunchHandler([&](const platform::fake::LaunchRecord& r, std::string*) {
    seen = ReadFile(fs::path(r.directory) / "Config.ini");
    WriteFile(fs::path(r.directory) / "Config.ini", "GeneralVolume = 33\r\n[VIDEOS]\r\nSoundQuality = Low\r\n");
    return true;
  });
  platform::fake::SetLaunchRunTime(30, 0);
  platform::fake::SetAutoStep(0.001);
  int framesBefore = platform::fake::PresentedFrameCount();
  // Input during the game is ignored; a close is kept for afterwards.
  int hooks = 0;
  // Runs while the launcher waits for the game. The counter queues the press on Quit once only;
  // had it been obeyed, LauncherDialog.ended would be true below.
  platform::fake::SetAppWindowEventHook([&] {
    if (hooks++ == 0) {
      auto [qx, qy] = At(kQuitButton);
      platform::fake::QueueAppWindowEvent({AppWindowEvent::Type::LeftDown, qx, qy, true});
    }
  });
  Click(kLaunchButton);
  // The hook refers to local variables of this test, so it must be gone before they are.
  platform::fake::SetAppWindowEventHook(nullptr);
  ASSERT_EQ(platform::fake::Launches().size(), 1u);
  EXPECT_EQ(platform::fake::Launches()[0].program, dir_.string() + "/KVX");
  EXPECT_EQ(platform::fake::Launches()[0].directory, dir_.string());
  EXPECT_NE(seen.find("SpeakerFlip = TRUE"), std::string::npos);
  EXPECT_GT(platform::fake::PresentedFrameCount(), framesBefore);  // painted while waiting
  EXPECT_FALSE(LauncherDialog.ended);
  EXPECT_EQ(ConfigSettings.generalVolume, 33);
  // The handler's file does not mention SpeakerFlip, and the flip clicked on earlier is gone: the
  // reload does not keep old values for missing keys.
  EXPECT_EQ(ConfigSettings.speakerFlip, 0);
  // The reload has to reach the elements too, not just ConfigSettings.
  EXPECT_EQ(FindSlider(kGeneralVolumeSlider)->position, 33);
  EXPECT_EQ(FindCheckBox(kSoundLowBox)->checked, 1);
  EXPECT_TRUE(LauncherVideosHeader);

  // The second launch queues a close during the game. Unlike the press on Quit it must not be
  // lost, and the dialog ends once the game is over.
  bool closed = false;
  platform::fake::SetAppWindowEventHook([&] {
    if (!closed) platform::fake::QueueAppWindowEvent({AppWindowEvent::Type::Close});
    closed = true;
  });
  Click(kLaunchButton);
  platform::fake::SetAppWindowEventHook(nullptr);
  EXPECT_TRUE(LauncherDialog.ended);
}

TEST_F(LauncherDialogTest, AGameThatCannotStartIsReported) {
  Init();
  platform::fake::SetLaunchHandler([](const platform::fake::LaunchRecord& r, std::string* error) {
    *error = "cannot start " + r.program + ": No such file or directory";
    return false;
  });
  // The file says 12 and the memory 50. A reload without a save before it would bring back 12, so
  // finding 50 in both places proves the order.
  WriteFile(dir_ / "Config.ini", "CDVolume = 12\r\n");
  ConfigSettings.cdVolume = 50;
  Click(kLaunchButton);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text,
            "The game could not be started: cannot start " + dir_.string() + "/KVX: No such file or directory");
  EXPECT_EQ(ConfigSettings.cdVolume, 50);  // saved before, read again after
  EXPECT_NE(ReadFile(dir_ / "Config.ini").find("CDVolume = 50"), std::string::npos);
}

TEST_F(LauncherDialogTest, QuitSavesAndEndsWithCodeZero) {
  platform::fake::SetAutoStep(0.0005);
  // A fixed point on Quit, because the events are queued before RunLauncher has built the mask and
  // no element can be looked up yet.
  int x = 153, y = 401;
  platform::fake::QueueAppWindowEvent({AppWindowEvent::Type::MouseMove, x, y, false});
  platform::fake::QueueAppWindowEvent({AppWindowEvent::Type::LeftDown, x, y, true});
  EXPECT_EQ(RunLauncher(dir_.string()), 0);
  std::string written = ReadFile(dir_ / "Config.ini");
  // rfind with a start of 0 can match only at the very beginning, so this checks that the written
  // file opens with the banner.
  EXPECT_EQ(written.rfind("//\t\t\t+-------------------------------------------+\r\n", 0), 0u);
  EXPECT_FALSE(platform::fake::AppWindowState().open);
  EXPECT_GT(platform::fake::PresentedFrameCount(), 0);
  EXPECT_TRUE(platform::fake::MessageBoxes().empty());
}

TEST_F(LauncherDialogTest, FailuresAreShownAndEndWithCodeOne) {
  platform::fake::SetAutoStep(0.0005);
  // One byte over the limit, the smallest size that must be refused.
  const std::string big(kMaxConfigFileSize + 1, '/');
  WriteFile(dir_ / "Config.ini", big);
  EXPECT_EQ(RunLauncher(dir_.string()), 1);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "size of config.in is too big!");
  EXPECT_EQ(platform::fake::MessageBoxes()[0].caption, "Fatal Error");
  // A run that failed to read the settings must not save its own over the user's file.
  EXPECT_EQ(ReadFile(dir_ / "Config.ini"), big);

  // Clears the recorded message boxes, so that each case can expect exactly one. It also drops the
  // auto step, which is why that is set again.
  platform::fake::Reset();
  platform::fake::SetAutoStep(0.0005);
  platform::fake::SetAppWindowOpenFailure("no display");
  // Without this the oversized file would stop the run again, with the other message.
  fs::remove(dir_ / "Config.ini");
  EXPECT_EQ(RunLauncher(dir_.string()), 1);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "Cannot open the setup window: no display");

  platform::fake::Reset();
  platform::fake::SetAutoStep(0.0005);
  platform::fake::QueueAppWindowEvent({AppWindowEvent::Type::Close});
  EXPECT_EQ(RunLauncher((dir_ / "gone").string()), 1);  // Config.ini cannot be written
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_NE(platform::fake::MessageBoxes()[0].text.find("gone/Config.ini"), std::string::npos);
}

TEST_F(LauncherDialogTest, AnOversizedFileLeftByTheGameStopsTheLauncher) {
  platform::fake::SetAutoStep(0.0005);
  const std::string big(kMaxConfigFileSize + 1, '/');
  platform::fake::SetLaunchHandler([&](const platform::fake::LaunchRecord& r, std::string*) {
    WriteFile(fs::path(r.directory) / "Config.ini", big);
    return true;
  });
  // Only the press on Launch is queued, with no Quit or close after it: the failed reload alone
  // has to end the loop.
  platform::fake::QueueAppWindowEvent({AppWindowEvent::Type::LeftDown, 418, 342, true});
  EXPECT_EQ(RunLauncher(dir_.string()), 1);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "size of config.in is too big!");
  EXPECT_EQ(ReadFile(dir_ / "Config.ini"), big);  // not overwritten on the way out
  EXPECT_FALSE(platform::fake::AppWindowState().open);
}

TEST_F(LauncherDialogTest, AHostWithoutAdaptersStopsTheLauncher) {
  struct NoDisplays final : platform::DisplayDiscovery {
    std::vector<platform::DisplayAdapter> Adapters() override { return {}; }
    std::vector<platform::DisplayMode> Modes(int) override { return {}; }
    platform::DisplayMode DesktopMode(int) override { return {}; }
  } none;
  // A copy of the fake backend with just the display discovery replaced, so message boxes are
  // still recorded by the fake.
  platform::Backend backend = platform::Get();
  backend.displays = &none;
  platform::Install(&backend);
  EXPECT_EQ(RunLauncher(dir_.string()), 1);
  // Puts the fake back before backend and none, both local to this test, go out of scope.
  platform::fake::Use();
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "Couldn't enumerate modes.");
}

TEST(LauncherCommandLine, TheGameDirectoryIsMadeAbsolute) {
  std::string cwd = fs::current_path().string();
  const char* none[] = {"kvxsetup"};
  EXPECT_EQ(GameDirectoryFromArguments(1, none), cwd);
  const char* relative[] = {"kvxsetup", "games/Quell/"};
  // The trailing slash is dropped, because paths such as "/KVX" are appended to the directory.
  EXPECT_EQ(GameDirectoryFromArguments(2, relative), cwd + "/games/Quell");
  const char* split[] = {"kvxsetup", "/opt/My", "Games/./Quell"};
  // Several arguments are joined with a blank, so a path with a space works without quotes; the
  // "." step is removed as well.
  EXPECT_EQ(GameDirectoryFromArguments(3, split), "/opt/My Games/Quell");
  const char* root[] = {"kvxsetup", "/"};
  // The root is the one path that must keep its slash, or nothing would be left of it.
  EXPECT_EQ(GameDirectoryFromArguments(2, root), "/");
}

}  // namespace
