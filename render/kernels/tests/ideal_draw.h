// The values a draw of a random scene should leave, worked out in double
// precision from the frames, and how far each form may stray from them.
// Two kinds of error: the approximate reciprocal of the view scale scales
// the whole view space about the eye (it moves depths, never the side a
// point lies on of a plane through the eye, nor a screen position), and
// rounding, a few units in the last place of the terms summed. Where a
// value lies within that distance of a plane, either class is right.
#pragma once

#include "math/vec.h"
#include "render/kernels/kernel_set.h"

#include <cstdint>
#include <vector>

class CompiledMesh;
struct DrawCase;

enum class Certainty { kNo, kYes, kEither };

// Relative errors a form may make.
struct FormTolerance {
  double position = 0;        // view positions (the view scale's reciprocal)
  double projection = 0;      // rhw and the screen values from view positions
  double fastProjection = 0;  // the same straight from object space
  double normalScale = 0;     // the reciprocal square root of the normals
  double rounding = 0;        // of a short chain of operations, relative to the terms summed
};
FormTolerance ToleranceOf(KernelSet set);

class IdealDraw {
 public:
  IdealDraw(const DrawCase& draw, const FormTolerance& tolerance);

  // Whether the vertex's code should have bit (1 << bit), 0 <= bit < 6.
  Certainty CodeBit(uint32_t vertex, uint32_t bit) const;
  bool ClearlyOutside() const;   // one plane has every vertex certainly beyond it
  bool ClearlyInside() const;    // every plane has a vertex certainly within it
  bool PossiblyOutside() const;  // one plane has no vertex certainly within it
  bool PositionNear(uint32_t vertex, const Vec4& v) const;
  // Whether the face faces the eye (object-space or camera-space test).
  Certainty Facing(uint32_t face) const;
  bool FaceNormalNear(uint32_t face, const Vec4& n) const;
  bool ScreenNear(uint32_t vertex, const Vec4& screen, bool fastPath) const;

 private:
  struct Vertex {
    double p[3];
    double round[3];  // rounding: how far the form's value may lie from p, beyond the view scale's error
  };
  // How far a view coordinate may lie from its ideal value.
  double PositionBand(const Vertex& v, int k) const;
  // The bit by its own test, without the reference's pairs.
  Certainty OwnBit(uint32_t vertex, uint32_t bit) const;
  struct Face {
    double facing;  // > 0 facing
    double band;
    double normal[3];
    double normalBand;
  };
  FormTolerance tolerance_;
  double rounding_ = 0;            // tolerance_.rounding, kept at hand
  bool pairRule_ = false;          // codes from the reference pass: one bit of each pair
  double near_, far_, slopes_[4];  // left, top, right, bottom
  double scale_[2], centre_[2], depthScale_, depthOffset_;
  std::vector<Vertex> vertices_;
  std::vector<Face> faces_;
};

// Vertex normals by the kernels' rule from a form's own face normals,
// bytes and codes.
struct IdealNormal {
  bool touched = false;
  double v[3] = {0, 0, 0};
  double length = 0;  // of the sum, before normalising
  int faces = 0;
};
std::vector<IdealNormal> IdealVertexNormals(const CompiledMesh& mesh, const std::vector<uint8_t>& faceBytes,
                                            const std::vector<Vec4>& faceNormals, const std::vector<uint8_t>& codes);
