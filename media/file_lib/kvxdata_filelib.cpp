// kvxdata filelib: the file library's archives.
//   filelib pack DIR OUT [--store|--compress]   every file below DIR; by
//        default a file is compressed when that makes it smaller
//   filelib list ARCHIVE                         "path size packed offset" lines
#include "media/file_lib/pack_archive.h"
#include "media/lzss/lzss_stream.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Packs a directory into an archive or lists one, from the command line. KvxdataCommand_filelib
// chooses Pack or List by the first word and the number of arguments. Pack gathers the files below
// the directory, decides for each whether to compress it, builds the archive in memory and writes
// it in one go. The result is the exit code: 0 for success, 1 for a failure with its reason on
// stderr, 2 for wrong usage.
int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata filelib pack DIR OUT [--store|--compress]\n"
               "       kvxdata filelib list ARCHIVE\n");
  return 2;
}

enum class Packing { kSmaller, kStore, kCompress };

int Pack(const char* dir, const char* out, Packing packing) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "kvxdata filelib: %s: is not a directory\n", dir);
    return 1;
  }
  std::vector<fs::path> paths;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) paths.push_back(it->path());
  // The walk stops at an error as it does at the end, so the error code is what tells the two
  // apart.
  if (ec) {
    std::fprintf(stderr, "kvxdata filelib: %s: %s\n", dir, ec.message().c_str());
    return 1;
  }
  // The walk's order is unspecified; sorting makes it repeatable which unreadable file is reported
  // first. The order inside the archive comes from BuildPackArchive.
  std::sort(paths.begin(), paths.end());
  std::vector<PackSource> files;
  for (const fs::path& p : paths) {
    PackSource f;
    // Names in the archive are relative to DIR and use "/": DIR/snd/a.wav becomes "snd/a.wav".
    f.path = fs::relative(p, dir).generic_string();
    std::string reason;
    if (!platform::ReadInputFile(p.string(), f.bytes, &reason)) {
      std::fprintf(stderr, "kvxdata filelib: %s: %s\n", p.c_str(), reason.c_str());
      return 1;
    }
    // The trial encoding is used for its size alone, and BuildPackArchive encodes again. Equal
    // size means stored, and so does an empty file.
    f.compress = packing == Packing::kCompress ||
                 (packing == Packing::kSmaller && LzssEncodeBuffer(f.bytes.data(), f.bytes.size()).size() < f.bytes.size());
    files.push_back(std::move(f));
  }
  std::vector<uint8_t> archive;
  std::string error;
  if (!BuildPackArchive(files, archive, error)) {
    std::fprintf(stderr, "kvxdata filelib: %s\n", error.c_str());
    return 1;
  }
  if (!platform::WriteFileAtomically(out, archive, &error)) {
    std::fprintf(stderr, "kvxdata filelib: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// A packed size of 0 marks a stored file. The offset printed is the place in the archive file,
// data base included.
int List(const char* path) {
  PackArchive archive;
  std::string error;
  if (!ReadPackArchive(path, archive, error)) {
    std::fprintf(stderr, "kvxdata filelib: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::pair<std::string, PackFileEntry>> files;
  ListPackFiles(archive.root, files);
  for (const auto& [name, e] : files)
    std::printf("%s %u %u %u\n", name.c_str(), e.size, e.compressed, archive.base + e.offset);
  return 0;
}

}  // namespace

int KvxdataCommand_filelib(int argc, char** argv) {
  // argv[0] is the subcommand, so "pack DIR OUT" makes argc 4 and an option makes it 5. An unknown
  // option falls through to Usage.
  if (argc >= 4 && std::strcmp(argv[1], "pack") == 0) {
    Packing packing = Packing::kSmaller;
    if (argc == 5 && std::strcmp(argv[4], "--store") == 0) packing = Packing::kStore;
    else if (argc == 5 && std::strcmp(argv[4], "--compress") == 0) packing = Packing::kCompress;
    else if (argc != 4) return Usage();
    return Pack(argv[2], argv[3], packing);
  }
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
  return Usage();
}
