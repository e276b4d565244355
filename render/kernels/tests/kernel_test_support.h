// Shared by the kernel edge-case tests: a renderer base whose arrays hold
// marks that no pass writes, so a test sees what a pass touched, and the
// game's view (render/tests) with meshes built in code.
#pragma once

#include "render/kernels/kernel_set.h"
#include "render/mesh_renderer_base.h"
#include "render/tests/test_mesh_builder.h"
#include "tools/testing/processor_features_scope.h"

#include <algorithm>
#include <cmath>
#include <limits>

inline constexpr uint8_t kUntouchedByte = 0x55;

// NaN positions and normals, 0x55 codes and face bytes.
inline void MarkUntouched(MeshRendererBase& r) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  std::fill_n(r.viewPositions, r.vertexCapacity, Vec4{none, none, none, none});
  std::fill_n(r.screenPositions, r.vertexCapacity, Vec4{none, none, none, none});
  std::fill_n(r.faceNormals, r.faceCapacity, Vec4{none, none, none, none});
  std::fill_n(r.vertexClipCodes, r.vertexCapacity, kUntouchedByte);
  std::fill_n(r.faceCodes, r.faceCapacity, kUntouchedByte);
}

inline bool Untouched(const Vec4& v) { return std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z); }

// The processor forms (every set but the reference).
inline constexpr KernelSet kKernelForms[] = {KernelSet::kCmov, KernelSet::k3DNow, KernelSet::kSse};
