// kvxdata tot: trajectory files (.TOT).
//   tot create DESC.json OUT.TOT   a trajectory file from its JSON description
//   tot dump FILE.TOT              the description of a file, as JSON
// Exit 1 on an unreadable or damaged file (named with the reason), 2 on a
// usage error.
#include "resources/level/tot_json.h"

#include <cstdio>
#include <fstream>
#include <iterator>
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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot be opened");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int KvxdataCommand_tot(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  if (verb == "create" && argc == 4) {
    std::vector<uint8_t> bytes;
    try {
      bytes = BuildTotFile(TotFromJson(ReadAll(argv[2])));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kvxdata tot: %s: %s\n", argv[2], e.what());
      return 1;
    }
    // A temporary file renamed over the target, so a failed write leaves no
    // half file behind.
    const std::string out = argv[3], tmp = out + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), out.c_str()) != 0) {
      std::remove(tmp.c_str());
      std::fprintf(stderr, "kvxdata tot: %s: cannot be written\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (verb == "dump" && argc == 3) {
    std::string bytes;
    try {
      bytes = ReadAll(argv[2]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kvxdata tot: %s: %s\n", argv[2], e.what());
      return 1;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::string wrong = CheckTotBytes(data, bytes.size());
    if (!wrong.empty()) {
      std::fprintf(stderr, "kvxdata tot: %s: %s\n", argv[2], wrong.c_str());
      return 1;
    }
    std::fputs(TotToJson(DecodeTotBytes(data, bytes.size())).c_str(), stdout);
    return 0;
  }
  return Usage();
}
