// Loading a character row from its GEN definition file: the keys, the
// model, animations and attacks, the skeleton nodes, the placement and the
// character type. See perso_record.h.
#include "characters/perso_record.h"

#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_services.h"
#include "characters/perso_types.h"
#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "resources/level/item_defs.h"
#include "resources/level/object_queries.h"
#include "resources/level/perso_anims.h"
#include "resources/level/perso_attacks.h"
#include "script/script_lists.h"
#include "shell/debug_stream.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The position in this array is the class id, so "SAIL" gives classId 3. The assertion below
// checks only the count; the order must be kept by hand.
constexpr const char* kClassNames[] = {"HERO", "DEAD", "VAMP", "SAIL", "BOSS"};
static_assert(std::size(kClassNames) == kPersoClassBoss + 1);

// The hero's leg nodes in legNodes order, then the weapon-in-hand node.
constexpr const char* kHeroLegNodeNames[] = {
    "Left Foot 0",  "Left Foot 1",  "Left Foot 2",  "Left Foot 3", "Left Foot 4", "Cuisse G - 9",
    "genou G - 10", "jambe G - 11", "pied G - 12",  "Right Foot 0", "Right Foot 1", "Right Foot 2",
    "Right Foot 3", "Right Foot 4", "Cuisse D - 3", "Genou D - 4",  "Jambe D - 5",  "Pied D - 6"};
// ReadPersoFrames indexes the names up to kHeroLegNodeCount, so a shorter list would be read past
// its end.
static_assert(std::size(kHeroLegNodeNames) == kHeroLegNodeCount);
constexpr const char* kRightHandNode = "Right Hand";

// strncpy writes no terminator when the source fills the space, hence the explicit zero. Longer
// names are cut and null becomes an empty name.
void CopyName(char (&to)[kPersoNameSize], const char* from) {
  std::strncpy(to, from ? from : "", kPersoNameSize - 1);
  to[kPersoNameSize - 1] = 0;
}

// An absent key and an empty value look the same here, so callers that must tell them apart test
// GenKeyFound straight afterwards.
std::string TextOf(GenFile& file, const char* key) {
  const char* value = file.GetStringOrNull(key);
  return value ? std::string(value) : std::string();
}

// The frame of the model's node of that name; null when not found.
Frame* NodeFrame(Perso& p, const std::string& name) {
  MeshNode* node = FindNodeFrameByName(p.model, name);
  return node ? &node->frame : nullptr;
}

// The node the key names; null when the key is absent or names no node.
Frame* KeyNode(Perso& p, GenFile& file, const char* key) {
  const char* value = file.GetStringOrNull(key);
  return value ? NodeFrame(p, value) : nullptr;
}

// The node pointers, the model's two node lists and the animations a new
// load replaces; the heart node is looked up again by every load.
void ClearModelState(Perso& p) {
  for (int i = 0; i < kBodyNodeCount; ++i)
    if (i != kBodyNodeHeart) p.bodyNodes[i] = nullptr;
  p.envMaterial = nullptr;
  for (MeshObject* object : {&p.model, &p.secondModel}) {
    FrameAssign(&object->frame, *WorldFrame());
    object->nodes.clear();
  }
  // -1 marks an action without animation, which is what PersoGroupHasAction tests for.
  for (auto& group : p.animHandles)
    for (int32_t& h : group) h = -1;
  std::fill(std::begin(p.bodyPartLife), std::end(p.bodyPartLife), 0);
}

}  // namespace

void ReadPersoKeys(int row, GenFile& file) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  file.SelectSection(nullptr, 0);
  // GenKeyFound describes the latest read, so it must be tested before the next one. Without
  // LIFE_POINT the record keeps its life, and LoadPerso gives up when that is 0.
  const int life = file.GetInt("LIFE_POINT", 0);
  if (GenKeyFound) {
    p.life = p.lifeMax = life;
    InitBodyPartLife(row, life);
  }
  std::string classText = TextOf(file, "CLASS");
  if (GenKeyFound) {
    UpperCaseAscii(classText);
    // A CLASS text outside the list leaves the class unknown; without the key the previous classId
    // stays.
    p.classId = kPersoClassUnknown;
    for (int i = 0; i < int(std::size(kClassNames)); ++i)
      if (EqualsNoCaseAscii(classText, kClassNames[i])) p.classId = i;
  }
  // Set even when CLASS is absent, so it agrees with classId; an unknown class counts as not the
  // hero's.
  p.notHeroClass = p.classId == kPersoClassHero ? 0 : 1;
  // This only sets the bit, whereas SAMPLELINK below both sets and clears its flag.
  if (file.GetInt("OPENDOOR", 0) == 1) p.doorBits |= 1;
  std::string shadow = TextOf(file, "SHADOW");
  if (GenKeyFound) p.shadow = UpperCasedAscii(shadow) == "ON" ? 1 : 0;
  if (file.GetInt("SAMPLELINK", 0) == 1)
    p.flags |= kPersoFlagSampleLink;
  else
    p.flags &= ~kPersoFlagSampleLink;
  // From here to ColRadius the current value is the default, so an absent key leaves the record's
  // value alone.
  p.defaultWeapon = file.GetInt("DEFAULTWEAPON", p.defaultWeapon);
  p.speedRot = file.GetFloat("SpeedRot", p.speedRot);
  p.timeMemory = file.GetFloat("TimeMemory", p.timeMemory);
  p.layTime = file.GetFloat("LayTime", p.layTime);
  p.gaGetDown = file.GetInt("GA_getdown", p.gaGetDown);
  p.gaGetUp = file.GetInt("GA_getup", p.gaGetUp);
  p.viewDistance = file.GetFloat("ViewDistance", p.viewDistance);
  p.colRadius = file.GetFloat("ColRadius", p.colRadius);
  p.position = Vec3{0.0f, 0.0f, 0.0f};
  p.position.x = file.GetFloat("POS_X", 0.0f);
  p.position.y = file.GetFloat("POS_Y", 0.0f);
  p.position.z = file.GetFloat("POS_Z", 0.0f);
  p.item = -1;
  const std::string item = TextOf(file, "ITEM");
  // With an ITEM key the count is 1 whatever the lookup returns; without one, item stays -1 and
  // itemCount is not touched.
  if (GenKeyFound) {
    p.item = FindItemByName(item);
    p.itemCount = 1;
  }
}

void ReadPersoFrames(int row, GenFile& file) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  file.SelectSection(nullptr, 0);
  if (row <= 0) {
    // GenValueBuffer holds the text of the key just read, so each node is looked up before the
    // next key is read.
    if (file.GetStringOrNull("FRAME_SOURCIL")) HeroState.eyebrowNode = NodeFrame(p, GenValueBuffer);
    if (file.GetStringOrNull("FRAME_LEFTARM")) HeroState.leftArmNode = NodeFrame(p, GenValueBuffer);
    for (int i = 0; i < kHeroLegNodeCount; ++i) HeroState.legNodes[i] = NodeFrame(p, kHeroLegNodeNames[i]);
    HeroState.rightHandNode = NodeFrame(p, kRightHandNode);
  }
  Frame** nodes = p.bodyNodes;
  nodes[kBodyNodeTorso] = KeyNode(p, file, "FRAME_TORSE");
  nodes[kBodyNodeLeftFoot] = KeyNode(p, file, "FRAME_LEFTFOOT");
  nodes[kBodyNodeRightFoot] = KeyNode(p, file, "FRAME_RIGHTFOOT");
  // The eye and heart are found by fixed node names, while the other body nodes are named by keys
  // in the definition file.
  nodes[kBodyNodeEye] = NodeFrame(p, "oeil");
  nodes[kBodyNodeHeart] = NodeFrame(p, "heart");
  nodes[kBodyNodeHead] = KeyNode(p, file, "FRAME_HEAD");
  // The torso must already be set, since it stands in for a missing head; when both are missing
  // the head stays null.
  if (!nodes[kBodyNodeHead]) nodes[kBodyNodeHead] = nodes[kBodyNodeTorso];
  nodes[kBodyNodeMouth] = KeyNode(p, file, "FRAME_MOUTH");
  nodes[kBodyNodeRightArm] = KeyNode(p, file, "FRAME_RIGHTARM");
}

// A row whose file cannot be read, or that would be loaded without life or
// without a model path, stays free and takes no model, animation or type:
// a free row is handed out again, and nothing would give those back.
void LoadPerso(int row, const char* instanceName, const char* definitionName) {
  if (!ValidPersoRow(row)) return;
  ResetPersoAiValues(row);
  Perso& p = PersoTable[row];
  p.row = row;
  if (p.flags & kPersoFlagPlayer) {
    ClearHeroState(row);
    ClearHeroNodePointers();
  }
  ResetPersoRecord(row);
  ClearModelState(p);
  CopyName(p.instanceName, instanceName);
  CopyName(p.definitionName, definitionName);

  // The path uses the stored name, so a definition name cut by CopyName is also cut here.
  std::string path = std::string("DATAS/GENs/") + p.definitionName + ".GEN";
  GenFile file;
  if (!file.Open(path)) return;
  file.SelectSection(nullptr, 0);
  const char* directory = file.GetStringOrNull("DIRECTORY");
  // No separator is added between the parts: DIRECTORY "Chars/" and NAME "Bob" give
  // "CHARS/BOB.DB", so DIRECTORY has to bring its own slash. Without DIRECTORY, NAME is not read
  // and the load stops.
  std::string model = directory ? directory : "";
  const char* name = directory ? file.GetStringOrNull("NAME") : nullptr;
  if (!name) {
    DebugStream << "LoadPerso: " << path << " names no model (DIRECTORY and NAME)\n";
    return;
  }
  model += name;
  model += ".DB";
  UpperCaseAscii(model);
  if (p.flags & kPersoFlagPlayer) ClearHeroNodePointers();
  ClearModelState(p);

  // The keys come before the model so that a row without life can stop before anything is loaded
  // for it.
  ReadPersoKeys(row, file);
  if (p.life == 0) return;
  // The order matters from here on: ReadPersoFrames searches the nodes of the loaded model, and
  // PlacePerso uses the position that ReadPersoKeys stored.
  LoadPersoModel(row, model);
  ResetPersoMeshState(row);
  LoadAnimPersoShared(row, file);
  ResetPersoAction(row);
  InitGenAttackPerso(row, file);
  ReadPersoFrames(row, file);
  PlacePerso(row, p.position);
  file.Close();
  if (row == 0) ComputePersoGroupPoses(row);
  // Comes last so that the character type receives a record whose model, nodes and placement are
  // done.
  if (PersoType) IniPerso(PersoType, &p);
}

void LoadPersoByIndex(int instanceIndex, int definitionIndex, int row) {
  // Negative indexes are refused before the casts, and a bad index leaves the row untouched.
  if (instanceIndex < 0 || size_t(instanceIndex) >= CharacterIndexList.size() || definitionIndex < 0 ||
      size_t(definitionIndex) >= GenIndexList.size())
    return;
  LoadPerso(row, CharacterIndexList[size_t(instanceIndex)].c_str(), GenIndexList[size_t(definitionIndex)].c_str());
  // The row is checked again because LoadPerso returns silently on an invalid one. The flag can be
  // settled only now, after the file has given the class.
  if (ValidPersoRow(row) && PersoTable[row].classId == kPersoClassDead) PersoTable[row].flags &= ~kPersoFlagNotDeadClass;
}
