// Key curves: keys, building the Hermite coefficients, playback.
#include "math/key_curve.h"

#include <cstring>

// Stores keys in a linked list, compiles them into flat segment and coefficient arrays, and plays
// those arrays back as a Hermite curve. Building reads the list and resets the play position;
// advancing moves the segment and coefficient pointers in step, and evaluation reads from them
// without changing the curve. Edits to the list reach playback only at the next build. All arrays
// come from shared pools, so a curve must drop its pointers when it gives a buffer back.
BufferPool<float>& ValueArrayPool() {
  static BufferPool<float> pool(false);
  return pool;
}

BufferPool<KeySegment>& SegmentTablePool() {
  static BufferPool<KeySegment> pool(true);
  return pool;
}

BufferPool<KeyCoefficient>& CoefficientPool() {
  static BufferPool<KeyCoefficient> pool(true);
  return pool;
}

float* GetPooledFloatArray(BufferPool<float>& pool, uint32_t n) { return pool.Get(n); }
KeySegment* GetPooledSegmentTable(uint32_t n) { return SegmentTablePool().Get(n); }
KeyCoefficient* GetPooledCoefficients(uint32_t n) { return CoefficientPool().Get(n); }

KeyCurve::KeyCurve(uint32_t dimension_) : dimension(dimension_) {
  // The pools must outlive every curve, static ones included: touching them
  // here constructs them first, so they are destroyed after the curve.
  ValueArrayPool();
  SegmentTablePool();
  CoefficientPool();
}

KeyCurve::~KeyCurve() { KeyCurveClear(this); }

uint32_t KeyCurveAddKey(KeyCurve* curve, const float* values, float time) {
  auto* key = new KeyNode{time, GetPooledFloatArray(ValueArrayPool(), curve->dimension), nullptr};
  if (curve->dimension != 0) std::memcpy(key->values, values, curve->dimension * sizeof(float));
  // Starting from the address of firstKey makes the empty list an ordinary case. Each call walks
  // the whole list to append, and nothing sorts by time.
  KeyNode** link = &curve->firstKey;
  while (*link != nullptr) link = &(*link)->next;
  *link = key;
  return ++curve->keyCount;
}

void KeyCurveSetKeyValues(KeyCurve* curve, const float* values) {
  // Only the key itself changes; the built coefficients keep the old values until the next build.
  if (curve->editCursor == nullptr || curve->dimension == 0) return;
  std::memcpy(curve->editCursor->values, values, curve->dimension * sizeof(float));
}

namespace {

void GiveBackBuffers(KeyCurve* curve) {
  SegmentTablePool().GiveBack(curve->segments);
  CoefficientPool().GiveBack(curve->coefficients);
  // The pool may hand these buffers to another curve at once, so no pointer may remain. The null
  // pointers also make advance do nothing and evaluate give zeros.
  curve->segments = nullptr;
  curve->coefficients = nullptr;
  curve->currentSegment = nullptr;
  curve->currentCoefficients = nullptr;
  curve->builtCount = 0;
}

}  // namespace

void KeyCurveBuild(KeyCurve* curve) {
  const uint32_t count = curve->keyCount;
  const uint32_t n = curve->dimension;
  curve->segmentIndex = 0;
  // Given back before the new request so that a rebuild can get the same buffers again. Nothing
  // below reads old contents.
  GiveBackBuffers(curve);
  curve->segments = GetPooledSegmentTable(count);
  curve->coefficients = GetPooledCoefficients(count * n);
  curve->currentSegment = curve->segments;
  curve->currentCoefficients = curve->coefficients;
  curve->builtCount = count;

  const KeyNode* key = curve->firstKey;
  for (uint32_t i = 0; i < count; ++i, key = key->next) {
    // The N entries of one key lie together: in three dimensions key 2 starts at index 6.
    for (uint32_t d = 0; d < n; ++d) curve->coefficients[i * n + d].value = key->values[d];
    curve->segments[i].elapsed = 0.0f;
    // The last key starts no segment, so its duration is not written and may hold anything left in
    // a reused buffer. Playback never makes that entry current.
    if (i + 1 < count) curve->segments[i].duration = key->next->time - key->time;
  }

  // Tangents; the first key is its own previous key and the last its own next.
  const KeyNode* previous = curve->firstKey;
  key = curve->firstKey;
  for (uint32_t k = 0; k < count; ++k) {
    const KeyNode* next = key->next != nullptr ? key->next : key;
    const float span = next->time - previous->time;
    float wIn = 0.0f, wOut = 0.0f;  // keys at one time get flat tangents
    if (span != 0.0f) {
      // The weights are each side's share of the span. For keys at times 0, 1 and 4 the middle key
      // gets wIn 0.25 and wOut 0.75; with values 0, 2 and 8 its tangents are 2 and 6, the mean
      // slope 2 times each segment's duration. The first key gets wIn 0 and wOut 1.
      const float inverseHalfSpan = 1.0f / (span / 2.0f);
      wIn = (key->time - previous->time) * inverseHalfSpan * 0.5f;
      wOut = (next->time - key->time) * inverseHalfSpan * 0.5f;
    }
    for (uint32_t d = 0; d < n; ++d) {
      const float p = key->values[d];
      const float sum = (p - previous->values[d]) + (next->values[d] - p);
      KeyCoefficient& c = curve->coefficients[k * n + d];
      c.incomingTangent = sum * wIn;
      c.outgoingTangent = sum * wOut;
    }
    previous = key;
    key = key->next;
  }
}

void KeyCurveRewind(KeyCurve* curve) {
  curve->currentSegment = curve->segments;
  curve->currentCoefficients = curve->coefficients;
  curve->segmentIndex = 0;
  // Later segments need no reset, since advancing overwrites their elapsed time on entry.
  if (curve->segments != nullptr && curve->builtCount > 0) curve->segments[0].elapsed = 0.0f;
}

void KeyCurveAdvance(KeyCurve* curve, float dt) {
  if (curve->currentSegment == nullptr || curve->builtCount < 2) return;
  KeySegment* segment = curve->currentSegment;
  segment->elapsed += dt;
  // A loop, because one large step can cross several segments and zero durations are passed at
  // once. With durations 1 and 3, a step of 0.5 from elapsed 0.75 lands 0.25 into the second
  // segment.
  while (segment->elapsed >= segment->duration) {
    // The last segment joins the last two keys, so its index is builtCount - 2. Stopping there
    // also keeps the end key read by evaluation inside the array.
    if (curve->segmentIndex + 2 == curve->builtCount) {
      segment->elapsed = segment->duration;
      break;
    }
    const float overshoot = segment->elapsed - segment->duration;
    ++segment;
    segment->elapsed = overshoot;
    curve->currentCoefficients += curve->dimension;
    ++curve->segmentIndex;
  }
  curve->currentSegment = segment;
}

void KeyCurveEvaluate(const KeyCurve* curve, float* out) {
  const uint32_t n = curve->dimension;
  if (curve->currentSegment == nullptr || curve->builtCount == 0) {
    for (uint32_t d = 0; d < n; ++d) out[d] = 0.0f;
    return;
  }
  const KeyCoefficient* start = curve->currentCoefficients;
  if (curve->builtCount == 1) {
    for (uint32_t d = 0; d < n; ++d) out[d] = start[d].value;
    return;
  }
  const KeyCoefficient* end = start + n;
  const KeySegment& segment = *curve->currentSegment;
  // A segment of zero duration is complete at once.
  const float u = segment.duration != 0.0f ? segment.elapsed / segment.duration : 1.0f;
  const float uu = u * u;
  // At u = 0 only h0 is 1 and at u = 1 only h1 is, so the curve passes through its keys. At u =
  // 0.5 the weights are 0.5, 0.5, 0.125 and -0.125. The tangents already include the duration, so
  // none appears here.
  const float h0 = 1.0f - (3.0f - 2.0f * u) * uu;
  const float h1 = (3.0f - 2.0f * u) * uu;
  const float h2 = u * ((1.0f - u) * (1.0f - u));
  const float h3 = -uu * (1.0f - u);
  for (uint32_t d = 0; d < n; ++d) {
    out[d] = h0 * start[d].value + h1 * end[d].value + h2 * start[d].outgoingTangent +
             h3 * end[d].incomingTangent;
  }
}

void KeyCurveClear(KeyCurve* curve) {
  KeyNode* key = curve->firstKey;
  while (key != nullptr) {
    KeyNode* next = key->next;
    ValueArrayPool().GiveBack(key->values);
    delete key;
    key = next;
  }
  curve->firstKey = nullptr;
  // The cursor may point at a key just deleted.
  curve->editCursor = nullptr;
  curve->keyCount = 0;
  curve->segmentIndex = 0;
  GiveBackBuffers(curve);
}
