// Tests that choose which processor form the renderer's passes run in set
// the feature word for a while: the word detected at start-up comes back
// when the scope ends.
#pragma once

#include <cstdint>

#include "shell/processor_detect.h"

class ScopedProcessorFeatures {
 public:
  explicit ScopedProcessorFeatures(uint32_t features) : saved_(ProcessorFeatures) { ProcessorFeatures = features; }
  ~ScopedProcessorFeatures() { ProcessorFeatures = saved_; }
  ScopedProcessorFeatures(const ScopedProcessorFeatures&) = delete;
  ScopedProcessorFeatures& operator=(const ScopedProcessorFeatures&) = delete;

 private:
  uint32_t saved_;
};
