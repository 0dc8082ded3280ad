#pragma once
// The device on SDL: the debug log through SDL_Log, keep-awake through the screen saver switch,
// addresses through SDL_OpenURL. A target whose platform does these its own way overrides them.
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
  // Opens web addresses only.
  void openUrl(const std::string& url) final;

  bool exitRequested() const { return exitRequested_; }
  int status() const { return status_; }

 protected:
  // An http or https address, to open outside the game.
  virtual void openWebAddress(const std::string& url);

 private:
  bool exitRequested_ = false;
  int status_ = 0;
};

}  // namespace platform::sdl
