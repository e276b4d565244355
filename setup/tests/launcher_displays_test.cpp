// Adapter and mode lists from the platform's display discovery.
#include "launcher_test_support.h"

namespace {

using namespace launcher_test;
using platform::DisplayAdapter;
using platform::DisplayMode;
using LauncherDisplaysTest = FakeLauncherTest;

// Checks how the launcher turns the host's displays into its two lists and how it picks from them.
// EnumerateAdapters has to come first, since EnumerateModes lists the modes of the current adapter
// and must be called again after another one is selected. ModeNames flattens the mode list, so
// that contents and order are compared in one step.
std::vector<std::string> ModeNames() {
  std::vector<std::string> names;
  for (const LauncherListEntry& e : LauncherModes.entries) names.push_back(e.displayName);
  return names;
}

TEST_F(LauncherDisplaysTest, AdaptersAreListedLastFoundFirst) {
  platform::fake::SetDisplayAdapters({{"display", "Primary card", true}, {"\\\\.\\DISPLAY2", "Second card", false}});
  ASSERT_TRUE(EnumerateAdapters());
  ASSERT_EQ(LauncherAdapters.entries.size(), 2u);
  EXPECT_EQ(LauncherAdapters.entries[0].displayName, "Second card");
  EXPECT_EQ(LauncherAdapters.entries[1].driverName, "display");
  // An index outside the list is brought to the nearest end: -1 gives entry 0 and 2 gives entry 1.
  EXPECT_EQ(SelectAdapter(-1), &LauncherAdapters.entries[0]);
  EXPECT_EQ(SelectAdapter(2), &LauncherAdapters.entries[1]);
  EXPECT_EQ(LauncherAdapters.current, 1);
  EXPECT_EQ(FindAdapterByDriverName("display")->displayName, "Primary card");
  // No driver name matches in this case of letters, and the lookup gives entry 0, not null.
  EXPECT_EQ(FindAdapterByDriverName("DISPLAY")->displayName, "Second card");
}

TEST_F(LauncherDisplaysTest, ModesAreEveryDistinctSizeByAscendingArea) {
  // The 0x0 mode is dropped and the second 800x600 merged, whatever its depth and rate. 640x480
  // and 480x640 have the same area and keep the host's order.
  platform::fake::SetDisplayModes(0, {{800, 600, 16, 60}, {640, 480, 16, 60}, {1024, 768, 32, 60},
                                      {640, 400, 16, 60}, {800, 600, 32, 75}, {0, 0, 32, 0}, {480, 640, 32, 60}});
  ASSERT_TRUE(EnumerateAdapters());
  EnumerateModes();
  EXPECT_EQ(ModeNames(), (std::vector<std::string>{"640x400x16", "640x480x16", "480x640x16", "800x600x16",
                                                   "1024x768x16"}));
  EXPECT_EQ(IndexOfMode(800, 600), 3);
  // An unknown size gives 0, the same answer as the first mode.
  EXPECT_EQ(IndexOfMode(1280, 1024), 0);
  EXPECT_EQ(SelectMode(99)->width, 1024);
  EXPECT_EQ(LauncherModes.current, 4);
}

TEST_F(LauncherDisplaysTest, AHostWithoutModesGetsTheStandardSizes) {
  platform::fake::SetDisplayModes(0, {{0, 0, 32, 0}});
  ASSERT_TRUE(EnumerateAdapters());
  EnumerateModes();
  EXPECT_EQ(ModeNames(), (std::vector<std::string>{"640x480x16", "800x600x16", "1024x768x16"}));
}

TEST_F(LauncherDisplaysTest, ModesFollowTheCurrentAdapter) {
  platform::fake::SetDisplayAdapters({{"display", "Primary", true}, {"second", "Second", false}});
  platform::fake::SetDisplayModes(0, {{640, 480, 16, 60}});
  platform::fake::SetDisplayModes(1, {{1600, 1200, 32, 60}, {1280, 1024, 32, 60}});
  ASSERT_TRUE(EnumerateAdapters());
  EnumerateModes();  // index 0 is the second host adapter
  EXPECT_EQ(ModeNames(), (std::vector<std::string>{"1280x1024x16", "1600x1200x16"}));
  SelectAdapter(1);
  EnumerateModes();
  EXPECT_EQ(ModeNames(), (std::vector<std::string>{"640x480x16"}));
  FreeModes();
  // An empty list has no nearest entry, so callers can get null here.
  EXPECT_EQ(SelectMode(0), nullptr);
}

}  // namespace
