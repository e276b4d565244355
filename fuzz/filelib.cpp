// Fuzz target: the file library's archive reader on arbitrary bytes, then
// every file of an archive it accepted read whole through the library
// (stored entries and compressed streams) from the bytes in memory.
#include "fuzz/fuzz_directory.h"
#include "media/file_lib/file_library.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  PackArchive archive;
  std::string error;
  if (!ParsePackArchive(bytes, size, archive, error)) return 0;
  // The library opens archives by path: the bytes go to a file in the
  // target's own folder, removed at exit.
  static const FuzzDirectory folder("kvx_fuzz_filelib_");
  const std::string path = (folder.Path() / "archive.pak").string();
  bool written = false;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    written = bool(out.write(reinterpret_cast<const char*>(data), std::streamsize(size)));
  }
  if (written) {
    FileLibrary lib(8);
    if (lib.LoadArchive(path)) {
      std::vector<std::pair<std::string, PackFileEntry>> files;
      ListPackFiles(archive.root, files);
      std::vector<uint8_t> buffer(4096);
      for (const auto& [name, entry] : files) {
        int32_t handle = 0;
        if (!lib.Open(name.c_str(), &handle, kFileModeBinary)) continue;
        int32_t read = 0;
        uint64_t total = 0;
        while (lib.Read(handle, buffer.data(), int32_t(buffer.size()), &read) && read > 0 && total < (64u << 20))
          total += uint64_t(read);
        lib.Seek(handle, 0, 0);
        lib.Close(handle);
      }
    }
  }
  return 0;
}
