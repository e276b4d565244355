// Box trees: shapes from the nine split directions, walk orders, refits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "math/bounds.h"
#include "math/box_tree.h"
#include "math/geometry_queries.h"
#include "math/tests/mesh_fixture.h"

namespace {

// With the default r, boxes one unit apart leave a gap of 0.5, so neighbouring items never touch
// by accident.
BBox Around(float x, float y, float z, float r = 0.25f) {
  return BBox{{x - r, y - r, z - r}, {x + r, y + r, z + r}};
}

// "(left right)" for inner nodes, item numbers for leaves, "()" for an empty leaf.
std::string Shape(const BoxTreeNode* node) {
  if (node->IsLeaf()) {
    const auto& items = static_cast<const BoxTreeLeaf*>(node)->items;
    if (items.empty()) return "()";
    std::string s;
    for (uint16_t item : items) s += (s.empty() ? "" : "+") + std::to_string(item);
    return s;
  }
  return "(" + Shape(node->left) + " " + Shape(node->right) + ")";
}

// Appends the boxes in pre-order. A refit keeps the tree's shape, so the same index names the same
// node in lists taken before and after it.
void CollectBoxes(const BoxTreeNode* node, std::vector<BBox>* out) {
  out->push_back(node->box);
  if (node->IsLeaf()) return;
  CollectBoxes(node->left, out);
  CollectBoxes(node->right, out);
}

// Items whose centroid lies below the mean along the chosen direction go left. In the (1, 1, 0)
// case x, y and z each split the items 3 to 1, while the sums x + y are 0, 0, -1, -2 with mean
// -0.75, which puts items 2 and 3 left and 0 and 1 right.
TEST(BoxTree, ShapesFromTheSplitDirections) {
  struct Case {
    const char* name;
    std::vector<BBox> boxes;
    uint32_t leafSize;
    std::string shape;
  } cases[] = {
      {"no items", {}, 1, "()"},
      {"one item", {Around(1, 2, 3)}, 1, "0"},
      {"one item, leaf size 0", {Around(1, 2, 3)}, 0, "0"},
      {"equal centroids are dealt alternately",
       {Around(1, 1, 1), Around(1, 1, 1), Around(1, 1, 1), Around(1, 1, 1)}, 1, "((0 2) (1 3))"},
      {"spread along y, list order kept",
       {Around(0, 3, 0), Around(0, 0, 0), Around(0, 2, 0), Around(0, 1, 0)}, 1, "((1 3) (2 0))"},
      {"x wins a tie with y",
       {Around(-1, -1, 0), Around(-1, 1, 0), Around(1, -1, 0), Around(1, 1, 0)}, 1, "((0 1) (2 3))"},
      {"spread along z", {Around(0, 0, 5), Around(0, 0, -5)}, 1, "(1 0)"},
      {"only (1, 1, 0) balances",
       {Around(-1, 1, -2), Around(2, -2, 2), Around(-2, 1, -1), Around(-2, 0, -2)}, 1, "((3 2) (0 1))"},
      {"leaf size 2", {Around(0, 0, 0), Around(1, 0, 0), Around(2, 0, 0), Around(3, 0, 0)}, 2, "(0+1 2+3)"},
  };
  for (const Case& c : cases) {
    BoxTree tree;
    BuildBoxTree(c.boxes, &tree, c.leafSize);
    // Even an empty list must give a root leaf, and Shape dereferences the root at once, so a null
    // root has to stop the test here.
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(Shape(tree.root), c.shape) << c.name;
  }
}

TEST(BoxTree, RootBoxAndChildBoxes) {
  BoxTree tree;
  BuildBoxTree({}, &tree, 1);
  // This reference points into the root node and must not be used after the rebuild below replaces
  // that node.
  const BBox& empty = tree.root->box;
  EXPECT_TRUE(Vec3Equal(empty.min, Vec3{0, 0, 0}) && Vec3Equal(empty.max, Vec3{0, 0, 0}));
  const BBox boxes[] = {Around(0, 0, 0), Around(4, 0, 0), Around(8, 1, 0)};
  BuildBoxTree(boxes, &tree, 1);  // rebuilding replaces the old nodes
  EXPECT_TRUE(Vec3Equal(tree.root->box.min, Vec3{-0.25f, -0.25f, -0.25f}));
  EXPECT_TRUE(Vec3Equal(tree.root->box.max, Vec3{8.25f, 1.25f, 0.25f}));
  EXPECT_EQ(Shape(tree.root), "(0 (1 2))");  // the mean x is 4: item 1 is not below it
  // Child boxes fit their own items: the left one ends with item 0 at 0.25 and the right one
  // starts with item 1 at 4 - 0.25 = 3.75.
  EXPECT_TRUE(Vec3Equal(tree.root->left->box.max, Vec3{0.25f, 0.25f, 0.25f}));
  EXPECT_TRUE(Vec3Equal(tree.root->right->box.min, Vec3{3.75f, -0.25f, -0.25f}));
}

TEST(BoxTree, WalkOrdersAreDepthFirstLeftFirst) {
  // Eight boxes on a line: the tree is balanced and its leaves run 0..7.
  std::vector<BBox> boxes;
  for (int i = 0; i < 8; ++i) boxes.push_back(Around(static_cast<float>(i), 0, 0));
  BoxTree tree;
  BuildBoxTree(boxes, &tree, 1);
  EXPECT_EQ(Shape(tree.root), "(((0 1) (2 3)) ((4 5) (6 7)))");
  // The slanted segment from (2, -1) to (5, 1) shows that the leaf boxes themselves are tested: at
  // x = 2.25 its y is about -0.83, below box 2, while at x = 3.25 it is about -0.17, inside box 3.
  // Box 4 is hit by symmetry.
  struct Case {
    Vec3 start, end;
    std::vector<uint16_t> items;
  } segments[] = {
      {{7.5f, 0, 0}, {-1, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7}},  // tree order, not segment order
      {{2, 0, 0}, {5, 0, 0}, {2, 3, 4, 5}},
      {{2, -1, 0}, {5, 1, 0}, {3, 4}},
      {{3, 5, 0}, {3, -5, 0}, {3}},
      {{0, 5, 0}, {8, 5, 0}, {}},  // outside the root box
      {{3.5f, -1, 0}, {3.5f, 1, 0}, {}},  // between two leaves
  };
  for (const Case& c : segments) {
    BoxTreeQuery query;
    BoxTreeQuerySegment(&query, &tree, c.start, c.end);
    EXPECT_EQ(query.results, c.items) << c.start.x << "," << c.start.y;
    EXPECT_EQ(query.tree, &tree);
  }
  // Box overlap includes shared faces. The first case relies on 2 + 0.25 being exact in floating
  // point, so the faces coincide exactly. In the last one y starts at 0.3, above the 0.25 top of
  // the whole tree.
  struct BoxCase {
    BBox box;
    std::vector<uint16_t> items;
  } boxCases[] = {
      {{{2.25f, -1, -1}, {2.5f, 1, 1}}, {2}},  // touches leaf 2 at one face
      {{{5.5f, -1, -1}, {9, 1, 1}}, {6, 7}},
      {{{-1, 0.3f, -1}, {9, 1, 1}}, {}},
  };
  for (const BoxCase& c : boxCases) {
    BoxTreeQuery query;
    BoxTreeQueryBox(&query, &tree, c.box);
    EXPECT_EQ(query.results, c.items);
  }
}

TEST(BoxTree, CallbackGetsTheItemsAndResultsStayEmpty) {
  const BBox boxes[] = {Around(0, 0, 0), Around(1, 0, 0), Around(2, 0, 0)};
  BoxTree tree;
  BuildBoxTree(boxes, &tree, 1);
  BoxTreeQuery query;
  // A leftover result shows that a query with a callback still clears the list, though it delivers
  // its items elsewhere.
  query.results = {99};
  std::vector<uint16_t> seen;
  BoxTreeQuerySegment(&query, &tree, Vec3{-1, 0, 0}, Vec3{5, 0, 0}, [&](uint16_t item) { seen.push_back(item); });
  EXPECT_TRUE(query.results.empty());
  EXPECT_EQ(seen, (std::vector<uint16_t>{0, 1, 2}));
  // A tree that was never built is a valid argument and yields no items.
  BoxTree unbuilt;
  BoxTreeQueryBox(&query, &unbuilt, Around(0, 0, 0, 100));
  EXPECT_TRUE(query.results.empty());
}

TEST(BoxTree, RefitAfterMovingOneItem) {
  std::vector<BBox> boxes;
  for (int i = 0; i < 8; ++i) boxes.push_back(Around(static_cast<float>(i), 0, 0));
  BoxTree tree;
  BuildBoxTree(boxes, &tree, 1);
  // A zero return means that no box changed. The second call after the move below also returns 0,
  // since the first one has already stored the new box.
  EXPECT_EQ(UpdateBoxes(boxes, &tree), 0);  // nothing moved
  std::vector<BBox> before;
  CollectBoxes(tree.root, &before);

  boxes[5] = Around(5, 3, 0);  // item 5 rises out of the line
  EXPECT_EQ(UpdateBoxes(boxes, &tree), 1);
  EXPECT_EQ(UpdateBoxes(boxes, &tree), 0);
  std::vector<BBox> after;
  CollectBoxes(tree.root, &after);
  // Pre-order: root, ((0 1) (2 3)) and its 6 nodes, ((4 5) (6 7)), (4 5), 4, 5, (6 7), 6, 7.
  const std::vector<size_t> path = {0, 8, 9, 11};
  // Changes may appear on the way from the root to item 5 and nowhere else; every other node must
  // keep its exact box.
  for (size_t i = 0; i < before.size(); ++i) {
    const bool same = Vec3Equal(before[i].min, after[i].min) && Vec3Equal(before[i].max, after[i].max);
    const bool onPath = std::find(path.begin(), path.end(), i) != path.end();
    EXPECT_EQ(same, !onPath) << "node " << i;
  }
  EXPECT_EQ(after[0].max.y, 3.25f);
  // A refit adjusts boxes without splitting again, so item 5 stays beside item 4 although it has
  // left the line.
  EXPECT_EQ(Shape(tree.root), "(((0 1) (2 3)) ((4 5) (6 7)))");
  BoxTreeQuery query;
  // This segment runs at y = 3, above all the original boxes, so it reaches item 5 only if every
  // box on its path has grown.
  BoxTreeQuerySegment(&query, &tree, Vec3{-1, 3, 0}, Vec3{9, 3, 0});
  EXPECT_EQ(query.results, (std::vector<uint16_t>{5}));

  BoxTree empty;
  BuildBoxTree({}, &empty, 1);
  // The tree holds no items, so the eight boxes passed in have nothing to update.
  EXPECT_EQ(UpdateBoxes(boxes, &empty), 0);
}

// Over the faces of a mesh, a segment walk finds exactly the faces whose
// bounds the segment touches, in the order of the leaves.
TEST(BoxTree, FaceTreeAgreesWithABruteForceLoop) {
  std::vector<Vec3> vertices;
  std::vector<uint16_t> indices;
  // The fixed seed makes every run use the same mesh and segments. Braced initialisers evaluate
  // left to right, so the order of the next() calls is fixed too.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Takes 16 bits of the state and maps them to -10 up to, but not including, 10. The unsigned
    // arithmetic above wraps by definition.
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f * 20.0f - 10.0f;
  };
  for (uint16_t f = 0; f < 200; ++f) {
    const Vec3 base{next(), next(), next()};
    for (int corner = 0; corner < 3; ++corner) {
      // Corners stay within 1 of the base, which keeps the faces small against the 20 unit range
      // and the segments selective.
      vertices.push_back(Vec3{base.x + next() * 0.1f, base.y + next() * 0.1f, base.z + next() * 0.1f});
      indices.push_back(static_cast<uint16_t>(f * 3 + corner));
    }
  }
  const TestMesh mesh(vertices, indices);
  BoxTree tree;
  BuildMeshBoxTree(mesh.View(), &tree, 1);
  std::vector<uint16_t> leafOrder;
  BoxTreeQuery all;
  // Coordinates reach at most 11 from the origin, so this box covers every face and the query
  // returns the complete leaf order.
  BoxTreeQueryBox(&all, &tree, Around(0, 0, 0, 100));
  leafOrder = all.results;
  // The expected lists are filtered from leafOrder, so a face missing here would be missing from
  // both sides of the comparison and go unnoticed.
  ASSERT_EQ(leafOrder.size(), 200u);

  for (int s = 0; s < 20; ++s) {
    const Vec3 start{next(), next(), next()}, end{next(), next(), next()};
    std::vector<bool> touched(200);
    for (uint16_t f = 0; f < 200; ++f) {
      BBox b;
      const Vec3 corners[] = {vertices[f * 3], vertices[f * 3 + 1], vertices[f * 3 + 2]};
      ComputePointsBBox(&b, corners);
      touched[f] = SegmentBoxTest(start, end, b) != 0;
    }
    std::vector<uint16_t> expected;
    // Walking leafOrder instead of counting up from 0 puts the brute-force hits in the order the
    // tree walk must produce.
    for (uint16_t f : leafOrder) {
      if (touched[f]) expected.push_back(f);
    }
    BoxTreeQuery query;
    BoxTreeQuerySegment(&query, &tree, start, end);
    EXPECT_EQ(query.results, expected) << "segment " << s;
  }
}

}  // namespace
