// The picture screens. The pictures come with the front end; until then
// there is no picture to show and the screens are done at once.
#include "frontend/picture_screens.h"

void PictureScreens::Start(int) {}
bool PictureScreens::Step(int) { return true; }
