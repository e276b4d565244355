// The renderer base's passes in a processor form: which form can draw a
// mesh, the transform stage of a mesh and of an object (box test, fast path
// for meshes wholly inside, transform with clip codes), and the face,
// projection and vertex-normal passes. The renderer base picks the form
// and calls these; every SSE pass holds the kernel control word from its
// entry until it returns. A mesh without vertices or faces never reaches a
// kernel: the stage marks it not visible.
#pragma once

#include "render/kernels/kernel_set.h"

#include <cstdint>

class CompiledMesh;
class Frame;
class MeshObject;
class MeshRendererBase;
struct ViewProjection;

// `set`, or the reference when the draw needs something of the mesh that
// it lacks for that set (face planes, the grouped copies of a mesh built in
// code, grouped vertices that describe a skin before its binding) or the
// renderer's arrays cannot hold the set's whole groups. `object`: a
// TransformObject pass.
KernelSet KernelSetForDraw(KernelSet set, const MeshRendererBase& base, const CompiledMesh& mesh, uint32_t flags,
                           bool object);
// Whether a TransformMesh in `set` with `flags` runs the SSE grouped form.
bool UsesGroupedForm(KernelSet set, uint32_t flags);

// The transform stage of TransformMesh; may add kDrawFacesClassified and
// kDrawVerticesProjected (fast path) to `flags`.
void TransformStageMesh(KernelSet set, MeshRendererBase& base, ViewProjection& view, Frame* frame,
                        const CompiledMesh& mesh, uint32_t& flags);
// The transform stage of TransformObject: each node places its run of
// vertices.
void TransformStageObject(KernelSet set, MeshRendererBase& base, ViewProjection& view, MeshObject& object,
                          const CompiledMesh& mesh);
// The face pass of the mode in `flags` (camera-space or object-space, with
// or without codes).
void ClassifyFacesWithKernels(KernelSet set, MeshRendererBase& base, ViewProjection& view, Frame* frame,
                              const CompiledMesh& mesh, uint32_t flags);
// The projection of the used vertices; `grouped` when the transform left
// grouped view positions.
void ProjectWithKernels(KernelSet set, bool grouped, MeshRendererBase& base, const ViewProjection& view,
                        const CompiledMesh& mesh);
// Camera-space vertex normals from the face normals of the face pass.
void AccumulateVertexNormalsWithKernels(KernelSet set, MeshRendererBase& base, const CompiledMesh& mesh);
