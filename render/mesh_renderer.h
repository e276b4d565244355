// The one renderer object, GlobalMeshRenderer: the renderer base plus what a
// draw adds on top of the passes. Every 3D mesh of the game goes through
// DrawMesh (one mesh placed by one frame) or DrawObject (a rigid skin whose
// nodes place runs of one shared mesh): the per-draw material table, the
// draw variant that binds each material group and writes its faces into the
// batch at once, or queues them when the material is translucent, and the
// deferred polygon lists that are drawn at the end of the frame (opaque
// effect polygons in submission order, translucent ones back to front).
//
// The draw entries are not re-entrant: the per-draw inputs below belong to
// the very next draw, which clears them whether it drew anything or not.
#pragma once

#include "math/transform.h"
#include "render/deferred_polygon.h"
#include "render/mesh_renderer_base.h"

#include <cstdint>
#include <list>
#include <vector>

class CompiledMesh;
class Frame;
class MaterialStateManager;
class MeshObject;
class VertexBatch;
struct Material;
struct ViewProjection;

class MeshRenderer : public MeshRendererBase {
 public:
  // The base with these capacities; the deferred vertex list reserves the
  // vertex capacity, the polygon lists and the sort list the face capacity.
  MeshRenderer(uint32_t vertexCapacity, uint32_t faceCapacity, uint32_t lightCapacity);
  ~MeshRenderer();

  // Draws `mesh` placed by `frame` with the caller's DrawFlags (only the
  // bits 0xFFF00000 are read) and bind argument (0; 2 for the additive
  // light pass; an alpha in the top byte for tinted objects).
  void DrawMesh(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags,
                uint32_t bindArgument);
  // Draws the rigid skin `object` whose nodes place the runs of `mesh`,
  // always in camera space; lit and fogged from its first node.
  void DrawObject(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh, uint32_t flags,
                  uint32_t bindArgument);
  // drawMaterials for the mesh: one entry per material slot (the override,
  // the caller's slot array or the mesh's own), then a null entry. A
  // Material flagged kMaterialPrivateCopy is entered as a copy made now.
  void BuildMaterialTable(const CompiledMesh& mesh, uint32_t flags);

  // The face walks, one per set of carried values (selected by the draw's
  // flags & 0x60EFF): each binds every material group, writes its visible
  // faces into the batch or queues them, clipping those that cross the near
  // or far plane.
  void DrawFaces(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesDiffuse(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesSpecular(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesDiffuseSpecular(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex1(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex1Diffuse(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex1Specular(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex1DiffuseSpecular(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex2(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex2Diffuse(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex2Specular(const ViewProjection& view, const CompiledMesh& mesh);
  void DrawFacesTex2DiffuseSpecular(const ViewProjection& view, const CompiledMesh& mesh);

  // Clip the current face (cursors below; texCoords of the two sets point at
  // its records) against the near and far planes of `view` and write the
  // polygon between them into the batch. The face's code must have 0x10 or
  // 0x20 and not be rejected. One member per set of carried values:
  // diffuse (vertexColors), specular (specularColors), first and second
  // texture pair.
  void ClipFace(const ViewProjection& view);
  void ClipFaceDiffuse(const ViewProjection& view);
  void ClipFaceSpecular(const ViewProjection& view);
  void ClipFaceDiffuseSpecular(const ViewProjection& view);
  void ClipFaceTex1(const ViewProjection& view);
  void ClipFaceTex1Diffuse(const ViewProjection& view);
  void ClipFaceTex1Specular(const ViewProjection& view);
  void ClipFaceTex1DiffuseSpecular(const ViewProjection& view);
  void ClipFaceTex2(const ViewProjection& view);
  void ClipFaceTex2Diffuse(const ViewProjection& view);
  void ClipFaceTex2Specular(const ViewProjection& view);
  void ClipFaceTex2DiffuseSpecular(const ViewProjection& view);

  // The same current face, translucent: clipped at the near plane (or, when
  // it crosses only the far one, at the far plane) and queued as one
  // polygon of 3 or 4 vertices with the bound pair of materials.
  void DeferClippedFace(const ViewProjection& view, const Material* material, const Material* objectMaterial);
  void DeferClippedFaceDiffuse(const ViewProjection& view, const Material* material, const Material* objectMaterial);
  void DeferClippedFaceSpecular(const ViewProjection& view, const Material* material,
                                const Material* objectMaterial);
  void DeferClippedFaceDiffuseSpecular(const ViewProjection& view, const Material* material,
                                       const Material* objectMaterial);
  void DeferClippedFaceTex1(const ViewProjection& view, const Material* material, const Material* objectMaterial);
  void DeferClippedFaceTex1Diffuse(const ViewProjection& view, const Material* material,
                                   const Material* objectMaterial);
  void DeferClippedFaceTex1Specular(const ViewProjection& view, const Material* material,
                                    const Material* objectMaterial);
  void DeferClippedFaceTex1DiffuseSpecular(const ViewProjection& view, const Material* material,
                                           const Material* objectMaterial);
  void DeferClippedFaceTex2(const ViewProjection& view, const Material* material, const Material* objectMaterial);
  void DeferClippedFaceTex2Diffuse(const ViewProjection& view, const Material* material,
                                   const Material* objectMaterial);
  void DeferClippedFaceTex2Specular(const ViewProjection& view, const Material* material,
                                    const Material* objectMaterial);
  void DeferClippedFaceTex2DiffuseSpecular(const ViewProjection& view, const Material* material,
                                           const Material* objectMaterial);

  // Draws the opaque list in submission order, then the translucent list
  // from back to front (stable: equal depths keep their order), binding a
  // pair of materials only when it changes. The lists stay as they are.
  void FlushDeferredPolygons();

  // Appends stagingVertex, at the world point seen through effectTransform
  // and projected with effectView and the depth bias, to the last
  // translucent polygon; a point nearer than the near plane (or no view)
  // rejects the polygon instead. Nothing once it is rejected.
  void AddTranslucentVertex(const Vec3& point, float depthBias);
  // Finishes the last translucent polygon: a rejected (or empty) one is
  // removed, otherwise its depth key becomes the mean rhw.
  void EndTranslucentPolygon();
  // Appends stagingVertex with this screen position, depth, rhw and outcode
  // to the last translucent polygon (ORing the outcode, adding rhw to the
  // depth sum), or to the last opaque one: there nothing once it is
  // rejected, and an outcode nearer than the near plane rejects it.
  void AddTranslucentScreenVertex(float x, float y, float depth, float rhw, uint32_t outcode);
  void AddOpaqueScreenVertex(float x, float y, float depth, float rhw, uint32_t outcode);
  // Removes the last opaque polygon when it was rejected (or is empty).
  void EndOpaquePolygon();

  VertexBatch* batch = nullptr;  // GlobalVertexBatch once the renderer globals are bound
  MaterialStateManager* materialStates = nullptr;  // GlobalMaterialStates, likewise
  std::vector<DeferredVertex> deferredVertices;
  std::vector<DeferredPolygon> translucentPolygons;  // drawn sorted by depth
  std::vector<DeferredPolygon> opaquePolygons;       // drawn in submission order, first
  std::vector<DeferredPolygon*> sortList;            // the translucent headers, sorted by the flush
  const uint16_t* faceIndexCursor = nullptr;  // the current face's three vertex numbers
  const uint16_t* colorIndexCursor = nullptr;  // its three lit-vertex numbers
  const uint8_t* faceCodeCursor = nullptr;     // its face code

  // Per-draw inputs, null again after every draw. Set: every slot uses it.
  Material* overrideMaterial = nullptr;
  // The second (object) Material bound with every group.
  Material* secondMaterial = nullptr;
  // One Material per material slot in place of the mesh's own (a null entry
  // leaves that slot without one).
  Material* const* slotMaterials = nullptr;
  // One second Material per face, in face order, in place of secondMaterial.
  Material* const* faceSecondMaterials = nullptr;

  // The copies of Materials flagged kMaterialPrivateCopy made by this
  // frame's draws; their faces are bound at the flush with the settings
  // the Material had when it was drawn. Emptied by ResetRenderLists.
  std::list<Material> materialCopies;

  // Effect polygons: the world-to-view placement and the view they are
  // projected with (set by whoever draws effects for the view), the pair of
  // materials of the polygon being built and the vertex being built.
  Transform effectTransform;  // identity, scale 1, until set
  const ViewProjection* effectView = nullptr;
  const Material* effectMaterial = nullptr;
  const Material* effectObjectMaterial = nullptr;  // cleared at every frame start
  DeferredVertex stagingVertex;

  // The current draw's bind argument, given to every bind of the draw and
  // kept in the polygons it queues; 0 after a draw that reached its faces.
  uint32_t bindArgument = 0;

 private:
  // Lighting and fog of a lit mesh; the flags with the colour bits added.
  uint32_t LightDraw(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags,
                     bool withSpecular);
  // The variant of flags & 0x60EFF.
  void RunVariant(uint32_t flags, const ViewProjection& view, const CompiledMesh& mesh);
  // The per-draw inputs back to null.
  void EndDraw();

  template <uint32_t kCarried>
  void DrawFacesCarrying(const ViewProjection& view, const CompiledMesh& mesh);
  template <uint32_t kCarried>
  void FaceStep(const ViewProjection& view, int answer, const Material* m, const Material* o);
  template <uint32_t kCarried>
  void WriteTriangle(uint8_t faceCode);
  template <uint32_t kCarried>
  void QueueTriangle(uint8_t faceCode, const Material* m, const Material* o);
  template <uint32_t kCarried>
  void AdvanceFace();
  template <uint32_t kCarried>
  void ClipFaceCarrying(const ViewProjection& view);
  template <uint32_t kCarried>
  void DeferClippedFaceCarrying(const ViewProjection& view, const Material* m, const Material* o);

  // One header of a flush: rebinds when its pair differs from (m, o).
  void DrawDeferredPolygon(const DeferredPolygon& polygon, const Material*& m, const Material*& o);

  // The merge sort works on copies of the keys beside the header numbers
  // (no pointer chasing while it compares), in two buffers kept from frame
  // to frame; its result goes to sortList.
  struct SortEntry {
    float key;
    uint32_t index;
  };
  std::vector<SortEntry> sortKeys_, sortScratch_;
};

// Built at program start with room for 2048 vertices, 2048 faces, 16 lights.
extern MeshRenderer GlobalMeshRenderer;

// Empties the renderer's deferred vertex and polygon lists and its Material
// copies, and forgets the effect object material. Every frame routine calls
// it next to the batch reset and MaterialStateManager::BeginFrame.
void ResetRenderLists(MeshRenderer& renderer = GlobalMeshRenderer);
