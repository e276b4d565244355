// The fixed definition tables of the resources in one include: bullets,
// items, weapons, object animations, trajectories and the model and
// animation slots. The tables are built with the other game-state tables
// (shell/game/state).
#pragma once

#include "resources/level/bullet_defs.h"
#include "resources/level/item_defs.h"
#include "resources/level/obj_anims.h"
#include "resources/level/trajectories.h"
#include "resources/level/weapon_defs.h"
#include "resources/scene/model_slots.h"

