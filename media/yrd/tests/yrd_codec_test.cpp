// YRD decoding: header checks, nibble order, state carried across calls and
// buffers, the wrap of an unclamped predictor, and the writer's simulation.
#include "media/yrd/yrd_codec.h"
#include "media/yrd/yrd_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Builds small streams by hand from Header and chosen data bytes, decodes them and compares the
// samples with Ref, a second copy of the arithmetic that shares the codec's two tables. The
// encoder test goes the other way and decodes what EncodeYrd wrote. Each test makes its own
// successful Adpcm_Init, because the flag belongs to the whole process and a test may run alone.
// An open stream points into the test's vector, which must not be resized while decoding goes on.
std::vector<uint8_t> Header(uint32_t frames, bool stereo, int32_t left = 0, int32_t right = 0) {
  std::vector<uint8_t> h(32, 0);
  std::memcpy(h.data(), "ZIRK_YRD1.20", 12);
  auto put = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
  };
  put(12, frames);
  put(16, 22050);
  put(20, uint32_t(left));
  put(24, uint32_t(right));
  put(28, stereo ? 1 : 0);
  return h;
}

// Reference decoder written straight from the IMA rules, one nibble at a time.
struct Ref {
  // Index 0 and step 7 are how Adpcm_OpenStream starts a channel, so a test gives only the
  // predictor.
  int32_t p, i = 0, s = 7;
  int16_t Step(uint32_t n) {
    // Each part is rounded down by itself: step 7 with nibble 7 gives 0 + 7 + 3 + 1 = 11, where 15
    // * 7 / 8 in one go would give 13.
    int32_t d = s >> 3;
    if (n & 4) d += s;
    if (n & 2) d += s >> 1;
    if (n & 1) d += s >> 2;
    if (n & 8) d = -d;
    p += d;
    i = std::min(88, std::max(0, i + kImaIndexTable[n & 7]));
    s = kImaStepTable[i];
    // Only the returned sample is cut to 16 bits; p itself goes on unwrapped.
    return int16_t(uint16_t(p));
  }
};

TEST(YrdCodec, InitAndHeaderErrors) {
  EXPECT_EQ(Adpcm_Init(181), kAdpcmWrongVersion);
  ASSERT_EQ(Adpcm_Init(182), kAdpcmOk);
  auto h = Header(4, false);
  int32_t size = 0, freq = 0, stereo = 0;
  EXPECT_EQ(Adpcm_GetInfo(nullptr, 32, &size, &freq, &stereo), kAdpcmBufferNull);
  EXPECT_EQ(Adpcm_GetInfo(h.data(), 32, nullptr, &freq, &stereo), kAdpcmPcmSizeNull);
  EXPECT_EQ(Adpcm_GetInfo(h.data(), 32, &size, nullptr, &stereo), kAdpcmFrequencyNull);
  EXPECT_EQ(Adpcm_GetInfo(h.data(), 32, &size, &freq, nullptr), kAdpcmStereoNull);
  EXPECT_EQ(Adpcm_GetInfo(h.data(), 31, &size, &freq, &stereo), kAdpcmNotYrd);
  ASSERT_EQ(Adpcm_GetInfo(h.data(), 32, &size, &freq, &stereo), kAdpcmOk);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(freq, 22050);
  EXPECT_EQ(stereo, 0);
  auto hs = Header(4, true);
  ASSERT_EQ(Adpcm_GetInfo(hs.data(), 32, &size, &freq, &stereo), kAdpcmOk);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(stereo, 1);

  auto v121 = h;
  v121[11] = '1';
  EXPECT_EQ(Adpcm_GetInfo(v121.data(), 32, &size, &freq, &stereo), kAdpcmBadVersionText);
  auto badMagic = h;
  badMagic[0] = 'X';
  EXPECT_EQ(Adpcm_GetInfo(badMagic.data(), 32, &size, &freq, &stereo), kAdpcmNotYrd);
  StreamDatas s;
  // A marker value that a successful open would replace with the header's 4 frames.
  s.remaining = 77;
  EXPECT_EQ(Adpcm_OpenStream(v121.data(), 32, &s), kAdpcmBadVersionText);
  EXPECT_EQ(s.remaining, 77u);  // unchanged on failure
  EXPECT_EQ(Adpcm_OpenStream(h.data(), 32, nullptr), kAdpcmStreamNull);
  EXPECT_STREQ(AdpcmErrorText(13), "File is not a valid YRD file.");
  EXPECT_STREQ(AdpcmErrorText(99), "Unknown ErrorCode parameter");
}

TEST(YrdCodec, MonoNibbleOrderContinuesAcrossCalls) {
  ASSERT_EQ(Adpcm_Init(182), kAdpcmOk);
  auto f = Header(6, false, 100);
  f.insert(f.end(), {0x1F, 0x72, 0x4C});
  StreamDatas s;
  ASSERT_EQ(Adpcm_OpenStream(f.data(), uint32_t(f.size()), &s), kAdpcmOk);
  int16_t out[6] = {};
  int16_t* pos = out;
  int32_t missing = -1;
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 3, &missing), kAdpcmOk);
  EXPECT_EQ(pos, out + 3);
  EXPECT_EQ(missing, 0);
  // Three mono samples use one and a half bytes; the low nibble of 0x72 waits in the stream and
  // the next call starts with it.
  EXPECT_EQ(s.data, f.data() + 34);  // two bytes read
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 3, &missing), kAdpcmOk);
  Ref r{100};
  // The bytes 0x1F, 0x72 and 0x4C, taken high nibble first.
  const uint32_t nibbles[6] = {1, 0xF, 7, 2, 4, 0xC};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], r.Step(nibbles[k])) << k;
}

TEST(YrdCodec, StereoHighNibbleLeftLowRight) {
  ASSERT_EQ(Adpcm_Init(182), kAdpcmOk);
  auto f = Header(2, true, 10, -10);
  f.insert(f.end(), {0x3C, 0x81});
  StreamDatas s;
  ASSERT_EQ(Adpcm_OpenStream(f.data(), uint32_t(f.size()), &s), kAdpcmOk);
  int16_t out[4];
  int16_t* pos = out;
  int32_t missing;
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 2, &missing), kAdpcmOk);
  Ref l{10}, r{-10};
  // 0x3C is the first frame, 3 for the left channel and 0xC for the right; 0x81 is the second.
  EXPECT_EQ(out[0], l.Step(3));
  EXPECT_EQ(out[1], r.Step(0xC));
  EXPECT_EQ(out[2], l.Step(8));
  EXPECT_EQ(out[3], r.Step(1));
}

TEST(YrdCodec, StopsAtTotalAndAtEndOfData) {
  ASSERT_EQ(Adpcm_Init(182), kAdpcmOk);
  auto f = Header(40, false);
  // 20 bytes hold exactly the 40 announced mono samples, so the total and the data end together.
  f.resize(32 + 20, 0x11);
  StreamDatas s;
  ASSERT_EQ(Adpcm_OpenStream(f.data(), uint32_t(f.size()), &s), kAdpcmOk);
  std::vector<int16_t> out(100, 0x5555);
  int16_t* pos = out.data();
  int32_t missing = 0;
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 100, &missing), kAdpcmOk);
  EXPECT_EQ(pos - out.data(), 40);
  EXPECT_EQ(missing, 60);
  EXPECT_EQ(s.remaining, 0u);
  // The filler value just past the total shows that nothing was written there.
  EXPECT_EQ(out[40], 0x5555);
  // A finished stream is no error: the call returns kAdpcmOk with the whole count missing.
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 100, &missing), kAdpcmOk);
  EXPECT_EQ(missing, 100);

  // A buffer shorter than the announced samples: decoding stops at its end.
  auto shortFile = Header(40, false);
  // Five bytes give 10 of the 40 samples; the 15 bytes added later give the other 30.
  shortFile.resize(32 + 5, 0x22);
  ASSERT_EQ(Adpcm_OpenStream(shortFile.data(), uint32_t(shortFile.size()), &s), kAdpcmOk);
  pos = out.data();
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 40, &missing), kAdpcmOk);
  EXPECT_EQ(pos - out.data(), 10);
  EXPECT_EQ(missing, 30);
  // The rest follows in another buffer.
  std::vector<uint8_t> more(15, 0x22);
  Adpcm_ContinueStream(&s, more.data(), uint32_t(more.size()));
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 30, &missing), kAdpcmOk);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(s.remaining, 0u);
}

TEST(YrdCodec, PredictorIsNotClampedAndWraps) {
  ASSERT_EQ(Adpcm_Init(182), kAdpcmOk);
  auto f = Header(2, false, 32760);
  f.push_back(0x77);
  StreamDatas s;
  ASSERT_EQ(Adpcm_OpenStream(f.data(), uint32_t(f.size()), &s), kAdpcmOk);
  int16_t out[2];
  int16_t* pos = out;
  int32_t missing;
  ASSERT_EQ(Adpcm_Decode(&pos, &s, 2, &missing), kAdpcmOk);
  // Step 7 gives 11 and moves the index to 8, whose step of 16 gives 30: the predictor becomes
  // 32801, while the 16-bit sample wraps to -32735.
  EXPECT_EQ(s.leftPredictor, 32760 + 11 + 30);
  EXPECT_EQ(out[1], int16_t(uint16_t(32760 + 11 + 30)));
  EXPECT_LT(out[1], 0);
}

TEST(YrdEncoder, DecodesToTheSimulationSampleForSample) {
  ASSERT_EQ(Adpcm_Init(182), kAdpcmOk);
  for (int channels : {1, 2}) {
    std::vector<int16_t> in;
    // The odd count leaves the last mono byte half used, so the padding nibble is covered too.
    for (int i = 0; i < 2001; ++i)
      for (int c = 0; c < channels; ++c)
        in.push_back(int16_t(12000 * std::sin(i * (0.03 + 0.02 * c)) + (i % 7) * 300));
    YrdEncoded e = EncodeYrd(in, channels, 11025);
    StreamDatas s;
    ASSERT_EQ(Adpcm_OpenStream(e.file.data(), uint32_t(e.file.size()), &s), kAdpcmOk);
    std::vector<int16_t> out(in.size());
    int16_t* pos = out.data();
    int32_t missing;
    ASSERT_EQ(Adpcm_Decode(&pos, &s, 2001, &missing), kAdpcmOk);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(out, e.decoded);
    // Equality with the simulation says nothing about closeness to the input, so the mean error is
    // bounded as well.
    double err = 0;
    for (size_t i = 0; i < in.size(); ++i) err += std::abs(in[i] - out[i]);
    EXPECT_LT(err / in.size(), 400) << channels;
  }
}

}  // namespace
