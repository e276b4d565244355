// The lane-mask to byte table of the SSE kernels.
#include "render/kernels/bit_expand_table.h"

std::array<uint64_t, 256> BitExpandTable{};

void PrepareSseKernels() {
  for (uint32_t i = 0; i < BitExpandTable.size(); ++i) {
    uint64_t bytes = 0;
    for (uint32_t k = 0; k < 8; ++k) bytes |= uint64_t{(i >> k) & 1} << (8 * k);
    BitExpandTable[i] = bytes;
  }
}
