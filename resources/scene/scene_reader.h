// Reading .db scene files into a SceneDb. The whole file is in memory (an
// archive entry or a disk file); every count is checked against the bytes
// that remain, and every mesh against its own counts, before anything is
// added to the database.
#pragma once

#include "resources/scene/scene_db.h"
#include "shell/directx/directx_errors.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

// A scene file that cannot be read: a version above the newest, a file that
// ends before its records do, or a mesh whose lists do not fit its counts.
// The message starts with "Load, invalid .db file" and names the file; it
// is the game's own exception class, shown as a fatal error.
class SceneDbError : public Zentrik::CException {
 public:
  SceneDbError(const std::string& file, const std::string& reason);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// Reads one scene database and adds its records to `db` (a key already
// present is overwritten by the file's record). On failure the database
// keeps its old records, takes the file's version when it was read, and
// SceneDbError is thrown.
void LoadSceneDb(std::span<const uint8_t> bytes, SceneDb& db, const std::string& fileName);
// Clear, then LoadSceneDb.
void ClearAndLoadSceneDb(std::span<const uint8_t> bytes, SceneDb& db, const std::string& fileName);

// What is wrong with a mesh record (a list shorter than its count, an index
// out of range), or empty when it is sound.
std::string CheckSceneMesh(const SceneMesh& mesh);
