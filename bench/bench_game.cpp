// Frames of the real game, drawn by the software renderer into a 1280 x 800 window (render scale
// 1) and a 2560 x 1600 one (render scale 2). The game is the harness's: the real Main and screens
// on the real art, played along the road by the player's touches through the stage's pointer
// input, so every state is one the game shows and hit testing is part of every touch.
//
// BM_Frame/<state>: the steady frame of a screen, each after a tick of its timelines so what
// animates moves; drawn whole (changed_only:0) or only where it changed (changed_only:1).
// BM_IdleQuarter/<state>: a quarter of a second of the screen left alone, tick by tick, each tick
// drawn where it changed: what the host spends while the player watches (the doll's idle motion,
// the blink, the art's own animations).
// BM_FirstFrame/<state>: what the player waits for after the touch (or the advert's end, or for
// the title the intro's end) that leads to the state: the press and release, the tick, the hover hit test under the still pointer
// and the draw of the first frame. Every whole road played gives one sample of each state.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "play/wardrobe.h"
#include "platform/sdl/renderer.h"
#include "tests/harness.h"

namespace {

// Ticks of the clock (60 a second) in a quarter of a second: two of the doll's idle steps.
constexpr int kTicksPerQuarter = 15;

// What the first frame after a state change cost.
struct Sample {
  double seconds = 0;
  int rasterizations = 0, drawCalls = 0;
};

// A game played in a window of the render scale's size.
class Walk {
 public:
  explicit Walk(int scale) : scale_(scale) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280 * scale, 800 * scale, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdl_) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
    renderer = std::make_unique<platform::sdl::Renderer>(sdl_, *h.content);
    renderer->setOutputSize(surface_->w, surface_->h);
    // The intro plays undrawn with the pointer resting mid-stage; the tick that brings the title
    // is timed with the title's first frame.
    h.stage.pointerMove({display::Stage::kWidth / 2, display::Stage::kHeight / 2});
    for (int i = 0; i < 400 && h.screenName() != Config::SPLASH_SCREEN; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      h.tick();
      h.stage.refreshHover();
      if (h.screenName() == Config::SPLASH_SCREEN) {
        renderer->draw(h.stage);
        record(t0);
      }
    }
    h.start();
    frames(2);
  }
  ~Walk() {
    renderer.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  int scale() const { return scale_; }

  // What the host does each frame: the clock moves one tick (timelines, timers), the hover is
  // tested again under the still pointer, and the frame is drawn.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      h.tick();
      h.stage.refreshHover();
      renderer->draw(h.stage);
    }
  }

  // The pointer comes to the control and rests while the hover's frames come and go; then the
  // tap, timed to the end of the next frame.
  void touch(const std::string& path) {
    display::Point p = h.hitPoint(h.at(path));
    h.stage.pointerMove(p);
    frames(2);
    timed([&] {
      h.stage.pointerDown(p);
      h.stage.pointerUp(p);
    });
  }

  // The advert break waits, asks for its advert, and the advert fails: the game goes on.
  void breakEnds() {
    h.advanceMs(3000);
    frames(1);
    timed([&] { h.ads.send(platform::AdEvent::Failed); });
  }

  const Sample& last() const { return last_; }

  Harness h;
  std::unique_ptr<platform::sdl::Renderer> renderer;

 private:
  void timed(const std::function<void()>& change) {
    auto t0 = std::chrono::steady_clock::now();
    change();
    frames(1);
    record(t0);
  }
  void record(std::chrono::steady_clock::time_point t0) {
    last_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    last_.rasterizations = renderer->stats().rasterizations;
    last_.drawCalls = renderer->stats().drawCalls;
  }

  int scale_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  Sample last_;
};

// The road: each step leads to a state; `steady` marks a screen of its own, whose steady frame is
// measured too (a swatch pick changes the doll, not the screen).
struct Step {
  std::string state;
  std::function<void(Walk&)> lead;  // null for the title, which the intro leads to
  bool steady;
};

std::function<void(Walk&)> touch(const std::string& path) {
  return [path](Walk& w) { w.touch("container/" + path); };
}

std::vector<Step> road() {
  std::vector<Step> steps = {
      {"title", nullptr, true},
      {"stage1", touch("SplashScreen/playBtn"), true},
      {"makeup_palette", touch("Level_1/machiaj_btn"), true},
      {"makeup_swatch", touch("Level_1/machiaj/machiaj5"), false},
      {"makeup_back", touch("Level_1/mana_mc"), false},
      {"lipstick_palette", touch("Level_1/ruj_btn"), true},
      {"lipstick_swatch", touch("Level_1/ruj_holder/ruj3"), false},
      {"lipstick_back", touch("Level_1/mana_mc"), false},
      {"texture_palette", touch("Level_1/ruj_texturi"), true},
      {"texture_pick", touch("Level_1/ruj_holder/textura_ruj4"), false},
      {"texture_back", touch("Level_1/mana_mc"), false},
      {"hairstyles", touch("Level_1/next1"), true},
      {"hairstyle_pick", touch("Level_1/hairstyle4"), false},
      {"dye_palette", touch("Level_1/next1"), true},
      {"advert_break", touch("Level_1/next_vopsea"), true},
      {"wardrobe", [](Walk& w) { w.breakEnds(); }, true},
  };
  for (const auto& c : kCategories) {
    steps.push_back({std::string(c.word), touch("Level_1/" + buttonName(c.category)), true});
    steps.push_back({std::string(c.word) + "_pick", touch("Level_1/" + rackName(c.category, 1)), false});
  }
  steps.push_back({"final_break", touch("Level_1/next1"), false});
  steps.push_back({"final_stage", [](Walk& w) { w.breakEnds(); }, true});
  steps.push_back({"title_again", touch("Level_1/Restart_btn"), false});
  steps.push_back({"level_selection", touch("SplashScreen/Level_btn"), true});
  return steps;
}

const std::vector<Step>& theRoad() {
  static const std::vector<Step> steps = road();
  return steps;
}

// Whole roads played so far at each scale: the samples of every state, one per road.
std::vector<Sample> playRoad(int scale) {
  Walk w(scale);
  std::vector<Sample> out(theRoad().size());
  out[0] = w.last();
  for (size_t i = 1; i < theRoad().size(); ++i) {
    theRoad()[i].lead(w);
    out[i] = w.last();
  }
  return out;
}

const Sample& sample(int scale, size_t step, size_t road) {
  static std::map<int, std::vector<std::vector<Sample>>> played;
  auto& roads = played[scale];
  while (roads.size() <= road) roads.push_back(playRoad(scale));
  return roads[road][step];
}

void firstFrame(benchmark::State& state, size_t step) {
  int scale = static_cast<int>(state.range(0));
  size_t n = 0;
  double rasterized = 0, draws = 0;
  try {
    for (auto _ : state) {
      const Sample& s = sample(scale, step, n++);
      state.SetIterationTime(s.seconds);
      rasterized += s.rasterizations, draws += s.drawCalls;
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["rasterized"] = rasterized / static_cast<double>(n);
  state.counters["draw_calls"] = draws / static_cast<double>(n);
}

// One game walked forward through the states the steady benchmarks ask for in turn.
Walk& walkTo(int scale, size_t step) {
  static std::unique_ptr<Walk> walk;
  static size_t at = 0;
  if (!walk || walk->scale() != scale || at > step) walk = std::make_unique<Walk>(scale), at = 0;
  while (at < step) theRoad()[++at].lead(*walk);
  return *walk;
}

// The walk at a state for a benchmark, or null with the benchmark skipped, saying why.
Walk* walkFor(benchmark::State& state, size_t step) {
  try {
    return &walkTo(static_cast<int>(state.range(0)), step);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

void steadyFrame(benchmark::State& state, size_t step) {
  bool whole = state.range(1) == 0;
  Walk* w = walkFor(state, step);
  if (!w) return;
  double pixels = 0, draws = 0;
  for (auto _ : state) {
    // Timelines only: the clock's timers stand, so an advert break waits for ever.
    w->h.stage.tick();
    if (whole) w->renderer->invalidate();
    w->renderer->draw(w->h.stage);
    pixels += w->renderer->stats().drawnPixels, draws += w->renderer->stats().drawCalls;
    benchmark::ClobberMemory();
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["draw_calls"] = draws / n;
  state.counters["drawn_pixels"] = pixels / n;
  state.counters["texture_MB"] = static_cast<double>(w->renderer->stats().textureBytes) / (1 << 20);
}

// The host's work over a quarter of a second of a screen left alone: every tick of the clock in it
// (timelines and timers, the doll's idle step among them) and the frame each tick draws, where
// only what changed is drawn again.
void idleQuarter(benchmark::State& state, size_t step) {
  Walk* w = walkFor(state, step);
  if (!w) return;
  double pixels = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTicksPerQuarter; ++i) {
      w->frames(1);
      pixels += w->renderer->stats().drawnPixels;
    }
    benchmark::ClobberMemory();
  }
  state.counters["drawn_pixels"] = pixels / static_cast<double>(state.iterations());
}

void registerGameBenchmarks() {
  const auto& steps = theRoad();
  for (int scale : {1, 2}) {
    for (size_t i = 0; i < steps.size(); ++i) {
      if (!steps[i].steady) continue;
      benchmark::RegisterBenchmark(("BM_Frame/" + steps[i].state).c_str(), steadyFrame, i)
          ->ArgNames({"scale", "changed_only"})
          ->Args({scale, 0})
          ->Args({scale, 1})
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (int scale : {1, 2})
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i].steady)
        benchmark::RegisterBenchmark(("BM_IdleQuarter/" + steps[i].state).c_str(), idleQuarter, i)
            ->ArgName("scale")
            ->Arg(scale)
            ->Unit(benchmark::kMillisecond);
  for (int scale : {1, 2})
    for (size_t i = 0; i < steps.size(); ++i)
      benchmark::RegisterBenchmark(("BM_FirstFrame/" + steps[i].state).c_str(), firstFrame, i)
          ->ArgName("scale")
          ->Arg(scale)
          ->UseManualTime()
          ->Iterations(5)
          ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerGameBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
