// The publisher's file library: one file interface for its media libraries
// over plain files and the entries of an archive (pack_archive.h), stored
// or compressed, addressed by small integer handles. Every entry access
// goes through the one shared archive file under one lock, so several
// threads can read entries at once; opens, reads and closes can be logged.
// Nothing in the game opens a file through it: the sound library installs
// its I/O procedure, and tests and tools use it directly.
#pragma once

#include "media/file_lib/pack_archive.h"
#include "platform/input_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Error codes (LastError), with a detail value.
inline constexpr int32_t kFileLibOpenFailed = -5100;
inline constexpr int32_t kFileLibReadFailed = -5110;
inline constexpr int32_t kFileLibOutOfMemory = -5120;
inline constexpr int32_t kFileLibInvalidArgument = -5360;
inline constexpr int32_t kFileLibStackFull = -5500;
inline constexpr int32_t kFileLibStackEmpty = -5510;
inline constexpr int32_t kFileLibSeekFailed = -5540;
inline constexpr int32_t kFileLibStreamFailed = -5570;
inline constexpr int32_t kFileLibPackedTextMode = -5580;

// Open modes: binary, anything else is text (the same bytes on this system).
inline constexpr int32_t kFileModeBinary = 0x8000;
inline constexpr int32_t kFileModeText = 0x4000;

inline constexpr int kFileLibDirectoryStack = 256;

class LzssStream;
struct PackOpenEntry;

class FileLibrary {
 public:
  // A table of `handleCount` handles (handle 0 is never given out).
  explicit FileLibrary(int handleCount = 64);
  ~FileLibrary();
  FileLibrary(const FileLibrary&) = delete;
  FileLibrary& operator=(const FileLibrary&) = delete;

  // Setting up: the archive (host path; its directory is read and checked,
  // names are then looked up in it), whether a plain file of a name is tried
  // before the archive, and the log (host path, appended to).
  bool LoadArchive(const std::string& path, std::string* reason = nullptr);
  void SetArchiveOn(bool on) { archiveOn_ = on; }
  void SetPlainFirst(bool on) { plainFirst_ = on; }
  bool SetLog(const std::string& path);

  // Each returns 1 on success and 0 on failure, with LastError set.
  int32_t Open(const char* name, int32_t* handle, int32_t mode);
  int32_t Read(int32_t handle, void* buffer, int32_t count, int32_t* read);
  int32_t Tell(int32_t handle);  // the position within the file (-1 for no file)
  int32_t Seek(int32_t handle, int32_t offset, int32_t origin);
  int32_t AtEnd(int32_t handle);
  int32_t Close(int32_t handle);

  int32_t LastError() const { return lastError_; }
  int32_t ErrorDetail() const { return errorDetail_; }
  // How many times the shared archive file was positioned (tests).
  int ArchiveSeeks() const { return archiveSeeks_; }

 private:
  struct Handle;
  friend struct PackOpenEntry;

  int32_t Fail(int32_t code, int32_t detail = 0);
  int32_t FreeHandle();  // 0 when the table is full
  Handle* Get(int32_t handle);
  bool PushDirectory();
  bool PopDirectory();
  bool FindDirectory(const std::string& path);
  const PackFileEntry* FindFile(const std::string& name);
  bool OpenPlain(const char* name, int32_t* handle);
  bool OpenEntry(const char* name, int32_t* handle, int32_t mode);
  bool PositionArchive(uint32_t position);
  int32_t ReadEntry(PackOpenEntry& e, uint8_t* buffer, int32_t count, int32_t* read);
  int32_t SeekEntry(PackOpenEntry& e, int32_t offset, int32_t origin);
  void LogLine(const char* format, ...);

  PackArchive archive_;
  const PackDirectory* current_ = &archive_.root;
  std::vector<const PackDirectory*> stack_;
  int32_t lastError_ = 0;
  int32_t errorDetail_ = 0;
  std::recursive_mutex lock_;  // the archive file, its position, the open entries, the handles
  platform::InputFile archiveFile_;
  uint32_t archivePosition_ = 0;  // where the archive file stands
  int archiveSeeks_ = 0;
  std::vector<std::unique_ptr<Handle>> handles_;
  int32_t archiveMode_ = kFileModeBinary;
  bool archiveOn_ = false;
  bool plainFirst_ = false;
  std::mutex logLock_;
  std::FILE* log_ = nullptr;
  uint64_t logStart_ = 0;
};

// The library the I/O procedure reads through (set by whoever makes one;
// cleared by the sound library's constructor).
extern FileLibrary* GlobalFileLibrary;
