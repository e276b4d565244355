// The file library's I/O procedure and the table of installed ones.
#include "media/file_lib/file_library_ioproc.h"

#include "media/file_lib/file_library.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace {

// Connects multimedia file messages to the library in GlobalFileLibrary and keeps a table of
// procedures by four-character code. An open stores the library handle in info[0], which the read,
// seek and close messages then use, so open has to come first. diskOffset follows the position
// within the file. The table functions take the table's own lock, not the library's.
struct IOProcTable {
  std::mutex lock;
  std::map<uint32_t, MmioIOProc> procs;
};

IOProcTable& Table() {
  static IOProcTable* table = new IOProcTable();  // never destroyed: libraries may be released at exit
  return *table;
}

// "dir/name.QPKF+wav" -> "dir/name.wav": the extension loses its first six
// characters (the point, the code and the plus sign).
std::string PlainName(const char* name) {
  // In "snd/a.QPKF+wav" the extension ".QPKF+wav" becomes "wav" and the result is "snd/a.wav". The
  // six characters are dropped without being compared, so "a.wav" becomes "a".
  std::string path(name);
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A point before the last separator belongs to a directory: "v1.2/readme" is returned unchanged.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  std::string extension = path.substr(dot);
  extension.erase(0, std::min<size_t>(6, extension.size()));
  return path.substr(0, dot) + (extension.empty() ? "" : "." + extension);
}

}  // namespace

intptr_t FileLibraryIOProc(MmioInfo* info, uint32_t message, intptr_t first, intptr_t second) {
  FileLibrary* lib = GlobalFileLibrary;
  // Open reports failure with its own code, the other messages with -1.
  if (!info || !lib) return message == MMIOM_OPEN ? MMIOERR_CANNOTOPEN : -1;
  switch (message) {
    case MMIOM_OPEN: {
      const char* name = reinterpret_cast<const char*>(first);
      if (!name) return MMIOERR_CANNOTOPEN;
      int32_t handle = 0;
      if (!lib->Open(PlainName(name).c_str(), &handle, kFileModeBinary)) return MMIOERR_CANNOTOPEN;
      info->info[0] = handle;
      info->diskOffset = lib->Tell(handle);
      return 0;
    }
    case MMIOM_READ: {
      int32_t read = 0;
      if (!lib->Read(int32_t(info->info[0]), reinterpret_cast<void*>(first), int32_t(second), &read)) return -1;
      info->diskOffset += read;
      return read;
    }
    case MMIOM_SEEK: {
      if (second < 0 || second > 2) return -1;
      if (!lib->Seek(int32_t(info->info[0]), int32_t(first), int32_t(second))) return -1;
      // Asked of the library rather than computed, because origins 1 and 2 are relative.
      info->diskOffset = lib->Tell(int32_t(info->info[0]));
      return info->diskOffset;
    }
    case MMIOM_CLOSE:
      // Tell has to come before Close: afterwards the handle is free and Tell would give -1.
      info->diskOffset = lib->Tell(int32_t(info->info[0]));
      lib->Close(int32_t(info->info[0]));
      return 0;
    default:
      return -1;
  }
}

MmioIOProc InstallMmioIOProc(uint32_t fourcc, MmioIOProc proc) {
  std::lock_guard<std::mutex> hold(Table().lock);
  // emplace leaves an existing entry alone, so installing the same procedure again succeeds and a
  // different one for the same code gets null.
  auto [it, added] = Table().procs.emplace(fourcc, proc);
  return added || it->second == proc ? proc : nullptr;
}

bool RemoveMmioIOProc(uint32_t fourcc) {
  std::lock_guard<std::mutex> hold(Table().lock);
  return Table().procs.erase(fourcc) > 0;
}

MmioIOProc FindMmioIOProc(uint32_t fourcc) {
  std::lock_guard<std::mutex> hold(Table().lock);
  auto it = Table().procs.find(fourcc);
  return it == Table().procs.end() ? nullptr : it->second;
}
