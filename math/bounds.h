// Bounding boxes of point sets, of skinned meshes and of boxes carried from
// one frame into another.
#pragma once

#include <cstdint>
#include <span>

#include "math/bbox.h"
#include "math/frame.h"
#include "math/vec.h"

// min starts at +3.4028235e38 and max at -3.4028235e38 on every axis and
// every point widens them (an empty set leaves them so).
BBox* ComputePointsBBox(BBox* box, std::span<const Vec3> points);

// The oriented box, in the reference frame's own axes, around a skinned mesh
// whose vertices are stored bone by bone: the first boneVertexCounts[0]
// vertices are placed in boneFrames[0], the next boneVertexCounts[1] in
// boneFrames[1], and so on. Counts beyond the frames or the vertices stop
// the walk.
OrientedBox* ComputeAnimMeshBox(OrientedBox* box, Frame* reference,
                                std::span<Frame* const> boneFrames,
                                std::span<const uint16_t> boneVertexCounts,
                                std::span<const Vec3> vertices);

// The axis-aligned box in target space around the eight corners of a box
// of source space.
BBox* TransformBBox(BBox* result, Frame* target, Frame* source, const BBox& box);
