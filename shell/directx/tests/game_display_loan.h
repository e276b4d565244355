// The rig lent to the game's display globals, for the drawing tests that
// run the game's own frame render on the real device: its device as the
// game's device and viewport, its driver as the game's, its hardware device
// record selected, its target as the back buffer (which the scene passes
// copy from), its z-buffer as the game's (so that the screen clear clears
// depth too, as in the game) and its size as the screen's. All goes back
// when the loan ends; the rig must outlive it.
#pragma once

#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"

namespace devicetest {

// The smaller loan, for tests that draw through the game's device globals
// without its frame render: the rig's device and driver as the game's, and
// its hardware device (described in `record`, which must outlive the loan)
// selected. EndRigDeviceLoan gives them back.
void LendRigDevice(DeviceRig& rig, Zentrik::Direct3DDeviceRecord& record);
void EndRigDeviceLoan();

class GameDisplayLoan {
 public:
  explicit GameDisplayLoan(DeviceRig& rig);
  ~GameDisplayLoan();
  GameDisplayLoan(const GameDisplayLoan&) = delete;
  GameDisplayLoan& operator=(const GameDisplayLoan&) = delete;

 private:
  DeviceRig& rig_;
  Zentrik::Direct3DDeviceRecord record_;
  int savedWidth_ = 0, savedHeight_ = 0;
};

}  // namespace devicetest
