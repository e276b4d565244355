/*
 * Reads the processor's identity and feature bits through the platform layer and leaves the result
 * in ProcessorFeatures. A static object runs the detection at start-up, and the value 1 stands for
 * a processor without CPUID or from an unknown vendor.
 */
#include "shell/processor_detect.h"

#include "platform/platform.h"
#include "platform/processor.h"

#include <cstring>

uint32_t ProcessorFeatures = 1;

namespace {
struct CProcessorDetect {
  CProcessorDetect() { DetectProcessor(); }
} g_processorDetect;
}  // namespace

bool HasCpuid() { return platform::Get().processor->HasCpuid(); }

int GetCpuVendor() {
  platform::CpuidRegisters r = platform::Get().processor->Cpuid(0);
  char vendor[13];
  // Leaf 0 returns the name in the order EBX, EDX, ECX, four characters each, without a
  // terminator.
  std::memcpy(vendor, &r.ebx, 4);
  std::memcpy(vendor + 4, &r.edx, 4);
  std::memcpy(vendor + 8, &r.ecx, 4);
  vendor[12] = '\0';
  if (std::strcmp(vendor, "GenuineIntel") == 0) return 0;
  if (std::strcmp(vendor, "CyrixInstead") == 0) return 1;
  if (std::strcmp(vendor, "AuthenticAMD") == 0) return 2;
  return -1;
}

uint32_t GetCpuSignature() { return platform::Get().processor->Cpuid(1).eax & 0xFFFF; }

uint32_t DetectCpuFeatures() {
  auto* p = platform::Get().processor;
  uint32_t features = GetCpuVendor() == 2 ? p->Cpuid(0x80000001u).edx : p->Cpuid(1).edx;
  if (features & kCpuFeatureSse) features |= kCpuFeatureSseAlias;
  return features;
}

void DetectProcessor() {
  if (!HasCpuid()) {
    ProcessorFeatures = 1;
    return;
  }
  switch (GetCpuVendor()) {
    case 0: {
      ProcessorFeatures = DetectCpuFeatures();
      if (ProcessorFeatures & kCpuFeatureSse) {
        uint32_t signature = GetCpuSignature();
        // Signature 0x671 matches family and model 0x67 with stepping 1, so SSE is dropped while
        // the SSE2 bit stays; 0x672 passes.
        if ((signature & 0xFF0) == 0x670 && (signature & 0xF) < 2) {
          ProcessorFeatures &= ~(kCpuFeatureSse | kCpuFeatureSseAlias);
        } else if (platform::Get().processor->SseInstructionFaults()) {
          ProcessorFeatures &= ~(kCpuFeatureSse2 | kCpuFeatureSse | kCpuFeatureSseAlias);
        }
      }
      break;
    }
    case 1:
    case 2:
      ProcessorFeatures = DetectCpuFeatures();
      break;
    default:
      ProcessorFeatures = 1;
      break;
  }
}
