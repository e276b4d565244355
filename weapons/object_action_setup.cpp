// Building the level's action objects from the coded scene objects: the
// codes, the passages, the hinged doors' quarter turn and the sliding doors'
// way, and the destructible table.
#include "weapons/object_actions.h"

#include "math/angles.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "resources/level/level_tables.h"
#include "weapons/destructible_objects.h"
#include "weapons/door_log.h"
#include "weapons/door_scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

// Scans the level's objects and turns those with a known code in their mesh name into rows of
// ObjActionTable. The name gives the kind, the zones and the passage, and the mesh gives a door
// its open pose. InitObjActions fills rows in object order and raises ObjActionCount after each is
// complete. Passages start closed; OpenObjActionPassage and CloseObjActionPassage later switch
// their link in PortalObjectMap.
ObjAction ObjActionTable[kObjActionCount];
static_assert(std::size(ObjActionTable) == 200);
int ObjActionCount = 0;

namespace {
// Characters 0-1 give one zone, 3-5 the code and 7-8 the other zone, as in AB_DOR_CD.
constexpr size_t kPairKeyLength = 9;
constexpr float kSlideVolumeScale = 1.0f / 15000.0f;

struct ActionCode {
  const char* code;
  int32_t kind;
  uint32_t flag;
};
// The sliding codes share a kind and a flag. SetUpSlidingDoor reads the code again to tell SSU and
// SSD apart, while SSL and SSR are treated alike.
constexpr ActionCode kActionCodes[] = {
    {"DOR", kObjActionHinged, kObjectUsableDoor},       {"SSU", kObjActionSliding, kObjectUsableDoor},
    {"SSD", kObjActionSliding, kObjectUsableDoor},      {"SSL", kObjActionSliding, kObjectUsableDoor},
    {"SSR", kObjActionSliding, kObjectUsableDoor},      {"PMI", kObjActionDestructible, kObjectDestructible},
    {"PSD", kObjActionDestructible, kObjectDestructible},
};
static_assert(std::size(kActionCodes) == 7);

std::string Upper(std::string s) {
  UpperCaseAscii(s);
  return s;
}

// AB_DOR_CD gives DOR; a name shorter than six characters has no code and so never becomes an
// action object.
std::string CodeOf(const std::string& upperName) { return upperName.size() >= 6 ? upperName.substr(3, 3) : ""; }

const ActionCode* FindCode(const std::string& code) {
  for (const ActionCode& c : kActionCodes)
    if (code == c.code) return &c;
  return nullptr;
}

// The vertices of the mesh, without the end marker.
std::vector<Vec3> MeshVertices(const CompiledMesh& mesh) {
  const size_t n = std::min<size_t>(mesh.vertexCount, mesh.vertices.size());
  return std::vector<Vec3>(mesh.vertices.begin(), mesh.vertices.begin() + n);
}

// The passage the door guards: the first object whose name, cut to nine
// characters, reads as the door's with "ENC" for its code, seen from either
// zone.
int FindObjActionPassage(const std::string& upperName) {
  std::string a = upperName.substr(0, std::min(upperName.size(), kPairKeyLength));
  // Without six characters there is no code to replace.
  if (a.size() < 6) return -1;
  a.replace(3, 3, "ENC");
  std::string b = a;
  if (b.size() >= 9) {
    // For AB_DOR_CD, a is AB_ENC_CD and the swaps make b CD_ENC_AB, so a passage named from the
    // other side is found too.
    std::swap(b[0], b[7]);
    std::swap(b[1], b[8]);
  }
  for (size_t i = 0; i < LevelObjectList.size(); ++i) {
    const MeshNode* node = LevelObjectList[i].node;
    if (!node || !node->mesh) continue;
    // Compares the node's name, while the door's name passed in comes from its mesh.
    std::string cut = Upper(node->name.substr(0, std::min(node->name.size(), kPairKeyLength)));
    if (cut == a || cut == b) return static_cast<int>(i);
  }
  return -1;
}

void SetPassageOpen(int passage, uint8_t open) {
  if (passage < 0 || static_cast<size_t>(passage) >= LevelObjectList.size()) return;
  MeshNode* node = LevelObjectList[passage].node;
  if (!node || !node->mesh) return;
  // Looking up the mesh name creates the entry if the map has none yet.
  PortalObjectRef& ref = PortalObjectMap[node->mesh->name];
  ref.node = node;
  // Compared before linked is overwritten, so only a real change is logged.
  if (ref.linked != open) LogPassage(node->mesh->name, open != 0);
  ref.linked = open;
}

// -1 when the largest coordinate along the axis reaches at least as far as
// the smallest (the door slides toward the side it extends less), else +1.
float SideSign(const std::vector<Vec3>& vertices, float Vec3::* axis) {
  // Both limits start at 0, so the door's own origin counts as part of its extent. From -20 to 80
  // the result is -1, and a tie also gives -1.
  float lo = 0.0f, hi = 0.0f;
  for (const Vec3& v : vertices) {
    lo = std::min(lo, v.*axis);
    hi = std::max(hi, v.*axis);
  }
  return std::fabs(hi) >= std::fabs(lo) ? -1.0f : 1.0f;
}

void SetUpCommon(ObjAction& r, const std::string& upperName, int objectIndex, int32_t kind) {
  // Clears whatever an earlier level left in the row before anything is filled in.
  r = ObjAction();
  r.zoneA[0] = upperName.size() > 0 ? upperName[0] : 0;
  r.zoneA[1] = upperName.size() > 1 ? upperName[1] : 0;
  r.name = upperName;
  r.passage = FindObjActionPassage(upperName);
  // The second zone is recorded only when a passage was found; otherwise zoneB keeps its default.
  if (r.passage >= 0) {
    SetPassageOpen(r.passage, 0);
    r.zoneB[0] = upperName.size() > 7 ? upperName[7] : 0;
    r.zoneB[1] = upperName.size() > 8 ? upperName[8] : 0;
  }
  r.objectIndex = objectIndex;
  r.kind = kind;
}

// Starts the current and open poses at the closed one. Door set-up calls it before writing the
// open pose, which it would otherwise overwrite.
void SetUpPose(ObjAction& r, MeshNode& node) {
  FrameGetOrientation(&r.closedOrientation, &node.frame, WorldFrame());
  r.openOrientation = r.orientation = r.closedOrientation;
  GetWorldPosition(&r.closedPosition, &node.frame);
  r.openPosition = r.position = r.closedPosition;
}

// The quarter turn about the door's own vertical axis, toward the side
// given by its nearest and farthest vertices.
void SetUpHingedDoor(ObjAction& r, MeshNode& node) {
  SetUpPose(r, node);
  Vec3 nearest{0.0f, 0.0f, 0.0f}, farthest{0.0f, 0.0f, 0.0f};
  float best = 10000.0f, worst = 0.0f;
  for (const Vec3& v : MeshVertices(*node.mesh)) {
    // A vertex at the origin has no direction, and its distance of 0 would always win as the
    // nearest.
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) continue;
    const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (d < best) best = d, nearest = v;
    if (d > worst) worst = d, farthest = v;
  }
  const Vec3 origin{0.0f, 0.0f, 0.0f};
  GetYaw(origin, nearest);
  // GetYaw leaves its result in the shared LastYaw, so it must be copied before the second call
  // replaces it.
  const int32_t yawNearest = LastYaw;
  GetYaw(origin, farthest);
  const int32_t yawFarthest = LastYaw;
  const float half = static_cast<float>(std::numbers::pi / 2.0);
  const float angle = AngleTurnDirection(yawNearest, yawFarthest) == 1 ? -half : half;
  QuatMultiply(&r.openOrientation, r.closedOrientation, QuatFromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, angle));
}

void SetUpSlidingDoor(ObjAction& r, MeshNode& node, const std::string& code) {
  const CompiledMesh& mesh = *node.mesh;
  const MeshNode* state = DoorCollisionNode(r.objectIndex);
  // Measures the collision mesh when there is one, else the drawn mesh.
  const std::array<float, 16>& box = (state && state->mesh ? state->mesh : &mesh)->bounds;
  const float hx = box[13], hy = box[14], hz = box[15];
  Vec3 d{0.0f, 0.0f, 0.0f};
  if (code == "SSU") {
    // SSU moves along negative y and SSD along positive y: with hy at 100 the offsets are -195 and
    // 200.
    d.y = -1.95f * hy;
  } else if (code == "SSD") {
    d.y = 2.0f * hy;
  } else {
    const std::vector<Vec3> vertices = MeshVertices(mesh);
    // A sideways door slides along its longer horizontal side. With hx at 50 the way along x is
    // 97.5, with the sign from SideSign.
    if (IsObjectLongerAlongZ(r.objectIndex))
      d.z = 0.975f * 2.0f * hz * SideSign(vertices, &Vec3::z);
    else
      d.x = 0.975f * 2.0f * hx * SideSign(vertices, &Vec3::x);
  }
  SetUpPose(r, node);
  // Bigger doors take longer, up to kSlideTimeMax: a product of 15000 gives 1 before the cap.
  r.slideTime = std::min(hx * hy * hz * kSlideVolumeScale, kSlideTimeMax);
  Vec3 turned;
  // The offset is in the door's own axes and must be turned by its orientation before it is added
  // to the world position. SetUpPose has to run first to fill both.
  QuatRotateVec3(&turned, r.orientation, d);
  r.openPosition = Vec3{r.position.x + turned.x, r.position.y + turned.y, r.position.z + turned.z};
}
}  // namespace

// Compares the full extents, origin included. Equal extents or a missing mesh give 0, which makes
// a sliding door take the x axis.
int IsObjectLongerAlongZ(int objectIndex) {
  const MeshNode* node = DoorRenderNode(objectIndex);
  if (!node || !node->mesh) return 0;
  float xl = 0.0f, xh = 0.0f, zl = 0.0f, zh = 0.0f;
  for (const Vec3& v : MeshVertices(*node->mesh)) {
    xl = std::min(xl, v.x), xh = std::max(xh, v.x);
    zl = std::min(zl, v.z), zh = std::max(zh, v.z);
  }
  return std::fabs(zh - zl) > std::fabs(xh - xl) ? 1 : 0;
}

void InitObjActions() {
  ObjActionCount = 0;
  // Stops at the table's capacity, so coded objects after the 200th get no row.
  for (size_t i = 0; i < LevelObjectList.size() && ObjActionCount < kObjActionCount; ++i) {
    MeshNode* node = LevelObjectList[i].node;
    if (!node || !node->mesh) continue;
    const std::string upperName = Upper(node->mesh->name);
    const std::string code = CodeOf(upperName);
    const ActionCode* action = FindCode(code);
    if (!action) continue;
    ObjAction& r = ObjActionTable[ObjActionCount];
    SetUpCommon(r, upperName, static_cast<int>(i), action->kind);
    if (action->kind == kObjActionHinged) SetUpHingedDoor(r, *node);
    if (action->kind == kObjActionSliding) SetUpSlidingDoor(r, *node, code);
    const uint32_t flags = node->objectFlags | action->flag;
    node->objectFlags = flags;
    // The collision node receives the drawn node's combined flags, replacing its own, so both
    // carry the action flag.
    if (MeshNode* state = DoorCollisionNode(static_cast<int>(i))) state->objectFlags = flags;
    if (action->kind == kObjActionDestructible) AddDestructibleObject(node->name);
    // Raised once the row is filled, so a skipped object leaves no gap.
    ++ObjActionCount;
  }
}

void OpenObjActionPassage(int door) {
  if (door < 0 || door >= ObjActionCount) return;
  SetPassageOpen(ObjActionTable[door].passage, 1);
}

void CloseObjActionPassage(int door) {
  if (door < 0 || door >= ObjActionCount) return;
  const int passage = ObjActionTable[door].passage;
  if (passage < 0) return;
  // Several doors can share a passage: while another one is in any state but closed, the link
  // stays open. The given door's own state is not tested, so the caller decides when it counts as
  // shut.
  for (int i = 0; i < ObjActionCount; ++i)
    if (i != door && ObjActionTable[i].passage == passage && ObjActionTable[i].state != kDoorClosed) return;
  SetPassageOpen(passage, 0);
}
