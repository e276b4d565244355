// The wave cache: 36 waves keyed by folder and name (the same name may be
// an effect and a voice line, two different files), loaded on first use
// from the "Sound" or "Voices" archive or else the disk, and evicted least
// recently used once all entries are taken. The game clock stands still
// while a wave loads.
#include "media/game/sound_manager.h"

#include "platform/input_file.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFolderPaths[2] = {"datas/sound/", "datas/voices/"};
constexpr const char* kFolderArchives[2] = {"Sound", "Voices"};
constexpr size_t kWaveExtensionLength = 4;  // ".wav"

// The bytes of `path`: the current archive's entry, else the disk file.
bool ReadWaveBytes(const char* path, std::vector<uint8_t>* bytes) {
  if (ArchiveTree* tree = TheArchiveManager().CurrentTree()) {
    if (std::vector<uint8_t>* data = tree->GetEntryData(path); data && !data->empty()) {
      bytes->swap(*data);
      data->clear();
      data->shrink_to_fit();
      return true;
    }
  }
  DataFileHandle file = OpenDataFileRaw(path);
  return file && platform::ReadToEnd(file.get(), *bytes) && !bytes->empty();
}

}  // namespace

int SoundManager::FindCachedWave(const char* name, int folder) const {
  for (int i = 0; i < kWaveCacheSize; ++i) {
    const WaveCacheEntry& e = cache_[i];
    if (e.wave != 0 && e.folder == folder && std::strcmp(e.name, name) == 0) return i;
  }
  return -1;
}

int SoundManager::GetSoundWave(const char* name) { return GetWave(name, kSoundFolder); }
int SoundManager::GetVoiceWave(const char* name) { return GetWave(name, kVoiceFolder); }

int SoundManager::GetWave(const char* name, int folder) {
  // A name or path too long for the game's buffers is refused, never cut.
  const size_t length = std::strlen(name);
  if (length > size_t(kMaxSoundPathLength) ||
      std::strlen(kFolderPaths[folder]) + length + kWaveExtensionLength > size_t(kMaxSoundPathLength))
    return -1;
  const double now = SoundClock();
  int index = FindCachedWave(name, folder);
  if (index >= 0) {
    ++cache_[index].plays;
    cache_[index].lastUse = now;
    return index;
  }
  for (int i = 0; i < kWaveCacheSize && index < 0; ++i)
    if (cache_[i].wave == 0) index = i;
  if (index < 0) {
    for (int i = 0; i < kWaveCacheSize; ++i) {
      const WaveCacheEntry& e = cache_[i];
      if (e.plays == 0 && e.lastUse < now && (index < 0 || e.lastUse < cache_[index].lastUse)) index = i;
    }
    if (index < 0) return -1;
    FreeEntry(index);
  }
  cache_[index].lastUse = now;
  return LoadWave(index, name, folder);
}

void SoundManager::FreeEntry(int index) {
  WaveCacheEntry& e = cache_[index];
  e.name[0] = '\0';
  if (e.wave != 0) Mixer()->FreeWave(e.wave);
  e.wave = 0;
  e.lastUse = SoundClock();
}

int SoundManager::LoadWave(int index, const char* name, int folder) {
  PauseGameTime();
  char path[kMaxSoundPathLength + 1];
  std::snprintf(path, sizeof path, "%s%s.wav", kFolderPaths[folder], name);
  TheArchiveManager().SelectArchive(kFolderArchives[folder]);
  std::vector<uint8_t> bytes;
  WaveFile file;
  std::string reason;
  platform::WaveId wave = 0;
  if (!ReadWaveBytes(path, &bytes)) {
    DebugStream << "Sound " << path << " not found\n";
  } else if (!ReadWaveFile(bytes, &file, &reason)) {
    DebugStream << "Sound " << path << " not played: it " << reason << "\n";
  } else {
    std::vector<uint8_t> decoded;
    const WavePcm pcm = DecodeWaveSamples(file, &decoded);
    wave = Mixer()->CreateWave({pcm.rate, pcm.channels, pcm.bits, pcm.bytes.data(), pcm.bytes.size(), path});
  }
  if (wave == 0) {
    ResumeGameTime();
    return -1;
  }
  WaveCacheEntry& e = cache_[index];
  std::memcpy(e.name, name, std::strlen(name) + 1);
  e.folder = folder;
  e.wave = wave;
  e.format = file.format;
  e.dataLength = uint32_t(file.data.size());
  for (SoundInstance& instance : e.instances) instance = SoundInstance{};
  ++e.plays;
  ResumeGameTime();
  return index;
}
