// The table that turns the lane mask of a packed comparison into bytes: an
// SSE comparison of eight vertices (or four faces) gives one bit per lane,
// and entry i holds in byte k the value (i >> k) & 1, so one look-up, a
// shift to the wanted code bit and an OR set that bit in eight code bytes.
#pragma once

#include <array>
#include <cstdint>

// Byte k of entry i (little-endian) is (i >> k) & 1. Filled by
// PrepareSseKernels; all zero before.
extern std::array<uint64_t, 256> BitExpandTable;

// Fills BitExpandTable (again harmlessly). The renderer base calls it when
// the processor has SSE; the SSE passes call it when the table is still
// empty (a test may select SSE after the renderer was built). It leaves the
// SSE control word alone: that is set per pass (sse_control.h).
void PrepareSseKernels();
// PrepareSseKernels unless the table is filled.
inline void EnsureSseKernelsPrepared() {
  if (BitExpandTable[255] == 0) PrepareSseKernels();
}
