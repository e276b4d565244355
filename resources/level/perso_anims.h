// A character row's model and animation groups: the model bound from the
// character library, the per-face mesh state, the grid of animation handles
// (groups by actions) loaded from the definition file or shared with the
// rows of the same definition, and the hero's torso pose per group.
#pragma once

#include "characters/perso.h"
#include "resources/gen_file.h"
#include "resources/scene/model_slots.h"

#include <string>

// The character model `modelFile` (archive "Persos") bound into the row,
// and the row's environment material: the first of the slot's materials,
// in name order, whose name contains "_env".
void LoadPersoModel(int row, const std::string& modelFile);
// Mesh state flags 0, the face count of the second model's mesh, every face
// state 1.
void ResetPersoMeshState(int row);
// The handles and group flags of MAXGROUPANIM groups of `file`; new
// animation files go into free animation slots.
void LoadAllAnimPerso(int row, GenFile& file);
// The handles of the definition's shared set when another row captured it,
// else LoadAllAnimPerso and the capture of a new set.
void LoadAnimPersoShared(int row, GenFile& file);
// For each group with a stand animation, the torso's orientation relative
// to the model in the stand pose and in the shoot pose, into HeroState.
void ComputePersoGroupPoses(int row);
// The skeleton posed by the slot's skeleton tracks at time t.
void PoseSkeleton(MeshObject& skeleton, const AnimationSlot& slot, float t);
