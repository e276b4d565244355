// Test support: what the real backend's sound output holds, recorded by
// OpenAL Soft's wave file writer (the game's own mix, written at the pace of
// the clock), for the end-to-end tests that listen to the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes an OpenAL Soft configuration (named to the game by ALSOFT_CONF,
// with ALSOFT_DRIVERS empty) that records the output into `wave`: stereo,
// 16-bit, at `rate` Hz.
void WriteWaveRecordingConfig(const std::string& config, const std::string& wave, int rate);

// The writer's file: 16-bit PCM at `rate` in a WAVE_FORMAT_EXTENSIBLE
// record. Its sizes are written when the device closes; the data is read to
// the end of the file whatever they say. `dataStart` gets the file offset
// of the first sample. False with the reason in `error`.
bool ReadWaveRecording(const std::string& path, int rate, int* channels, std::vector<int16_t>* samples,
                       size_t* dataStart, std::string* error);

// Decibels of a root-mean-square level of 16-bit samples (-200 for none).
double RecordingDb(double rms);

// The level of each `windowSeconds` of interleaved samples, all channels
// together.
std::vector<double> RecordingWindowLevels(const std::vector<int16_t>& samples, int channels, int rate,
                                          double windowSeconds);
