// kvxdata qev: QEV movies.
//   qev info FILE                          header fields and frame list, `name = value` lines
//   qev frames FILE DIR --format 555|565|32  every picture as DIR/NNNNN.tga (A8R8G8B8)
//   qev audio FILE OUT.wav                 the decoded audio as 16-bit PCM
//   qev create DESC.json OUT.qev           a movie from pictures and a WAV
#include "media/qev/qev_decoder.h"
#include "media/qev/qev_file.h"
#include "media/qev/qev_sequence.h"
#include "media/qev/tools/qev_create.h"
#include "media/qev/tools/tool_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Inspects, unpacks and builds QEV movies from the command line. KvxdataCommand_qev picks a
// handler by verb and exact argument count; Info, Frames and Audio each load the file themselves
// and share no state. Failures end in Fail, which prints the reason and returns 1, while bad
// arguments end in Usage, which returns 2. The create verb passes on the result of
// QevCreateFromDescription unchanged.
int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata qev info FILE\n"
               "       kvxdata qev frames FILE DIR --format 555|565|32\n"
               "       kvxdata qev audio FILE OUT.wav\n"
               "       kvxdata qev create DESC.json OUT.qev\n");
  return 2;
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "kvxdata qev: %s\n", reason.c_str());
  return 1;
}

int Info(const char* path) {
  QevFile f;
  std::string error;
  if (!f.Load(path, error)) return Fail(error);
  const QevHeader& h = f.Header();
  std::printf("audio_flag = %u\nwidth = %u\nheight = %u\nframe_count = %u\n", unsigned(h.audioFlag),
              unsigned(h.width), unsigned(h.height), unsigned(h.frameCount));
  std::printf("frame_duration = %u\nframe_rate = %.4g\ntimer_period_ms = %d\nframes_present = %zu\n",
              unsigned(h.duration), double(h.FrameRate()), h.TimerPeriod(), f.Frames().size());
  QevAudio audio;
  // An audio error is printed as one more value instead of ending the command, so the frame list
  // still appears for a movie whose sound cannot be decoded.
  if (QevDecodeAudio(f, audio, error) && audio.channels) {
    std::printf("audio_channels = %d\naudio_rate = %u\naudio_period_frames = %u\n", audio.channels,
                audio.sampleRate, audio.periodFrames);
  } else if (!error.empty()) {
    std::printf("audio_error = %s\n", error.c_str());
  }
  for (size_t n = 0; n < f.Frames().size(); ++n) {
    QevChunk picture, sound;
    // Kept when the frame has no IX chunk. Otherwise the text becomes damaged, or key or predicted
    // with a number: the sign of quality selects the kind and its magnitude is shown, so -85
    // prints as key 85. Negating in 64 bits avoids overflow for the lowest 32-bit value.
    std::string kind = "no picture";
    uint32_t pictureBytes = 0;
    if (f.FindChunk(n, "IX", picture)) {
      pictureBytes = picture.length;
      QevFrameHeader fh;
      if (QevReadFrameHeader(picture.payload, picture.length, fh))
        kind = (fh.quality < 0 ? "key " : "predicted ") +
               std::to_string(fh.quality < 0 ? -int64_t(fh.quality) : int64_t(fh.quality));
      else
        kind = "damaged";
    }
    const uint32_t soundBytes = f.FindAudio(n, sound) ? sound.length : 0;
    // The offset shown lies 4 bytes before the frame's bodyOffset.
    std::printf("frame.%05zu = %s, picture %u bytes, audio %u bytes, offset %zu\n", n, kind.c_str(),
                pictureBytes, soundBytes, f.Frames()[n].bodyOffset - 4);
  }
  return 0;
}

// 555, 565 or 32-bit pixels to 0xAARRGGBB: each channel's bits moved to the
// top of its byte, the low bits zero, alpha opaque.
uint32_t Expand(QevOutputMode mode, const void* picture, size_t i) {
  // 32-bit pixels keep their colour bits; only the alpha byte is forced to opaque.
  if (mode == Mode32) return static_cast<const uint32_t*>(picture)[i] | 0xFF000000u;
  const uint32_t p = static_cast<const uint16_t*>(picture)[i];
  // Blue takes the low 5 bits in both 16-bit layouts, so it is worked out once. Its largest value
  // is 31 << 3 = 248, not 255.
  uint32_t r, g, b = (p & 31) << 3;
  if (mode == Mode555) {
    r = ((p >> 10) & 31) << 3;
    g = ((p >> 5) & 31) << 3;
  } else {
    r = ((p >> 11) & 31) << 3;
    // Green has 6 bits here and so moves up by 2 instead of 3: a white 0xFFFF becomes 0xFFF8FCF8.
    g = ((p >> 5) & 63) << 2;
  }
  return 0xFF000000u | r << 16 | g << 8 | b;
}

int Frames(const char* path, const char* dir, const char* format) {
  QevOutputMode mode;
  // The format is checked before the movie is loaded or the directory created, so a wrong one
  // leaves nothing behind.
  if (!std::strcmp(format, "555")) mode = Mode555;
  else if (!std::strcmp(format, "565")) mode = Mode565;
  else if (!std::strcmp(format, "32")) mode = Mode32;
  else return Usage();
  QevFile f;
  std::string error;
  if (!f.Load(path, error)) return Fail(error);
  QevFrameSequence seq;
  if (!seq.Start(f, mode, error)) return Fail(std::string(path) + ": " + error);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Fail(std::string(dir) + ": " + ec.message());
  ToolPicture out;
  out.width = f.Header().width;
  out.height = f.Header().height;
  out.pixels.resize(size_t(out.width) * out.height);
  // Pictures are decoded in file order from 0 and written one at a time through the same pixel
  // buffer. An error stops the command, but the pictures already written stay in the directory.
  for (size_t n = 0; n < f.Frames().size(); ++n) {
    if (!seq.Decode(n, error)) return Fail(std::string(path) + ": " + error);
    for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = Expand(mode, seq.Picture(), i);
    char name[32];
    std::snprintf(name, sizeof name, "%05zu.tga", n);
    if (!WriteTga((std::filesystem::path(dir) / name).string(), out, error)) return Fail(error);
  }
  return 0;
}

int Audio(const char* path, const char* wav) {
  QevFile f;
  std::string error;
  if (!f.Load(path, error)) return Fail(error);
  QevAudio audio;
  if (!QevDecodeAudio(f, audio, error)) return Fail(std::string(path) + ": " + error);
  // Decoding can succeed with zero channels, which means a movie without sound. Info accepts that,
  // but here there would be nothing to write.
  if (!audio.channels) return Fail(std::string(path) + ": the movie has no audio");
  // The samples are moved rather than copied, so audio must not be used for them after this line.
  ToolSound s{audio.channels, audio.sampleRate, std::move(audio.samples)};
  if (!WriteWav(wav, s, error)) return Fail(error);
  return 0;
}

}  // namespace

int KvxdataCommand_qev(int argc, char** argv) {
  // The verb is argv[1] and its operands follow, so info with one file makes argc 3. The --format
  // option is accepted only in fourth place, after the directory.
  if (argc == 3 && !std::strcmp(argv[1], "info")) return Info(argv[2]);
  if (argc == 6 && !std::strcmp(argv[1], "frames") && !std::strcmp(argv[4], "--format"))
    return Frames(argv[2], argv[3], argv[5]);
  if (argc == 4 && !std::strcmp(argv[1], "audio")) return Audio(argv[2], argv[3]);
  if (argc == 4 && !std::strcmp(argv[1], "create")) return QevCreateFromDescription(argv[2], argv[3]);
  return Usage();
}
