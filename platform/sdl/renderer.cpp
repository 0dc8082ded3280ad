#include "platform/sdl/renderer.h"

#include <algorithm>

namespace platform::sdl {

namespace {

bool isSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The software renderer copies the target into the window's surface: in the surface's own format
// that is a copy of rows, where from ARGB each pixel would be converted, and so is drawing an
// opaque picture into the target. RGB888 is ARGB8888 without alpha: SDL blends into it with the
// same code and rounding, and the window shows no alpha.
Uint32 targetFormatFor(SDL_Renderer* r, bool software) {
  SDL_Window* window = software ? SDL_RenderGetWindow(r) : nullptr;
  if (window && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

Uint32 Renderer::wakeEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

Renderer::Renderer(SDL_Renderer* renderer, ContentSdl& content, int workers)
    : Renderer(renderer, content, std::make_unique<RasterPool>(content, workers, [] {
        // One wake uploads every image done by then: a burst of small pictures wakes the loop
        // once, not once each.
        SDL_Event e{};
        e.type = wakeEvent();
        if (e.type != static_cast<Uint32>(-1) && !SDL_HasEvent(e.type)) SDL_PushEvent(&e);
      })) {}

Renderer::Renderer(SDL_Renderer* renderer, ContentSdl& content, std::unique_ptr<RasterPool> pool)
    : sdl_(renderer),
      software_(isSoftware(renderer)),
      targetFormat_(targetFormatFor(renderer, software_)),
      // Threads that resample turned copies, as many as the machine gives the raster pool: a
      // frame that turns a stage-sized picture has them resample it beside this one. They never
      // change a pixel, so they serve with no raster workers too.
      compositor_(software_ ? makeSoftwareCompositor(renderer, RasterPool::defaultWorkers()) : nullptr),
      cache_(renderer, content, compositor_.get(), layout_, targetFormat_, std::move(pool)),
      collector_(layout_, cache_, compositor_ != nullptr),
      presenter_(renderer, layout_, compositor_.get(), targetFormat_, software_) {
  int w = 0, h = 0;
  if (sdl_ && SDL_GetRendererOutputSize(sdl_, &w, &h) == 0 && w > 0 && h > 0) layout_.outW = w, layout_.outH = h;
  computeLayout();
}

Renderer::~Renderer() = default;

void Renderer::setOutputSize(int w, int h) {
  layout_.outW = std::max(w, 1), layout_.outH = std::max(h, 1);
  computeLayout();
}

void Renderer::setRenderScale(float scale) {
  layout_.fixedScale = scale > 0 ? scale : 0;
  computeLayout();
}

void Renderer::computeLayout() {
  const float previous = layout_.scale;
  if (layout_.compute()) cache_.scaleChanged(previous);
  presenter_.invalidate();
}

bool Renderer::draw(display::Stage& stage) {
  cache_.beginFrame();
  if (!presenter_.ensureTarget()) return false;
  // The anchored controls follow the edges of the stage this window shows.
  if (stage.width() != layout_.width) stage.setWidth(layout_.width);
  cache_.enterScreen(stage.screen());
  collector_.collect(stage);
  if (cache_.screenEntered(collector_.wantedBytes())) presenter_.invalidate();
  collector_.finish();
  cache_.sendUpgrades();
  // A stretched copy kept for the software renderer stays within a sixteenth of the budget.
  bool drew = presenter_.draw(collector_.items(), cache_.frame(), cache_.textureBudget() / 16);
  cache_.endFrame();
  return drew;
}

void Renderer::present() { presenter_.present(); }

bool Renderer::prefetch(const display::Upcoming& upcoming) { return cache_.prefetch(upcoming); }

bool Renderer::uploadAhead(double ms, bool make) { return cache_.uploadAhead(ms, make); }

const Renderer::Stats& Renderer::stats() const {
  stats_.drawCalls = presenter_.drawCalls();
  stats_.drawnPixels = presenter_.drawnPixels();
  stats_.rasterizations = cache_.rasterizations();
  stats_.strokeUploadPixels = cache_.strokeUploadPixels();
  stats_.textureBytes = cache_.bytes();
  return stats_;
}

void Renderer::releaseTextures() {
  cache_.release();
  presenter_.release();
}

}  // namespace platform::sdl
