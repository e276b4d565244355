// Drawing the deferred polygons at the end of a frame or view: the opaque
// effect polygons in the order they came, then the translucent ones from
// the farthest to the nearest. The sort is a stable merge sort in buffers
// kept by the renderer, so a frame allocates nothing once the buffers are
// as large as the frame's polygon count, and polygons of equal depth keep
// their order (a fixed order frame after frame: no flicker between
// overlapping faces at one depth). Consecutive polygons of one material
// pair share one bind and one device draw.
#include "render/mesh_renderer.h"

#include "render/material_states.h"
#include "render/vertex_batch.h"

#include <algorithm>
#include <utility>

namespace {

// Runs of this length are sorted by insertion first; the merges start from them.
constexpr size_t kInsertionRun = 16;

// Entries carry a copy of the key and the header's number.
template <class Entry>
bool Before(const Entry& a, const Entry& b) {
  return a.key < b.key;
}

template <class Entry>
void InsertionSort(Entry* first, Entry* last) {
  for (Entry* i = first + 1; i < last; ++i) {
    const Entry x = *i;
    Entry* j = i;
    for (; j > first && Before(x, j[-1]); --j) *j = j[-1];
    *j = x;
  }
}

// Merges [a, mid) and [mid, end) into out; on equal keys the left one first.
template <class Entry>
void Merge(const Entry* a, const Entry* mid, const Entry* end, Entry* out) {
  const Entry* left = a;
  const Entry* right = mid;
  while (left < mid && right < end) *out++ = Before(*right, *left) ? *right++ : *left++;
  out = std::copy(left, mid, out);
  std::copy(right, end, out);
}

// Ascending by key, stable, using `scratch` (n entries) as the second
// buffer; the result may end in either buffer, which is returned.
template <class Entry>
Entry* StableSortByKey(Entry* list, Entry* scratch, size_t n) {
  for (size_t lo = 0; lo < n; lo += kInsertionRun) InsertionSort(list + lo, list + std::min(n, lo + kInsertionRun));
  Entry* from = list;
  Entry* to = scratch;
  for (size_t width = kInsertionRun; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
      // Runs already in order (common: most of a scene keeps its order from
      // frame to frame) are copied without comparisons.
      if (mid == hi || !Before(from[mid], from[mid - 1]))
        std::copy(from + lo, from + hi, to + lo);
      else
        Merge(from + lo, from + mid, from + hi, to + lo);
    }
    std::swap(from, to);
  }
  return from;
}

}  // namespace

void MeshRenderer::DrawDeferredPolygon(const DeferredPolygon& polygon, const Material*& m, const Material*& o) {
  VertexBatch& out = *batch;
  if (polygon.material != m || polygon.objectMaterial != o) {
    out.Flush();
    materialStates->UnbindDeferredMaterial(batch, m, o);
    m = polygon.material;
    o = polygon.objectMaterial;
    materialStates->BindDeferredMaterial(batch, m, o, polygon.bindArgument);
  }
  out.BeginPolygon(polygon.clipBits);
  const DeferredVertex* d = deferredVertices.data() + polygon.firstVertex;
  const uint32_t fields = polygon.fieldMask;
  for (int32_t k = 0; k < polygon.vertexCount; ++k, ++d) {
    ScreenVertex* v = out.Current();
    if (fields & kFieldDiffuse) v->diffuse = d->diffuse;
    if (fields & kFieldSpecular) v->specular = d->specular;
    if (fields & kFieldTex1) {
      v->tu1 = d->tu1;
      v->tv1 = d->tv1;
    }
    if (fields & kFieldTex2) {
      v->tu2 = d->tu2;
      v->tv2 = d->tv2;
    }
    out.AddVertex(Vec4{d->x, d->y, d->z, d->rhw});
  }
}

void MeshRenderer::FlushDeferredPolygons() {
  if (!opaquePolygons.empty()) {
    const Material* m = nullptr;
    const Material* o = nullptr;
    for (const DeferredPolygon& polygon : opaquePolygons) DrawDeferredPolygon(polygon, m, o);
    batch->Flush();
    materialStates->UnbindDeferredMaterial(batch, m, o);
  }
  if (!translucentPolygons.empty()) {
    const size_t n = translucentPolygons.size();
    sortKeys_.resize(n);
    sortScratch_.resize(n);
    for (size_t i = 0; i < n; ++i) sortKeys_[i] = SortEntry{translucentPolygons[i].depthKey, static_cast<uint32_t>(i)};
    // Ascending mean rhw: the farthest first.
    const SortEntry* sorted = StableSortByKey(sortKeys_.data(), sortScratch_.data(), n);
    sortList.clear();
    for (size_t i = 0; i < n; ++i) sortList.push_back(&translucentPolygons[sorted[i].index]);
    const Material* m = nullptr;
    const Material* o = nullptr;
    for (const DeferredPolygon* polygon : sortList) DrawDeferredPolygon(*polygon, m, o);
    batch->Flush();
    materialStates->UnbindDeferredMaterial(batch, m, o);
  }
}
