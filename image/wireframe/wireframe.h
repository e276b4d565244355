// Debug views: the outlines of a compiled mesh's triangles drawn straight
// into an image (normally the locked back buffer) through a view. The
// vertices go through the mesh renderer's own transform pass; triangles that
// reach past the near or far plane are cut there before their outline is
// drawn with clipped lines. The image must be locked by the caller.
#pragma once

#include "image/drawing.h"

#include <cstdint>

class CompiledMesh;
class Frame;
class MeshRendererBase;
struct ViewProjection;

void DrawMeshWireframeClipped(Image& image, ViewProjection& view, Frame* frame,
                              const CompiledMesh& mesh, const ClipRect& clip,
                              const uint32_t& colour);
void DrawMeshWireframe(Image& image, ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                       const uint32_t& colour);

// The draw flags the wireframe passes to the transform pass.
uint32_t WireframeDrawFlags(uint32_t meshFlags);

// What the last transform pass left (for tests and debugging).
const MeshRendererBase& WireframeRendererState();
