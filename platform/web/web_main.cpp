// The web program: the game on the web host, one frame per browser frame (emscripten's main loop
// on requestAnimationFrame, never a blocking loop). The page talks to it through the few
// functions below; when the game ends the page is told, and shows its goodbye screen.
#include <SDL.h>
#include <emscripten.h>
#include <malloc.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/art_contract.h"
#include "app/game.h"
#include "build_settings.h"
#include "platform/display/art_check.h"
#include "platform/display/library.h"
#include "platform/sdl/assets_sdl.h"
#include "platform/web/web_host.h"

namespace {

// Everything the running game is made of, in the order it is built; members go in reverse, so
// the game goes before the host: screens first, services last.
struct Running {
  display::ArtLibrary library;
  std::unique_ptr<platform::Host> host;
  std::unique_ptr<Game> game;
};

std::unique_ptr<Running> running;
bool firstFrameShown = false;

// The debug log goes to the browser's console as plain lines.
void logToConsole(void*, int, SDL_LogPriority, const char* message) {
  EM_ASM({ console.log(UTF8ToString($0)); }, message);
}

void pushKey(SDL_Keycode key, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = scancode;
  SDL_PushEvent(&e);
}

void frame() {
  if (running->host->frame()) {
    if (!firstFrameShown) {
      firstFrameShown = true;
      EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    }
    return;
  }
  emscripten_cancel_main_loop();
  running.reset();
  EM_ASM({ if (Module.onGameEnd) Module.onGameEnd(); });
}

}  // namespace

extern "C" {

// The browser's back button: the same back key the device has.
EMSCRIPTEN_KEEPALIVE void dressup_back() { pushKey(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK); }

// A page hidden or shown again. Handled at once: a hidden page gets no frames to handle an
// event in, while its sound would play on.
EMSCRIPTEN_KEEPALIVE void dressup_visible(int visible) {
  if (running) running->host->stage().setActive(visible != 0);
}

// Writes the scene line to the log on the next frame, as F12 does (browsers keep F12 for
// themselves).
EMSCRIPTEN_KEEPALIVE void dressup_scene() { pushKey(SDLK_F12, SDL_SCANCODE_F12); }

// Bytes of the heap in use by the game.
EMSCRIPTEN_KEEPALIVE double dressup_heap_bytes() { return static_cast<double>(mallinfo().uordblks); }

}  // extern "C"

int main() {
  SDL_LogSetOutputFunction(logToConsole, nullptr);
  try {
    // The art the page preloaded, read as every target reads its art.
    auto art = display::ArtLibrary::load(DRESSUP_ART_DIR, std::make_shared<platform::sdl::SdlAssets>());
    auto r = std::make_unique<Running>(Running{std::move(art), nullptr, nullptr});
    r->host = platform::web::createHost(r->library);
    // The instances and frames the code names, before the game starts, as the desktop does.
    if (std::vector<std::string> unmet = display::checkRequirements(r->library, artContract()); !unmet.empty())
      throw std::runtime_error("bad art: " + unmet.front());
    r->game = std::make_unique<Game>(r->library, Platform::of(*r->host), Settings::fromBuild());
    running = std::move(r);
  } catch (const std::exception& e) {
    SDL_Log("dressup: %s", e.what());
    EM_ASM({ if (Module.onGameFailed) Module.onGameFailed(UTF8ToString($0)); }, e.what());
    return 1;
  }
  // The browser calls frame() before every repaint; main returns and the page keeps running.
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
