// The DirectDraw library's colours on palette surfaces of the real backend
// (headless): the palettes the sdl display makes give their entries back.
#include "media/ddraw_lib/tests/palette_colour_cases.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

#include <gtest/gtest.h>

TEST(DirectDrawSdlColours, PaletteSurfacesGiveTheFirstMatchingEntry) {
  platform::Install(&platform::sdl::Instance());
  std::unique_ptr<platform::DisplayDriver> driver;
  ASSERT_EQ(platform::Get().graphics->CreateDriver(0, &driver), platform::DD_OK);
  CheckPaletteColours(*driver);
}
