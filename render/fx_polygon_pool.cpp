// Handing out and taking back pooled effect vertices and polygons.
#include "render/fx_polygon_pool.h"

#include "render/material_cache.h"

// Keeps released effect vertices and polygons on linked free lists and hands those out again
// before allocating. A vertex comes back when its reference count runs out, a polygon whole, filed
// by its vertex count. The allocation counters rise only when the matching list has nothing to
// give.
FxPolygonPool* FxPolygonPoolInstance = nullptr;

FxVertex* FxPolygonPool::GetVertex() {
  FxVertex* v = freeVertices_;
  if (!v) {
    ++verticesAllocated;
    return new FxVertex();
  }
  // The head leaves the list before Clear runs, so the list does not depend on what Clear does to
  // the link.
  freeVertices_ = v->poolLink;
  v->poolLink = nullptr;
  v->Clear();
  return v;
}

FxPolygon* FxPolygonPool::GetPolygon(int n) {
  if (n < 1) return nullptr;
  const size_t count = static_cast<size_t>(n);
  // A request for 6 slots looks only in list 6; a table not yet grown that far counts as an empty
  // list.
  FxPolygon* p = count < freePolygons_.size() ? freePolygons_[count] : nullptr;
  if (p) {
    freePolygons_[count] = p->next;
  } else {
    p = new FxPolygon();
    p->AllocVertices(n);
    ++polygonsAllocated;
  }
  p->colour = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  p->material = nullptr;
  p->material2 = nullptr;
  p->depthBias = 0.0f;
  p->sortKey = 0.0f;
  p->flags = 0;
  p->next = nullptr;
  return p;
}

void FxPolygonPool::ReleaseVertex(FxVertex* v) {
  if (--v->referenceCount > 0) return;
  v->poolLink = freeVertices_;
  freeVertices_ = v;
}

void FxPolygonPool::Recycle(FxPolygon* p, MaterialCache* cache) {
  p->Release(*this, cache);
  const int n = p->vertexCount;
  if (n < 1) {
    // Never handed out by GetPolygon: not a pooled record.
    delete p;
    return;
  }
  const size_t count = static_cast<size_t>(n);
  // The count itself is the index, hence count + 1: the first polygon of 5 handed back to an empty
  // table makes lists 0 to 5.
  if (count >= freePolygons_.size()) freePolygons_.resize(count + 1, nullptr);
  p->next = freePolygons_[count];
  freePolygons_[count] = p;
}

void FxPolygonPool::FreeAll() {
  while (FxVertex* v = freeVertices_) {
    freeVertices_ = v->poolLink;
    delete v;
  }
  for (FxPolygon*& head : freePolygons_) {
    while (FxPolygon* p = head) {
      head = p->next;
      delete p;
    }
  }
  freePolygons_.clear();
}

int FxPolygonPool::FreeVertexCount() const {
  int n = 0;
  for (const FxVertex* v = freeVertices_; v; v = v->poolLink) ++n;
  return n;
}

int FxPolygonPool::FreePolygonCount(int vertexCount) const {
  if (vertexCount < 0 || static_cast<size_t>(vertexCount) >= freePolygons_.size()) return 0;
  int n = 0;
  for (const FxPolygon* p = freePolygons_[static_cast<size_t>(vertexCount)]; p; p = p->next) ++n;
  return n;
}

void ReleaseFxPolygonPool(FxPolygonPool* pool) { pool->FreeAll(); }
