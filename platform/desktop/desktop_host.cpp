#include "platform/desktop/desktop_host.h"

#include <SDL.h>
#ifdef DRESSUP_X11
#include <SDL_syswm.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "build_settings.h"
#include "platform/curl/curl_net.h"
#include "platform/desktop/gl_probe.h"
#include "platform/sdl/sdl_host.h"

namespace platform::desktop {

namespace {

std::unique_ptr<GlProbe> prepared;  // by prepare(), for the host to take

class DesktopTarget : public sdl::SdlTarget {
 public:
  explicit DesktopTarget(std::unique_ptr<GlProbe> gl) : gl_(std::move(gl)) {}

  Net& net() override { return net_; }
  // The probe answers on the first frame; until then the workers make the first pictures.
  bool glKnownAtStart() const override { return false; }
  bool softwareGl() override {
    const bool software = gl_->isSoftware();
    gl_.reset();
    return software;
  }

  bool windowSystemSize([[maybe_unused]] SDL_Window* window, int& w, int& h) const override {
#ifdef DRESSUP_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a;
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
      w = a.width, h = a.height;
      return true;
    }
#endif
    (void)w, (void)h;
    return false;
  }

  void returnFreeMemory() override {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }

 private:
  // The desktop fetches with libcurl, trusting the build's CA file if it names one (tests), else
  // the system's.
  curl::CurlNet net_{DRESSUP_CA_FILE};
  std::unique_ptr<GlProbe> gl_;
};

}  // namespace

void prepare() {
  if (!prepared) prepared = std::make_unique<GlProbe>();
}

std::unique_ptr<Host> createHost(const display::ArtLibrary& library) {
#ifdef __GLIBC__
  // Pictures come and go by the megabyte, made and freed on worker threads. Past glibc's sliding
  // threshold, freed images would stay in the heap (each thread's own); above a fixed one every
  // large block is mapped on its own and goes back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
  prepare();  // first: it forks, and no thread runs yet
  return sdl::makeHost(library, std::make_unique<DesktopTarget>(std::move(prepared)));
}

}  // namespace platform::desktop
