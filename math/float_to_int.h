// Float to integer conversion for values that data files steer: C++ leaves
// the conversion of a value beyond the integer's range undefined, so these
// values saturate instead.
#pragma once

#include <cstdint>
#include <limits>

// `value` toward zero; beyond the int32 range the nearer end of it; a
// value that is no number gives 0.
inline int32_t SaturatingInt32(float value) {
  if (value != value) return 0;
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}
