// The CMOV kernel set's instantiation.
#include "render/kernels/cmov_kernels.h"

#include "render/kernels/scalar_kernels_impl.h"

// Instantiates the scalar passes for plain single-precision arithmetic and runs the view box test
// with that same arithmetic.
template struct ScalarKernelSet<CmovArithmetic>;

uint32_t ClassifyViewBox(const ViewProjection& view, const float box[4][3]) {
  return scalar_kernels::ClassifyBox<CmovArithmetic>(view, box);
}
