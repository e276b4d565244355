// Cutting effect polygons: by one plane (the near cut of the drawing, the
// camera pyramids of projected textures) and splitting a triangle in two
// along its longest edge (exploding pieces). New polygons and vertices come
// from FxPolygonPoolInstance; vertices that survive a cut are shared with
// the original by reference count.
#pragma once

#include "math/mesh_faces.h"

class FxPolygon;

// The part of `polygon` on the side n . world - d >= 0 (a vertex on the
// plane is inside). The polygon itself when nothing lies outside; none when
// fewer than three vertices remain (or there is no pool); otherwise a new
// pooled polygon with the polygon's settings and materials.
FxPolygon* ClipFxPolygonByPlane(FxPolygon* polygon, const Plane& plane);

// Splits the triangle's longest edge at parameter t into two new triangles
// of fresh vertex copies, written to `first` and `second`; the triangle is
// left as it was. Both none when it is not a full triangle or there is no
// pool.
void SplitFxTriangle(const FxPolygon* triangle, float t, FxPolygon** first, FxPolygon** second);
