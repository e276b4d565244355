// The form comparison: a draw read back, the ideal values it should hold,
// and the differences each form is allowed.
#include "render/kernels/tests/form_comparison.h"

#include "math/transform.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/tests/ideal_draw.h"
#include "tools/testing/processor_features_scope.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Draws a random scene into one shared renderer, copies out what the draw left, and judges that
// copy against ideal values. RunDraw fills the renderer's arrays with marker values before
// drawing, so an entry the draw skipped cannot pass for an earlier result. CompareWithReference
// then works from the whole draw down to codes, faces, screen positions and vertex normals,
// returning early where a rejected draw has nothing further to check. The ideal values with the
// set's tolerance decide nearly everything; the reference outcome serves only for the bit-exact
// checks of CMOV.
constexpr float kUnwritten = std::numeric_limits<float>::quiet_NaN();
// As a vertex code, 0x55 has the used mark 0x80 clear. As a face byte it can never equal an
// expected one, which is either 0 or has 0x80 set.
constexpr uint8_t kUnwrittenByte = 0x55;

class Problems {
 public:
  template <class... Args>
  void Add(const char* format, Args... args) {
    // Problems after the twelfth are dropped, so a draw that is wrong throughout still gives a
    // short message; an empty list is what counts as a match.
    if (lines.size() >= 12) return;
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

// Compares all four floats by their bits, the fourth lane included: +0 and -0 differ, while two
// NaNs of the same pattern are equal.
bool BitEqual(const Vec4& a, const Vec4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The scene pointer must be set, since it is dereferenced unchecked. The outcome owns copies of
// the arrays, so it stays valid when the next call overwrites the renderer.
DrawOutcome RunDraw(KernelSet set, const DrawCase& draw) {
  RandomScene& scene = *draw.scene;
  const CompiledMesh& mesh = draw.Mesh();
  // Static, so all calls share one renderer and must not overlap. The fills below cover the full
  // capacity, not just this mesh's counts, because an earlier and larger mesh may have written
  // further.
  static MeshRendererBase renderer(2048, 2048, 0);
  const uint32_t n = MeshRendererBase::VertexCount(mesh), faces = MeshRendererBase::FaceCount(mesh);
  const Vec4 none{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
  std::fill_n(renderer.viewPositions, renderer.vertexCapacity, none);
  std::fill_n(renderer.screenPositions, renderer.vertexCapacity, none);
  std::fill_n(renderer.faceNormals, renderer.faceCapacity, none);
  std::fill_n(renderer.vertexClipCodes, renderer.vertexCapacity, kUnwrittenByte);
  std::fill_n(renderer.faceCodes, renderer.faceCapacity, kUnwrittenByte);
  std::fill_n(renderer.normalSums, renderer.litVertexCapacity, NormalSum{kUnwritten, kUnwritten, kUnwritten, 0});

  DrawOutcome out;
  {
    ScopedProcessorFeatures form(FeatureWordFor(set));
    // Both control word readings lie inside the scope of the feature word, around the transform
    // and the normals, so a difference between them comes from the draw itself.
    out.controlBefore = _mm_getcsr();
    if (draw.object) {
      renderer.TransformObject(scene.view, scene.object, mesh, draw.flags);
    } else {
      renderer.TransformMesh(scene.view, &scene.frame, mesh, draw.flags);
    }
    // Vertex normals need the face pass of camera-space mode, and a plane bit left in the AND
    // means every vertex lies beyond that plane, so there is nothing to light.
    out.normalsComputed = (draw.flags & kDrawCameraSpace) && !(renderer.clipAnd & kOutcodePlanes);
    if (out.normalsComputed) renderer.ComputeVertexNormals(mesh);
    out.controlAfter = _mm_getcsr();
  }
  out.clipAnd = renderer.clipAnd;
  out.clipOr = renderer.clipOr;
  out.view.assign(renderer.viewPositions, renderer.viewPositions + n);
  out.screen.assign(renderer.screenPositions, renderer.screenPositions + n);
  out.codes.assign(renderer.vertexClipCodes, renderer.vertexClipCodes + n);
  out.faceBytes.assign(renderer.faceCodes, renderer.faceCodes + faces);
  out.faceNormals.assign(renderer.faceNormals, renderer.faceNormals + faces);
  if (out.normalsComputed) out.normals.assign(renderer.normalSums, renderer.normalSums + mesh.litNormalCount);
  return out;
}

// Problems collect in one list, and each early return hands back those found so far. The reference
// is consulted only for CMOV, and only where it has drawn the value too.
std::vector<std::string> CompareWithReference(KernelSet set, const DrawCase& draw, const DrawOutcome& reference,
                                              const DrawOutcome& form) {
  Problems p;
  const FormTolerance tol = ToleranceOf(set);
  const IdealDraw ideal(draw, tol);
  const CompiledMesh& mesh = draw.Mesh();
  const uint32_t n = static_cast<uint32_t>(form.codes.size());
  const uint32_t faces = static_cast<uint32_t>(form.faceBytes.size());
  if (form.controlAfter != form.controlBefore)
    p.Add("MXCSR 0x%X after the draw, 0x%X before", form.controlAfter, form.controlBefore);

  // Visibility and vertex clip codes.
  const bool visible = !(form.clipAnd & kOutcodePlanes);
  if (ideal.ClearlyOutside() && visible) p.Add("drawn although every vertex lies beyond one plane");
  if (ideal.ClearlyInside() && !visible) p.Add("not drawn although no plane has every vertex beyond it");
  // A box rejection is recognised by its mark in the OR; it must also leave all the plane bits in
  // the AND, and the comparison then ends before any vertex is looked at.
  const bool boxRejected = form.clipOr & kOutsideView;
  if (boxRejected && !ideal.PossiblyOutside()) p.Add("box rejected, yet no plane can have every vertex beyond it");
  if (boxRejected && (form.clipAnd & kOutcodePlanes) != kOutcodePlanes)
    p.Add("box rejected with AND 0x%X", form.clipAnd);
  if (boxRejected) return p.lines;
  // Without vertices the AND below would keep its starting 0xFF and demand plane bits that no
  // vertex set.
  if (n == 0) return p.lines;
  uint32_t codesAnd = 0xFF, codesOr = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t bits = form.codes[i] & kOutcodePlanes;
    codesAnd &= bits;
    codesOr |= bits;
    for (uint32_t b = 0; b < 6; ++b) {
      const Certainty c = ideal.CodeBit(i, b);
      // Hides the parameter `set` inside this loop. A bit that the ideal values call neither kYes
      // nor kNo may come out either way.
      const bool set = bits & (1u << b);
      if ((c == Certainty::kYes && !set) || (c == Certainty::kNo && set))
        p.Add("vertex %u: code 0x%02X, bit 0x%02X should be %s", i, form.codes[i], 1u << b, set ? "clear" : "set");
    }
  }
  // The summary must follow from the form's own codes, borderline bits included: codes 0x01 and
  // 0x05 give AND 0x01 and OR 0x05.
  if ((form.clipAnd & kOutcodePlanes) != (codesAnd & kOutcodePlanes) || (form.clipOr & kOutcodePlanes) != codesOr)
    p.Add("AND 0x%X / OR 0x%X, codes give 0x%X / 0x%X", form.clipAnd, form.clipOr, codesAnd, codesOr);
  if (!visible) return p.lines;

  // View positions of the used vertices (the fast path writes none).
  const bool fastPath = !draw.object && !(draw.flags & (kDrawCameraSpace | kDrawTwoFrame)) && form.clipOr == 0;
  if (!fastPath) {
    for (uint32_t i = 0; i < n; ++i) {
      if (!(form.codes[i] & kVertexUsed)) continue;
      if (!ideal.PositionNear(i, form.view[i]))
        p.Add("vertex %u: view position (%g, %g, %g) off", i, form.view[i].x, form.view[i].y, form.view[i].z);
      if (set == KernelSet::kCmov && !(reference.clipAnd & kOutcodePlanes) &&
          !BitEqual(form.view[i], reference.view[i]))
        p.Add("vertex %u: CMOV view position not the reference's", i);
    }
  }

  // Faces: facing as the ideal values say (or either within the bits),
  // the byte of a kept face from the marked codes, the used marks. An object
  // drawn outside camera-space mode has no face pass.
  if (draw.object && !(draw.flags & kDrawCameraSpace)) return p.lines;
  const bool withCodes = (form.clipOr & kOutcodePlanes) != 0;
  std::vector<bool> used(n, false);
  for (uint32_t f = 0; f < faces; ++f) {
    const uint16_t* c = &mesh.indices[f * 3];
    // The codes are read after the face pass has marked them, so the used mark 0x80 is stripped to
    // get back the corner codes the faces were classified with.
    const uint8_t pre[3] = {static_cast<uint8_t>(withCodes ? form.codes[c[0]] & 0x7F : 0),
                            static_cast<uint8_t>(withCodes ? form.codes[c[1]] & 0x7F : 0),
                            static_cast<uint8_t>(withCodes ? form.codes[c[2]] & 0x7F : 0)};
    // A plane bit common to all three corners puts the whole face beyond that plane. Corners 0x01,
    // 0x05 and 0x09 share 0x01, so the face must be rejected; 0x01, 0x04 and 0 share nothing, and
    // if kept the byte is 0x85.
    const bool shared = pre[0] & pre[1] & pre[2] & kOutcodePlanes;
    const uint8_t byte = form.faceBytes[f];
    const bool kept = byte != kFaceRejected;
    const Certainty facing = ideal.Facing(f);
    if (kept) {
      const uint8_t expected = withCodes ? static_cast<uint8_t>(pre[0] | pre[1] | pre[2] | kVertexUsed) : 0;
      if (facing == Certainty::kNo || shared) p.Add("face %u kept (0x%02X) but it should be rejected", f, byte);
      if (byte != expected) p.Add("face %u: byte 0x%02X, expected 0x%02X", f, byte, expected);
      for (int k = 0; k < 3; ++k) used[c[k]] = true;
    } else if (facing == Certainty::kYes && !shared) {
      p.Add("face %u rejected but it faces the eye inside the view", f);
    }
    // Outside the branches above, so rejected faces must have a correct normal as well.
    if (draw.flags & kDrawCameraSpace) {
      if (!ideal.FaceNormalNear(f, form.faceNormals[f]))
        p.Add("face %u: normal (%g, %g, %g) off", f, form.faceNormals[f].x, form.faceNormals[f].y,
              form.faceNormals[f].z);
      if (set == KernelSet::kCmov && !(reference.clipAnd & kOutcodePlanes) &&
          !BitEqual(form.faceNormals[f], reference.faceNormals[f]))
        p.Add("face %u: CMOV normal not the reference's", f);
    }
  }
  // Marks must match the corners of the kept faces exactly; a missing mark and a stray one are
  // both reported.
  for (uint32_t i = 0; i < n; ++i) {
    if (bool(form.codes[i] & kVertexUsed) != used[i]) p.Add("vertex %u: used mark 0x%02X wrong", i, form.codes[i]);
    if (!withCodes && (form.codes[i] & ~kVertexUsed)) p.Add("vertex %u: code 0x%02X without codes", i, form.codes[i]);
  }

  // Screen positions of the vertices that qualify.
  for (uint32_t i = 0; i < n; ++i) {
    if ((form.codes[i] & (kVertexUsed | kOutcodeNear)) != kVertexUsed) continue;
    if (!ideal.ScreenNear(i, form.screen[i], fastPath))
      p.Add("vertex %u: screen (%g, %g, %g, %g) off", i, form.screen[i].x, form.screen[i].y, form.screen[i].z,
            form.screen[i].w);
    // The two forms may keep different borderline faces, so a vertex used here can be one the
    // reference never projected, with the NaN fill still in its slot.
    const bool referenceProjected =
        (reference.codes[i] & (kVertexUsed | kOutcodeNear)) == kVertexUsed && !(reference.clipAnd & kOutcodePlanes);
    if (set == KernelSet::kCmov && !fastPath && referenceProjected && !BitEqual(form.screen[i], reference.screen[i]))
      p.Add("vertex %u: CMOV screen position not the reference's", i);
  }

  // Vertex normals from the form's own face normals, by the kernels' rule.
  if (form.normalsComputed) {
    // Built from the form's own bytes and face normals, so an allowed difference in those does not
    // count again as a normal error.
    const std::vector<IdealNormal> normals = IdealVertexNormals(mesh, form.faceBytes, form.faceNormals, form.codes);
    for (size_t j = 0; j < normals.size() && j < form.normals.size(); ++j) {
      const NormalSum& got = form.normals[j];
      if (bool(got.touched) != normals[j].touched) p.Add("normal %zu: touched %d", j, got.touched);
      if (!normals[j].touched) continue;
      // The allowance grows with the faces summed and shrinks with the length of the sum, as
      // normalising magnifies the error of a short one. With a scale of 0.001, three faces and
      // length 2 it is 0.001 * 4 * 4 / 2 = 0.008. The 1e-9 floor avoids dividing by zero when the
      // faces cancel.
      const double bound = tol.normalScale * 4 * (normals[j].faces + 1) / std::max(normals[j].length, 1e-9);
      if (bound > 0.5) continue;  // the faces nearly cancel: any direction will do
      const double dx = got.x - normals[j].v[0], dy = got.y - normals[j].v[1], dz = got.z - normals[j].v[2];
      if (std::sqrt(dx * dx + dy * dy + dz * dz) > bound + 1e-6)
        p.Add("normal %zu: (%g, %g, %g) off", j, got.x, got.y, got.z);
    }
  }
  return p.lines;
}
