// Refitting box trees and walking them with segments and boxes.
#include "math/box_tree.h"
#include "math/geometry_queries.h"

namespace {

// Keeps the boxes of a box tree in step with moved items and finds the items near a segment or
// box. UpdateBoxes refits from the leaves up, changing node boxes but not the tree's shape. Both
// queries reset the query object, then Walk prunes each subtree whose box fails the test and
// passes touched leaves to Report. Pruning relies on parent boxes enclosing their children, so
// refit after items move and before querying.
bool SameBox(const BBox& a, const BBox& b) {
  return Vec3Equal(a.min, b.min) && Vec3Equal(a.max, b.max);
}

// Boxes that only touch overlap.
bool BoxesOverlap(const BBox& node, const BBox& query) {
  return !(node.max.x < query.min.x || node.max.y < query.min.y || node.max.z < query.min.z ||
           node.min.x > query.max.x || node.min.y > query.max.y || node.min.z > query.max.z);
}

// A touched leaf hands over its whole item list without testing the items' own boxes, so callers
// receive candidates. With a callback set, results stays empty.
void Report(BoxTreeQuery* query, const BoxTreeLeaf& leaf) {
  if (query->callback) {
    for (uint16_t item : leaf.items) query->callback(item);
  } else {
    query->results.insert(query->results.end(), leaf.items.begin(), leaf.items.end());
  }
}

// Tests the node, recurses into the left child and carries on down the
// right one, so results come out depth-first, left before right.
template <typename Touches>
void Walk(BoxTreeQuery* query, const BoxTreeNode* node, const Touches& touches) {
  while (node != nullptr && touches(node->box)) {
    if (node->IsLeaf()) {
      Report(query, static_cast<const BoxTreeLeaf&>(*node));
      return;
    }
    Walk(query, node->left, touches);
    node = node->right;
  }
}

void StartQuery(BoxTreeQuery* query, BoxTree* tree, BoxTreeCallback callback) {
  query->tree = tree;
  query->callback = std::move(callback);
  query->results.clear();
}

}  // namespace

int RefitBoxTree(std::span<const BBox> boxes, BoxTreeNode* node) {
  if (node == nullptr) return 0;
  if (node->IsLeaf()) {
    const auto& items = static_cast<const BoxTreeLeaf*>(node)->items;
    if (items.empty() || items[0] >= boxes.size()) return 0;
    BBox fitted = boxes[items[0]];
    for (uint16_t item : items) {
      if (item < boxes.size()) BBoxUnion(&fitted, fitted, boxes[item]);
    }
    if (SameBox(fitted, node->box)) return 0;
    node->box = fitted;
    return 1;
  }
  // Both calls run before the test, since joining them with || would skip the right subtree
  // whenever the left one changed.
  const int leftChanged = RefitBoxTree(boxes, node->left);
  const int rightChanged = RefitBoxTree(boxes, node->right);
  if (!leftChanged && !rightChanged) return 0;
  // An inner node must have both children, because both boxes are read once either side has
  // changed.
  BBoxUnion(&node->box, node->left->box, node->right->box);
  return 1;
}

int UpdateBoxes(std::span<const BBox> boxes, BoxTree* tree) {
  return RefitBoxTree(boxes, tree->root);
}

void BoxTreeQuerySegment(BoxTreeQuery* query, BoxTree* tree, const Vec3& start, const Vec3& end,
                         BoxTreeCallback callback) {
  StartQuery(query, tree, std::move(callback));
  // The reset comes first, so an empty tree leaves no results from an earlier query.
  if (tree->root == nullptr) return;
  Walk(query, tree->root,
       [&](const BBox& box) { return SegmentBoxTest(start, end, box) != 0; });
}

void BoxTreeQueryBox(BoxTreeQuery* query, BoxTree* tree, const BBox& box, BoxTreeCallback callback) {
  StartQuery(query, tree, std::move(callback));
  if (tree->root == nullptr) return;
  Walk(query, tree->root, [&](const BBox& nodeBox) { return BoxesOverlap(nodeBox, box); });
}
