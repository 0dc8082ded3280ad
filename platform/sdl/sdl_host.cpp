// The SDL host: an SDL window with a renderer, the game loop, and the one place where SDL's
// events become the display list's input. Input is handled in the order it came, so a tap that
// starts and ends within one frame is never lost; only mouse events are read (SDL turns touches
// into them), so there is one pointer stream.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/display/art_check.h"
#include "platform/display/content.h"
#include "platform/display/scene_dump.h"
#include "platform/display/upcoming.h"
#include "platform/game_loop.h"
#include "platform/sdl/ads_local.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/parental_gate.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sound_sdl.h"

namespace platform {

namespace {

class SdlHost : public Host {
 public:
  SdlHost(const display::ArtLibrary& library, std::unique_ptr<sdl::SdlTarget> target)
      : library_(library), target_(std::move(target)), device_(target_->makeDevice()), net_(target_->net()),
        gateFactory_(library, gateClasses_) {
    // The font is art: without it the game would run with no text, so it is bad art like any other.
    content_ = std::make_unique<sdl::ContentSdl>(library.sharedAssets(), library.fontFile());
    if (!content_->fontLoaded()) throw display::ArtError(library.fontFile(), content_->fontProblem());
    display::checkTexts(library, *content_);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    window_ = SDL_CreateWindow("Dolly Glam Studio", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    display::setContentSource(content_.get());
    if (target_->glKnownAtStart()) {
      createRenderer(target_->softwareGl());
      useRenderer(std::make_unique<sdl::Renderer>(sdlRenderer_, *content_, sdl::RasterPool::defaultWorkers()));
    } else {
      // The GL answers in about 0.1 s. Until then a renderer without SDL's makes the first
      // pictures on the workers, as soon as the game is built and the first frame asks for them.
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(window_, &w, &h);
      launch_ = std::make_unique<sdl::Renderer>(nullptr, *content_, sdl::RasterPool::defaultWorkers());
      launch_->setOutputSize(w, h);
    }
    sound_ = std::make_unique<SoundSdl>(library.sharedAssets(), library.musicDir(), library.soundsDir(),
                                        [this](const std::string& l) { device_->log(l); });
#ifdef DRESSUP_PARENTAL_GATE
    gate_ = std::make_unique<ParentalGate>(*device_, stage_, gateFactory_, timer_);
#endif
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  }

  ~SdlHost() override {
    // The game has gone by now (it is made after the host); nothing it left may outlive the stage.
    stage_.setRoot(nullptr);
    ads_.reset();
    gate_.reset();
    launch_.reset();
    renderer_.reset();
    display::setContentSource(nullptr);
    content_.reset();
    sound_.reset();
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  display::Stage& stage() override { return stage_; }
  Sound& sound() override { return *sound_; }
  // With the grown-up gate built in, every address the game opens passes it first.
  Device& device() override { return gate_ ? static_cast<Device&>(*gate_) : *device_; }
  Timer& timer() override { return timer_; }
  Net& net() override { return net_; }
  Ads& ads(display::ClipFactory& factory) override {
    if (!ads_) ads_ = std::make_unique<LocalAds>(stage_, factory, timer_);
    return *ads_;
  }

  bool frame() override {
    if (!renderer_) startRenderer();
    loop_.catchUp(nowMs());
    SDL_Event e;
    while (!ending() && SDL_PollEvent(&e)) handle(e);
    if (ending()) return false;
    // The window may have changed size with its event still queued: SDL stops a poll at the end
    // of what it had read when the poll began, but takes the new size at once. The frame is laid
    // out for the window as it is.
    updateOutputSize();
    // A timer or a fetch's answer may change what comes next (an advert chosen) with no new picture.
    bool due = timer_.nextDue() <= nowMs(), fetching = net_.busy();
    loop_.advance(nowMs());
    if (due || (fetching && !net_.busy())) planWanted_ = true;
    showCursor(stage_.cursor());
    // Before the first frame, what it shows and what comes next go to the workers at once: the
    // frame then makes its pictures side by side with them, and a picture that fades in from
    // nothing on the next frame is under way already.
    if (!drewOnce_) planWanted_ = true, planAhead();
    if (renderer_->draw(stage_)) {
      renderer_->present();
      drewOnce_ = true;
      planWanted_ = true;
    }
    planAhead();
    if (stage_.screen() != screen_) {
      screen_ = stage_.screen();
      planEveryMs_ = kPlanEveryMs;
      releaseScreenThatLeft();
    }
    const double aheadMs = renderer_->pool().threaded() ? kUploadAheadMs : kMakeAndUploadAheadMs;
    aheadLeft_ = renderer_->uploadAhead(aheadMs, nowMs() >= touchedAtMs_ + kQuietAfterTouchMs);
    target_->toMake(renderer_->toMake());
    return !ending();
  }

  int run() override {
    while (frame()) waitForWork();
    return device_->exitRequested() ? device_->status() : 0;
  }

 private:
  bool ending() const { return quit_ || device_->exitRequested(); }
  double nowMs() const { return static_cast<double>(SDL_GetTicks64() - start_); }

  // Sleeps until an event comes or the game loop has work; the event stays queued for frame().
  // What is made ahead and still to upload is work too.
  void waitForWork() {
    if (aheadLeft_) return;
    double wake = loop_.nextWakeMs();
    if (planWanted_ && renderer_->pool().threaded()) wake = std::min(wake, plannedAtMs_ + planEveryMs_);
    double wait = wake - nowMs();
    if (wait <= 0) return;
    int ms = wait == platform::GameLoop::kNever ? -1 : static_cast<int>(std::ceil(wait));
    SDL_WaitEventTimeout(nullptr, ms);
  }

  // After a frame that changed the picture, what may come next is made on the workers while the
  // game waits; a few times a second at most, as the intro and the sparkles draw every tick. A plan
  // held back by that is made when it is due, not at the next change: a new screen that then
  // stands still has its next pictures made at once, not seconds later while the player waits.
  // While the plans of an animation that goes on change nothing but their order, they come less
  // and less often, down to one every few seconds: each walks the whole stage. A touch or a new
  // screen brings them back at once.
  void planAhead() {
    if (!planWanted_ || nowMs() < plannedAtMs_ + planEveryMs_) return;
    planWanted_ = false;
    plannedAtMs_ = nowMs();
    bool changed = renderer_->prefetch(display::upcoming(stage_, library_));
    planEveryMs_ = changed ? kPlanEveryMs : std::min(2 * planEveryMs_, kPlanAtMostEveryMs);
  }

  // On the first frame, with the game built: the workers start on what it shows while the target
  // finds the kind of GL, and the renderer made then takes them over with what they made.
  void startRenderer() {
    launch_->prefetch(display::upcoming(stage_, library_));
    createRenderer(target_->softwareGl());
    useRenderer(std::make_unique<sdl::Renderer>(sdlRenderer_, *content_, launch_->takePool()));
    launch_.reset();
  }

  void useRenderer(std::unique_ptr<sdl::Renderer> renderer) {
    renderer_ = std::move(renderer);
    // Without workers (a page) a tap shows its screen at once, and pictures not made ahead come a
    // frame or two later.
    renderer_->setWaitForPictures(renderer_->pool().threaded());
    compactStale_ = true;
    updateOutputSize();
  }

  // SDL's GL renderer, unless the GL rasterizes on the CPU: then SDL's own software renderer, which
  // draws as fast without the driver's memory. Either falls back to the other.
  // SDL_RENDER_DRIVER=software chooses the software renderer whatever the GL.
  void createRenderer(bool softwareGl) {
    constexpr Uint32 gpu = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    constexpr Uint32 cpu = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = softwareGl || (chosen && SDL_strcasecmp(chosen, "software") == 0);
    // Without this SDL would present the software renderer's window surface through a GL renderer
    // of its own after all, the driver's memory and all.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, software ? cpu : gpu);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, software ? gpu : cpu);
    if (!sdlRenderer_) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
  }

  // After the first frame of a new screen is presented: the textures of the screen that left go
  // (if that frame did not give them back before it uploaded), the mask rasters its layers read
  // go too, and the heap returns its free pages to the system.
  void releaseScreenThatLeft() {
    renderer_->giveBackScreenThatLeft();
    content_->releaseRasters();
    target_->returnFreeMemory();
  }

  void showCursor(display::Cursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    SDL_SetCursor(c == display::Cursor::Hand ? hand_ : arrow_);
  }

  // The renderer's idea of the window's size, from the window itself, and the layout that size
  // and the screen ask for. The millimetres a pixel measures are asked again only after the size
  // changed or the window had news (moved to another screen, say): a page asks the browser.
  void updateOutputSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const bool resized = w != renderer_->outputWidth() || h != renderer_->outputHeight();
    if (resized) renderer_->setOutputSize(w, h);
    if (resized || compactStale_) updateCompact();
    compactStale_ = false;
  }

  // On a small screen the compact layout, from the millimetres a stage unit measures there.
  void updateCompact() {
    double mmPerUnit = target_->mmPerPixel(window_) * renderer_->stageRect().h / display::Stage::kHeight;
    stage_.setCompact(display::Stage::compactFor(static_cast<float>(mmPerUnit)));
  }

  display::Point toStage(int x, int y) {
    // Mouse coordinates are in window points; the renderer works in output pixels.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    return renderer_->windowToStage(x * ow / std::max(ww, 1), y * oh / std::max(wh, 1));
  }

  void key(display::Key k) {
    bool prevented = stage_.keyDown(k);
    // The device's own handling of the back key leaves the application.
    if (k == display::Key::Back && !prevented) quit_ = true;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerDown(toStage(e.button.x, e.button.y));
        touchedAtMs_ = nowMs(), planEveryMs_ = kPlanEveryMs;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerUp(toStage(e.button.x, e.button.y));
        touchedAtMs_ = nowMs(), planEveryMs_ = kPlanEveryMs;
        break;
      case SDL_MOUSEMOTION: stage_.pointerMove(toStage(e.motion.x, e.motion.y)); break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
          case SDLK_AC_BACK:
          case SDLK_ESCAPE: key(display::Key::Back); break;
          case SDLK_MENU:
          case SDLK_APPLICATION: key(display::Key::Menu); break;
          case SDLK_AC_SEARCH: key(display::Key::Search); break;
          case SDLK_F11: toggleFullscreen(); break;
#ifdef DRESSUP_SCENE_DUMP
          case SDLK_F12:
            device_->log("scene: " + display::sceneDump(stage_, [this](display::Rect r) {
              return renderer_->stageToWindow(r);
            }));
            break;
#endif
          default: key(display::Key::Other); break;
        }
        break;
      case SDL_WINDOWEVENT:
        compactStale_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) stage_.setActive(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) stage_.setActive(true);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateOutputSize();
        // The window's pixels were lost or never shown: the next frame is drawn whole.
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED)
          renderer_->invalidate();
        break;
      case SDL_APP_WILLENTERBACKGROUND: stage_.setActive(false); break;
      case SDL_APP_DIDENTERFOREGROUND: stage_.setActive(true); break;
      case SDL_RENDER_TARGETS_RESET: renderer_->invalidate(); break;
      case SDL_RENDER_DEVICE_RESET: renderer_->releaseTextures(); break;
      case SDL_APP_LOWMEMORY:  // the device is short of memory: give back what is made again on use
        renderer_->releaseTextures();
        content_->dropCaches();
        break;
      default: break;
    }
  }

  // Without a window manager nobody carries out a fullscreen request, yet SDL takes the window to
  // have the desktop's size from then on (and keeps that size when fullscreen ends). When the
  // window system says otherwise, the window stays windowed and SDL is told the size it has.
  void toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    int w = 0, h = 0, sdlW = 0, sdlH = 0;
    SDL_GetWindowSize(window_, &sdlW, &sdlH);
    if (windowSystemSize(w, h) && (w != sdlW || h != sdlH)) {
      if (!full) SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, w, h);
      device_->log("fullscreen: the window stays " + std::to_string(w) + "x" + std::to_string(h));
    }
    updateOutputSize();
  }

  bool windowSystemSize(int& w, int& h) const { return target_->windowSystemSize(window_, w, h); }

  static constexpr double kPlanEveryMs = 250;
  static constexpr double kPlanAtMostEveryMs = 2000;
  double planEveryMs_ = kPlanEveryMs;
  bool compactStale_ = true;  // the compact layout is to be chosen again
  // After a touch the screen it brings, and its animations, come first: pictures are made ahead
  // again (without workers) once it has stood still this long.
  static constexpr double kQuietAfterTouchMs = 1000;
  double touchedAtMs_ = -kQuietAfterTouchMs;
  // Main-thread time a frame gives to uploading what was made ahead, after its present: about
  // one stage-sized texture at the largest render scale. Without workers (a page) the pictures
  // are made in that time too, a band at a time.
  static constexpr double kUploadAheadMs = 4;
  static constexpr double kMakeAndUploadAheadMs = 8;
  const display::ArtLibrary& library_;
  std::unique_ptr<sdl::SdlTarget> target_;  // made first, gone last: it owns the network backend
  double plannedAtMs_ = -kPlanEveryMs;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<sdl::ContentSdl> content_;
  std::unique_ptr<sdl::Renderer> renderer_;
  std::unique_ptr<sdl::Renderer> launch_;  // until the first frame makes renderer_
  std::unique_ptr<sdl::SdlDevice> device_;
  Net& net_;
  std::unique_ptr<SoundSdl> sound_;
  Timer timer_;
  display::Stage stage_;
  std::unique_ptr<LocalAds> ads_;
  display::ClassRegistry gateClasses_;  // none: the gate's art is plain clips and buttons
  display::ClipFactory gateFactory_;
  std::unique_ptr<ParentalGate> gate_;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  display::Cursor cursor_ = display::Cursor::Arrow;
  GameLoop loop_{stage_, timer_, net_};
  Uint64 start_ = SDL_GetTicks64();
  bool quit_ = false;
  bool drewOnce_ = false;
  bool planWanted_ = false;  // the picture changed since the last plan of what comes next
  bool aheadLeft_ = false;  // the last frame left made-ahead work to upload
  std::uint64_t screen_ = 0;  // the stage's screen count at the last frame
};

}  // namespace

}  // namespace platform

namespace platform::sdl {

double SdlTarget::mmPerPixel(SDL_Window* window) const {
  float dpi = 0;
  int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayDPI(display, nullptr, nullptr, &dpi) != 0 || !(dpi > 0)) return 0;
  // The display's dots are window points; the output may have more pixels than points (HiDPI).
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetWindowSizeInPixels(window, &ow, &oh);
  return 25.4 / dpi * (oh > 0 && wh > 0 ? static_cast<double>(wh) / oh : 1.0);
}

std::unique_ptr<Host> makeHost(const display::ArtLibrary& library, std::unique_ptr<SdlTarget> target) {
  return std::make_unique<SdlHost>(library, std::move(target));
}

}  // namespace platform::sdl
