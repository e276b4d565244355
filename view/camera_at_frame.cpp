// The close-combat view: monitor 0 switches to the spare camera placed at
// the frame given; the camera records' own set-up comes with the cameras.
#include "view/camera_at_frame.h"

#include "view/camera_tables.h"

Frame FrameCameraPlacement;
float FrameCameraValue = 0.0f;
int FrameCameraPreviousIndex = -1;

void ShowCameraAtFrame(Frame* frame, float value) {
  if (!frame) return;
  Vec3 position;
  Quaternion orientation;
  FrameGetPosition(&position, frame, WorldFrame());
  FrameGetOrientation(&orientation, frame, WorldFrame());
  FrameSetPosition(&FrameCameraPlacement, WorldFrame(), position);
  FrameSetOrientation(&FrameCameraPlacement, WorldFrame(), orientation);
  FrameCameraValue = value;
  FrameCameraPreviousIndex = MonitorTable[0].cameraIndex;
  MonitorTable[0].cameraIndex = kFrameCameraIndex;
}

void ReleaseCameraAtFrame() {
  if (MonitorTable[0].cameraIndex == kFrameCameraIndex && FrameCameraPreviousIndex != -1)
    MonitorTable[0].cameraIndex = FrameCameraPreviousIndex;
  FrameCameraPreviousIndex = -1;
}
