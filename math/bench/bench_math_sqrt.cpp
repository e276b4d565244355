// The table square roots next to the library ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "math/fast_sqrt.h"

namespace {

std::vector<float> Inputs() {
  std::vector<float> v;
  // Runs from 0.01 to about 6961.5. The offset keeps zero out, so the reciprocal roots stay
  // finite.
  for (int i = 0; i < 4096; ++i) v.push_back(0.01f + static_cast<float>(i) * 1.7f);
  return v;
}

// The function is a template argument, so its call target is known at compile time and the loop
// need not go through a pointer.
template <float (*F)(float)>
void Run(benchmark::State& state) {
  const std::vector<float> inputs = Inputs();
  for (auto _ : state) {
    float sum = 0.0f;
    for (float x : inputs) sum += F(x);
    // The sum uses every result; keeping it alive stops the compiler from removing the calls.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}

// std::sqrt is overloaded, so these wrappers give the template one plain float function to take.
float StdSqrt(float x) { return std::sqrt(x); }
float StdRSqrt(float x) { return 1.0f / std::sqrt(x); }

void BM_FastSqrt(benchmark::State& state) { Run<FastSqrt>(state); }
void BM_StdSqrt(benchmark::State& state) { Run<StdSqrt>(state); }
void BM_FastRSqrt(benchmark::State& state) { Run<FastRSqrt>(state); }
void BM_StdRSqrt(benchmark::State& state) { Run<StdRSqrt>(state); }
BENCHMARK(BM_FastSqrt);
BENCHMARK(BM_StdSqrt);
BENCHMARK(BM_FastRSqrt);
BENCHMARK(BM_StdRSqrt);

}  // namespace

BENCHMARK_MAIN();
