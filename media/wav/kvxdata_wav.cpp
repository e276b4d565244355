// kvxdata wav: wave files through the game's own reader and writer.
//   wav info FILE        the format fields, the data length, the frames and
//                        the voice length the game computes, `name = value`
//   wav tone OUT [opts]  writes a generated tone (see Usage)
//   wav decode IN OUT    writes the samples the game plays from IN as 16-bit
//                        PCM at IN's rate and channels
#include "media/wav/ima_adpcm.h"
#include "media/wav/wav_file.h"
#include "media/wav/wav_tone.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata wav info FILE\n"
               "       kvxdata wav decode IN.wav OUT.wav\n"
               "       kvxdata wav tone OUT.wav [--shape sine|square|noise] [--freq HZ (noise: seed)] [--to HZ]\n"
               "                                [--seconds S] [--rate HZ] [--channels 1|2] [--bits 8|16]\n"
               "                                [--ima] [--block BYTES] [--amplitude 0..1] [--fade S]\n");
  return 2;
}

// Reads and checks a wave file; false after saying why.
bool ReadWave(const char* path, std::vector<uint8_t>* bytes, WaveFile* wave) {
  std::string reason;
  if (!platform::ReadInputFile(path, *bytes, &reason) || !ReadWaveFile(*bytes, wave, &reason)) {
    std::fprintf(stderr, "kvxdata wav: %s: %s\n", path, reason.c_str());
    return false;
  }
  return true;
}

int Info(const char* path) {
  std::vector<uint8_t> bytes;
  WaveFile wave;
  if (!ReadWave(path, &bytes, &wave)) return 1;
  const WaveFormat& f = wave.format;
  const uint32_t frames = WaveFrameCount(wave);
  std::printf("format_tag = %u\nchannels = %u\nsample_rate = %u\nbyte_rate = %u\nblock_align = %u\n"
              "bits_per_sample = %u\nsamples_per_block = %u\ndata_length = %zu\nframes = %u\n"
              "seconds = %.3f\nvoice_seconds = %u\n",
              f.formatTag, f.channels, f.sampleRate, f.byteRate, f.blockAlign, f.bitsPerSample,
              f.samplesPerBlock, wave.data.size(), frames, double(frames) / f.sampleRate,
              WaveVoiceSeconds(f, uint32_t(wave.data.size()), f.sampleRate));
  return 0;
}

// A numeric option of `wav tone`: its range, whether it takes only whole
// numbers, and the field it sets.
struct ToneOption {
  const char* name;
  double least, most;
  bool whole;
  void (*set)(ToneSpec&, double);
};

constexpr ToneOption kToneOptions[] = {
    {"--freq", 0, 1e6, false, [](ToneSpec& s, double v) { s.frequency = v; }},
    {"--to", 0, 1e6, false, [](ToneSpec& s, double v) { s.endFrequency = v; }},
    {"--seconds", 0, 600, false, [](ToneSpec& s, double v) { s.seconds = v; }},
    {"--rate", kMinWaveRate, kMaxWaveRate, true, [](ToneSpec& s, double v) { s.rate = uint32_t(v); }},
    {"--channels", 1, 2, true, [](ToneSpec& s, double v) { s.channels = uint16_t(v); }},
    {"--bits", 0, 64, true, [](ToneSpec& s, double v) { s.bits = uint16_t(v); }},
    {"--block", 1, 65535, true, [](ToneSpec& s, double v) { s.blockAlign = uint16_t(v); }},
    {"--amplitude", 0, 1, false, [](ToneSpec& s, double v) { s.amplitude = v; }},
    {"--fade", 0, 600, false, [](ToneSpec& s, double v) { s.fadeSeconds = v; }},
};

std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// The option's value, or a reason: not a number, not finite, not whole,
// outside the option's range.
bool ParseToneOption(const ToneOption& o, const char* text, ToneSpec* spec, std::string* reason) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0') {
    *reason = std::string(o.name) + " wants a number, not '" + text + "'";
    return false;
  }
  if (!std::isfinite(v)) {
    *reason = std::string(o.name) + " wants a finite number, not '" + text + "'";
    return false;
  }
  if (o.whole && v != std::floor(v)) {
    *reason = std::string(o.name) + " wants a whole number, not '" + text + "'";
    return false;
  }
  if (v < o.least || v > o.most) {
    *reason = std::string(o.name) + " " + text + " is outside " + Figure(o.least) + ".." + Figure(o.most);
    return false;
  }
  o.set(*spec, v);
  return true;
}

// An IMA ADPCM block given with --block must hold a sample, fit the
// format's 16-bit fields and be a header and whole groups.
bool CheckBlock(const ToneSpec& spec, std::string* reason) {
  const uint32_t block = spec.blockAlign;
  const uint32_t least = ImaSmallestBlock(spec.channels), most = ImaLargestBlock(spec.channels);
  const std::string given = "--block " + std::to_string(block);
  if (block < least) {
    *reason = given + " holds no sample: the smallest block of " + std::to_string(spec.channels) +
              (spec.channels == 1 ? " channel" : " channels") + " is " + std::to_string(least) + " bytes";
  } else if (block > most) {
    *reason = given + " is over the largest block the format can describe, " + std::to_string(most) + " bytes";
  } else if (ImaSamplesPerBlock(uint16_t(block), spec.channels) == 0) {
    *reason = given + " does not fit: " + ImaBlockRule(spec.channels);
  } else {
    return true;
  }
  return false;
}

int Tone(int argc, char** argv) {
  const char* out = argv[2];
  ToneSpec spec;
  bool blockGiven = false;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--ima") {
      spec.imaAdpcm = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (option == "--shape") {
      if (std::strcmp(value, "sine") == 0) spec.shape = ToneShape::kSine;
      else if (std::strcmp(value, "square") == 0) spec.shape = ToneShape::kSquare;
      else if (std::strcmp(value, "noise") == 0) spec.shape = ToneShape::kNoise;
      else return Usage();
      continue;
    }
    const ToneOption* known = nullptr;
    for (const ToneOption& o : kToneOptions)
      if (option == o.name) known = &o;
    if (!known) return Usage();
    std::string reason;
    if (!ParseToneOption(*known, value, &spec, &reason)) {
      std::fprintf(stderr, "kvxdata wav: %s\n", reason.c_str());
      return 2;
    }
    blockGiven |= option == "--block";
  }
  std::string reason;
  if (spec.imaAdpcm && blockGiven && !CheckBlock(spec, &reason)) {
    std::fprintf(stderr, "kvxdata wav: %s\n", reason.c_str());
    return 2;
  }
  const std::vector<uint8_t> file = MakeToneWave(spec, &reason);
  if (file.empty()) {
    std::fprintf(stderr, "kvxdata wav: the tone %s\n", reason.c_str());
    return 2;
  }
  if (!platform::WriteFileAtomically(out, file, &reason)) {
    std::fprintf(stderr, "kvxdata wav: %s\n", reason.c_str());
    return 1;
  }
  return 0;
}

// The samples the game plays, as 16-bit PCM at the file's rate and
// channels.
int Decode(const char* in, const char* out) {
  WaveFile wave;
  std::vector<uint8_t> bytes;
  if (!ReadWave(in, &bytes, &wave)) return 1;
  const std::vector<int16_t> samples = DecodeWaveSamples16(wave);
  std::vector<uint8_t> data(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    data[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
    data[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
  }
  const WaveFormat format = PcmWaveFormat(wave.format.sampleRate, wave.format.channels, 16);
  std::string reason;
  if (!platform::WriteFileAtomically(out, WriteWaveFile(format, data), &reason)) {
    std::fprintf(stderr, "kvxdata wav: %s\n", reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int KvxdataCommand_wav(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "tone") == 0) return Tone(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "decode") == 0) return Decode(argv[2], argv[3]);
  return Usage();
}
