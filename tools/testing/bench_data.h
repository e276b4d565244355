// Where the benchmarks find the demo game directory, so that they measure
// the same data from any working directory.
#pragma once

#include <string>

// KVX_GAME_DIR when set, else the "game" folder beside the benchmark's own
// folder (benchmarks are built into <build>/bench, the demo data into
// <build>/game), as an absolute path. Ends the program with an error naming
// the folder when it does not hold the demo data.
std::string BenchGameDir();
// The same folder, or empty with the reason in `why` (for a benchmark that
// skips with an error instead of ending the program).
std::string FindBenchGameDir(std::string* why);

// Ends the benchmark program with an error: its data are missing or wrong.
[[noreturn]] void BenchDataError(const std::string& what);
