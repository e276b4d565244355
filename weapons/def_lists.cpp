// Reading and searching the bullet, material and wall type lists; see
// def_lists.h.
#include "weapons/def_lists.h"

#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"

// Fills three singly linked lists from section files and answers lookups by name or number. The
// Load functions open a file and hand it to a Read function, which turns each section into a node,
// reports clashes with the nodes already there and puts the node in front. Lookups walk from the
// head and stop at the first match, so a later section hides an earlier one. Walls store the
// material's number, not its name, so the materials must be loaded before the walls.
DefList* BulletDefList = nullptr;
DefList* MaterialDefList = nullptr;
class WallDefList* WallDefList = nullptr;

namespace {

// The notes name the files as the game always has, without their folder.
constexpr const char* kBulletErrorPath = "DATAS/GENs/BulletDefs.GEN";
constexpr const char* kMaterialErrorPath = "DATAS/GENs/MaterialDefs.GEN";
constexpr const char* kWallErrorPath = "DATAS/GENs/WallDefs.GEN";

// A section without a Name is stored as DEFAULT, so two such sections are reported as duplicates
// of each other.
std::string UpperName(GenFile& file) { return UpperCasedAscii(file.GetString("Name", "Default")); }

// Duplicates are kept (the newer wins every lookup) but noted.
template <class Node, class Number>
void NoteDuplicates(const Node* head, const std::string& name, int32_t number, Number numberOf, const char* path,
                    const char* kind) {
  // Runs before the new node is linked in; afterwards the node would find itself and every entry
  // would be reported. Name and number are checked separately, each giving at most one note.
  for (const Node* n = head; n; n = n->next) {
    if (n->name == name) {
      DebugStream << path << "<>::Error " << kind << " already exit :" << name << '\n';
      break;
    }
  }
  for (const Node* n = head; n; n = n->next) {
    if (numberOf(*n) == number) {
      DebugStream << path << "<>::Error " << kind << "Number " << number << " is already used\n";
      break;
    }
  }
}

// Shared walk of both node types, from newest to oldest; null when the list is empty or no node
// passes the test.
template <class Node, class Test>
const Node* FindNode(const Node* head, Test test) {
  for (const Node* n = head; n; n = n->next)
    if (test(*n)) return n;
  return nullptr;
}

void LoadDefList(DefList* list, const char* path, const char* section, const char* numberKey, const char* errorPath,
                 const char* kind) {
  if (!list) return;
  GenFile file;
  if (!file.Open(path)) return;
  ReadDefList(*list, file, section, numberKey, errorPath, kind);
}

}  // namespace

void DefList::FreeAll() {
  while (head) {
    // Read before the delete, since the node's memory is gone afterwards. The loop leaves head
    // null, so a second call does nothing.
    DefListNode* next = head->next;
    delete head;
    head = next;
  }
  count = 0;
}

void DefList::AddFront(const std::string& name, int32_t number) {
  // The old head is read into the new node's next before head is overwritten, so the chain stays
  // whole.
  head = new DefListNode{name, number, head};
  ++count;
}

void WallDefList::FreeAll() {
  while (head) {
    WallDefNode* next = head->next;
    delete head;
    head = next;
  }
  count = 0;
}

void WallDefList::AddFront(const WallDefNode& node) {
  // Built field by field so that next comes from this list's head and not from the node passed in.
  head = new WallDefNode{node.name, node.material, node.VTransparency, node.StopBullet, node.NumWall, head};
  ++count;
}

// The comparison is case-sensitive and the readers store upper-cased names, so a lower-case name
// finds nothing. A result of -1 can also come from an entry whose section gave no number.
int32_t FindDefNumberByName(const DefList* list, const char* name) {
  if (!list || !name) return -1;
  const DefListNode* n = FindNode(list->head, [&](const DefListNode& d) { return d.name == name; });
  return n ? n->number : -1;
}

int32_t FindWallNumber(const class WallDefList* list, const char* name) {
  if (!list || !name) return -1;
  const WallDefNode* n = FindNode(list->head, [&](const WallDefNode& w) { return w.name == name; });
  return n ? n->NumWall : -1;
}

namespace {
const WallDefNode* WallByNumber(const class WallDefList* list, int32_t wall) {
  return list ? FindNode(list->head, [&](const WallDefNode& w) { return w.NumWall == wall; }) : nullptr;
}
}  // namespace

int32_t GetWallMaterial(const class WallDefList* list, int32_t wall) {
  const WallDefNode* n = WallByNumber(list, wall);
  return n ? n->material : -1;
}

// An unknown wall falls back to 1, the same default the reader uses when a section has no
// StopBullet key.
int32_t GetWallStopBullet(const class WallDefList* list, int32_t wall) {
  const WallDefNode* n = WallByNumber(list, wall);
  return n ? n->StopBullet : 1;
}

int32_t GetWallVTransparency(const class WallDefList* list, int32_t wall) {
  const WallDefNode* n = WallByNumber(list, wall);
  return n ? n->VTransparency : 0;
}

void ReadDefList(DefList& list, GenFile& file, const char* section, const char* numberKey, const char* errorPath,
                 const char* kind) {
  // Section numbers must run without gaps: with sections 0, 1 and 3, reading ends after 1.
  for (int n = 0; file.SelectSection(section, n); ++n) {
    const std::string name = UpperName(file);
    const int32_t number = file.GetInt(numberKey, -1);
    NoteDuplicates(list.head, name, number, [](const DefListNode& d) { return d.number; }, errorPath, kind);
    list.AddFront(name, number);
  }
}

void ReadWallDefList(class WallDefList& list, GenFile& file, const DefList* materials) {
  for (int n = 0; file.SelectSection("WALL", n); ++n) {
    WallDefNode node;
    node.name = UpperName(file);
    node.NumWall = file.GetInt("NumWall", -1);
    // Upper-cased to match the stored material names. A material that is not found leaves -1 in
    // the wall for good, as the lookup is not repeated later.
    const std::string material = UpperCasedAscii(file.GetString("Material", "Default"));
    node.material = FindDefNumberByName(materials, material.c_str());
    node.VTransparency = file.GetInt("VTransparency", 0);
    node.StopBullet = file.GetInt("StopBullet", 1);
    NoteDuplicates(list.head, node.name, node.NumWall, [](const WallDefNode& w) { return w.NumWall; },
                   kWallErrorPath, "Wall");
    list.AddFront(node);
  }
}

void LoadBulletDefs() {
  LoadDefList(BulletDefList, "DATAS/GENs/Flag/BulletDefs.GEN", "BULLET", "NumBullet", kBulletErrorPath, "Bullet");
}

void LoadMaterialDefs() {
  LoadDefList(MaterialDefList, "DATAS/GENs/Flag/MaterialDefs.GEN", "MATERIAL", "NumMaterial", kMaterialErrorPath,
              "Material");
}

// Adds to whatever the list already holds; nothing is cleared first.
void LoadWallDefs() {
  if (!WallDefList) return;
  GenFile file;
  if (!file.Open("DATAS/GENs/Flag/WallDefs.GEN")) return;
  ReadWallDefList(*WallDefList, file, MaterialDefList);
}
