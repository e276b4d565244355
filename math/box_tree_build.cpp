// Building box trees: split each item list at the mean of the item centroids
// along the best of nine fixed directions.
#include <cmath>

#include "math/bounds.h"
#include "math/box_tree.h"

namespace {

constexpr size_t kMaxItems = 65536;  // item numbers are 16 bits

// The diagonals are not unit length. Only the sign of a dot product with them is used, so their
// length does not matter.
constexpr Vec3 kSplitDirections[] = {
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 0},
    {1, 0, 1}, {1, 0, -1}, {0, 1, 1}, {0, 1, -1},
};
static_assert(std::size(kSplitDirections) == 9);

void WidenBox(BBox* b, const Vec3& p) {
  // The point is passed as a box of zero size, and b is both input and result of the union.
  BBoxUnion(b, *b, BBox{p, p});
}

// Face items: centroids are the vertex means, boxes bound the vertices.
struct FaceItems {
  const MeshFaces& mesh;
  Vec3 Centroid(uint16_t face) const {
    Vec3 sum;
    Vec3Add(&sum, mesh.Corner(face, 0), mesh.Corner(face, 1));
    Vec3AddAssign(&sum, mesh.Corner(face, 2));
    return *Vec3ScaleAssign(&sum, 0.33333334f);
  }
  BBox Bounds(const std::vector<uint16_t>& faces) const {
    // Starts inverted, so the first corner sets both sides.
    BBox b{{kFloatMax, kFloatMax, kFloatMax}, {-kFloatMax, -kFloatMax, -kFloatMax}};
    for (uint16_t face : faces) {
      for (int corner = 0; corner < 3; ++corner) WidenBox(&b, mesh.Corner(face, corner));
    }
    return b;
  }
};

// Box items: centroids are the box centres, boxes are the union.
struct BoxItems {
  std::span<const BBox> boxes;
  Vec3 Centroid(uint16_t item) const {
    Vec3 sum;
    Vec3Add(&sum, boxes[item].min, boxes[item].max);
    return *Vec3Div(&sum, sum, 2.0f);
  }
  BBox Bounds(const std::vector<uint16_t>& items) const {
    // Needs at least one item. BuildNode asks for bounds only after making sure that both halves
    // are non-empty.
    BBox b = boxes[items[0]];
    for (uint16_t item : items) BBoxUnion(&b, b, boxes[item]);
    return b;
  }
};

template <typename Items>
BoxTreeNode* BuildNode(const Items& source, const BBox& box, std::vector<uint16_t> items,
                       uint32_t leafSize) {
  if (leafSize == 0) leafSize = 1;  // a single item could never be split
  // An empty list also ends here, so a tree built over nothing still has a root, a leaf without
  // items.
  if (items.empty() || items.size() <= leafSize) return new BoxTreeLeaf(box, std::move(items));

  std::vector<Vec3> centroids;
  centroids.reserve(items.size());
  Vec3 mean{0, 0, 0};
  for (uint16_t item : items) {
    // Kept in the same order as items, so index i means the same item in both when the list is
    // divided.
    centroids.push_back(source.Centroid(item));
    Vec3AddAssign(&mean, centroids.back());
  }
  Vec3ScaleAssign(&mean, 1.0f / static_cast<float>(items.size()));

  const Vec3* best = nullptr;
  size_t bestImbalance = 0;
  // Each direction is scored by how evenly the plane through the mean divides the items. Only
  // counts matter here, not the size or overlap of the resulting boxes.
  for (const Vec3& direction : kSplitDirections) {
    size_t negative = 0;
    for (const Vec3& c : centroids) {
      Vec3 d;
      Vec3Sub(&d, c, mean);
      if (Vec3Dot(d, direction) < 0.0f) ++negative;
    }
    const size_t other = items.size() - negative;
    // With 10 items of which 3 are negative the imbalance is 4; an even 5 to 5 split scores 0.
    const size_t imbalance = negative > other ? negative - other : other - negative;
    // The strict comparison keeps the earlier direction on a tie, so the plain axes win over the
    // diagonals and the same input gives the same tree.
    if (best == nullptr || imbalance < bestImbalance) {
      best = &direction;
      bestImbalance = imbalance;
    }
  }

  std::vector<uint16_t> left, right;
  for (size_t i = 0; i < items.size(); ++i) {
    Vec3 d;
    // Must stay the same test as in the scoring loop, so that the halves have the counts that were
    // scored. An item exactly on the plane goes right.
    Vec3Sub(&d, centroids[i], mean);
    (Vec3Dot(d, *best) < 0.0f ? left : right).push_back(items[i]);
  }
  if (left.empty() || right.empty()) {
    // No direction separates them (equal centroids): deal them alternately.
    left.clear();
    right.clear();
    // There are at least two items here, so both sides get some and the recursion ends: five items
    // become three and two.
    for (size_t i = 0; i < items.size(); ++i) (i % 2 == 0 ? left : right).push_back(items[i]);
  }
  // Releases the centroids before recursing; otherwise each level above would hold its own array
  // until its subtrees were done.
  centroids = {};
  // The bounds must be taken before the lists are moved into the recursive calls, which leave them
  // unusable.
  const BBox leftBox = source.Bounds(left);
  const BBox rightBox = source.Bounds(right);
  BoxTreeNode* leftNode = BuildNode(source, leftBox, std::move(left), leafSize);
  BoxTreeNode* rightNode = BuildNode(source, rightBox, std::move(right), leafSize);
  // The new node takes ownership of both children. Its own box came from the caller and is not
  // recomputed from theirs.
  return new BoxTreeNode(box, leftNode, rightNode);
}

std::vector<uint16_t> Numbered(size_t count) {
  std::vector<uint16_t> items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) items.push_back(static_cast<uint16_t>(i));
  return items;
}

}  // namespace

BoxTreeNode::~BoxTreeNode() {
  // Deleting a null child does nothing, which ends the recursion at the leaves. The virtual
  // destructor lets a leaf release its items through the base pointer.
  delete left;
  delete right;
}

BoxTreeNode* BuildBoxTreeNode(const MeshFaces& mesh, const BBox& box, std::vector<uint16_t> faces,
                              uint32_t leafSize) {
  return BuildNode(FaceItems{mesh}, box, std::move(faces), leafSize);
}

BoxTreeNode* BuildBoxTreeNodeBoxes(std::span<const BBox> boxes, const BBox& box,
                                   std::vector<uint16_t> items, uint32_t leafSize) {
  return BuildNode(BoxItems{boxes}, box, std::move(items), leafSize);
}

void BuildMeshBoxTree(const MeshFaces& mesh, BoxTree* tree, uint32_t leafSize) {
  delete tree->root;
  // Cleared at once, so the tree does not keep a dangling root that its destructor would delete
  // again if the build threw.
  tree->root = nullptr;
  std::vector<uint16_t> faces;
  const uint32_t faceCount = mesh.FaceCount();
  // The counter is 32 bits wide so that it can reach 65536; a 16-bit one would wrap to 0 and never
  // end the loop.
  for (uint32_t face = 0; face < faceCount && face < kMaxItems; ++face) {
    if (mesh.FaceIsValid(face)) faces.push_back(static_cast<uint16_t>(face));
  }
  BBox root;
  // Vertices that no face uses count too, so the root box can be larger than the boxes of its two
  // children together.
  ComputePointsBBox(&root, mesh.vertices);
  tree->root = BuildBoxTreeNode(mesh, root, std::move(faces), leafSize);
}

void BuildBoxTree(std::span<const BBox> boxes, BoxTree* tree, uint32_t leafSize) {
  delete tree->root;
  tree->root = nullptr;
  // Trimmed before the union, so that boxes left out of the tree do not enlarge the root box
  // either.
  if (boxes.size() > kMaxItems) boxes = boxes.first(kMaxItems);
  BBox root;
  BBoxClear(&root);
  if (!boxes.empty()) {
    // Starts from the first box rather than the cleared one, which would pull the origin in: a
    // lone box from 5 to 6 would get a root from 0 to 6.
    root = boxes[0];
    for (const BBox& b : boxes) BBoxUnion(&root, root, b);
  }
  tree->root = BuildBoxTreeNodeBoxes(boxes, root, Numbered(boxes.size()), leafSize);
}
