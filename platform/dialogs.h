// Message boxes.
#pragma once

#include <string>

namespace platform {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal box with one OK button and waits for it. Texts are
  // Windows-1252 bytes. `hasOwner` tells whether the game window owns it.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption,
                              bool hasOwner) = 0;
  // Shows or hides the mouse cursor.
  virtual void ShowCursor(bool show) = 0;
};

}  // namespace platform
