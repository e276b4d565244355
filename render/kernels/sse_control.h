// The SSE control and status register (MXCSR) around the kernels. The SSE
// kernels run with all exceptions masked and rounding toward zero; every
// the rest of the game rounds to nearest, so the word is loaded on entry
// to each SSE pass and the caller's word (status flags included) is put
// back before the pass returns: no processor mode leaks out of a kernel.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

// All six exceptions masked, rounding toward zero, flush-to-zero off.
inline constexpr uint32_t kSseKernelControlWord = 0x7F80;
// The power-on word: all exceptions masked, rounding to nearest.
inline constexpr uint32_t kSseDefaultControlWord = 0x1F80;

// Holds `word` for its lifetime; the word before it comes back at the end.
class SseControlScope {
 public:
  explicit SseControlScope(uint32_t word = kSseKernelControlWord) : saved_(_mm_getcsr()) { _mm_setcsr(word); }
  ~SseControlScope() { _mm_setcsr(saved_); }
  SseControlScope(const SseControlScope&) = delete;
  SseControlScope& operator=(const SseControlScope&) = delete;

 private:
  uint32_t saved_;
};
