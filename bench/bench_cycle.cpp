// Every frame of the intro's and the title's animation cycles, as the game makes them (a tick of
// the stage, then a draw of what changed), in the software renderer at render scale 1 (1280 x 800)
// and 2 (2560 x 1600): the mean and the longest frame, after a first cycle that rasterizes. The
// screens are their symbols as the stage's root, so the intro loops. With DRESSUP_BENCH_WINDOW=1
// the renderer draws into a hidden window of the video driver, as the game does, not a surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/factory.h"
#include "platform/display/library.h"
#include "platform/display/stage.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/renderer.h"
#include "tests/harness.h"

namespace {

struct Scene {
  SDL_Surface* surface = nullptr;  // what the frames are drawn into
  bool video = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::optional<display::ArtLibrary> library;
  std::unique_ptr<platform::sdl::ContentSdl> content;
  display::ClassRegistry classes;
  std::unique_ptr<display::ClipFactory> factory;
  std::unique_ptr<display::Stage> stage;
  std::unique_ptr<platform::sdl::Renderer> renderer;
  std::string problem;

  // `scale`: the window is 1280 x 800 times it, and so is the render scale.
  explicit Scene(const std::string& symbol, int scale = 1) {
    // DRESSUP_BENCH_ART points at another art folder (a copy being worked on).
    const char* dir = std::getenv("DRESSUP_BENCH_ART");
    try {
      library = display::ArtLibrary::load(dir && *dir ? dir : DRESSUP_SOURCE_DIR "/art", artFiles());
    } catch (const std::exception& e) {
      problem = std::string("the art does not load: ") + e.what();
      return;
    }
    if (!library->find(symbol)) {
      problem = "the art has no symbol " + symbol + " yet";
      return;
    }
    const char* inWindow = std::getenv("DRESSUP_BENCH_WINDOW");
    if (inWindow && std::string(inWindow) == "1") {
      // The window's surface has the video driver's format (RGB888 with X11 and offscreen).
      video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      if (video) window = SDL_CreateWindow("bench", 0, 0, 1280 * scale, 800 * scale, SDL_WINDOW_HIDDEN);
      sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE) : nullptr;
      surface = sdl ? SDL_GetWindowSurface(window) : nullptr;
    } else {
      // A software renderer on a plain surface: what the offscreen driver's software renderer does.
      surface = SDL_CreateRGBSurfaceWithFormat(0, 1280 * scale, 800 * scale, 32, SDL_PIXELFORMAT_ARGB8888);
      sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    if (!sdl) {
      problem = std::string("no software renderer: ") + SDL_GetError();
      return;
    }
    content = std::make_unique<platform::sdl::ContentSdl>(library->sharedAssets(), library->fontFile());
    display::setContentSource(content.get());
    factory = std::make_unique<display::ClipFactory>(*library, classes);
    stage = std::make_unique<display::Stage>();
    stage->setRoot(factory->create(symbol));
    renderer = std::make_unique<platform::sdl::Renderer>(sdl, *content);
    renderer->setOutputSize(1280 * scale, 800 * scale);
  }
  // FNV-1a over the surface's rows, once the queued draws are done; without alpha, over the
  // bytes of colour only (the fourth shows nothing).
  unsigned long long frameHash() const {
    SDL_RenderFlush(sdl);
    const bool alpha = surface->format->Amask != 0;
    unsigned long long h = 1469598103934665603ull;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = static_cast<const unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
      for (int x = 0; x < surface->w * 4; ++x)
        if (alpha || x % 4 != 3) h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
  }
  ~Scene() {
    renderer.reset();
    stage.reset();
    factory.reset();
    display::setContentSource(nullptr);
    content.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    else if (surface) SDL_FreeSurface(surface);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The intro is its 340 frames; the title's parts loop every 120 (logo), 150 (twinkles) and 160
// (doll) frames, so 600 frames hold every part's whole cycle. Argument: the render scale.
void cycleOf(benchmark::State& state, const char* symbol, int frames) {
  Scene scene(symbol, static_cast<int>(state.range(0)));
  if (!scene.problem.empty()) {
    state.SkipWithError(scene.problem.c_str());
    return;
  }
  // DRESSUP_BENCH_HASHES names a file that gets a hash of every frame of the first cycle: two
  // builds that draw the same frames write the same file.
  const char* hashes = std::getenv("DRESSUP_BENCH_HASHES");
  std::FILE* out = hashes && *hashes ? std::fopen(hashes, "a") : nullptr;
  for (int i = 0; i < frames; ++i) {
    scene.stage->tick(), scene.renderer->draw(*scene.stage);
    if (out) std::fprintf(out, "%s %ld %d %016llx\n", symbol, static_cast<long>(state.range(0)), i + 1, scene.frameHash());
  }
  if (out) std::fclose(out);
  double longest = 0, total = 0, pixels = 0, longestAt = 0, rasterizations = 0;
  for (auto _ : state) {
    for (int i = 0; i < frames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      scene.stage->tick();
      scene.renderer->draw(*scene.stage);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (ms > longest) longest = ms, longestAt = i + 1;
      total += ms, pixels += scene.renderer->stats().drawnPixels;
      rasterizations += scene.renderer->stats().rasterizations;
    }
  }
  double n = static_cast<double>(state.iterations()) * frames;
  state.counters["mean_ms"] = total / n;
  state.counters["max_ms"] = longest;
  state.counters["max_at_frame"] = longestAt;
  state.counters["drawn_pixels"] = pixels / n;
  state.counters["rasterizations"] = rasterizations / static_cast<double>(state.iterations());
  state.counters["texture_MB"] = static_cast<double>(scene.renderer->stats().textureBytes) / (1 << 20);
}
void BM_CycleIntro(benchmark::State& state) { cycleOf(state, "Intro_1", 340); }
void BM_CycleTitle(benchmark::State& state) { cycleOf(state, "SplashScreen", 600); }
BENCHMARK(BM_CycleIntro)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CycleTitle)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
