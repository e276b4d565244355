// Binds the wall feelers to a character row: its root node, AI target and
// avoidance state, and the character turns.
#include "math/collision/perso_wall_steering.h"

#include "characters/perso.h"
#include "characters/perso_moves.h"
#include "math/collision/wall_feelers.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"

namespace {

// Lets the general wall feelers steer one character without knowing about table rows.
// SteerPersoFromWalls copies the row's state into a FeelerCharacter and runs SteerFromWalls, whose
// turn requests come back through RowTurns to the same row while the call is running.
class RowTurns : public FeelerTurns {
 public:
  explicit RowTurns(int row) : row_(row) {}
  float SideOfPoint(Frame* node, const Vec3& point) override { return ComputeSideOfPoint(node, point); }
  void Turn(float angle) override { TurnPerso(row_, angle); }
  void TurnLeft(int animate) override { TurnPersoLeft(row_, animate); }
  void TurnRight(int animate) override { TurnPersoRight(row_, animate); }

 private:
  int row_;
};

}  // namespace

void SteerPersoFromWalls(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // front() on an empty node list is undefined, so a character without a model is left alone.
  if (p.model.nodes.empty()) return;
  FeelerCharacter c;
  c.rootNode = &p.model.nodes.front()->frame;
  c.rootPosition = p.position;
  c.aiTarget = p.moveTarget;
  c.avoidanceTimer = p.avoidanceTimer;
  c.preferredTurnSide = p.preferredTurnSide;
  RowTurns turns(row);
  SteerFromWalls(&c, &turns, float(LapTime));
  // Only the timer is carried back to the row; it has to survive until the next frame.
  p.avoidanceTimer = c.avoidanceTimer;
}
