// kvxdata texts: the language text database (.dit) and its text source.
//   texts create SRC OUT.dit   writes the database of a text source
//   texts dump FILE.dit        prints the source of a database; creating a
//                              database from it gives the same bytes (it
//                              says when bytes after the records or longer
//                              length prefixes than needed would not be)
#include "hud/text_database.h"
#include "hud/text_source.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "resources/mfc_archive.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata texts create SOURCE.txt OUT.dit\n"
               "       kvxdata texts dump FILE.dit\n");
  return 2;
}

bool Read(const char* path, std::vector<uint8_t>& bytes) {
  std::string reason;
  if (platform::ReadInputFile(path, bytes, &reason)) return true;
  std::fprintf(stderr, "kvxdata texts: %s: %s\n", path, reason.c_str());
  return false;
}

int Create(const char* sourcePath, const char* outPath) {
  std::vector<uint8_t> bytes;
  if (!Read(sourcePath, bytes)) return 1;
  TextDatabaseFile file;
  std::string error;
  if (!ParseTextSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file, error)) {
    std::fprintf(stderr, "kvxdata texts: %s: %s\n", sourcePath, error.c_str());
    return 1;
  }
  if (!platform::WriteFileAtomically(outPath, WriteTextDatabase(file), &error)) {
    std::fprintf(stderr, "kvxdata texts: %s: %s\n", outPath, error.c_str());
    return 1;
  }
  return 0;
}

int Dump(const char* path) {
  std::vector<uint8_t> bytes;
  if (!Read(path, bytes)) return 1;
  try {
    const TextDatabaseFile file = ReadTextDatabase(bytes.data(), bytes.size(), path);
    if (file.mixedForms) {
      std::fprintf(stderr, "kvxdata texts: %s: a record mixes narrow and UTF-16 strings, which a text source cannot hold\n", path);
      return 1;
    }
    if (file.recordsEnd < bytes.size())
      std::fprintf(stderr, "kvxdata texts: %s: %zu bytes after the last record are not kept\n", path,
                   bytes.size() - file.recordsEnd);
    const std::vector<uint8_t> again = WriteTextDatabase(file);
    if (again.size() != file.recordsEnd || !std::equal(again.begin(), again.end(), bytes.begin()))
      std::fprintf(stderr,
                   "kvxdata texts: %s: some string lengths take longer prefixes than they need; a database created "
                   "from this source takes the shortest\n",
                   path);
    const std::string source = FormatTextSource(file);
    std::fwrite(source.data(), 1, source.size(), stdout);
  } catch (const ArchiveException& e) {
    std::fprintf(stderr, "kvxdata texts: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int KvxdataCommand_texts(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "create") return Create(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "dump") return Dump(argv[2]);
  return Usage();
}
