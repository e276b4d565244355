// The debug lines that say where the main camera stands: at exit, and at a
// level's first frame, where the chase camera also says where it is bound
// (it settles on the followed character within the first second, so the
// point it heads for tells what it will show). The end-to-end runs read
// them.
#pragma once

#include <string>

// "Main camera C at (x, y, z) looking (dx, dy, dz)": monitor 0's camera,
// its position rounded to whole units and its forward direction.
std::string DescribeMainCamera();
// The line above and, while monitor 0 shows a chase camera, "Main camera C
// bound for (x, y, z) looking at (x, y, z)": its target point and target
// look point. One debug line each.
void NoteMainCameraAtLevelStart();
