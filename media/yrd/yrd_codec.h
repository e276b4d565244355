// The YRD ADPCM codec: 4-bit IMA ADPCM with a 32-byte header, decoded into
// 16-bit PCM. Movies carry it in their audio chunks; one StreamDatas per
// stream keeps the decoding state across chunks.
#pragma once

#include "media/wav/ima_steps.h"

#include <cstdint>

inline constexpr int32_t kAdpcmVersion = 182;
inline constexpr int kYrdHeaderSize = 32;

// Error codes; AdpcmErrorText gives their texts.
enum AdpcmError : int32_t {
  kAdpcmOk = 0,
  kAdpcmWrongVersion = 1,
  kAdpcmNotInitialised = 2,
  kAdpcmPcmSizeOdd = 3,
  kAdpcmPcmSizeZero = 4,
  kAdpcmPcmSizeNull = 5,
  kAdpcmBufNull = 6,
  kAdpcmFrequencyNull = 7,
  kAdpcmSizeZero = 8,
  kAdpcmSizeNull = 9,
  kAdpcmBufferNull = 10,
  kAdpcmStereoNull = 11,
  kAdpcmStreamNull = 12,
  kAdpcmNotYrd = 13,
  kAdpcmBadVersionText = 14,
  kAdpcmUnknownCode = 15,
  kAdpcmOutStrNull = 16,
};

struct StreamDatas {
  int32_t stereo = 0;
  const uint8_t* data = nullptr;     // next ADPCM byte
  const uint8_t* dataEnd = nullptr;  // first byte after the readable ADPCM data
  int32_t phase = 0;
  uint32_t frequency = 0;
  uint32_t total = 0;
  uint32_t remaining = 0;
  int32_t leftPredictor = 0;
  int32_t rightPredictor = 0;
  int32_t leftIndex = 0;
  int32_t rightIndex = 0;
  int32_t leftStep = 0;
  int32_t rightStep = 0;
  uint8_t pending = 0;
};

int32_t Adpcm_Init(int32_t version);
// The library as before its first Adpcm_Init (tests of the refusals).
void Adpcm_ResetForTests();
// `size` is the number of bytes readable at AdpcmBuf; fewer than the header
// gives kAdpcmNotYrd.
int32_t Adpcm_GetInfo(const uint8_t* AdpcmBuf, uint32_t size, int32_t* PcmSize,
                      int32_t* Frequency, int32_t* fStereo);
// Opens a stream on a header followed by ADPCM data, `size` bytes in all.
int32_t Adpcm_OpenStream(const uint8_t* AdpcmBuf, uint32_t size, StreamDatas* state);
// Moves the stream to the next buffer of ADPCM data (`size` bytes at data);
// the decoding state carries over.
void Adpcm_ContinueStream(StreamDatas* state, const uint8_t* data, uint32_t size);
// Decodes up to `count` sample frames at *pcm (interleaved in stereo) and
// advances *pcm. `missing` gets the part of count not decoded: past the
// stream's total, or past the end of the readable data.
int32_t Adpcm_Decode(int16_t** pcm, StreamDatas* state, int32_t count, int32_t* missing);
// The text of an error code (code 15's text for unknown codes).
const char* AdpcmErrorText(int32_t code);

// The index table of the IMA standard (its step sizes: kImaStepTable).
extern const int8_t kImaIndexTable[8];

// One nibble applied to one channel, exactly as the decoder does it; returns
// the output sample. Shared with the encoder's simulation.
inline int16_t AdpcmApplyNibble(int32_t& predictor, int32_t& index, int32_t& step,
                                uint32_t nibble) {
  int32_t diff = step >> 3;
  if (nibble & 4) diff += step;
  if (nibble & 2) diff += step >> 1;
  if (nibble & 1) diff += step >> 2;
  if (nibble & 8) diff = -diff;
  predictor = static_cast<int32_t>(static_cast<uint32_t>(predictor) + static_cast<uint32_t>(diff));
  index += kImaIndexTable[nibble & 7];
  if (index < 0) index = 0;
  if (index > 88) index = 88;
  step = kImaStepTable[index];
  return static_cast<int16_t>(static_cast<uint16_t>(predictor & 0xFFFF));
}
