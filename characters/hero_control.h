// Who steers the hero: the player, or nobody while a scripted or reaction
// action holds him. The action code gives the controls back when such an
// action ends; the game flow at every level start.
#pragma once

// 1 gives the player the hero (not to a dead hero), 0 takes it away; either
// way the pending look change is dropped.
void EnableHeroControl(int flag);
