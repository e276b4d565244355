// Reading the character types and binding characters to them; see
// perso_types.h.
#include "characters/perso_types.h"

#include "characters/perso.h"
#include "characters/perso_burn_state.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "fx/fx_managers.h"
#include "fx/hit_tables.h"
#include "fx/laser_effects.h"
#include "math/collision/footsteps.h"
#include "platform/ascii.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"

// Turns the sections of the type definition file into entries, and gives a character its own
// working objects from the entry named like its definition. ReadPersoDefs must have filled the
// list before IniPerso runs, or no name is found. The hit tables and hierarchies of an entry are
// shared by the characters bound to it, while the foot, flag, burn, drawing and ammunition objects
// are created for one character and deleted by ReleasePersoType. That release also opens each
// binding, so a row can be bound again.
class PersoType* PersoType = nullptr;

namespace {

constexpr const char* kPersoDefsPath = "DATAS/GENs/PersoDefs.GEN";

// The body table by parental-lock level: no blood at 1, blue blood at 2.
std::string BodyTableName(GenFile& file) {
  // At levels 1 and 2 the table is fixed and the section's ImpactBody key is not read.
  if (ParentalLevel == 1) return "ImpactBodyNoBlood.Gen";
  if (ParentalLevel == 2) return "ImpactBodyBlueBlood.Gen";
  return file.GetString("ImpactBody", "ImpactBodyDefault.Gen");
}

template <class Manager>
Manager* FindHitManager() {
  // The cast is unchecked, so kName must belong to a manager of that same class.
  return GenManagerList ? static_cast<Manager*>(GenManagerList->FindManager(Manager::kName)) : nullptr;
}

void NoteFailure(const char* what, const std::string& fileName) {
  DebugStream << kPersoDefsPath << "<>::Error Loading " << what << " :" << fileName << '\n';
}

}  // namespace

void PersoType::LoadPersoDefs() {
  GenFile file;
  if (!file.Open(kPersoDefsPath)) return;
  ReadPersoDefs(file);
}

void PersoType::ReadPersoDefs(GenFile& file) {
  auto* body = FindHitManager<BulletHitBodyGenManager>();
  auto* foot = FindHitManager<FootHitWallGenManager>();
  for (int n = 0; file.SelectSection("PERSO", n); ++n) {
    auto entry = std::make_unique<PersoTypeEntry>();
    entry->name = UpperCasedAscii(file.GetString("Name", "Default"));
    entry->numPerso = file.GetInt("Numperso", -1);
    // Looked up before the new entry joins the list, or it would find itself. A duplicate is only
    // reported: it is still added, and being at the front it is the one later lookups by that name
    // reach first.
    if (FindByName(entry->name))
      DebugStream << kPersoDefsPath << "<>::Error Perso already exit :" << entry->name << '\n';
    // A section without Numperso has -1, so a second one like it is reported too.
    if (FindByNumber(entry->numPerso))
      DebugStream << kPersoDefsPath << "<>::Error PersoNumber " << entry->numPerso << " is already used\n";
    // Taken before the move, which leaves entry null; the object itself stays where it is, so e
    // remains valid.
    PersoTypeEntry& e = *entry;
    entries.push_front(std::move(entry));
    e.drawing = UpperCasedAscii(file.GetString("Drawing", ""));

    const std::string bodyName = BodyTableName(file);
    if (body && body->LoadFile(bodyName)) e.impactBody = FindLoadedImpactFile(body, bodyName);
    if (!e.impactBody) NoteFailure("ImpactBody", bodyName);
    const std::string footName = file.GetString("ImpactFoot", "ImpactFootDefault.Gen");
    if (foot && foot->LoadFile(footName)) e.impactFoot = FindLoadedImpactFile(foot, footName);
    if (!e.impactFoot) NoteFailure("ImpactFoot", footName);
    const std::string flagName = file.GetString("FlagHierarchy", "Flag/FlagHierarchyDefault.Gen");
    const std::string groupName = file.GetString("GroupFlagHierarchy", "Flag/GroupHierarchyDefault.Gen");
    e.flagHierarchy = LoadFlagHierarchy(PersoFlagDefs, flagName);
    if (!e.flagHierarchy) NoteFailure("FlagHierarchy", flagName);
    e.groupHierarchy = LoadGroupHierarchy(PersoFlagDefs, groupName);
    if (!e.groupHierarchy) NoteFailure("GroupFlagHierarchy", groupName);

    e.nbBulletByReload = file.GetInt("NbBulletByReload", 0);
    e.nbBulletBeforeEventMin = file.GetInt("NbBulletBeforeEventMin", 0);
    e.nbBulletBeforeEventMax = file.GetInt("NbBulletBeforeEventMax", 0);
    e.actionRayShield = file.GetFloat("ActionRayShield", 0.0f);
    e.fireShield = file.GetFloat("FireShield", 0.0f);
  }
}

PersoTypeEntry* PersoType::FindByName(const std::string& typeName) const {
  for (const auto& e : entries)
    if (e->name == typeName) return e.get();
  return nullptr;
}

PersoTypeEntry* PersoType::FindByNumber(int32_t number) const {
  for (const auto& e : entries)
    if (e->numPerso == number) return e.get();
  return nullptr;
}

RazoveDraw* CreateDrawStyle(const PersoTypeEntry& entry) { return NewDrawStyle(DrawStyleForTag(entry.drawing)); }

PersoAmmo* CreatePersoAmmo(const PersoTypeEntry& entry) {
  auto* ammo = new PersoAmmo;
  ammo->bulletsPerReload = ammo->bulletsLeft = entry.nbBulletByReload;
  ammo->eventMax = entry.nbBulletBeforeEventMax;
  ammo->eventMin = entry.nbBulletBeforeEventMin;
  const float r = float(platform::Rand()) / 32767.0f;
  // Adding 0.5 before the cut rounds to the nearest whole number: bounds 2 and 6 with r at 0.4
  // give 2 + 1.6 + 0.5 = 4.1, so 4.
  ammo->eventCount = int32_t(float(ammo->eventMin) + r * float(ammo->eventMax - ammo->eventMin) + 0.5f);
  return ammo;
}

// What an earlier binding of the row created goes first, so a character
// is never left holding another type's objects.
void IniPerso(class PersoType* typeTable, Perso* perso) {
  if (!typeTable || !perso) return;
  ReleasePersoType(perso);
  const std::string name = UpperCasedAscii(perso->definitionName);
  const PersoTypeEntry* type = typeTable->FindByName(name);
  // The release has already run, so an unknown type leaves the character with no bound objects
  // rather than its old ones.
  if (!type) {
    DebugStream << "PersoType<>:: IniPerso failed with :" << perso->definitionName << '\n';
    return;
  }
  perso->impactBody = type->impactBody;
  perso->footImpact = new FootEffectState;
  perso->footImpact->impactFile = type->impactFoot;
  // The foot state's count: both feet step from now on.
  perso->footstepsEnabled = kFootStateCount;
  perso->invisibleMark = 0;
  // The life is read at this moment, so it must be set on the record before the binding.
  perso->flagState = new PersoFlagState(type->flagHierarchy, type->groupHierarchy, float(perso->life));
  perso->burnState = new PersoBurnState;
  perso->laserFx = nullptr;
  perso->drawStyle = CreateDrawStyle(*type);
  perso->ammo = CreatePersoAmmo(*type);
  perso->actionRayShield = type->actionRayShield;
  perso->fireShield = type->fireShield;
}

// Each pointer is nulled once its object is gone, so a second call finds nothing left to free.
// RemovePerso depends on this, calling it before it checks whether the row is in use.
void ReleasePersoType(Perso* perso) {
  if (!perso) return;
  delete perso->footImpact;
  perso->footImpact = nullptr;
  perso->footstepsEnabled = 0;
  delete perso->flagState;
  perso->flagState = nullptr;
  delete perso->burnState;
  perso->burnState = nullptr;
  delete perso->drawStyle;
  perso->drawStyle = nullptr;
  delete perso->ammo;
  perso->ammo = nullptr;
  if (perso->laserFx) {
    if (FXListRegistryInstance)
      if (auto* lasers = static_cast<LasersFXList*>(FXListRegistryInstance->FindList("Lasers FX")))
        lasers->RemoveLaser(perso->laserFx);
    perso->laserFx = nullptr;
  }
  // Only forgotten, not deleted: the table came from the type entry, and other characters may be
  // using it.
  perso->impactBody = nullptr;
}
