// An archive entry that a handle of the file library has open: where it
// stands and, for a compressed entry, the stream that decodes it from the
// shared archive file. Only the library uses it, under its lock.
#pragma once

#include "media/file_lib/file_library.h"
#include "media/lzss/lzss_stream.h"

#include <memory>
#include <vector>

struct PackOpenEntry {
  PackFileEntry entry;
  uint32_t start = 0;     // absolute position of the entry's first byte
  uint32_t position = 0;  // absolute; for a compressed entry start + the bytes decoded
  uint32_t end = 0;       // absolute: start + size
  int32_t endReached = 0;
  int32_t mode = kFileModeBinary;
  std::unique_ptr<LzssStream> stream;
  uint32_t streamFilePosition = 0;  // where the stream's next compressed byte lies
  std::vector<uint8_t> io;          // the stream's I/O buffer
  FileLibrary* owner = nullptr;
  std::FILE* file = nullptr;  // the shared archive file
  uint32_t* archivePosition = nullptr;
  int* archiveSeeks = nullptr;

  // The stream's callbacks: the next compressed bytes (zeros past the
  // entry's end), and a move to an offset from the entry's start.
  static uint8_t* StreamBuffer(int32_t size, void* user);
  static uint8_t* StreamSeek(int32_t offset, void* user);
};

inline constexpr int32_t kPackStreamIoSize = 4096;

// One handle of the table: a plain file or an open entry.
struct FileLibrary::Handle {
  int kind = 0;  // 0 plain file, 1 archive entry
  platform::InputFile file;
  std::unique_ptr<PackOpenEntry> entry;
};
