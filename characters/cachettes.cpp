// The hideout and attack-position tables, their places' occupants and the
// places' scores; see cachettes.h.
#include "characters/cachettes.h"

#include "characters/ai_random.h"
#include "characters/perso.h"
#include "characters/ai_modes.h"
#include "characters/perso_record.h"
#include "math/collision/world_segment_queries.h"
#include "resources/level/trajectories.h"
#include "shell/fatal_error.h"
#include "view/light_sampling.h"

#include <algorithm>
#include <cmath>

// Keeps two tables of owned, heap-allocated places, fills them from trajectory rows and picks the
// best-scoring one for a character. Building goes through one append routine, so a table's used
// slots run without gaps from 0 to its count. Choosing runs every used place through
// ScoreCachette, which filters by enabled state and zone before handing over to the hideout or
// attack formula. Characters point straight at places through aiPoint, so the delete path clears
// those pointers before freeing.
Cachette* HideoutCachettes[kHideMaxCachettes] = {};
int HideoutCachetteCount = 0;
Cachette* AttackCachettes[kAttcMaxCachettes] = {};
int AttackCachetteCount = 0;

namespace {

constexpr float kTrajectPlaceRadius = 150.0f;
constexpr float kFarthestUseful = 1500.0f;
constexpr float kNoDistance = 0.1f;

float Distance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The table is full only when one more place would not fit: the last slot
// is used.
Cachette* AppendPlace(Cachette** table, int& count, int capacity, const Vec3& position, const char* message) {
  if (count >= capacity) RaiseGameError(0, message);
  Cachette* c = new Cachette;
  c->SetDefaults();
  // The index equals the table slot; it is set after SetDefaults, which would otherwise reset it
  // to 0.
  c->index = count;
  c->position = position;
  table[count++] = c;
  return c;
}

void BuildFromTraject(int row, bool attack) {
  if (row < 0 || row >= kTrajectRowCount) return;
  const TrajectEntry& t = TrajectTable[row];
  if (!t.HasFile()) return;
  // The trajectory's colour matters only for hideouts; an attack row gets the attack kind whatever
  // its colour, and ScoreCachette later picks the formula by this kind.
  const uint16_t kind = attack ? kCachetteAttack : (t.Colour() == kTotColourHideouts ? kCachetteCrouch : kCachetteStand);
  for (int i = 0; i < t.PointCount(); ++i) {
    const Vec3 at = t.Position(i);
    Cachette* c = attack ? InitAttackPosOnPos(at.x, at.y, at.z) : InitCachetteOnPos(at.x, at.y, at.z);
    c->second = t.SecondVector(i);
    c->radius = kTrajectPlaceRadius;
    c->kind = kind;
    // One slot in use means AddOccupant accepts a single holder here, although the array has room
    // for five.
    c->slotsInUse = 1;
    c->SetName(char(t.HideoutParameter(0)), char(t.HideoutParameter(1)));
    c->orientation = t.Orientation(i);
    // The light measure of the scene gives 0 everywhere: every place is as
    // dark as it can be.
    c->light = uint16_t(LightAtPoint(at, kTrajectPlaceRadius));
  }
}

void DeleteTable(Cachette** table, int& count, int capacity) {
  // Walks the whole capacity rather than the count, skipping null slots, so a repeated call does
  // nothing more.
  for (int i = 0; i < capacity; ++i) {
    if (!table[i]) continue;
    // Must come before the delete, or characters would keep pointers to freed memory.
    for (Perso& p : PersoTable)
      if (p.aiPoint == table[i]) p.aiPoint = nullptr;
    delete table[i];
    table[i] = nullptr;
  }
  count = 0;
}

Cachette* BestOf(Cachette* const* table, int count, int row) {
  if (count <= 0 || !table[0]) return nullptr;
  Cachette* best = nullptr;
  uint16_t bestScore = 0;
  for (int i = 0; i < count; ++i) {
    const uint16_t s = ScoreCachette(table[i], row);
    // The strict comparison from 0 leaves out unusable places and keeps the earliest of equals:
    // scores 40, 70, 70 return the second place.
    if (s > bestScore) {
      bestScore = s;
      best = table[i];
    }
  }
  return best;
}

Vec3 EyeOrPosition(Perso& p) {
  Vec3 v = p.position;
  if (p.bodyNodes[kBodyNodeEye]) GetWorldPosition(&v, p.bodyNodes[kBodyNodeEye]);
  return v;
}

uint16_t ScoreAttackPosition(const Cachette& c, int row) {
  Perso& p = PersoTable[row];
  // A missing or absent target falls back to the hero.
  const int targetRow = ValidPersoRow(p.targetRow) && IsPersoPresent(&PersoTable[p.targetRow]) ? p.targetRow : HeroRow;
  if (!ValidPersoRow(targetRow)) return 0;
  Perso& target = PersoTable[targetRow];
  // The place must be at least as far from the target as its second point is, so it serves only
  // targets on that point's side.
  if (Distance(target.position, c.position) < Distance(target.position, c.second)) return 0;
  const float d = Distance(c.position, target.position);
  // Every listed attack must reach the target, so the shortest range decides; with no attacks
  // there is no range limit.
  const int attacks = std::min<int>(int(p.attackCount), kMaxPersoAttacks);
  for (int i = 0; i < attacks; ++i)
    if (d > p.attacks[i].maxDistance) return 0;
  const Vec3 eye = EyeOrPosition(p);
  // Raises the place by the character's own eye height, so the line is tested as if the character
  // already stood there.
  Vec3 from{c.position.x, c.position.y + eye.y - p.position.y, c.position.z};
  Vec3 to = EyeOrPosition(target);
  if (IsSegmentBlocked(&from, &to)) return 0;
  float dC = c.DistanceToPerso(row);
  if (dC == 0.0f) dC = kNoDistance;
  dC = std::min(dC, kFarthestUseful);
  // Nearer places score higher: 450 away gives 1050 * 0.01 = 10.5, cut to 10. Beyond about 1400
  // the result drops to 0 and the place cannot be chosen.
  return AverageScore({int64_t((kFarthestUseful - dC) * 0.01f)});
}

uint16_t ScoreHideout(const Cachette& c, int row) {
  Perso& p = PersoTable[row];
  // The place already held scores 0, so a search always yields a different one or null.
  if (&c == p.aiPoint) return 0;
  // Replaces a zero distance by 0.1, which keeps the divisions by dC valid.
  auto nonZero = [](float v) { return v == 0.0f ? kNoDistance : v; };
  const float dH = nonZero(c.DistanceToHero());
  const float dC = nonZero(c.DistanceToPerso(row));
  const float dT = nonZero(ValidPersoRow(p.opponentRow) ? c.DistanceToPerso(p.opponentRow) : 0.0f);
  const int seen = c.IsVisibleFrom(HeroRow);
  // Averages four parts: hero and opponent distances relative to the character's own, cover from
  // the hero, and darkness. With dH 300, dC 600, no opponent, the hero seeing the place and light
  // 0, the parts are 50, 0, 0 and 100, giving 150 / 4 = 37.
  return AverageScore({int64_t(dH * 100.0f / dC), int64_t(dT * 100.0f / dC), int64_t((1 - seen) * p.hideWeight),
                       int64_t(100 - int(c.light))});
}

}  // namespace

void Cachette::SetDefaults() { *this = Cachette(); }

void Cachette::SetName(char c1, char c2) {
  name[0] = Lower(c1);
  name[1] = Lower(c2);
  name[2] = 0;
}

// The name is stored in lower case, so a zone code matches when both letters are lower case or
// both upper case; a mixed code such as "aB" fails.
int Cachette::MatchesZone(int row) const {
  if (!ValidPersoRow(row)) return 0;
  const char* zone = PersoTable[row].zoneCode;
  if (name[0] == zone[0] && name[1] == zone[1]) return 1;
  return Upper(name[0]) == zone[0] && Upper(name[1]) == zone[1] ? 1 : 0;
}

float Cachette::DistanceToHero() const { return ValidPersoRow(HeroRow) ? Distance(PersoTable[HeroRow].position, position) : 0.0f; }

float Cachette::DistanceToPerso(int row) const { return ValidPersoRow(row) ? Distance(PersoTable[row].position, position) : 0.0f; }

int Cachette::IsVisibleFrom(int row) const {
  if (!ValidPersoRow(row) || !PersoTable[row].bodyNodes[kBodyNodeEye]) return 1;
  Vec3 eye;
  GetWorldPosition(&eye, PersoTable[row].bodyNodes[kBodyNodeEye]);
  Vec3 at = position;
  return IsSegmentBlocked(&eye, &at) ? 0 : 1;
}

int Cachette::AddOccupant(int row) {
  const int slots = std::clamp(slotsInUse, 0, kCachetteSlots);
  // Checks all slots in use for the row before taking one, since a removal can leave a free slot
  // ahead of the row's own entry.
  for (int i = 0; i < slots; ++i)
    if (occupants[i] == row) return 0;
  for (int i = 0; i < slots; ++i) {
    if (occupants[i] != kCachetteFreeSlot) continue;
    occupants[i] = row;
    ++occupantCount;
    return 1;
  }
  return 0;
}

void Cachette::RemoveOccupant(int row) {
  // Searches all five slots, not just those in use, so a holder is still found if slotsInUse has
  // been lowered.
  for (int32_t& o : occupants) {
    if (o != row) continue;
    o = kCachetteFreeSlot;
    --occupantCount;
  }
}

int Cachette::PickRandomOccupant() const {
  if (occupantCount <= 0) return -1;
  // The draw is reduced by the occupant count until it fits, then counts down over taken slots:
  // with 2 occupants, 5 becomes 3, then 1, the first occupant. A draw of 0 returns -1, so callers
  // must handle -1 even for a held place.
  int n = AiWhole(5);
  while (n > occupantCount) n -= occupantCount;
  if (n == 0) return -1;
  const int slots = std::clamp(slotsInUse, 0, kCachetteSlots);
  for (int i = 0; i < slots; ++i)
    if (occupants[i] != kCachetteFreeSlot && --n == 0) return occupants[i];
  return -1;
}

Cachette* InitCachetteOnPos(float x, float y, float z) {
  return AppendPlace(HideoutCachettes, HideoutCachetteCount, kHideMaxCachettes, Vec3{x, y, z},
                     "(InitCachetteOnPos) HIDE_MAX_CACHETTES REACHED!!!");
}

Cachette* InitAttackPosOnPos(float x, float y, float z) {
  return AppendPlace(AttackCachettes, AttackCachetteCount, kAttcMaxCachettes, Vec3{x, y, z},
                     "(InitAttackPosOnPos) ATTC_MAX_CACHETTES REACHED!!!");
}

void InitCachettesFromTraject(int row) { BuildFromTraject(row, false); }
void InitAttackPosFromTraject(int row) { BuildFromTraject(row, true); }

// Frees the places as well as zeroing the counts, so no pointer to a place may be kept across this
// call.
void ResetCachetteCounts() { DeleteAllCachettes(); }

void DeleteAllCachettes() {
  DeleteTable(HideoutCachettes, HideoutCachetteCount, kHideMaxCachettes);
  DeleteTable(AttackCachettes, AttackCachetteCount, kAttcMaxCachettes);
}

// Each value is clamped before it is narrowed, so that a very large ratio
// counts as 100 instead of wrapping round to a small number.
uint16_t AverageScore(std::initializer_list<int64_t> values) {
  int64_t sum = 0, n = 0;
  for (int64_t v : values) {
    sum += v < 0 || v > 100 ? 100 : v;  // a negative reads as a large unsigned value
    ++n;
  }
  // The division rounds down, so 1, 0, 0, 0 averages to 0; the test on n also covers an empty
  // list.
  return n == 0 || sum == 0 ? 0 : uint16_t(sum / n);
}

uint16_t ScoreCachette(const Cachette* c, int row) {
  // These cheap tests come first and spare rejected places the segment queries in the scoring.
  if (!c || !ValidPersoRow(row) || !c->enabled || !c->MatchesZone(row)) return 0;
  return c->kind == kCachetteAttack ? ScoreAttackPosition(*c, row) : ScoreHideout(*c, row);
}

Cachette* FindBestHideout(int row) { return BestOf(HideoutCachettes, HideoutCachetteCount, row); }

void ChooseAttackPosition(int row) {
  if (!ValidPersoRow(row)) return;
  // With an empty table aiPoint is not assigned here; the character gets a fight step instead.
  if (AttackCachetteCount == 0) {
    FightStep(row);
    return;
  }
  // The current place competes again and may be kept, while a null result drops it. Occupant lists
  // are not touched.
  PersoTable[row].aiPoint = BestOf(AttackCachettes, AttackCachetteCount, row);
}
