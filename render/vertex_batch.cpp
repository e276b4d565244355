// The vertex batch: fans laid down as triangle lists in place, colour and
// alpha substitution, room kept at the end of the array, and the flush to
// the device.
#include "render/vertex_batch.h"

#include "render/colour_convert.h"
#include "shell/directx/directx_lists.h"

#include <cstring>

VertexBatch GlobalVertexBatch;

namespace {

// Slots are reused after every flush; a field a path does not write is
// given a defined value rather than an earlier vertex's.
void PrepareSlot(ScreenVertex* slot) {
  slot->diffuse = kDefaultDiffuse;
  slot->specular = kDefaultSpecular;
  slot->tu1 = slot->tv1 = slot->tu2 = slot->tv2 = 0.0f;
}

}  // namespace

VertexBatch::VertexBatch() : writePointer(vertices), polygonStart(vertices) { PrepareSlot(vertices); }

void VertexBatch::Reset() {
  writePointer = polygonStart = vertices;
  accumulatedClipBits = 0;
  PrepareSlot(writePointer);
}

void VertexBatch::BeginPolygon(uint32_t faceClipByte) {
  const ptrdiff_t unfinished = writePointer - polygonStart;
  if (unfinished > 0 && unfinished < 3) {
    // Keep what the caller may already have set for the next vertex.
    if (writePointer < End()) {
      *polygonStart = *writePointer;
    } else {
      PrepareSlot(polygonStart);
    }
    writePointer = polygonStart;
  }
  polygonStart = writePointer;
  accumulatedClipBits |= faceClipByte;
}

ScreenVertex* VertexBatch::Current() {
  if (writePointer == End()) {
    MakeRoom(1, false);
    PrepareSlot(writePointer);
  }
  return writePointer;
}

void VertexBatch::SetUV1(const Vec2& uv) {
  ScreenVertex* v = Current();
  v->tu1 = uv.x;
  v->tv1 = uv.y;
}

void VertexBatch::SetUV2(const Vec2& uv) {
  ScreenVertex* v = Current();
  v->tu2 = uv.x;
  v->tv2 = uv.y;
}

void VertexBatch::SetDiffuse(const Vec4& colour) { Float4ToColor32(&Current()->diffuse, colour); }
void VertexBatch::SetSpecular(const Vec4& colour) { Float4ToColor32(&Current()->specular, colour); }

void VertexBatch::AddVertex(const Vec4& position) {
  ScreenVertex* v = Current();
  v->x = position.x;
  v->y = position.y;
  v->z = position.z;
  v->rhw = position.w;
  FinishVertex();
}

void VertexBatch::AddScreenVertex(const Vec3& point) {
  ScreenVertex* v = Current();
  v->x = point.x;
  v->y = point.y;
  v->z = 1.0f - point.z;
  v->rhw = point.z;
  FinishVertex();
}

void VertexBatch::FinishVertex() {
  ScreenVertex* v = writePointer;
  if (substituteColor) {
    v->diffuse = materialColor;
  } else if (substituteAlpha) {
    v->diffuse = (v->diffuse & 0x00FFFFFFu) | materialAlpha;
  }
  ptrdiff_t k = v - polygonStart;
  if (k >= 3 && End() - v < 3) {
    MakeRoom(3, true);
    v = writePointer;
    k = v - polygonStart;
  }
  if (k >= 3) {
    // Vertex k moves two slots on and the triangle (k - 1, 0, k) takes its
    // place: the fan 0, 1, 2, 3, 4 becomes 0 1 2 | 2 0 3 | 3 0 4.
    v[1] = *polygonStart;
    v[2] = v[0];
    v[0] = v[-1];
    writePointer = v + 3;
  } else {
    writePointer = v + 1;
  }
  if (writePointer < End()) PrepareSlot(writePointer);
}

// `carryCurrent` is only asked for while the current vertex lies inside the
// array; without it the write pointer may stand at the end.
void VertexBatch::MakeRoom(size_t need, bool carryCurrent) {
  const size_t polygonSlots = static_cast<size_t>(writePointer - polygonStart);
  if (polygonStart > vertices) {
    Draw(static_cast<size_t>(polygonStart - vertices));
    const size_t moved = polygonSlots + (carryCurrent ? 1 : 0);
    std::memmove(vertices, polygonStart, moved * sizeof(ScreenVertex));
    polygonStart = vertices;
    writePointer = vertices + polygonSlots;
  }
  if (static_cast<size_t>(End() - writePointer) >= need) return;
  // One polygon fills the whole batch: draw its triangles and go on with a
  // fan from its first and its last vertex.
  Draw(polygonSlots);
  ScreenVertex* current = writePointer;
  vertices[1] = writePointer[-1];
  writePointer = vertices + 2;
  if (carryCurrent) *writePointer = *current;
}

void VertexBatch::Draw(size_t count) {
  count -= count % 3;
  if (count == 0 || !Zentrik::D3DDeviceObject) return;
  // The records have the device vertex's layout: handed over as they lie.
  Zentrik::D3DDeviceObject->DrawTriangleList(reinterpret_cast<const platform::TLVertex*>(vertices),
                                             static_cast<uint32_t>(count));
}

void VertexBatch::Flush() {
  Draw(UsedSlots());
  writePointer = polygonStart = vertices;
  accumulatedClipBits = 0;
  PrepareSlot(writePointer);
}
