// Fuzz target: LZSS streams from arbitrary bytes, whole and through the
// callback-driven reader with seeks.
#include "media/lzss/lzss_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// State the two callbacks share through `user`. Both return `io` itself, so each Fill overwrites
// the bytes of the one before.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t io[64];
};

uint8_t* Fill(int32_t size, void* user) {
  auto* s = static_cast<Source*>(user);
  if (size < 0 || size > 64) return nullptr;
  // Past the end of the input the reader gets zeros, not a failure.
  for (int32_t i = 0; i < size; ++i) s->io[i] = s->pos + i < s->size ? s->data[s->pos + i] : 0;
  s->pos += size;
  // Up to 4096 bytes of that padding are served, then null: for a 100-byte input, 4196 passes and
  // 4197 fails.
  return s->pos > s->size + 4096 ? nullptr : s->io;
}

uint8_t* Seek(int32_t offset, void* user) {
  auto* s = static_cast<Source*>(user);
  s->pos = size_t(offset);
  return s->io;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  std::string error;
  LzssDecodeBuffer(data, size, out, error);

  Source src{data, size, 0, {}};
  LzssStream s;
  s.Init(kLzssVersion);
  // The 64 matches `io` and the largest size Fill accepts.
  s.SetCallbacks(&Fill, &Seek, 64, &src);
  const int32_t total = s.Open(1);
  if (total < 0) return 0;
  uint8_t buf[300];
  for (int round = 0; round < 4; ++round) {
    if (s.Read(buf, int32_t(sizeof buf)) < 0) break;
  }
  // Reached after a failed read too, so seeking from an error state is also exercised.
  s.Seek(total / 3, 0);
  s.Read(buf, 10);
  s.Close();
  return 0;
}
