// Replays fuzz targets without libFuzzer: `fuzz_replay READER PATH...` runs
// the reader over every file of its seed corpus (directories or files), so
// the test suite replays the corpora. Every reader is linked in, each with
// its entry point renamed (see cmake/KvxHelpers.cmake).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using FuzzEntry = int (*)(const uint8_t*, size_t);
struct FuzzReader {
  const char* name;
  FuzzEntry entry;
};

}  // namespace

#include "fuzz_readers.inc"

namespace {

namespace fs = std::filesystem;

void RunFile(FuzzEntry entry, const fs::path& p, int& count) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ++count;
}

}  // namespace

int main(int argc, char** argv) {
  FuzzEntry entry = nullptr;
  for (const FuzzReader& r : kFuzzReaders)
    if (argc > 1 && std::strcmp(argv[1], r.name) == 0) entry = r.entry;
  if (!entry) {
    std::fprintf(stderr, "usage: fuzz_replay READER PATH...; readers:");
    for (const FuzzReader& r : kFuzzReaders) std::fprintf(stderr, " %s", r.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    fs::path p(argv[i]);
    if (fs::is_directory(p)) {
      for (auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) RunFile(entry, e.path(), count);
    } else if (fs::exists(p)) {
      RunFile(entry, p, count);
    }
  }
  // An empty input too: every reader must take it.
  entry(nullptr, 0);
  std::printf("replayed %d inputs\n", count + 1);
  return 0;
}
