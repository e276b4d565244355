// The 3DNow! model kernel set's instantiation.
#include "render/kernels/amd3dnow_kernels.h"

#include "render/kernels/scalar_kernels_impl.h"

template struct ScalarKernelSet<Amd3DNowArithmetic>;
