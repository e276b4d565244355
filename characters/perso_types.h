// Character types, from DATAS/GENs/PersoDefs.GEN: how a kind of character
// reacts to hits (its body and foot hit tables, its hit-flag and group
// hierarchies), how it is drawn, how it counts its ammunition and how well
// it is shielded. A loaded character is bound to the type named like its
// definition; the binding creates the objects the character owns.
#pragma once

#include "characters/draw_styles.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class GenFile;
struct BodyImpactFile;
struct FootImpactFile;
struct FlagHierarchy;
struct GroupHierarchy;
struct Perso;

struct PersoTypeEntry {
  std::string name;  // upper-cased
  int32_t numPerso = -1;
  BodyImpactFile* impactBody = nullptr;
  FootImpactFile* impactFoot = nullptr;
  FlagHierarchy* flagHierarchy = nullptr;
  GroupHierarchy* groupHierarchy = nullptr;
  std::string drawing;  // upper-cased tag
  float actionRayShield = 0.0f;
  float fireShield = 0.0f;
  int32_t nbBulletByReload = 0;
  int32_t nbBulletBeforeEventMax = 0;
  int32_t nbBulletBeforeEventMin = 0;
};

// A character's ammunition counters.
struct PersoAmmo {
  int32_t bulletsPerReload = 0;
  int32_t bulletsLeft = 0;
  int32_t eventMax = 0;
  int32_t eventMin = 0;
  int32_t eventCount = 0;  // shots left before the next ammunition event
};

class PersoType {
 public:
  // Reads PersoDefs.GEN (after the hit-flag names); a missing file leaves
  // the table empty.
  void LoadPersoDefs();
  // The PERSO_0, PERSO_1 ... sections of a file, until one is missing.
  void ReadPersoDefs(GenFile& file);
  // The first entry in list order (newest first) of that exact name or
  // number; null when none.
  PersoTypeEntry* FindByName(const std::string& typeName) const;
  PersoTypeEntry* FindByNumber(int32_t number) const;

  std::list<std::unique_ptr<PersoTypeEntry>> entries;  // newest first
};

// Created by the game's managers.
extern class PersoType* PersoType;

// Binds a loaded character to the type of its definition name; a character
// whose type is unknown stays unbound (a note on the debug stream).
void IniPerso(class PersoType* typeTable, Perso* perso);
// Deletes what the binding created; safe on an unbound character.
void ReleasePersoType(Perso* perso);
RazoveDraw* CreateDrawStyle(const PersoTypeEntry& entry);
// The counters from the type's three counts, the event count drawn between
// its two bounds.
PersoAmmo* CreatePersoAmmo(const PersoTypeEntry& entry);
