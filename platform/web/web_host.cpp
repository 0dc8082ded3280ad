#include "platform/web/web_host.h"

#include <emscripten.h>

#include "platform/sdl/sdl_host.h"
#include "platform/web/fetch_net.h"

namespace platform::web {

namespace {

size_t toMakeNow = 0;  // after the last frame

class WebDevice : public sdl::SdlDevice {
 public:
  // A page keeps the screen on with the browser's wake lock, which the page holds and takes
  // again whenever it is shown.
  void setIdleMode(IdleMode mode) override {
    EM_ASM({ if (Module.keepAwake) Module.keepAwake($0 !== 0); }, mode == IdleMode::KeepAwake ? 1 : 0);
  }

 protected:
  // A new tab that cannot reach back into the game's page.
  void openWebAddress(const std::string& url) override {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
  }
};

// A page draws with the browser's WebGL, which is never a CPU rasterizer SDL could replace.
class WebTarget : public sdl::SdlTarget {
 public:
  Net& net() override { return net_; }
  void toMake(size_t n) override { toMakeNow = n; }
  std::unique_ptr<sdl::SdlDevice> makeDevice() override { return std::make_unique<WebDevice>(); }

  // A browser gives no physical size. A CSS pixel is about 1/96 inch on a desktop screen; a touch
  // screen whose shorter side is under 500 CSS pixels is a phone, where one is about 1/150 inch,
  // and a larger one a tablet, about 1/130 inch. The canvas has devicePixelRatio pixels to one.
  double mmPerPixel(SDL_Window*) const override {
    return EM_ASM_DOUBLE({
      var coarse = matchMedia('(pointer: coarse)').matches;
      var perInch = !coarse ? 96 : Math.min(innerWidth, innerHeight) < 500 ? 150 : 130;
      return 25.4 / perInch / (devicePixelRatio || 1);
    });
  }

 private:
  FetchNet net_;
};

}  // namespace

std::unique_ptr<Host> createHost(const display::ArtLibrary& library) {
  return sdl::makeHost(library, std::make_unique<WebTarget>());
}

}  // namespace platform::web

// Pictures and texts the game has still to make or upload, as of its last frame.
extern "C" EMSCRIPTEN_KEEPALIVE double dressup_to_make() { return static_cast<double>(platform::web::toMakeNow); }
