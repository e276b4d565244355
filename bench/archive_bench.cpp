// Reading a large compressed archive entry through the archive code next
// to a plain zlib uncompress of the same bytes, and GEN key lookups.
#include "resources/archive_builder.h"
#include "resources/archive_tree.h"
#include "resources/gen_file.h"
#include "resources/mfc_archive.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

namespace {

// About 8 MiB of text that compresses like the game's data files do.
std::vector<uint8_t> LargeContent() {
  // The seed is fixed, so each run builds the same bytes and timings stay comparable between runs.
  std::string text;
  uint32_t x = 12345;
  // The size is tested before each append, so the text ends at or just past 8 MiB, by less than
  // one line.
  while (text.size() < (8u << 20)) {
    // A linear congruential step that relies on unsigned wraparound modulo 2^32. The key number
    // below takes 10 bits of it (0 to 1023) and the value 16 bits (0 to 65535).
    x = x * 214013 + 2531011;
    text += "KEY_" + std::to_string((x >> 16) & 0x3FF) + " : " + std::to_string((x >> 8) & 0xFFFF) + "\r\n";
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The archive is built and parsed in memory. entry points into tree, so a copied Fixture would
// still refer to the original's tree.
struct Fixture {
  Fixture() {
    std::vector<ArchiveSourceDirectory> roots(1);
    roots[0].name = "Datas";
    roots[0].AddDirectory("Big").AddFile("large.txt", LargeContent(), ArchiveSourceFile::Storage::kCompressed);
    BuiltArchive built = BuildArchive(roots);
    ArchiveReader ar(built.gtz, "bench.gtz");
    tree.Serialize(ar, nullptr);
    entry = tree.FindEntry("Datas\\Big\\large.txt");
  }
  ArchiveTree tree;
  ArchiveEntry* entry = nullptr;
};

// Built on the first call. Callers fetch it before their timed loop, so building and compressing
// the content is not measured.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_ArchiveEntryRead(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // Case and slashes differ from the path used in the fixture, so the time includes resolving
    // such a spelling as well as reading the data.
    std::vector<uint8_t>* data = f.tree.GetEntryData("datas/big/LARGE.TXT");
    benchmark::DoNotOptimize(data->data());
    data->clear();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * f.entry->unpackedSize);
}
BENCHMARK(BM_ArchiveEntryRead)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
  Fixture& f = Shared();
  // Allocated once outside the loop, so only the decompression is timed.
  std::vector<uint8_t> out(f.entry->unpackedSize);
  for (auto _ : state) {
    // uncompress reads length as the buffer's capacity and overwrites it with the bytes written,
    // so it is set again for each call.
    uLongf length = uLongf(out.size());
    uncompress(out.data(), &length, f.entry->kept.data(), uLong(f.entry->kept.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * f.entry->unpackedSize);
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

void BM_GenKeyLookup(benchmark::State& state) {
  std::string text = "MAX_WEAPON : 40\r\n";
  for (int i = 0; i < 40; ++i) {
    text += "WEAPON_" + std::to_string(i) + " :\r\n";
    for (const char* k : {"W_NAME : gun", "W_DAMAGE : 12", "W_SPEED : 1.5", "W_SOUND : shot.wav"})
      text += std::string(k) + "\r\n";
  }
  GenFile gen;
  gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  int n = 0;
  for (auto _ : state) {
    // Cycles through WEAPON 0 to 39: the first iteration selects 0, the 40th selects 39 and the
    // 41st selects 0 again. Selecting the section is part of the measured time.
    gen.SelectSection("WEAPON", n++ % 40);
    benchmark::DoNotOptimize(gen.GetInt("W_DAMAGE", 0));
    benchmark::DoNotOptimize(gen.GetFloat("W_SPEED", 0));
    benchmark::DoNotOptimize(gen.GetString("W_SOUND", ""));
  }
}
BENCHMARK(BM_GenKeyLookup);

}  // namespace

BENCHMARK_MAIN();
