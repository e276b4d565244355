/*
 * One unlocked global state serves all callers; from its initial 1 the first Rand gives 41.
 */
#include "platform/random.h"

namespace platform {
namespace {
uint32_t g_randState = 1;
}

int Rand() {
  g_randState = g_randState * 214013u + 2531011u;
  return static_cast<int>((g_randState >> 16) & 0x7FFF);
}

void SRand(uint32_t seed) { g_randState = seed; }

uint32_t RandState() { return g_randState; }

}  // namespace platform
