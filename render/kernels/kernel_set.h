// Which processor form of the transform, face, projection and vertex-normal
// passes runs: chosen afresh at every pass from ProcessorFeatures, SSE
// first, then 3DNow!, then CMOV, then the reference passes of the renderer
// base. The MMX bit plays no part.
#pragma once

#include <cstdint>

enum class KernelSet : uint8_t {
  kReference,  // the renderer base's own passes
  kCmov,       // branch-free scalar code, exact reciprocals
  k3DNow,      // a portable model of the 3DNow! arithmetic (the instructions cannot run today)
  kSse,        // packed single precision: grouped (eight vertices, four faces) and single forms
};

// The set `features` (a ProcessorFeatures word) selects.
KernelSet KernelSetFor(uint32_t features);
// The set ProcessorFeatures selects now.
KernelSet SelectKernelSet();
// A feature word that selects `set` (tests and benchmarks run each form by
// setting ProcessorFeatures to it).
uint32_t FeatureWordFor(KernelSet set);
// Every set, reference first.
inline constexpr KernelSet kAllKernelSets[] = {KernelSet::kReference, KernelSet::kCmov, KernelSet::k3DNow,
                                               KernelSet::kSse};
// "reference", "CMOV", "3DNow!", "SSE": for test and benchmark output.
const char* KernelSetName(KernelSet set);
