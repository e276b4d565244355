// The choice of the processor form from the feature word.
#include "render/kernels/kernel_set.h"

#include "shell/processor_detect.h"

// Turns a processor feature word into one kernel set by testing its bits from the preferred form
// down, and turns a set back into a word that selects it. Order settles words with several bits:
// the k3DNow word also carries the CMOV bit, but 3DNow! is tested first.
KernelSet KernelSetFor(uint32_t features) {
  if (features & kCpuFeatureSse) return KernelSet::kSse;
  if (features & kCpuFeature3DNow) return KernelSet::k3DNow;
  if (features & kCpuFeatureCmov) return KernelSet::kCmov;
  return KernelSet::kReference;
}

KernelSet SelectKernelSet() { return KernelSetFor(ProcessorFeatures); }

uint32_t FeatureWordFor(KernelSet set) {
  switch (set) {
    case KernelSet::kCmov:
      return kCpuFeatureTsc | kCpuFeatureCmov;
    case KernelSet::k3DNow:
      return kCpuFeatureTsc | kCpuFeatureCmov | kCpuFeature3DNow;
    case KernelSet::kSse:
      return kCpuFeatureTsc | kCpuFeatureCmov | kCpuFeatureSse | kCpuFeatureSseAlias;
    case KernelSet::kReference:
      break;
  }
  // KernelSetFor tests no TSC bit, so this word falls through to the reference set.
  return kCpuFeatureTsc;
}

const char* KernelSetName(KernelSet set) {
  switch (set) {
    case KernelSet::kCmov:
      return "CMOV";
    case KernelSet::k3DNow:
      return "3DNow!";
    case KernelSet::kSse:
      return "SSE";
    case KernelSet::kReference:
      break;
  }
  return "reference";
}
