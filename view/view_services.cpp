// The view globals the shell and the frame read. The frame render is in
// frame_render.cpp; the display, the screen services, the cameras and the
// monitors are in their own files.
#include "view/view_services.h"

int32_t FrameNumber = -1;
int LevelStartFollowRow = -1;
CameraSlot* CurrentCamera = nullptr;
ViewProjection* CurrentViewProjection = nullptr;
