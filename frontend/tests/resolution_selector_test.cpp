// The menu tree's resolution selector on the fake backend, for mode lists
// of the shapes hosts report (several refresh rates of one size, a single
// mode, a headless 0 x 0 entry): the driver lists each size at 16 and 32
// bits, the selector offers each size once and wraps at both ends.
#include "frontend/menus.h"
#include "frontend/menu_tree.h"
#include "frontend/tests/resolution_selector_check.h"
#include "frontend/tests/screen_frame_fixture.h"
#include "hud/tests/text_fixture.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr uint32_t kVideoTitleText = 1820001;

class ResolutionSelectorTest : public ScreenFrameTest {
 protected:
  void SetUp() override {
    ScreenFrameTest::SetUp();
    saved_ = ConfigSettings;
    LoadTestTexts(TextManagerInstance, {{kVideoTitleText, "Video", ""}});
  }
  void TearDown() override {
    DestroyMenus();
    FirstMenuBuild = 1;
    Zentrik::DisplayModeList->clear();
    TextManagerInstance.Shutdown();
    ConfigSettings = saved_;
    ScreenFrameTest::TearDown();
  }
  ConfigSettingsRecord saved_;
};

TEST_F(ResolutionSelectorTest, EachSizeOnceWithoutBlanksAndWrappingBothWays) {
  struct Case {
    const char* what;
    std::vector<platform::DisplayMode> hostModes;
  };
  const Case cases[] = {
      {"a monitor's modes", {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 75}, {640, 480, 16, 60}}},
      {"one mode", {{1280, 720, 32, 60}}},
      {"a headless display", {{0, 0, 32, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::fake::SetDisplayModes(0, c.hostModes);
    ASSERT_NO_FATAL_FAILURE(resolution_check::FillModeListFromBackend());
    BuildMenuTree(1);
    resolution_check::ExpectResolutionSelectorSteps("Video");
    DestroyMenus();
  }
}

}  // namespace
