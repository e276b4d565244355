// The RIFF WAVE reader and writer. The chunk walk stays inside the bytes it
// was given (and inside the RIFF size when that is smaller); the format is
// checked field by field before anything is taken from it.
#include "media/wav/wav_file.h"

#include "media/wav/ima_adpcm.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kPcmFormatBytes = 16;
constexpr size_t kImaFormatBytes = 20;  // the PCM fields, cbSize, samples per block

// Both readers join single bytes, low byte first, so the address need not be aligned and the
// host's byte order does not matter. They check no bounds; the caller must have done so.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Takes exactly four characters, so a shorter tag needs its trailing space, as in "fmt ".
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// Returns false in every case so that a check can refuse and leave in one statement. The reasons
// start with a verb because the file's name is put in front of them. A null error drops the text.
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

// Channels and rate are checked for both formats before the tag decides the rest. The frame
// counting and decoding below divide by blockAlign without a test of their own, so they count on a
// format that passed here.
bool CheckFormat(const WaveFormat& f, size_t chunkSize, std::string* error) {
  if (f.channels != 1 && f.channels != 2)
    return Fail(error, "has " + std::to_string(f.channels) + " channels (1 or 2 are played)");
  if (f.sampleRate < kMinWaveRate || f.sampleRate > kMaxWaveRate)
    return Fail(error, "has a sample rate of " + std::to_string(f.sampleRate) + " Hz");
  if (f.formatTag == kWaveFormatPcm) {
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
      return Fail(error, "has PCM samples of " + std::to_string(f.bitsPerSample) + " bits (8 or 16 are played)");
    // Mono 16-bit needs 2 bytes, stereo 8-bit also 2, stereo 16-bit 4.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8)
      return Fail(error, "has a PCM block alignment of " + std::to_string(f.blockAlign));
    return true;
  }
  if (f.formatTag == kWaveFormatImaAdpcm) {
    // The reader fills samplesPerBlock only from a chunk of at least 20 bytes, so the length has
    // to be settled before that field is compared.
    if (chunkSize < kImaFormatBytes) return Fail(error, "has an IMA ADPCM format chunk without its samples per block");
    if (f.bitsPerSample != 4)
      return Fail(error, "has IMA ADPCM samples of " + std::to_string(f.bitsPerSample) + " bits (4 are played)");
    const uint32_t perBlock = ImaSamplesPerBlock(f.blockAlign, f.channels);
    // Must come before the comparison below, or a file that states 0 samples for an impossible
    // block would match.
    if (perBlock == 0)
      return Fail(error, "has an IMA ADPCM block of " + std::to_string(f.blockAlign) + " bytes (" +
                             ImaBlockRule(f.channels) + ")");
    if (perBlock != f.samplesPerBlock)
      return Fail(error, "has an IMA ADPCM block of " + std::to_string(f.blockAlign) + " bytes that does not hold " +
                             std::to_string(f.samplesPerBlock) + " samples (it holds " + std::to_string(perBlock) +
                             ")");
    return true;
  }
  return Fail(error, "has format tag " + std::to_string(f.formatTag) + " (PCM and IMA ADPCM are played)");
}

}  // namespace

// Fills *wave only on success. Its data is a view into bytes, not a copy, so the caller's buffer
// must outlive the WaveFile.
bool ReadWaveFile(std::span<const uint8_t> bytes, WaveFile* wave, std::string* error) {
  if (bytes.size() < kRiffHeaderBytes || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Fail(error, "is not a RIFF WAVE file");
  // Some writers give a RIFF size past the end of the file; the chunks are
  // read up to whichever ends first.
  const size_t riffEnd = std::min<size_t>(bytes.size(), size_t(Get32(bytes.data() + 4)) + 8);
  bool haveFormat = false, haveData = false;
  WaveFormat format;
  size_t formatSize = 0;
  std::span<const uint8_t> data;
  size_t at = kRiffHeaderBytes;
  while (at + kChunkHeaderBytes <= riffEnd) {
    const uint8_t* header = bytes.data() + at;
    const std::string tag(reinterpret_cast<const char*>(header), 4);
    const uint32_t size = Get32(header + 4);
    at += kChunkHeaderBytes;
    // The loop condition keeps at within riffEnd, so the subtraction cannot wrap, whereas at +
    // size could where size_t has 32 bits.
    if (size > riffEnd - at) return Fail(error, "has a '" + tag + "' chunk that runs past the end of the file");
    const uint8_t* body = bytes.data() + at;
    // The first format chunk counts and later ones are skipped; the same goes for data.
    if (tag == "fmt " && !haveFormat) {
      if (size < kPcmFormatBytes) return Fail(error, "has a format chunk of " + std::to_string(size) + " bytes");
      format.formatTag = Get16(body);
      format.channels = Get16(body + 2);
      format.sampleRate = Get32(body + 4);
      format.byteRate = Get32(body + 8);
      format.blockAlign = Get16(body + 12);
      format.bitsPerSample = Get16(body + 14);
      // Samples per block follow cbSize in IMA ADPCM's format record only;
      // what other formats carry there is not a block size.
      if (format.formatTag == kWaveFormatImaAdpcm && size >= kImaFormatBytes) format.samplesPerBlock = Get16(body + 18);
      formatSize = size;
      haveFormat = true;
    } else if (tag == "data" && !haveData) {
      data = bytes.subspan(at, size);
      haveData = true;
    }
    // A size of 3 moves on by 4. If the last chunk lacks its pad byte, at ends one past riffEnd
    // and the loop stops.
    at += size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) return Fail(error, "has no format chunk");
  // Checked after the walk, so the format and data chunks may come in either order.
  if (!CheckFormat(format, formatSize, error)) return false;
  if (!haveData) return Fail(error, "has no data chunk");
  // The least is one PCM frame, or one IMA ADPCM block header, which carries a first sample for
  // each channel in 4 bytes.
  const size_t least = format.formatTag == kWaveFormatPcm ? format.blockAlign : 4u * format.channels;
  if (data.size() < least) return Fail(error, "has no sample");
  wave->format = format;
  wave->data = data;
  return true;
}

WaveFormat PcmWaveFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
  WaveFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = channels;
  f.sampleRate = rate;
  f.bitsPerSample = bits;
  f.blockAlign = uint16_t(channels * bits / 8);
  f.byteRate = rate * f.blockAlign;
  f.samplesPerBlock = 0;
  return f;
}

WaveFormat ImaAdpcmWaveFormat(uint32_t rate, uint16_t channels, uint16_t blockAlign) {
  WaveFormat f;
  f.formatTag = kWaveFormatImaAdpcm;
  f.channels = channels;
  f.sampleRate = rate;
  f.bitsPerSample = 4;
  f.blockAlign = blockAlign;
  f.samplesPerBlock = uint16_t(ImaSamplesPerBlock(blockAlign, channels));
  // A mono block of 256 bytes holds 505 samples, so 22050 Hz gives 22050 * 256 / 505 = 11177 bytes
  // a second. The product is taken in 64 bits because it can pass 32, and a block without samples
  // gives 0 instead of a division by zero.
  f.byteRate = f.samplesPerBlock ? uint32_t(uint64_t(rate) * blockAlign / f.samplesPerBlock) : 0;
  return f;
}

// Writes the format as given, without checking it. The frame count goes into the fact chunk, so it
// has no effect on PCM.
std::vector<uint8_t> WriteWaveFile(const WaveFormat& format, std::span<const uint8_t> data, uint32_t frameCount) {
  const bool ima = format.formatTag == kWaveFormatImaAdpcm;
  std::vector<uint8_t> out;
  // The headers of an IMA ADPCM file take 12 + 28 + 12 + 8 = 60 bytes; those of PCM take 44.
  out.reserve(60 + data.size());
  PutTag(out, "RIFF");
  Put32(out, 0);  // patched below
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, ima ? kImaFormatBytes : kPcmFormatBytes);
  Put16(out, format.formatTag);
  Put16(out, format.channels);
  Put32(out, format.sampleRate);
  Put32(out, format.byteRate);
  Put16(out, format.blockAlign);
  Put16(out, format.bitsPerSample);
  if (ima) {
    Put16(out, 2);  // cbSize
    Put16(out, format.samplesPerBlock);
    PutTag(out, "fact");
    Put32(out, 4);
    Put32(out, frameCount);
  }
  PutTag(out, "data");
  Put32(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The pad byte is left out of the data chunk's size but counted in the RIFF size below.
  if (data.size() & 1) out.push_back(0);
  const uint32_t riffSize = uint32_t(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(riffSize >> (8 * i));
  return out;
}

// For PCM the result views wave.data and storage is left alone. For IMA ADPCM it views *storage,
// which must then not be null, and must outlive the result unchanged.
WavePcm DecodeWaveSamples(const WaveFile& wave, std::vector<uint8_t>* storage) {
  WavePcm pcm;
  pcm.rate = wave.format.sampleRate;
  pcm.channels = wave.format.channels;
  if (wave.format.formatTag == kWaveFormatPcm) {
    pcm.bits = wave.format.bitsPerSample;
    // Drops an incomplete last frame: 7 bytes at an alignment of 4 give 4.
    pcm.bytes = wave.data.first(wave.data.size() / wave.format.blockAlign * wave.format.blockAlign);
    return pcm;
  }
  const std::vector<int16_t> samples = DecodeImaAdpcm(wave.data, wave.format.channels, wave.format.blockAlign);
  storage->resize(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    (*storage)[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
    (*storage)[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
  }
  pcm.bits = 16;
  pcm.bytes = *storage;
  return pcm;
}

// Copies the samples out, so the result does not depend on the local storage that the decoded
// bytes may view.
std::vector<int16_t> DecodeWaveSamples16(const WaveFile& wave) {
  std::vector<uint8_t> storage;
  const WavePcm pcm = DecodeWaveSamples(wave, &storage);
  std::vector<int16_t> out;
  if (pcm.bits == 8) {
    // The mixer's widening of unsigned 8-bit samples: 128 is silence.
    out.reserve(pcm.bytes.size());
    // 0 becomes -32768 and 255 becomes 32512, so the top of the 16-bit range is not reached.
    for (uint8_t b : pcm.bytes) out.push_back(int16_t((int(b) - 128) * 256));
    return out;
  }
  out.reserve(pcm.bytes.size() / 2);
  for (size_t i = 0; i + 1 < pcm.bytes.size(); i += 2) out.push_back(int16_t(Get16(&pcm.bytes[i])));
  return out;
}

uint32_t WaveFrameCount(const WaveFile& wave) {
  const WaveFormat& f = wave.format;
  if (f.formatTag == kWaveFormatPcm) return uint32_t(wave.data.size() / f.blockAlign);
  const uint32_t header = 4u * f.channels;
  const size_t whole = wave.data.size() / f.blockAlign;
  const size_t rest = wave.data.size() % f.blockAlign;
  uint32_t frames = uint32_t(whole * f.samplesPerBlock);
  // A cut-off last block still counts the sample in its header and 8 for each whole group. With
  // mono blocks of 256 bytes, 300 bytes give 505 + 1 + 40 / 4 * 8 = 586 frames. A rest shorter
  // than the header adds nothing.
  if (rest >= header) frames += uint32_t(1 + (rest - header) / (4u * f.channels) * 8);
  return frames;
}

// The rate is the caller's and may differ from the format's own. Both results are cut to whole
// seconds, and a zero rate gives 0.
uint32_t WaveVoiceSeconds(const WaveFormat& format, uint32_t dataLength, uint32_t rate) {
  if (rate == 0) return 0;
  if (format.formatTag == kWaveFormatPcm) return format.blockAlign ? dataLength / format.blockAlign / rate : 0;
  // Counts two samples to a byte, with no regard to block headers or channels. The 64-bit factor
  // keeps lengths of 2 GiB and more from wrapping.
  return uint32_t(2ull * dataLength / rate);
}
