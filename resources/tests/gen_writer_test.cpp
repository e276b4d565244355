// The GEN writer: what it writes reads back through GenFile, with keys that
// end other keys found in any order they were given, and later values of a
// key replacing earlier ones.
#include "resources/gen_file.h"
#include "resources/gen_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GenWriter, WritesWhatTheReaderFindsWhateverTheKeyOrder) {
  GenWriter w;
  w.Key("MAXFX", 4).Section("MESH", 0).Key("MeshName", "CUBE").Key("Name", "spark").Key("Alpha", "1");
  w.Key("Alpha", "0.5").Section("MESH", 1).Key("Name", "SECOND");
  const std::string text = w.Text();
  GenFile gen;
  ASSERT_EQ(gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 1);
  EXPECT_EQ(gen.GetInt("MAXFX", 0), 4);
  ASSERT_EQ(gen.SelectSection("MESH", 0), 1);
  EXPECT_STREQ(gen.GetString("Name", ""), "SPARK");
  EXPECT_STREQ(gen.GetString("MeshName", ""), "CUBE");
  EXPECT_FLOAT_EQ(gen.GetFloat("Alpha", 0.0f), 0.5f);
  ASSERT_EQ(gen.SelectSection("MESH", 1), 1);
  EXPECT_STREQ(gen.GetString("Name", ""), "SECOND");
  EXPECT_EQ(gen.FindKey("MeshName"), 0);
  EXPECT_EQ(text.find("MAXFX : 4\r\nMESH_0 :\r\nName : spark\r\n"), 0u);
}

}  // namespace
