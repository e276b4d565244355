// kvxdata gen: GEN definition files through the game's own reader.
//   gen get FILE KEY [--section NAME N]   the value as GetString gives it
//   gen int FILE KEY [--section NAME N]   the value as GetInt converts it
// Exit 1 when the key is absent, 2 when the section is absent, 3 on a usage
// error or an unreadable FILE (a path on the disk).
#include "platform/input_file.h"
#include "resources/gen_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata gen get FILE KEY [--section NAME N]\n"
               "       kvxdata gen int FILE KEY [--section NAME N]\n");
  return 3;
}

bool ParseNumber(const char* s, int& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (errno || end == s || *end || v < -2147483647L - 1 || v > 2147483647L) return false;
  out = int(v);
  return true;
}

}  // namespace

int KvxdataCommand_gen(int argc, char** argv) {
  if (argc != 4 && argc != 7) return Usage();
  const std::string verb = argv[1];
  if (verb != "get" && verb != "int") return Usage();
  const char* file = argv[2];
  const char* key = argv[3];
  const char* section = nullptr;
  int number = 0;
  if (argc == 7) {
    if (std::strcmp(argv[4], "--section") != 0 || !ParseNumber(argv[6], number)) return Usage();
    section = argv[5];
  }

  std::vector<uint8_t> bytes;
  std::string reason;
  if (!platform::ReadInputFile(file, bytes, &reason)) {
    std::fprintf(stderr, "kvxdata gen: %s: %s\n", file, reason.c_str());
    return 3;
  }
  GenFile gen;
  if (!gen.LoadText(bytes.data(), bytes.size(), file)) {
    std::fprintf(stderr, "kvxdata gen: %s is empty\n", file);
    return section ? 2 : 1;  // an empty file holds no section and no key
  }
  if (section && !gen.SelectSection(section, number)) {
    std::fprintf(stderr, "kvxdata gen: %s: no section %s_%d\n", file, section, number);
    return 2;
  }
  if (!gen.FindKey(key)) {
    std::fprintf(stderr, "kvxdata gen: %s: no key %s\n", file, key);
    return 1;
  }
  if (verb == "get") {
    std::printf("%s\n", gen.GetString(key, ""));
  } else {
    std::printf("%d\n", gen.GetInt(key, 0));
  }
  return 0;
}
