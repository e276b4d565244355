// Script machine speed: instructions per second on a loop of arithmetic and
// conditions, next to a plain C++ loop doing the same arithmetic, in one
// run. Each benchmark iteration is one frame of the script: 10000 rounds
// of three assignments, a test and a jump, then a yield.
#include "characters/perso_record.h"
#include "platform/fake/fake_platform.h"
#include "script/level_script_data.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "script/tools/script_assembler.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRounds = 10000;
constexpr int kInstructionsPerRound = 5;

const char* kLoop =
    "frame:\n"
    "  set $i 0 0\n"
    "loop:\n"
    "  set $i 0 $i 1 +\n"
    "  set $s 0 $s $i +\n"
    "  set $t 0 $s 3 *\n"
    "  if $i < 10000\n"
    "  jump @done\n"
    "  jump @loop\n"
    "done:\n"
    "  yield\n"
    "  jump @frame\n";

void BM_ScriptArithmeticLoop(benchmark::State& state) {
  platform::fake::Use();
  ResetAllPersoRows();
  ScriptListSet lists;
  lists[kVarsList] = {"i", "s", "t"};
  AssembledScript script;
  std::string error;
  if (!AssembleScript(kLoop, lists, script, &error)) {
    std::fprintf(stderr, "bench_script: %s\n", error.c_str());
    std::exit(1);
  }
  ScriptVars.assign(3, 0);
  ClearScriptSlot(0);
  ScriptSlots[0].name = "Bench";
  ScriptSlots[0].code = script.code;
  ScriptSlots[0].runState = kScriptRunning;
  LapTime = 0.01;
  for (auto _ : state) {
    GereAllScript();
    benchmark::DoNotOptimize(ScriptVars.data());
  }
  if (ScriptSlots[0].runState != kScriptRunning || ScriptVars[0] != kRounds) state.SkipWithError("the loop stopped");
  state.SetItemsProcessed(state.iterations() * (int64_t(kRounds) * kInstructionsPerRound + 3));
  ClearScriptSlot(0);
}
BENCHMARK(BM_ScriptArithmeticLoop)->Unit(benchmark::kMicrosecond);

// The same arithmetic in C++ (wrapping in 32 bits); items are the script's
// instructions it stands for.
void BM_PlainArithmeticLoop(benchmark::State& state) {
  uint32_t s = 0, t = 0;
  for (auto _ : state) {
    for (uint32_t i = 1;; ++i) {
      benchmark::DoNotOptimize(i);
      s += i;
      t = s * 3u;
      benchmark::DoNotOptimize(t);
      if (!(int32_t(i) < kRounds)) break;
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t(kRounds) * kInstructionsPerRound + 3));
}
BENCHMARK(BM_PlainArithmeticLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
