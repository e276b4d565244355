// Wave files (RIFF "WAVE"), the sound effects and voice lines of the game:
// PCM of 8 or 16 bits and 4-bit IMA ADPCM, mono or stereo. The reader
// checks every chunk size against the bytes it has and refuses what it
// cannot play, so a damaged file never reaches the mixer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatImaAdpcm = 0x11;

// Sample rates the reader accepts; outside them the file is refused (a
// rate of 0 would also divide by zero in the voice length).
constexpr uint32_t kMinWaveRate = 1000;
constexpr uint32_t kMaxWaveRate = 192000;

// The format record ("fmt " chunk) as the file gives it.
struct WaveFormat {
  uint16_t formatTag = kWaveFormatPcm;
  uint16_t channels = 1;
  uint32_t sampleRate = 22050;
  uint32_t byteRate = 44100;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
  uint16_t samplesPerBlock = 0;  // IMA ADPCM only
};

// A file as read: its format and its "data" chunk, which points into the
// bytes given to ReadWaveFile.
struct WaveFile {
  WaveFormat format;
  std::span<const uint8_t> data;
};

// Reads a whole file. False, with the reason in `error`, when the file is
// not RIFF WAVE, a chunk runs past the end, the format or data chunk is
// missing, the format is not one the game plays, or there is no sample.
bool ReadWaveFile(std::span<const uint8_t> bytes, WaveFile* wave, std::string* error);

// The format records the writer and the tools use.
WaveFormat PcmWaveFormat(uint32_t rate, uint16_t channels, uint16_t bits);
WaveFormat ImaAdpcmWaveFormat(uint32_t rate, uint16_t channels, uint16_t blockAlign);

// A RIFF WAVE file of the format record and the data (a "fact" chunk with
// the frame count is added for IMA ADPCM, as players expect).
std::vector<uint8_t> WriteWaveFile(const WaveFormat& format, std::span<const uint8_t> data,
                                   uint32_t frameCount = 0);

// The samples a mixer takes: 8-bit unsigned or 16-bit signed PCM,
// interleaved. PCM files are used in place (cut to whole frames); IMA ADPCM
// is decoded into `storage`.
struct WavePcm {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  std::span<const uint8_t> bytes;
};
WavePcm DecodeWaveSamples(const WaveFile& wave, std::vector<uint8_t>* storage);

// The same samples as 16-bit values, as the mixer plays them: 8-bit PCM
// widened (128 is silence, each step 256), 16-bit PCM as it stands, IMA
// ADPCM decoded; interleaved, whole frames.
std::vector<int16_t> DecodeWaveSamples16(const WaveFile& wave);

// Whole frames in the data chunk.
uint32_t WaveFrameCount(const WaveFile& wave);

// The length in whole seconds that the game gives a voice line played at
// `rate` Hz: whole blocks over the rate for PCM; for other formats twice
// the data length over the rate (the 4-bit estimate), in whole numbers.
uint32_t WaveVoiceSeconds(const WaveFormat& format, uint32_t dataLength, uint32_t rate);
