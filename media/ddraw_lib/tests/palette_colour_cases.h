// Colours to pixel values on palette surfaces, made by a display driver of
// either backend (the fake one in the unit tests, the sdl one headless in
// the end-to-end tests): the first entry of the surface's palette with the
// colour's red, green and blue is the value; no match gives 0, and a palette
// that is missing or too small to read fails.
#pragma once

#include "media/ddraw_lib/directdraw_library.h"
#include "platform/display_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline std::unique_ptr<platform::Surface> MakePaletteSurface(platform::DisplayDriver& driver, uint32_t bits) {
  platform::SurfaceDesc d;
  d.width = 4;
  d.height = 2;
  d.caps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY;
  d.format.flags = bits == 8 ? platform::DDPF_PALETTEINDEXED8 : platform::DDPF_PALETTEINDEXED4;
  d.format.bitCount = bits;
  std::unique_ptr<platform::Surface> s;
  EXPECT_EQ(driver.CreateSurface(d, &s), platform::DD_OK);
  return s;
}

// Entry i is (i, 255 - i, i / 2), except 7 and 9, which are both (10, 20, 30).
inline std::unique_ptr<platform::Palette> MakeTestPalette(platform::DisplayDriver& driver, uint32_t count) {
  std::unique_ptr<platform::Palette> p;
  EXPECT_EQ(driver.CreatePalette(count, &p), platform::DD_OK);
  if (!p) return p;
  std::vector<uint8_t> entries(size_t(count) * 4);
  for (uint32_t i = 0; i < count; ++i) {
    const bool repeated = i == 7 || i == 9;
    entries[i * 4] = uint8_t(repeated ? 10 : i);
    entries[i * 4 + 1] = uint8_t(repeated ? 20 : 255 - i);
    entries[i * 4 + 2] = uint8_t(repeated ? 30 : i / 2);
  }
  EXPECT_EQ(p->SetEntries(0, count, entries.data()), platform::DD_OK);
  EXPECT_EQ(p->SetEntries(count - 1, 2, entries.data()), platform::DDERR_INVALIDPARAMS);
  return p;
}

inline void CheckPaletteColours(platform::DisplayDriver& driver) {
  struct Case {
    uint32_t bits, entries;
    bool attached;
    int32_t red, green, blue;
    uint32_t value;
    int32_t error, detail;
  } cases[] = {
      {8, 256, true, 100, 155, 50, 100, 0, 0},
      {8, 256, true, 10, 20, 30, 7, 0, 0},  // the first of two equal entries
      {8, 256, true, 255, 0, 127, 255, 0, 0},
      {8, 256, true, 1, 1, 1, 0, 0, 0},    // no entry has it
      {8, 256, true, 300, 0, 0, 0, 0, 0},  // no entry can have it
      {4, 16, true, 12, 243, 6, 12, 0, 0},
      {8, 16, true, 12, 243, 6, 0, kDdlPaletteEntriesFailed, platform::DDERR_INVALIDPARAMS},
      {8, 256, false, 100, 155, 50, 0, kDdlGetPaletteFailed, platform::DDERR_NOPALETTEATTACHED},
  };
  for (const Case& c : cases) {
    std::unique_ptr<platform::Surface> surface = MakePaletteSurface(driver, c.bits);
    std::unique_ptr<platform::Palette> palette = MakeTestPalette(driver, c.entries);
    ASSERT_TRUE(surface && palette);
    if (c.attached) {
      EXPECT_EQ(surface->SetPalette(palette.get()), platform::DD_OK);
    }
    DirectDrawLibrary lib;
    EXPECT_EQ(lib.ColourToPixel(surface.get(), c.red, c.green, c.blue, 255), c.value)
        << c.bits << " bits, " << c.entries << " entries, colour " << c.red << " " << c.green << " " << c.blue;
    EXPECT_EQ(lib.LastError(), c.error) << c.red << " " << c.green << " " << c.blue;
    EXPECT_EQ(lib.ErrorDetail(), c.detail) << c.red << " " << c.green << " " << c.blue;
  }
}
