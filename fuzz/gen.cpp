// Fuzzes the GEN reader: the input is the file; a few section and key
// lookups with names taken from its own text.
#include "resources/gen_file.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GenFile gen;
  if (!gen.LoadText(data, size)) return 0;
  static const char* const kKeys[] = {"MAX_WEAPON", "W_MAX", "MAX", "L_FILENAME", "A", ""};
  static const char* const kSections[] = {"WEAPON", "LEVEL", "A", ""};
  // Names made of the input's first bytes reach keys the fixed ones miss.
  std::string own(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
  own = own.substr(0, own.find_first_of(std::string("\0\r\n :", 5)));
  for (int number : {0, 1, 10, -1}) {
    for (const char* section : kSections) {
      gen.SelectSection(section, number);
      for (const char* key : kKeys) {
        gen.GetString(key, "");
        gen.GetInt(key, 0);
        try {
          gen.GetFloat(key, 0.0f);
        } catch (const std::runtime_error&) {
          // a value that is not a finite number is refused
        }
      }
      gen.GetStringOrNull(own.c_str());
    }
    gen.SelectSection(own.c_str(), number);
    gen.GetInt(own.c_str(), 0);
  }
  gen.SelectSection(nullptr, 0);
  gen.GetStringOrNull(nullptr);
  return 0;
}
