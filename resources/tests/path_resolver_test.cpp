// The data-path resolver on a case-sensitive disk.
#include "platform/fake/fake_platform.h"
#include "platform/path_resolver.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

// The fake platform is put in place and reset before anything else, so the log lines read at the
// end come from this test alone. Each row pairs a requested path with its spelling below the root.
TEST(PathResolver, MatchesEachComponentWithoutCaseAndStaysInside) {
  platform::fake::Use();
  platform::fake::Reset();
  TempGameDir dir;
  dir.Write("Datas/GENs/LEVELS.GEN", "x");
  dir.Write("Config.ini", "x");
  platform::PathResolver resolver(dir.Path());
  const std::string root = dir.Path() + "/";

  struct Case { const char* path; const char* resolved; };  // null: refused
  // A parent step may cancel a component but not climb past the root: "Datas/../config.INI" comes
  // back to the root and matches Config.ini, while "Datas/../../x" goes one level above it and is
  // refused.
  const Case cases[] = {
      {"DATAS/GENs/LEVELS.GEN", "Datas/GENs/LEVELS.GEN"},
      {"datas\\gens\\levels.gen", "Datas/GENs/LEVELS.GEN"},
      {"Datas//GENs\\.\\Levels.gen", "Datas/GENs/LEVELS.GEN"},
      {"Datas/../config.INI", "Config.ini"},
      {"datas/Missing/levels.gen", "Datas/Missing/levels.gen"},  // kept as written below a miss
      {"/etc/passwd", nullptr},
      {"\\Datas\\x", nullptr},
      {"C:\\Datas\\x", nullptr},
      {"../x", nullptr},
      {"Datas/../../x", nullptr},
      {"", nullptr},
      {"./", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string reason;
    std::optional<std::string> r = resolver.Resolve(c.path, &reason);
    if (c.resolved) {
      // An assertion, not an expectation, because the next line dereferences the optional.
      ASSERT_TRUE(r);
      EXPECT_EQ(*r, root + c.resolved);
    } else {
      EXPECT_FALSE(r);
      EXPECT_FALSE(reason.empty());
    }
  }
  // Refusals are logged with their reason.
  const auto& lines = platform::fake::DebugWrites();
  ASSERT_FALSE(lines.empty());
  // The newest log line belongs to the table's last row, so that row has to remain the refused
  // "./".
  EXPECT_NE(lines.back().find("./"), std::string::npos);

  // The game directory is the current directory.
  EXPECT_EQ(platform::ResolveGamePath("datas\\gens\\levels.gen"), "Datas/GENs/LEVELS.GEN");
}
