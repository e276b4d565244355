// The QEV frame decoder: turns the payload of one picture chunk into a
// picture of 15-, 16- or 32-bit pixels, from the previous picture and the
// payload's block-tree commands, copy words, spiral codes and coefficients.
#pragma once

#include "media/qev/qev_intra.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum QevOutputMode : int32_t { Mode555 = 0, Mode565 = 1, Mode32 = 2 };

inline constexpr size_t kQevFrameHeaderSize = 24;

// QevFrameHeader: the payload's first 24 bytes.
struct QevFrameHeader {
  int32_t quality;  // negative: key frame of quality -quality
  uint32_t commandOffset;
  uint32_t wordOffset;
  uint32_t spiralOffset;
  uint32_t nibbleOffset;
  uint32_t nibbleEnd;
};

struct QevDecoder {
  int32_t width = 0;
  int32_t height = 0;
  QevOutputMode outputMode = Mode555;
  int32_t bytesPerPixel = 2;
  QevQuantTables tables{};
  QevIntraPlanes planes{};
  std::string error;  // why the last frame failed
};

// Contexts for one frame size (height first) and output mode. Null when the
// size is not a positive multiple of 8.
std::unique_ptr<QevDecoder> QevDecoder_Create555(int32_t height, int32_t width);
std::unique_ptr<QevDecoder> QevDecoder_Create565(int32_t height, int32_t width);
std::unique_ptr<QevDecoder> QevDecoder_Create32(int32_t height, int32_t width);
std::unique_ptr<QevDecoder> QevDecoder_Create(QevOutputMode mode, int32_t height, int32_t width);

// Decodes one picture payload of `size` bytes. `previous` (read only by
// predicted frames) and `output` hold width x height pixels. A damaged
// payload stops the frame: false, with the reason in decoder->error; the
// output then holds the blocks decoded before the fault.
bool QevDecoder_DecodeFrame(const uint8_t* payload, size_t size, const void* previous,
                            void* output, QevDecoder* decoder);

// Reads the frame header; false when the payload is shorter than it.
bool QevReadFrameHeader(const uint8_t* payload, size_t size, QevFrameHeader& header);
