// The type lists that give names to the numbers the effect tables and the
// collision use: bullet types, surface materials and wall types (each wall
// naming its material, whether it stops bullets and whether rays see
// through it). Read once at start-up from DATAS/GENs/Flag/, materials
// before walls; the newest entry of a name or number is found first.
#pragma once

#include <cstdint>
#include <string>

class GenFile;

struct DefListNode {
  std::string name;  // upper-cased
  int32_t number = -1;
  DefListNode* next = nullptr;
};

// A name-to-number list, newest first.
class DefList {
 public:
  DefList() = default;
  DefList(const DefList&) = delete;
  DefList& operator=(const DefList&) = delete;
  ~DefList() { FreeAll(); }
  void FreeAll();
  void AddFront(const std::string& name, int32_t number);

  int32_t count = 0;
  DefListNode* head = nullptr;
};

struct WallDefNode {
  std::string name;  // upper-cased
  int32_t material = -1;
  int32_t VTransparency = 0;
  int32_t StopBullet = 1;
  int32_t NumWall = -1;
  WallDefNode* next = nullptr;
};

class WallDefList {
 public:
  WallDefList() = default;
  WallDefList(const WallDefList&) = delete;
  WallDefList& operator=(const WallDefList&) = delete;
  ~WallDefList() { FreeAll(); }
  void FreeAll();
  // A copy of the node (its next is ignored) in front.
  void AddFront(const WallDefNode& node);

  int32_t count = 0;
  WallDefNode* head = nullptr;
};

// Created by the game's managers.
extern DefList* BulletDefList;
extern DefList* MaterialDefList;
extern class WallDefList* WallDefList;

// The number of the first node of that exact name, -1 when none (or no
// list).
int32_t FindDefNumberByName(const DefList* list, const char* name);
int32_t FindWallNumber(const class WallDefList* list, const char* name);
// By wall type number; a number no entry has: material -1, stops bullets,
// not see-through.
int32_t GetWallMaterial(const class WallDefList* list, int32_t wall);
int32_t GetWallStopBullet(const class WallDefList* list, int32_t wall);
int32_t GetWallVTransparency(const class WallDefList* list, int32_t wall);

// The sections "<section>_0", "_1", ... until one is missing, each giving
// Name and the number key, added at the front; `errorPath` and `kind` make
// the duplicate notes on the debug stream.
void ReadDefList(DefList& list, GenFile& file, const char* section, const char* numberKey, const char* errorPath,
                 const char* kind);
// The WALL sections; each wall's material name is looked up in `materials`.
void ReadWallDefList(class WallDefList& list, GenFile& file, const DefList* materials);

// The three files into the global lists; a missing file leaves its list
// empty.
void LoadBulletDefs();
void LoadMaterialDefs();
void LoadWallDefs();
