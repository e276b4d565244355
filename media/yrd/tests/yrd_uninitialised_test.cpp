// Before a successful Adpcm_Init every call is refused (its own program, so
// no other test has initialised the library; the test puts the library back
// as it found it, so it holds when repeated).
#include "media/yrd/yrd_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(YrdCodec, EverythingWaitsForInit) {
  std::vector<uint8_t> h(40, 0);
  std::memcpy(h.data(), "ZIRK_YRD1.20", 12);
  int32_t size, freq, stereo, missing;
  StreamDatas s;
  int16_t out[4];
  int16_t* pos = out;
  Adpcm_ResetForTests();
  EXPECT_EQ(Adpcm_Init(183), kAdpcmWrongVersion);
  EXPECT_EQ(Adpcm_GetInfo(h.data(), 40, &size, &freq, &stereo), kAdpcmNotInitialised);
  EXPECT_EQ(Adpcm_OpenStream(h.data(), 40, &s), kAdpcmNotInitialised);
  EXPECT_EQ(Adpcm_Decode(&pos, &s, 1, &missing), kAdpcmNotInitialised);
  ASSERT_EQ(Adpcm_Init(kAdpcmVersion), kAdpcmOk);
  EXPECT_EQ(Adpcm_GetInfo(h.data(), 40, &size, &freq, &stereo), kAdpcmOk);
  EXPECT_EQ(Adpcm_Decode(nullptr, &s, 1, &missing), kAdpcmPcmSizeZero);
  EXPECT_EQ(Adpcm_Decode(&pos, nullptr, 1, &missing), kAdpcmBufferNull);
  Adpcm_ResetForTests();
}
