// Processor identification: CPUID where the processor has it, and the
// time-stamp counter.
#pragma once

#include <cstdint>

namespace platform {

struct CpuidRegisters {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

class Processor {
 public:
  virtual ~Processor() = default;
  virtual bool HasCpuid() = 0;
  virtual CpuidRegisters Cpuid(uint32_t leaf) = 0;
  // True when executing an SSE register move raises an illegal-instruction
  // fault (an operating system that does not save the SSE state).
  virtual bool SseInstructionFaults() = 0;
  // The low 32 bits of the time-stamp counter (0 when there is none).
  virtual uint32_t TimeStampLow() = 0;
};

}  // namespace platform
