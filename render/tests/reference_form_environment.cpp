// The renderer tests of this program describe the reference passes, value
// for value, so they run with the reference form selected whatever
// processor runs them; a test that runs the processor forms selects each in
// turn itself. The forms are compared with the reference in
// render/kernels/tests.
#include <gtest/gtest.h>

#include "render/kernels/kernel_set.h"
#include "shell/processor_detect.h"

namespace {

class ReferenceFormEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    detected_ = ProcessorFeatures;
    ProcessorFeatures = FeatureWordFor(KernelSet::kReference);
  }
  void TearDown() override { ProcessorFeatures = detected_; }

 private:
  uint32_t detected_ = 0;
};

[[maybe_unused]] ::testing::Environment* const referenceFormEnvironment =
    ::testing::AddGlobalTestEnvironment(new ReferenceFormEnvironment);

}  // namespace
