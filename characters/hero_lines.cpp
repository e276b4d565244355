// The hero's random voice lines: a list of text ids per situation, one id
// drawn at random and never the one spoken last.
#include "characters/perso_services.h"

#include "platform/random.h"
#include "script/presentation_commands.h"

#include <iterator>
#include <vector>

// Picks a voice line in two steps: the situation and its argument choose a fixed id list, then a
// single random draw chooses an entry. The id last spoken is kept here across calls, and a draw
// that hits it again ends in silence, not in a second draw. The start value -1 matches no listed
// id.
int LastHeroLineId = -1;

namespace {

constexpr int kLineKinds = 5;
constexpr int kDeadFlag = 0x4;
constexpr int kLowLife = 20;

std::vector<int> Range(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lists are built on the first call and then kept, so the returned reference stays valid.
const std::vector<int>& LineList(int kind, int argument) {
  static const std::vector<int> kEnemyDead = Range(2400283, 2400294);
  static const std::vector<int> kEnemyHit =
      Join(Join(Range(2400279, 2400287), {2400295, 2400296, 2400296}), Range(2400297, 2400303));
  static const std::vector<int> kItemLate = Range(2400178, 2400192);
  static const std::vector<int> kItemEarly = Range(2400193, 2400205);
  static const std::vector<int> kIdleOne = Range(2400255, 2400264);
  static const std::vector<int> kIdleMany = Range(2400271, 2400278);
  static const std::vector<int> kIdleOther = Range(2400265, 2400270);
  static const std::vector<int> kHurt = Range(2400309, 2400314);
  static const std::vector<int> kHurtBadly = {2400315, 2400316, 2400317, 2400304, 2400305, 2400307, 2400308};
  static const std::vector<int> kOther = {2400319, 2400320, 2400321};
  switch (kind) {
    case 0: {
      const bool dead = ValidPersoRow(argument) && (PersoTable[argument].flags & kDeadFlag);
      return dead ? kEnemyDead : kEnemyHit;
    }
    case 1: return argument >= 9 ? kItemLate : kItemEarly;
    case 2: return argument == 1 ? kIdleOne : (argument > 3 ? kIdleMany : kIdleOther);
    // Life 20 still gives kHurt and 19 gives kHurtBadly, as does a missing hero.
    case 3: return HeroPerso && HeroPerso->life >= kLowLife ? kHurt : kHurtBadly;
    default: return kOther;
  }
}

}  // namespace

void SayRandomHeroLine(int kind, int argument) {
  const Perso* speaker = ControlledPerso;
  if (!speaker || (speaker->flags & kDeadFlag) || speaker->speechActive == 1) return;
  if (kind < 0 || kind >= kLineKinds) return;
  const std::vector<int>& list = LineList(kind, argument);
  // The draw is scaled to 0..100 and wrapped onto the list: 50 on a list of twelve gives 50 % 12 =
  // 2, the third id.
  const int pick = int(float(platform::Rand()) / float(platform::kRandMax) * 100.0f) % int(list.size());
  const int id = list[size_t(pick)];
  if (id == 0 || id == LastHeroLineId) return;
  PersoSay(id, 0xFFFF, 0x10000, 0, 0, 1);
  LastHeroLineId = id;
}
