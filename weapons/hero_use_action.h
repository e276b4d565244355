// The hero's use command on doors and action objects.
#pragma once

// 1 while the hero's use request is pending (HeroObjectUseTimer counts it).
extern int HeroUseFlag;

void HeroUseObjAction();
