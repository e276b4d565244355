// Scene file opening: archive entry first, then the disk.
#include "resources/scene/scene_file.h"

#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/scene/scene_reader.h"
#include "shell/fatal_error.h"

#include <cstdio>

namespace {

// Fetches a scene file as one block of bytes and passes it with its name to the parser. The
// current archive is asked first and wins over a disk file of the same name; a disk file is
// gathered in 64 KiB chunks until fread returns 0, then closed before parsing.
std::vector<uint8_t> ReadWhole(std::FILE* f) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  return bytes;
}

}  // namespace

void OpenSceneFile(const std::string& name, SceneDb& db) {
  db.Clear();
  if (ArchiveTree* tree = TheArchiveManager().CurrentTree()) {
    if (std::vector<uint8_t>* data = tree->GetEntryData(name)) {
      std::vector<uint8_t> bytes;
      bytes.swap(*data);  // the entry's buffer is emptied
      ClearAndLoadSceneDb(bytes, db, name);
      return;
    }
  }
  // The two spellings are matched exactly but anywhere in the name, so a name whose only extension
  // is ".Db" returns here with the database empty.
  if (name.find(".db") == std::string::npos && name.find(".DB") == std::string::npos) return;
  DataFileHandle file = OpenDataFileRaw(name);
  if (!file) RaiseGameError(0, "filename don't exist: " + name);
  std::vector<uint8_t> bytes = ReadWhole(file.get());
  file.reset();
  ClearAndLoadSceneDb(bytes, db, name);
}
