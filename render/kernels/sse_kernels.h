// The SSE kernel set, packed single precision with the processor's
// reciprocal (about 12 bits) and reciprocal square root (about 12 bits)
// approximations, unrefined. The caller holds the kernel control word
// (sse_control.h: rounding toward zero) around every call.
//
// Grouped form (rigid meshes drawn without camera-space mode): the mesh's
// transposed copies, eight vertices a step in two blocks of four (x, y, z
// rows), four faces a step; clip codes from independent strict comparisons
// where a NaN coordinate sets near, left and top; every lane of a block is
// computed, filler lanes included, and code bytes are written for whole
// groups of eight. View and screen positions are written in blocks (x row,
// y row, z row / x, y, depth, rhw rows) and turned into four-float records
// at the projection stage.
//
// Single form (camera-space mode and objects): one vertex a step from the
// Vec3 positions; right, bottom and far are set on equality, the others
// strict; projection by pairs.
#pragma once

#include "math/vec.h"
#include "render/kernels/kernel_cache.h"

#include <cstdint>

class CompiledMesh;
class Frame;
struct NormalSum;
struct ViewProjection;

namespace sse_grouped {

// Floats of one block of four grouped vertices and of four grouped planes.
inline constexpr uint32_t kBlockFloats = 12;
inline constexpr uint32_t kPlaneGroupFloats = 16;

// The box test from the mesh's three component rows of centre and half-axes.
uint32_t TestMeshBox(ViewProjection& view, Frame* objectFrame, const CompiledMesh& mesh);
// `groups` groups of eight: grouped view positions and 8 code bytes a group.
ClipResult TransformAndClip(ViewProjection& view, Frame* objectFrame, const float* groupedPositions, uint32_t groups,
                            float* groupedViewOut, uint8_t* codesOut);
// The fast path: every lane projected from object space, then the blocks
// holding a used vertex turned into four-float records.
void TransformAndProjectUsed(ViewProjection& view, Frame* objectFrame, const float* groupedPositions, uint32_t groups,
                             const uint8_t* codes, Vec4* projectedOut);
// Every lane of each block of four holding a used vertex, and the view
// positions and screen vertices of those blocks turned into four-float
// records (blocks without a used vertex are left as they are).
void ProjectUsedVertices(const ViewProjection& view, Vec4* viewPositions, const uint8_t* codes, uint32_t blocks,
                         Vec4* projectedOut);
// Grouped screen vertices turned into records in place, blocks holding a
// used vertex only.
void UngroupProjected(Vec4* projected, const uint8_t* codes, uint32_t blocks);
// Four faces a step from the grouped planes; faceCount bounds the last group,
// whose bytes past the count are written too (0x40).
void CullFacesObjectSpace(const Vec3& eye, const float* planeGroups, const uint16_t* indices, uint32_t faceCount,
                          uint8_t* codes, uint8_t* faceBytes, bool withCodes);

}  // namespace sse_grouped

namespace sse_single {

ClipResult TransformAndClip(ViewProjection& view, Frame* objectFrame, const Vec3* positions, uint32_t count,
                            Vec4* viewOut, uint8_t* codesOut);
// Pairs (0, 1), (2, 3), ...: both projected when either qualifies.
void ProjectUsedVertices(const ViewProjection& view, const Vec4* viewPositions, const uint8_t* codes, uint32_t count,
                         Vec4* projectedOut);
void CullFacesViewSpace(const Vec4* viewPositions, const uint16_t* indices, uint32_t faceCount, uint8_t* codes,
                        Vec4* faceNormals, uint8_t* faceBytes, bool withCodes);
// The slots must be zero on entry.
void AccumulateVertexNormals(const uint8_t* faceBytes, const Vec4* faceNormals, const uint16_t* indices,
                             const uint16_t* cornerNormals, uint32_t faceCount, const uint8_t* codes,
                             uint32_t normalCount, NormalSum* normals);

}  // namespace sse_single
