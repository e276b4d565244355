// GEN files: sections, substring keys, value trimming, the value buffer
// limit, bare line feeds, numbers (decimal only, never infinite or NaN),
// and opening from the "Gens" archive or the disk.
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/gen_file.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// GEN text enters through LoadText or Open, a section is selected, and the getters then search
// inside that section. Results also pass through globals: GenKeyFound tells whether the last
// section or key search succeeded, and the strings returned for found keys point into
// GenValueBuffer, so a value must be used before the next lookup replaces it. Text comes back
// trimmed and upper-cased, and the number getters convert what they can from its start. GetFloat
// throws on values that are not finite. The last test uses the process-wide archive manager and
// closes it at the end.
GenFile& Loaded(GenFile& gen, std::string_view text) {
  EXPECT_EQ(gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 1);
  return gen;
}

// The first END_10 begins with the characters END_1, and the cases for section 1 expect that
// section to stop there. The second one closes section 10.
const char kWeapons[] =
    "MAX_WEAPON : 3\r\n"
    "Weapon_1 :\r\n"
    "W_MAX : 5\r\n"
    "W_Name : handgun   \r\n"
    "W_NOBLANK: 1\r\n"
    "W_NOAFTER :1\r\n"
    "W_TWO :  2\r\n"
    "W_DAMAGE : 12abc\r\n"
    "W_LETTERS : abc\r\n"
    "W_SPEED : -1.5e1\r\n"
    "W_TAB : x\t\x80\r\n"
    "END_10\r\n"
    "W_AFTER : late\r\n"
    "WEAPON_10 :\r\n"
    "W_MAX : 50\r\n"
    "END_10\r\n";

}  // namespace

TEST(GenFile, KeysInSections) {
  GenFile gen;
  Loaded(gen, kWeapons);
  struct Case { const char* section; int number; const char* key; const char* value; };  // value null: absent
  // A key counts when exactly " : " follows it and the value starts right after. W_NOBLANK lacks
  // the blank before the colon, W_NOAFTER the one behind it, and W_TWO has a second blank where
  // its value should begin.
  const Case cases[] = {
      {nullptr, 0, "max_weapon", "3"},   // whole-file key
      {nullptr, 0, "W_MAX", "5"},        // first occurrence in the file
      {"weapon", 1, "MAX", "5"},         // plain substring: W_MAX
      {"weapon", 1, "W_NAME", "HANDGUN"},  // upper-cased, trailing blanks cut
      {"weapon", 1, "W_NOBLANK", nullptr},
      {"weapon", 1, "W_NOAFTER", nullptr},
      {"weapon", 1, "W_TWO", nullptr},
      {"weapon", 1, "W_TAB", "X"},        // tabs and bytes from 0x80 trimmed
      {"weapon", 1, "W_AFTER", nullptr},  // section 1 ends at END_10
      {"weapon", 10, "W_MAX", "50"},      // header 1 is not found inside header 10
      {"weapon", 10, "W_NAME", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(gen.SelectSection(c.section, c.number), 1);
    // A null section selects the whole file and returns 1, yet leaves the flag at 0 because no
    // header was searched for.
    EXPECT_EQ(GenKeyFound, c.section ? 1 : 0);
    const char* v = gen.GetStringOrNull(c.key);
    if (c.value) {
      ASSERT_NE(v, nullptr);
      EXPECT_STREQ(v, c.value);
      EXPECT_EQ(v, GenValueBuffer);
      EXPECT_EQ(GenKeyFound, 1);
    } else {
      EXPECT_EQ(v, nullptr);
      EXPECT_EQ(GenKeyFound, 0);
    }
  }
}

TEST(GenFile, MissingSectionKeepsThePreviousOne) {
  GenFile gen;
  Loaded(gen, kWeapons);
  ASSERT_EQ(gen.SelectSection("WEAPON", 10), 1);
  EXPECT_EQ(gen.SelectSection("WEAPON", 2), 0);
  EXPECT_EQ(GenKeyFound, 0);
  // 50 comes from section 10. Had the failed call gone back to the whole file, the first W_MAX
  // would give 5.
  EXPECT_EQ(gen.GetInt("W_MAX", -1), 50);
}

TEST(GenFile, Conversions) {
  GenFile gen;
  Loaded(gen, kWeapons);
  gen.SelectSection("WEAPON", 1);
  EXPECT_EQ(gen.GetInt("W_DAMAGE", -1), 12);
  EXPECT_EQ(gen.GetInt("W_LETTERS", -1), 0);  // found, so not the default
  EXPECT_EQ(gen.GetInt("W_NONE", -1), -1);
  // With a null key the number getters return 0 and ignore the default, while GetString returns
  // its default.
  EXPECT_EQ(gen.GetInt(nullptr, -1), 0);
  EXPECT_FLOAT_EQ(gen.GetFloat("W_SPEED", 0), -15.0f);
  EXPECT_FLOAT_EQ(gen.GetFloat("W_NONE", 2.5f), 2.5f);
  EXPECT_EQ(gen.GetFloat(nullptr, 2.5f), 0.0f);
  EXPECT_STREQ(gen.GetString("W_NONE", "dflt"), "dflt");
  EXPECT_STREQ(gen.GetString(nullptr, "dflt"), "dflt");
}

TEST(GenFile, FloatsAreDecimalAndFiniteElseTheFileSectionAndKeyAreNamed) {
  struct Case { const char* value; bool refused; float read; };
  // 3.4e38 still fits a float and 1e39 does not. A value too small for a float, such as 1e-50, is
  // read as 0 and not refused. "info" starts like "inf" but must count as a plain word.
  const Case cases[] = {
      {"nan", true, 0},        {"-NaN", true, 0},         {"nan(1234)", true, 0},
      {"inf", true, 0},        {"-inf", true, 0},         {"+Infinity", true, 0},
      {"1e39", true, 0},       {"-1e39", true, 0},        {"1e400", true, 0},  // beyond float
      {"0x1p3", false, 0},     {"0X10", false, 0},        {"-0x1.8p1", false, 0},  // read up to the x
      {"3.4e38", false, 3.4e38f}, {"1.5e", false, 1.5f}, {".5", false, 0.5f},
      {"2.e1", false, 20.0f},  {"12abc", false, 12.0f},   {"info", false, 0},  // a word, not a number
      {"- 1", false, 0},       {"1e-50", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    GenFile gen;
    const std::string text = std::string("PERSO_2 :\r\nColRadius : ") + c.value + "\r\n";
    ASSERT_EQ(gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "DATAS/GENs/HERO.GEN"), 1);
    ASSERT_EQ(gen.SelectSection("PERSO", 2), 1);
    if (!c.refused) {
      // The default of -1 occurs nowhere in the table, so a result of 0 proves that the key was
      // found and converted.
      const float v = gen.GetFloat("ColRadius", -1.0f);
      EXPECT_FLOAT_EQ(v, c.read);
      continue;
    }
    try {
      gen.GetFloat("ColRadius", -1.0f);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      std::string value = c.value;
      // The message quotes the value as the reader holds it, in upper case. The cast matters
      // because toupper is undefined for negative char values.
      for (char& ch : value) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_EQ(std::string(e.what()),
                "DATAS/GENs/HERO.GEN: COLRADIUS in PERSO_2 is not a finite number: " + value);
    }
  }
  // Without a section or a name the error still says where.
  GenFile gen;
  Loaded(gen, "SPEED : NAN\r\n");
  // The inner catch checks the message and throws again, so that EXPECT_THROW also fails if
  // nothing was thrown at all.
  EXPECT_THROW(
      {
        try {
          gen.GetFloat("speed", 0);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "GEN text: SPEED is not a finite number: NAN");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(gen.GetInt("SPEED", -1), 0);  // an integer never is infinite
}

TEST(GenFile, LongValuesAreCutAndBareLineFeedsEndValues) {
  GenFile gen;
  std::string text = "LONG : " + std::string(400, 'v') + "\r\nNEXT : 1\r\n";
  Loaded(gen, text);
  const char* v = gen.GetStringOrNull("LONG");
  ASSERT_NE(v, nullptr);
  // One place in the buffer is left for the closing NUL.
  EXPECT_EQ(std::strlen(v), kGenValueSize - 1);

  // Loading again replaces the earlier text in the same object.
  Loaded(gen, "A : first\nB : second\nC :  \n");
  EXPECT_STREQ(gen.GetStringOrNull("A"), "FIRST");
  EXPECT_STREQ(gen.GetStringOrNull("B"), "SECOND");
  EXPECT_EQ(gen.GetStringOrNull("C"), nullptr);
}

TEST(GenFile, EmptyOrEmbeddedNul) {
  GenFile gen;
  // A failed load leaves the object usable: searches report nothing found.
  EXPECT_EQ(gen.LoadText(nullptr, 0), 0);
  EXPECT_EQ(gen.SelectSection("X", 1), 0);
  EXPECT_EQ(gen.GetStringOrNull("A"), nullptr);
  const char text[] = "A : 1\r\n\0B : 2\r\n";
  ASSERT_EQ(gen.LoadText(reinterpret_cast<const uint8_t*>(text), sizeof text - 1), 1);
  // 15 bytes are passed in and Size gives 16, since the reader counts a NUL of its own behind the
  // text. Bytes after the embedded NUL count too, though searches stop there.
  EXPECT_EQ(gen.Size(), sizeof text);
  EXPECT_EQ(gen.GetInt("A", 0), 1);
  EXPECT_EQ(gen.GetInt("B", 0), 0);  // text ends at the first NUL
}

TEST(GenFile, OpensFromTheGensArchiveElseTheDisk) {
  platform::fake::Use();
  platform::fake::Reset();
  TempGameDir dir;
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "DATAS";
  ArchiveSourceDirectory& gens = roots[0].AddDirectory("GENs");
  gens.AddFile("LEVELS.GEN", "LEVEL_0 :\r\nL_FILENAME : level0.db\r\n");
  gens.AddFile("EMPTY.GEN", "");
  dir.Write("Datas/Gens.gtz", BuildArchive(roots).gtz);
  dir.Write("Datas/GENs/DISK.gen", "Disk_Key : on disk\r\n");
  // EMPTY.GEN exists on disk with content as well, which shows that an empty archive entry ends
  // the search instead of falling back to the disk.
  dir.Write("Datas/GENs/EMPTY.GEN", "IGNORED : 1\r\n");

  ArchiveManager& manager = TheArchiveManager();
  manager.AddArchive("Gens", "Datas\\Gens.gtz", "");
  manager.AddArchive("Menus", "Datas\\Gens.gtz", "");
  // Another archive is selected on purpose, so Open has to switch to "Gens" by itself.
  manager.SelectArchive("Menus");

  GenFile gen;
  // Open works on this string and appends the missing extension to it.
  std::string path = "DATAS/GENs/LEVELS";
  ASSERT_EQ(gen.Open(path), 1);
  EXPECT_EQ(path, "DATAS/GENs/LEVELS.GEN");
  EXPECT_EQ(manager.Current()->Name(), "Gens");  // stays selected
  ASSERT_EQ(gen.SelectSection("Level", 0), 1);
  EXPECT_STREQ(gen.GetString("l_filename", ""), "LEVEL0.DB");

  // The disk file is called DISK.gen, so the fallback must also cope with backslashes, other case
  // and a missing extension.
  EXPECT_EQ(gen.Open("datas\\gens\\disk"), 1);
  EXPECT_STREQ(gen.GetString("DISK_KEY", ""), "ON DISK");
  dir.Write("Datas/GENs/BAD.GEN", "PERSO_1 :\r\nColRadius : nan\r\n");
  ASSERT_EQ(gen.Open("DATAS/GENs/BAD"), 1);
  gen.SelectSection("PERSO", 1);
  try {
    gen.GetFloat("ColRadius", 1);
    ADD_FAILURE() << "NaN accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "DATAS/GENs/BAD.GEN: COLRADIUS in PERSO_1 is not a finite number: NAN");
  }
  EXPECT_EQ(gen.Open("DATAS/GENs/EMPTY.GEN"), 0);  // an empty entry in the archive
  EXPECT_EQ(gen.Open("DATAS/GENs/NONE.GEN"), 0);

  // The manager outlives this test, so its archives are closed here. LEVELS.GEN was never written
  // to disk and can no longer be opened.
  manager.CloseAll();
  EXPECT_EQ(gen.Open("DATAS/GENs/LEVELS.GEN"), 0);
  EXPECT_EQ(manager.Current(), nullptr);
}
