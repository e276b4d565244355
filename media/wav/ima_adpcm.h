// The 4-bit IMA ADPCM of wave files (format tag 0x11): blocks that open
// with a 4-byte header per channel (the first sample and the step index),
// then groups of 4 bytes per channel holding 8 samples each, low nibble
// first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Samples per channel in a block of `blockAlign` bytes; 0 when the block
// cannot hold a header and whole groups.
uint32_t ImaSamplesPerBlock(uint16_t blockAlign, uint16_t channels);

// What a block of `channels` channels is made of, for messages: "a block is
// 4 bytes of header and whole groups of 4 bytes per channel: 4, 8, 12 ...".
std::string ImaBlockRule(uint16_t channels);
// The smallest block that holds a sample, and the largest whose size and
// samples per block the format's 16-bit fields can name, for `channels`
// channels.
uint32_t ImaSmallestBlock(uint16_t channels);
uint32_t ImaLargestBlock(uint16_t channels);

// Decodes every whole block and the samples a last, shorter block holds;
// interleaved 16-bit output. Step indices outside 0..88 are clamped.
std::vector<int16_t> DecodeImaAdpcm(std::span<const uint8_t> data, uint16_t channels, uint16_t blockAlign);

// Encodes interleaved samples into whole blocks; the last block is padded
// with its last sample.
std::vector<uint8_t> EncodeImaAdpcm(std::span<const int16_t> samples, uint16_t channels, uint16_t blockAlign);
