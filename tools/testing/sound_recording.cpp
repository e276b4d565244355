// Reading the sound recordings of the end-to-end tests; see
// sound_recording.h.
#include "tools/testing/sound_recording.h"

#include "tools/testing/run_command.h"

#include <cmath>
#include <fstream>

void WriteWaveRecordingConfig(const std::string& config, const std::string& wave, int rate) {
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the game is started.
  std::ofstream(config) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=" << rate
                        << "\n[wave]\nfile=" << wave << "\n";
}

bool ReadWaveRecording(const std::string& path, int rate, int* channels, std::vector<int16_t>* samples,
                       size_t* dataStart, std::string* error) {
  const std::string bytes = ReadFileContents(path);
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    *error = "not a RIFF WAVE file (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  // Little-endian reads. The step through uint8_t matters where char is signed: the bytes 44 AC
  // must give 0xAC44 (44100), not a sign-extended value.
  auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  *channels = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string tag = bytes.substr(at, 4);
    const size_t size = u32(at + 4);
    const size_t body = at + 8;
    if (tag == "fmt " && body + 16 <= bytes.size()) {
      *channels = int(u16(body + 2));
      if (u32(body + 4) != unsigned(rate) || u16(body + 14) != 16) {
        *error = "not 16-bit at " + std::to_string(rate) + " Hz";
        return false;
      }
    } else if (tag == "data") {
      // Samples cannot be grouped before the format is known, so data that comes first ends in the
      // error below.
      if (*channels < 1) break;
      *dataStart = body;
      const size_t end = bytes.size();  // the size may not have been written
      for (size_t i = body; i + 1 < end; i += 2) samples->push_back(int16_t(u16(i)));
      // Drops an unfinished last frame, as a file cut short may have: 7 stereo samples become 7 /
      // 2 * 2 = 6.
      samples->resize(samples->size() / size_t(*channels) * size_t(*channels));
      return true;
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte: size 5 moves on by 8
    // + 6.
    at = body + size + (size & 1);
  }
  *error = "no format and data";
  return false;
}

// 32768 is 0 dB and 16384 about -6 dB; silence is kept away from the logarithm of zero.
double RecordingDb(double rms) { return rms > 0 ? 20.0 * std::log10(rms / 32768.0) : -200.0; }

std::vector<double> RecordingWindowLevels(const std::vector<int16_t>& samples, int channels, int rate,
                                          double windowSeconds) {
  // Whole frames are counted before multiplying by the channels: half a second of stereo at 48000
  // Hz is 24000 * 2 = 48000 samples.
  const size_t window = size_t(windowSeconds * rate) * size_t(channels);
  std::vector<double> levels;
  // A zero window would not advance, so it gives no levels; a tail shorter than a window is left
  // out.
  for (size_t at = 0; window > 0 && at + window <= samples.size(); at += window) {
    double sum = 0;
    for (size_t i = at; i < at + window; ++i) sum += double(samples[i]) * samples[i];
    levels.push_back(RecordingDb(std::sqrt(sum / double(window))));
  }
  return levels;
}
