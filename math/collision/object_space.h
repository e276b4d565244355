// Carrying points between world (WorldFrame) coordinates and a level
// object's local space, shared by the segment queries and the ray query.
#pragma once

#include "math/vec.h"

class Frame;

// Brings frame and the world frame up to date and returns the point in
// frame's local space.
Vec3 WorldToObjectLocal(Frame* frame, const Vec3& p);
// The inverse: a local point of frame carried into WorldFrame coordinates.
Vec3 ObjectLocalToWorld(Frame* frame, const Vec3& p);
// A length of frame's local space in world units.
float ObjectLengthToWorld(Frame* frame, float length);
