// Fuzzes the language text database reader: the input is the file; what it
// reads must write back and format as a source that parses.
#include "hud/text_database.h"
#include "hud/text_source.h"
#include "resources/mfc_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextDatabaseFile file;
  try {
    file = ReadTextDatabase(data, size, "fuzz.dit");
  } catch (const ArchiveException&) {
    return 0;
  }
  const std::vector<uint8_t> written = WriteTextDatabase(file);
  const TextDatabaseFile again = ReadTextDatabase(written.data(), written.size(), "again.dit");
  if (again.records.size() != file.records.size()) std::abort();
  if (!file.mixedForms) {
    TextDatabaseFile parsed;
    std::string error;
    if (!ParseTextSource(FormatTextSource(file), parsed, error)) std::abort();
    if (WriteTextDatabase(parsed) != written) std::abort();
  }
  return 0;
}
