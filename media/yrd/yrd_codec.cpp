// The YRD decoder: header checks, stream state and the nibble loop.
#include "media/yrd/yrd_codec.h"

#include <cstdio>
#include <cstring>

// Turns a 32-byte header and packed nibbles into 16-bit PCM, with the whole decoding position held
// in the caller's StreamDatas. Adpcm_Init must succeed first, since it sets the flag that the
// info, open and decode calls test. After Adpcm_OpenStream, Adpcm_Decode is called as often as
// needed, and Adpcm_ContinueStream hands over the next buffer when one runs out. The stream only
// points into the caller's bytes, which must outlive their decoding.
const int8_t kImaIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

namespace {

bool g_initialised = false;

// Indexed directly by the AdpcmError values, so the order must match the enum.
const char* const kErrorTexts[17] = {
    "The request completed successfully.",
    "Wrong Adpcm library version.",
    "You must call Adpcm_Init() first.",
    "PcmSize parameter must be even (Pcm samples are 16 bits).",
    "PcmSize parameter must not be 0.",
    "PcmSize parameter must not be NULL.",
    "AdpcmBuf parameter must not be NULL.",
    "Frequency parameter must not be NULL.",
    "AdpcmSize parameter must not be 0.",
    "AdpcmSize parameter must not be NULL.",
    "AdpcmBuf parameter must not be NULL.",
    "fStereo parameter must not be NULL.",
    "StreamDatas parameter must not be NULL.",
    "File is not a valid YRD file.",
    "Invalid YRD file version.",
    "Unknown ErrorCode parameter",
    "szOutStr parameter must not be NULL.",
};

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// 0 when the buffer starts with a header of this library's version.
int32_t CheckHeader(const uint8_t* buf, uint32_t size) {
  // The size is tested first so that memcmp never reads past a short buffer.
  if (size < static_cast<uint32_t>(kYrdHeaderSize) || std::memcmp(buf, "ZIRK_YRD", 8) != 0)
    return kAdpcmNotYrd;
  char version[8];
  std::snprintf(version, sizeof version, "%1d.%02d", 1, 20);
  if (std::memcmp(buf + 8, version, 4) != 0) return kAdpcmBadVersionText;
  return kAdpcmOk;
}

}  // namespace

int32_t Adpcm_Init(int32_t version) {
  // A wrong version leaves the flag as it was, so an earlier success still counts.
  if (version != kAdpcmVersion) return kAdpcmWrongVersion;
  g_initialised = true;
  return kAdpcmOk;
}

void Adpcm_ResetForTests() { g_initialised = false; }

int32_t Adpcm_GetInfo(const uint8_t* AdpcmBuf, uint32_t size, int32_t* PcmSize,
                      int32_t* Frequency, int32_t* fStereo) {
  if (!g_initialised) return kAdpcmNotInitialised;
  if (!AdpcmBuf) return kAdpcmBufferNull;
  if (!PcmSize) return kAdpcmPcmSizeNull;
  if (!Frequency) return kAdpcmFrequencyNull;
  if (!fStereo) return kAdpcmStereoNull;
  if (int32_t e = CheckHeader(AdpcmBuf, size)) return e;
  // Only the lowest bit of the word decides; 4 frames give 8 bytes of PCM in mono and 16 in
  // stereo.
  const uint32_t stereo = Le32(AdpcmBuf + 28) & 1;
  *fStereo = static_cast<int32_t>(stereo);
  *PcmSize = static_cast<int32_t>(Le32(AdpcmBuf + 12) * (stereo ? 4u : 2u));
  *Frequency = static_cast<int32_t>(Le32(AdpcmBuf + 16));
  return kAdpcmOk;
}

int32_t Adpcm_OpenStream(const uint8_t* AdpcmBuf, uint32_t size, StreamDatas* state) {
  if (!g_initialised) return kAdpcmNotInitialised;
  if (!AdpcmBuf) return kAdpcmBufferNull;
  if (!state) return kAdpcmStreamNull;
  if (int32_t e = CheckHeader(AdpcmBuf, size)) return e;
  StreamDatas s;
  s.stereo = static_cast<int32_t>(Le32(AdpcmBuf + 28) & 1);
  s.data = AdpcmBuf + kYrdHeaderSize;
  s.dataEnd = AdpcmBuf + size;
  s.phase = 0;
  s.frequency = Le32(AdpcmBuf + 16);
  s.total = s.remaining = Le32(AdpcmBuf + 12);
  s.leftPredictor = static_cast<int32_t>(Le32(AdpcmBuf + 20));
  s.rightPredictor = static_cast<int32_t>(Le32(AdpcmBuf + 24));
  // The header holds predictors but no index, so both channels start at the first step size, as
  // the encoder's Channel does.
  s.leftIndex = s.rightIndex = 0;
  s.leftStep = s.rightStep = kImaStepTable[0];
  s.pending = 0;
  *state = s;
  return kAdpcmOk;
}

void Adpcm_ContinueStream(StreamDatas* state, const uint8_t* data, uint32_t size) {
  // The pending byte and the phase stay, so a mono low nibble left from the old buffer is still
  // decoded first; unread bytes of that buffer are passed over.
  state->data = data;
  state->dataEnd = data + size;
}

int32_t Adpcm_Decode(int16_t** pcm, StreamDatas* state, int32_t count, int32_t* missing) {
  if (!g_initialised) return kAdpcmNotInitialised;
  if (!pcm || !*pcm) return kAdpcmPcmSizeZero;
  if (!state) return kAdpcmBufferNull;
  const uint32_t wanted = count > 0 ? static_cast<uint32_t>(count) : 0;
  uint32_t todo = wanted < state->remaining ? wanted : state->remaining;
  int16_t* out = *pcm;
  uint32_t done = 0;
  StreamDatas& s = *state;
  for (; done < todo; ++done) {
    uint32_t nibble;
    if (s.phase == 0) {
      // A new byte is needed; stop cleanly at the end of the readable data.
      if (!s.data || s.data >= s.dataEnd) break;
      s.pending = *s.data++;
      nibble = s.pending >> 4;
      // A stereo byte holds one whole frame, left high and right low, so the next frame needs a
      // new byte; a mono byte keeps its low nibble for the next frame.
      s.phase = s.stereo ? 0 : 1;
    } else {
      nibble = s.pending & 0x0F;
      s.phase = 0;
    }
    *out++ = AdpcmApplyNibble(s.leftPredictor, s.leftIndex, s.leftStep, nibble);
    if (s.stereo)
      *out++ = AdpcmApplyNibble(s.rightPredictor, s.rightIndex, s.rightStep, s.pending & 0x0F);
  }
  // Subtracts just what was decoded, so a stream that ran out of data can go on after
  // Adpcm_ContinueStream.
  s.remaining -= done;
  *pcm = out;
  if (missing) *missing = static_cast<int32_t>(wanted - done);
  return kAdpcmOk;
}

const char* AdpcmErrorText(int32_t code) {
  if (code < 0 || code > 16) return kErrorTexts[kAdpcmUnknownCode];
  return kErrorTexts[code];
}
