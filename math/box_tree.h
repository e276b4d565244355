// A binary tree of axis-aligned boxes over items numbered by 16 bits (the
// faces of a collision mesh, object boxes, light boxes): the broad phase of
// the world segment and sphere queries. Built once over its items; refitted
// without changing its shape when the item boxes move.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "math/bbox.h"
#include "math/mesh_faces.h"
#include "math/vec.h"

class BoxTreeNode {
 public:
  BoxTreeNode(const BBox& box_, BoxTreeNode* left_, BoxTreeNode* right_)
      : box(box_), left(left_), right(right_) {}
  BoxTreeNode(const BoxTreeNode&) = delete;
  BoxTreeNode& operator=(const BoxTreeNode&) = delete;
  // Deleting a node deletes its two children.
  virtual ~BoxTreeNode();
  bool IsLeaf() const { return left == nullptr; }

  BBox box;
  BoxTreeNode* left;   // none for a leaf
  BoxTreeNode* right;  // none for a leaf
};

class BoxTreeLeaf : public BoxTreeNode {
 public:
  BoxTreeLeaf(const BBox& box_, std::vector<uint16_t> items_)
      : BoxTreeNode(box_, nullptr, nullptr), items(std::move(items_)) {}
  std::vector<uint16_t> items;
};

struct BoxTree {
  BoxTree() = default;
  BoxTree(const BoxTree&) = delete;
  BoxTree& operator=(const BoxTree&) = delete;
  ~BoxTree() { delete root; }
  BoxTreeNode* root = nullptr;  // none before the first build
};

using BoxTreeCallback = std::function<void(uint16_t item)>;

struct BoxTreeQuery {
  BoxTree* tree = nullptr;
  std::vector<uint16_t> results;  // stays empty while a callback is given
  BoxTreeCallback callback;
};

// Builds over faces 0 .. FaceCount() - 1 (faces with an index past the
// vertices are left out); the root box bounds all the vertices. Deletes the
// previous nodes first. A leaf size of 0 is taken as 1.
void BuildMeshBoxTree(const MeshFaces& mesh, BoxTree* tree, uint32_t leafSize);
// Builds over item boxes; the root box is their union (all zeros for none).
// Item numbers are 16 bits: boxes past the first 65536 are left out, as are
// faces past the first 65536 in BuildMeshBoxTree.
void BuildBoxTree(std::span<const BBox> boxes, BoxTree* tree, uint32_t leafSize);
// The recursive steps; they return the new node.
BoxTreeNode* BuildBoxTreeNode(const MeshFaces& mesh, const BBox& box, std::vector<uint16_t> faces,
                              uint32_t leafSize);
BoxTreeNode* BuildBoxTreeNodeBoxes(std::span<const BBox> boxes, const BBox& box,
                                   std::vector<uint16_t> items, uint32_t leafSize);

// Recomputes every node's box bottom-up from the current item boxes; returns
// 1 when any box changed. Items past the end of boxes are ignored.
int RefitBoxTree(std::span<const BBox> boxes, BoxTreeNode* node);
int UpdateBoxes(std::span<const BBox> boxes, BoxTree* tree);

// Walks the tree with a segment or a box. Without a callback the item
// numbers of the touched leaves are appended to query->results in
// depth-first, left-before-right order; with one, it gets each of them.
void BoxTreeQuerySegment(BoxTreeQuery* query, BoxTree* tree, const Vec3& start, const Vec3& end,
                         BoxTreeCallback callback = nullptr);
void BoxTreeQueryBox(BoxTreeQuery* query, BoxTree* tree, const BBox& box,
                     BoxTreeCallback callback = nullptr);
