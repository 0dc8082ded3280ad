#include "platform/sdl/sdl_device.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform::sdl {

void SdlDevice::log(const std::string& line) { SDL_Log("%s", line.c_str()); }

void SdlDevice::setIdleMode(IdleMode mode) {
#ifdef __EMSCRIPTEN__
  // A page keeps the screen on with the browser's wake lock, which the page holds and takes
  // again whenever it is shown.
  EM_ASM({ if (Module.keepAwake) Module.keepAwake($0 !== 0); }, mode == IdleMode::KeepAwake ? 1 : 0);
#else
  if (mode == IdleMode::KeepAwake) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
#endif
}

void SdlDevice::openUrl(const std::string& url) {
  // Only web addresses leave the game; a device that cannot open one changes nothing.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
#ifdef __EMSCRIPTEN__
  // A new tab that cannot reach back into the game's page.
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
#else
  if (SDL_OpenURL(url.c_str()) != 0) SDL_Log("could not open %s: %s", url.c_str(), SDL_GetError());
#endif
}

}  // namespace platform::sdl
