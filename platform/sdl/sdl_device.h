#pragma once
// The device on SDL: the debug log through SDL_Log, keep-awake through the screen saver switch,
// addresses through SDL_OpenURL.
#include "platform/device.h"

namespace platform::sdl {

class SdlDevice : public Device {
 public:
  void log(const std::string& line) override;
  void setIdleMode(IdleMode mode) override;
  void exit(int status) override {
    exitRequested_ = true;
    status_ = status;
  }
  void openUrl(const std::string& url) override;

  bool exitRequested() const { return exitRequested_; }
  int status() const { return status_; }

 private:
  bool exitRequested_ = false;
  int status_ = 0;
};

}  // namespace platform::sdl
