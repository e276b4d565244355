// kvxdata wav: wave files through the game's own reader and writer.
//   wav info FILE        the format fields, the data length, the frames and
//                        the voice length the game computes, `name = value`
//   wav tone OUT [opts]  writes a generated tone (see Usage)
#include "media/wav/wav_file.h"
#include "media/wav/wav_tone.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata wav info FILE\n"
               "       kvxdata wav tone OUT.wav [--shape sine|square|noise] [--freq HZ (noise: seed)] [--to HZ]\n"
               "                                [--seconds S] [--rate HZ] [--channels 1|2] [--bits 8|16]\n"
               "                                [--ima] [--block BYTES] [--amplitude 0..1] [--fade S]\n");
  return 2;
}

int Info(const char* path) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!platform::ReadInputFile(path, bytes, &reason)) {
    std::fprintf(stderr, "kvxdata wav: %s: %s\n", path, reason.c_str());
    return 1;
  }
  WaveFile wave;
  if (!ReadWaveFile(bytes, &wave, &reason)) {
    std::fprintf(stderr, "kvxdata wav: %s: %s\n", path, reason.c_str());
    return 1;
  }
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

bool ParseNumber(const char* text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

int Tone(int argc, char** argv) {
  const char* out = argv[2];
  ToneSpec spec;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--ima") {
      spec.imaAdpcm = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    double number = 0.0;
    if (option == "--shape") {
      if (std::strcmp(value, "sine") == 0) spec.shape = ToneShape::kSine;
      else if (std::strcmp(value, "square") == 0) spec.shape = ToneShape::kSquare;
      else if (std::strcmp(value, "noise") == 0) spec.shape = ToneShape::kNoise;
      else return Usage();
      continue;
    }
    if (!ParseNumber(value, &number) || number < 0.0 || number > 1e6) {
      std::fprintf(stderr, "kvxdata wav: %s wants a number, not '%s'\n", option.c_str(), value);
      return 2;
    }
    if (option == "--freq") spec.frequency = number;
    else if (option == "--to") spec.endFrequency = number;
    else if (option == "--seconds") spec.seconds = number;
    else if (option == "--rate") spec.rate = uint32_t(number);
    else if (option == "--channels") spec.channels = uint16_t(number);
    else if (option == "--bits") spec.bits = uint16_t(number);
    else if (option == "--block") spec.blockAlign = uint16_t(number);
    else if (option == "--amplitude") spec.amplitude = number;
    else if (option == "--fade") spec.fadeSeconds = number;
    else return Usage();
  }
  if (spec.seconds > 600.0) {
    std::fprintf(stderr, "kvxdata wav: a tone of at most 600 seconds is made\n");
    return 2;
  }
  std::string reason;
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

}  // namespace

int KvxdataCommand_wav(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "tone") == 0) return Tone(argc, argv);
  return Usage();
}
