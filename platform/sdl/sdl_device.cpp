#include "platform/sdl/sdl_device.h"

#include <SDL.h>

namespace platform::sdl {

void SdlDevice::log(const std::string& line) { SDL_Log("%s", line.c_str()); }

void SdlDevice::setIdleMode(IdleMode mode) {
  if (mode == IdleMode::KeepAwake) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void SdlDevice::openUrl(const std::string& url) {
  // Only web addresses leave the game; a device that cannot open one changes nothing.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
  openWebAddress(url);
}

void SdlDevice::openWebAddress(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) SDL_Log("could not open %s: %s", url.c_str(), SDL_GetError());
}

}  // namespace platform::sdl
