// YRD writer with an exact simulation of the decoder.
#include "media/yrd/yrd_encoder.h"

#include "media/yrd/yrd_codec.h"

#include <cstdlib>
#include <cstring>

namespace {

// Codes 16-bit samples as nibbles and packs them behind a YRD header. Channel holds one channel's
// decoder state; Code tries the nibbles on copies of it, then advances the real state once with
// the winner. EncodeYrd keeps the sample that Code hands back as the decoded output, so the next
// choice starts from where a decoder will be.
struct Channel {
  int32_t predictor = 0;
  int32_t index = 0;
  int32_t step = kImaStepTable[0];

  // Picks the nibble whose decoded value is nearest `target`, applies it.
  uint32_t Code(int16_t target, int16_t& out) {
    uint32_t best = 0;
    int64_t bestError = INT64_MAX;
    for (uint32_t n = 0; n < 16; ++n) {
      int32_t p = predictor, i = index, s = step;
      AdpcmApplyNibble(p, i, s, n);
      const int64_t e = std::llabs(int64_t(p) - target);
      // On a tie the lower nibble stays: at step 7 nibbles 0 and 8 both change nothing, and 0 is
      // kept.
      if (e < bestError) bestError = e, best = n;
    }
    out = AdpcmApplyNibble(predictor, index, step, best);
    return best;
  }
};

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

}  // namespace

YrdEncoded EncodeYrd(const std::vector<int16_t>& samples, int channels, uint32_t sampleRate) {
  const bool stereo = channels == 2;
  const size_t frames = samples.size() / (stereo ? 2 : 1);
  YrdEncoded r;
  r.file.assign(32, 0);
  std::memcpy(r.file.data(), "ZIRK_YRD1.20", 12);
  Put32(r.file, 12, static_cast<uint32_t>(frames));
  Put32(r.file, 16, sampleRate);
  Channel left, right;
  if (frames > 0) {
    // Starting at the first sample lets nibble 0 reproduce it exactly.
    left.predictor = samples[0];
    right.predictor = stereo ? samples[1] : 0;
  }
  // Written before the loops, because Code moves the predictors away from their start values.
  Put32(r.file, 20, static_cast<uint32_t>(left.predictor));
  Put32(r.file, 24, static_cast<uint32_t>(right.predictor));
  Put32(r.file, 28, stereo ? 1 : 0);
  r.decoded.resize(frames * (stereo ? 2 : 1));
  if (stereo) {
    for (size_t f = 0; f < frames; ++f) {
      const uint32_t hi = left.Code(samples[2 * f], r.decoded[2 * f]);
      const uint32_t lo = right.Code(samples[2 * f + 1], r.decoded[2 * f + 1]);
      r.file.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
  } else {
    for (size_t f = 0; f < frames; f += 2) {
      const uint32_t hi = left.Code(samples[f], r.decoded[f]);
      // An odd mono count leaves a padding nibble of 0, which the header's frame count keeps from
      // being decoded: 2001 frames take 1001 bytes.
      uint32_t lo = 0;
      if (f + 1 < frames) lo = left.Code(samples[f + 1], r.decoded[f + 1]);
      r.file.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
  }
  return r;
}
