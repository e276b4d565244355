// Fuzz target: YRD header checks and stream decoding over arbitrary bytes,
// also continued into a second buffer.
#include "media/yrd/yrd_codec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Adpcm_Init(kAdpcmVersion);
  int32_t pcmSize, freq, stereo;
  if (Adpcm_GetInfo(data ? data : reinterpret_cast<const uint8_t*>(""), uint32_t(size), &pcmSize,
                    &freq, &stereo) != kAdpcmOk)
    return 0;
  StreamDatas s;
  if (Adpcm_OpenStream(data, uint32_t(size), &s) != kAdpcmOk) return 0;
  std::vector<int16_t> out(2 * 4096);
  for (int round = 0; round < 2; ++round) {
    int16_t* pos = out.data();
    int32_t missing;
    Adpcm_Decode(&pos, &s, 4096, &missing);
    Adpcm_ContinueStream(&s, data + 32, uint32_t(size - 32) / 2);
  }
  return 0;
}
