// Moving spheres kept out of the level's faces: the path is cut into steps
// of three quarters of the radius, and at each step the sphere is pushed out
// of every face and edge it touches. Each step gathers the faces around the
// sphere into CollisionCandidates, which keeps the last step's faces.
#pragma once

#include "math/vec.h"

class Frame;

// 1 when a sphere moving from `from` to frame's world position touches a
// face; frame itself is not moved. Radii below 0.1 count as 0.1.
int SweepSphere(Frame* frame, const Vec3* from, float radius);
// Moves frame so that refFrame (a descendant) travels from *from to where it
// is now, pushed out of the faces on the way, never along the touched
// object's y axis; *from receives refFrame's new world position. axesFrame
// gives the query box's axes and is moved to the world origin.
void SweepPersoSphere(Frame* frame, Frame* refFrame, Vec3* from, float radius, Frame* axesFrame, float below,
                      float above, float centreOffset);
// As SweepPersoSphere, pushing along the full contact direction.
void SweepPersoSphere3D(Frame* frame, Frame* refFrame, Vec3* from, float radius, Frame* axesFrame, float below,
                        float above, float centreOffset);

// value / scale, or 1 when that is 0 or not a number.
float* RelativeScale(float* out, float scale, float value);
// v / |v|; a zero vector stays zero.
Vec3* Vec3Normalized(const Vec3* v, Vec3* out);
