// The BLUR style's after-images; see draw_styles.h. A snapshot is the
// body's mesh copied into pooled effect polygons (faint copies of the
// vertex colours, blended materials); while it is being built it follows
// the body, stretched along the motion; released, it only fades. Snapshot
// records are recycled through one free list, deleted when no trail holds
// a snapshot any more; their per-vertex and per-face arrays come from the
// styles' shared pools and go back there with the record.
#include "characters/draw_styles.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/skin_positions.h"
#include "math/frame.h"
#include "math/transform.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_draw.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/mesh_renderer.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <cmath>

// Once per draw of a living body, UpdateTrail runs a countdown; when it expires, the snapshot
// being built goes to the head of the trail and Build makes a new one from the skinned mesh. Step
// then moves or fades each snapshot and DrawSnapshot draws it, culling by the planes that
// UpdatePlanes refreshed. Records come from TakeSnapshot and have to return through GiveBack,
// because the pair keep the live count that decides when the free list is deleted. The same `next`
// link serves the trail and the free list, so a record may be on only one of them at a time.
struct TrailSnapshot {
  float life = 0.0f;
  // Zero while the snapshot follows the body; UpdateTrail sets it on moving the snapshot to the
  // trail, and from then on Step only lowers `life`.
  int released = 0;
  PooledArray<Vec3> previous;  // the body's vertex positions at the last step
  // Computed once in Build and not refreshed by Step, so the stretch is judged by the pose the
  // snapshot began with.
  PooledArray<Vec3> normals;
  // Indexed like the mesh's vertices and shared between polygons: moving one vertex moves each
  // face that uses it.
  PooledArray<FxVertex*> vertices;
  PooledArray<FxPolygon*> polygons;
  TrailSnapshot* next = nullptr;
};

namespace {

// Life runs down only after release, so with short frames about 0.3 / 0.08, that is up to four,
// released snapshots fade behind the one being built.
constexpr float kSnapshotPeriod = 0.08f;
constexpr float kSnapshotLife = 0.3f;
constexpr float kSnapshotAlpha = 0.26666668f;
constexpr uint32_t kSnapshotMaterialFlags = 0xA000;  // own vertex colours, blended

TrailSnapshot* FreeSnapshots = nullptr;
int LiveSnapshots = 0;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged instead of being divided by zero; degenerate faces and
// vertices without faces depend on this.
Vec3 Unit(const Vec3& v) {
  const float l = std::sqrt(Dot(v, v));
  return l > 0.0f ? Vec3{v.x / l, v.y / l, v.z / l} : v;
}

TrailSnapshot* TakeSnapshot() {
  // Counted whether the record is new or recycled. A recycled one still has its old life and
  // release flag until Build sets them.
  ++LiveSnapshots;
  if (FreeSnapshots == nullptr) return new TrailSnapshot;
  TrailSnapshot* s = FreeSnapshots;
  FreeSnapshots = s->next;
  s->next = nullptr;
  return s;
}

void GiveBack(TrailSnapshot* s) {
  // The polygons go back first, because releasing the array would lose the pointers to them.
  for (FxPolygon* p : s->polygons)
    if (FxPolygonPoolInstance) FxPolygonPoolInstance->Recycle(p, MaterialCacheInstance);
  s->previous.Release();
  s->normals.Release();
  s->vertices.Release();
  s->polygons.Release();
  s->next = FreeSnapshots;
  FreeSnapshots = s;
  // With no snapshot live anywhere, the free list is deleted too, including the record just
  // returned; the caller must not touch it afterwards.
  if (--LiveSnapshots > 0) return;
  while (FreeSnapshots) {
    TrailSnapshot* n = FreeSnapshots->next;
    delete FreeSnapshots;
    FreeSnapshots = n;
  }
}

void UpdatePlanes(TrailSnapshot& s) {
  for (FxPolygon* p : s.polygons) {
    const Vec3 a = p->vertices[0]->worldPosition, b = p->vertices[1]->worldPosition, c = p->vertices[2]->worldPosition;
    const Vec3 n = Unit(Cross(Sub(b, a), Sub(c, a)));
    // The plane holds the points where normal · x + d is 0. A degenerate triangle gets a zero
    // normal and d of 0, so DrawSnapshot's test yields 0 and skips it.
    p->plane = Plane{n, -Dot(n, a)};
  }
}

// The face's material: the group whose run of faces holds it.
const Material* FaceMaterial(const CompiledMesh& mesh, uint32_t face) {
  // `end` is the running end of the groups: with counts 10 and 5, face 9 falls in group 0 and face
  // 12 in group 1, as 12 < 15. A face beyond all runs gets the first material; a mesh without
  // materials gives null, which Build draws in white.
  uint32_t end = 0;
  for (size_t g = 0; g < mesh.materialFaceCounts.size() && g < mesh.materials.size(); ++g) {
    end += mesh.materialFaceCounts[g];
    if (face < end) return mesh.materials[g];
  }
  return mesh.materials.empty() ? nullptr : mesh.materials.front();
}

void Build(TrailSnapshot& s, Perso& perso, const CompiledMesh& mesh) {
  DrawStylePoolSet& pools = *DrawStylePools;
  s.previous.Take(pools.vec3s, mesh.vertexCount);
  SkinWorldPositions(perso, mesh, s.previous);
  // The smaller of the two counts, so a short index list is not read past its end: 29 indices give
  // at most 9 faces.
  const uint32_t faces = uint32_t(mesh.indices.size() / 3) < mesh.faceCount ? uint32_t(mesh.indices.size() / 3)
                                                                            : mesh.faceCount;
  s.normals.Assign(pools.vec3s, s.previous.size(), Vec3{0.0f, 0.0f, 0.0f});
  for (uint32_t f = 0; f < faces; ++f) {
    const uint16_t* i = &mesh.indices[f * 3];
    // Left at its full length, which is twice the triangle's area, so larger faces weigh more in
    // the normals of the vertices they share.
    const Vec3 n = Cross(Sub(s.previous[i[1]], s.previous[i[0]]), Sub(s.previous[i[2]], s.previous[i[0]]));
    for (int k = 0; k < 3; ++k) s.normals[i[k]] = Vec3{s.normals[i[k]].x + n.x, s.normals[i[k]].y + n.y,
                                                      s.normals[i[k]].z + n.z};
  }
  for (Vec3& n : s.normals) n = Unit(n);
  s.vertices.Take(pools.vertexPointers, s.previous.size());
  for (size_t v = 0; v < s.previous.size(); ++v) {
    FxVertex* x = FxPolygonPoolInstance->GetVertex();
    x->Clear();
    x->localPosition = x->worldPosition = s.previous[v];
    s.vertices[v] = x;
  }
  s.polygons.Take(pools.polygonPointers, faces);
  for (uint32_t f = 0; f < faces; ++f) {
    const Material* m = FaceMaterial(mesh, f);
    FxPolygon* p = FxPolygonPoolInstance->GetPolygon(3);
    for (int k = 0; k < 3; ++k) p->SetVertex(k, s.vertices[mesh.indices[f * 3 + k]]);
    // The face's colour, faint; the vertices keep it through the blend.
    const Vec4 colour = m ? Vec4{m->diffuse.x, m->diffuse.y, m->diffuse.z, kSnapshotAlpha}
                          : Vec4{1.0f, 1.0f, 1.0f, kSnapshotAlpha};
    p->SetColor(colour);
    p->SetMaterial(MaterialCacheInstance->GetMaterial(m ? m->texture : nullptr,
                                                      (m ? m->flags : 0u) | kSnapshotMaterialFlags),
                   MaterialCacheInstance);
    s.polygons[f] = p;
  }
  // Has to follow the vertex and polygon loops, since it reads the positions through the polygons.
  UpdatePlanes(s);
  s.life = kSnapshotLife;
  s.released = 0;
}

// A released snapshot only fades; the one being built follows the body,
// the vertices moving ahead with it, those moving away lagging.
void Step(TrailSnapshot& s, Perso& perso, const CompiledMesh& mesh, float dt) {
  if (s.released) {
    s.life = std::fmax(s.life - dt, 0.0f);
    return;
  }
  PooledArray<Vec3> now;  // the body's positions this step
  now.Take(DrawStylePools->vec3s, mesh.vertexCount);
  SkinWorldPositions(perso, mesh, now);
  // Bounded by both sizes, in case the mesh now has another vertex count than the one the snapshot
  // was built from.
  for (size_t v = 0; v < now.size() && v < s.vertices.size(); ++v) {
    const Vec3 d = Sub(now[v], s.previous[v]);
    const float len = std::sqrt(Dot(d, d));
    float share = 1.0f;
    // Maps the cosine between normal and motion from -1..1 to 0..1: a vertex facing the motion
    // takes the whole step, one side-on half of it, one facing backwards none. Below the threshold
    // the direction would be a division by almost zero, so the share stays 1.
    if (len > 1e-6f) share = (Dot(s.normals[v], Vec3{d.x / len, d.y / len, d.z / len}) + 1.0f) * 0.5f;
    FxVertex* x = s.vertices[v];
    x->worldPosition = Vec3{x->worldPosition.x + d.x * share, x->worldPosition.y + d.y * share,
                            x->worldPosition.z + d.z * share};
    x->localPosition = x->worldPosition;
    // Stores the body's position, not the lagging vertex's, so the lag adds up: two straight steps
    // of 10 units at a share of 0.5 leave the vertex 10 units behind.
    s.previous[v] = now[v];
  }
  UpdatePlanes(s);
}

void DrawSnapshot(TrailSnapshot& s, const Vec3& eye) {
  const float alpha = s.life / kSnapshotLife;
  for (FxPolygon* p : s.polygons) {
    // For a face in the plane z = 5 with normal (0, 0, 1), d is -5: an eye at z = 8 gives 3 and
    // the face is drawn, one at z = 2 gives -3 and it is skipped.
    if (Dot(p->plane.normal, eye) + p->plane.d <= 0.0f) continue;  // facing away
    // Full while the snapshot is being built, then falling with its life: 0.15 s left gives 0.5.
    p->colour.w = alpha;
    DrawPooledFxPolygon(p, false);
  }
}

}  // namespace

TrailDraw::~TrailDraw() {
  if (building) GiveBack(building);
  while (trail) {
    // Read before GiveBack, which overwrites the link and may delete the record.
    TrailSnapshot* n = trail->next;
    GiveBack(trail);
    trail = n;
  }
}

int TrailDraw::TrailLength() const {
  int n = 0;
  for (TrailSnapshot* s = trail; s; s = s->next) ++n;
  return n;
}

void TrailDraw::DrawBody(Perso* perso, float frameTime, uint32_t frameNumber) {
  // Taken before the base class draws, so a change made during that draw affects the trail only
  // from the next one. While the body is not living, the trail is neither stepped nor drawn here.
  const bool living = !dissolving && !(perso->flags & kPersoFlagDead);
  ParticuleDraw::DrawBody(perso, frameTime, frameNumber);
  if (living) UpdateTrail(perso, frameTime);
}

void TrailDraw::UpdateTrail(Perso* perso, float frameTime) {
  CompiledMesh* mesh = PersoSkinMesh(*perso);
  if (!mesh || !FxPolygonPoolInstance || !MaterialCacheInstance || !CurrentViewProjection) return;
  ViewProjection& view = *CurrentViewProjection;
  GlobalMeshRenderer.effectView = &view;
  GetRelativeTransform(&GlobalMeshRenderer.effectTransform, &view.viewFrame, WorldFrame(), kTransformFull);
  Vec3 eye;
  GetWorldPosition(&eye, &view.viewFrame);
  if (countdown <= 0.0f) {
    // Restarted whole, without carrying over the lateness: with frames of 0.1 s a new snapshot
    // starts every frame, not more often.
    countdown = kSnapshotPeriod;
    if (building) {
      // One last step brings the snapshot up to the body's present pose; once `released` is set,
      // Step no longer moves it.
      Step(*building, *perso, *mesh, frameTime);
      building->released = 1;
      building->next = trail;
      trail = building;
    }
    building = TakeSnapshot();
    Build(*building, *perso, *mesh);
  }
  Step(*building, *perso, *mesh, frameTime);
  DrawSnapshot(*building, eye);
  // `link` points at the pointer that leads to the current record, so the head and the middle of
  // the list are unlinked alike.
  for (TrailSnapshot** link = &trail; *link;) {
    TrailSnapshot* s = *link;
    Step(*s, *perso, *mesh, frameTime);
    // Unlinked before GiveBack reuses `next` for the free list; `link` stays where it is, as it
    // now leads to the following record.
    if (s->life <= 0.0f) {
      *link = s->next;
      GiveBack(s);
      continue;
    }
    DrawSnapshot(*s, eye);
    link = &s->next;
  }
  countdown -= frameTime;
}
