// kvxdata tot: trajectory files (.TOT).
//   tot create DESC.json OUT.TOT   a trajectory file from its JSON description
//   tot dump FILE.TOT              the description of a file, as JSON
// Exit 1 on an unreadable or damaged file (named with the reason), 2 on a
// usage error.
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "resources/level/tools/tot_json.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata tot create DESC.json OUT.TOT\n"
               "       kvxdata tot dump FILE.TOT\n");
  return 2;
}

int Fail(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "kvxdata tot: %s: %s\n", path.c_str(), reason.c_str());
  return 1;
}

}  // namespace

int KvxdataCommand_tot(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  std::string reason;
  if (verb == "create" && argc == 4) {
    std::string text;
    if (!platform::ReadInputFile(argv[2], text, &reason)) return Fail(argv[2], reason);
    std::vector<uint8_t> bytes;
    try {
      bytes = BuildTotFile(TotFromJson(text));
    } catch (const std::exception& e) {
      return Fail(argv[2], e.what());
    }
    if (!platform::WriteFileAtomically(argv[3], bytes, &reason)) {
      std::fprintf(stderr, "kvxdata tot: %s\n", reason.c_str());
      return 1;
    }
    return 0;
  }
  if (verb == "dump" && argc == 3) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadInputFile(argv[2], bytes, &reason)) return Fail(argv[2], reason);
    const std::string wrong = CheckTotBytes(bytes.data(), bytes.size());
    if (!wrong.empty()) return Fail(argv[2], wrong);
    std::fputs(TotToJson(DecodeTotBytes(bytes.data(), bytes.size())).c_str(), stdout);
    return 0;
  }
  return Usage();
}
