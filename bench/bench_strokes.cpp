// The cost of one pointer move on a paint layer (one lineTo and the raster's update of its dirty
// rectangle) as the number of kept segments grows, against stroking every segment again each
// frame; the cost of one segment at the game's brush widths and render scales, against the
// per-pixel reference; and the memory the segments take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/display/content.h"
#include "platform/display/stroke_layer.h"
#include "platform/display/stroke_raster.h"
#include "platform/sdl/content_sdl.h"
#include "tests/play_fixture.h"

namespace {

// A finger's scribble: short moves wandering inside a box (the stage, less a margin, unless told),
// from its middle or a given start.
struct Scribble {
  explicit Scribble(display::Rect area = {20, 20, 1240, 760}) : Scribble(area, {area.x + area.w / 2, area.y + area.h / 2}) {}
  Scribble(display::Rect area, display::Point start) : box(area), x(start.x), y(start.y) {}
  display::Rect box;
  float x, y, heading = 0;
  int step = 0;
  display::Point next() {
    heading += 0.35f * std::sin(static_cast<float>(step) * 0.13f) + 0.05f;
    x += 4 * std::cos(heading), y += 4 * std::sin(heading);
    if (x < box.x || x > box.x + box.w) heading = 3.14159f - heading, x = std::clamp(x, box.x, box.x + box.w);
    if (y < box.y || y > box.y + box.h) heading = -heading, y = std::clamp(y, box.y, box.y + box.h);
    ++step;
    return {x, y};
  }
};

void fill(display::StrokeLayer& layer, Scribble& s, long segments) {
  layer.lineStyle(14, 0xfd5f9a);
  for (long i = 0; i < segments; ++i) {
    display::Point p = s.next();
    if (i % 50 == 0) {
      layer.lineStyle(14, (i / 50) % 2 ? 0xfd5f9a : 0x3f65ff);
      layer.moveTo(p.x - 2, p.y - 2);
    }
    layer.lineTo(p.x, p.y);
  }
}

void BM_PointerMove(benchmark::State& state) {
  display::StrokeLayer layer;
  Scribble s;
  fill(layer, s, state.range(0));
  layer.raster().update(1);
  state.counters["segments"] = static_cast<double>(layer.segmentCount());
  for (auto _ : state) {
    display::Point p = s.next();
    layer.lineTo(p.x, p.y);
    layer.raster().update(1);
    benchmark::DoNotOptimize(layer.raster().takeDirty());
  }
  state.counters["full_renders"] = static_cast<double>(layer.raster().fullRenders());
}
BENCHMARK(BM_PointerMove)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Stroking every kept segment again for each move, as a renderer without a kept raster would.
void BM_PointerMoveNaiveRestroke(benchmark::State& state) {
  display::StrokeLayer layer;
  Scribble s;
  fill(layer, s, state.range(0));
  layer.raster().update(1);
  for (auto _ : state) {
    display::Point p = s.next();
    layer.lineTo(p.x, p.y);
    layer.raster().invalidate();
    layer.raster().update(1);
    benchmark::DoNotOptimize(layer.raster().takeDirty());
  }
}
BENCHMARK(BM_PointerMoveNaiveRestroke)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
// A third of a second a move: a few moves are enough.
BENCHMARK(BM_PointerMoveNaiveRestroke)->Arg(100000)->Iterations(5)->Unit(benchmark::kMicrosecond);

// Both in one run, so the ratio comes from the same machine state.
void BM_NaiveOverIncremental(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  display::StrokeLayer incremental, naive;
  Scribble s1, s2;
  fill(incremental, s1, state.range(0));
  fill(naive, s2, state.range(0));
  incremental.raster().update(1);
  naive.raster().update(1);
  double tInc = 0, tNaive = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    display::Point p = s1.next();
    incremental.lineTo(p.x, p.y);
    incremental.raster().update(1);
    benchmark::DoNotOptimize(incremental.raster().takeDirty());
    auto t1 = clock::now();
    display::Point q = s2.next();
    naive.lineTo(q.x, q.y);
    naive.raster().invalidate();
    naive.raster().update(1);
    benchmark::DoNotOptimize(naive.raster().takeDirty());
    auto t2 = clock::now();
    tInc += std::chrono::duration<double, std::micro>(t1 - t0).count();
    tNaive += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["incremental_us"] = tInc / n;
  state.counters["naive_us"] = tNaive / n;
  state.counters["naive_over_incremental"] = tInc > 0 ? tNaive / tInc : 0;
}
BENCHMARK(BM_NaiveOverIncremental)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveOverIncremental)->Arg(100000)->Iterations(5)->Unit(benchmark::kMicrosecond);

// The game's own paint layers with their masks, as a child paints them: the makeup canvas (the
// eyelids and cheeks) at the makeup stage and the hair canvas at the dye stage, in a game of their
// own for each of the two rasterizations timed side by side.
enum class Mask { None, Makeup, Hair };

struct MaskedCanvas {
  PlayFixture game;
  BrushCanvas* canvas = nullptr;
  explicit MaskedCanvas(Mask mask) {
    if (mask == Mask::Makeup) {
      game.press("machiaj_btn");
      canvas = &game.canvas("machiaj");
    } else {
      game.reachDyeStage();
      canvas = &game.canvas("hairstyle_holder");
    }
    canvas->shapes->setMask(&canvas->child("masca"));  // as the first press on the canvas does
  }
  // The mask's box in the paint layer's coordinates: where the child's strokes go.
  display::Rect box() const {
    display::Rect b = canvas->child("masca").getBounds();
    display::Point a = canvas->shapes->globalToLocal({b.x, b.y});
    display::Point c = canvas->shapes->globalToLocal({b.x + b.w, b.y + b.h});
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
  }
  // A spot the mask lets paint show, in the paint layer's coordinates: where the scribble starts.
  display::Point paintable() const {
    const display::Clip& mask = canvas->child("masca");
    display::Rect b = mask.getBounds();
    for (float y = b.y + b.h / 2, dy = 0; dy < b.h / 2; dy += 1)
      for (float py : {y - dy, y + dy})
        for (float x = b.x; x < b.x + b.w; x += 1)
          for (const auto& leaf : mask.children())
            if (leaf->hitContent(leaf->globalToLocal({x, py}))) return canvas->shapes->globalToLocal({x, py});
    throw std::runtime_error("the mask lets nothing show");
  }
};

MaskedCanvas& maskedCanvas(Mask mask, int which) {
  static std::map<std::pair<Mask, int>, std::unique_ptr<MaskedCanvas>> made;
  auto& c = made[{mask, which}];
  if (!c) c = std::make_unique<MaskedCanvas>(mask);
  return *c;
}

// Buffer pixels with any paint showing after the mask.
long paintedPixels(const display::StrokeRaster& raster) {
  const auto& px = raster.image().pixels;
  return std::count_if(px.begin(), px.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
}

// One segment of a scribble at a brush width (the hair's 20 and 40, the makeup's 10, 25 and 60)
// and render scale (2 is a 2560 x 1600 window), painted with no mask over the stage or inside the
// game's makeup or hair mask, wandering over the mask's box, timed side by side with the same
// moves drawn by the per-pixel reference. painted_px is what shows through the mask at the end.
void BM_Segment(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const float width = static_cast<float>(state.range(0));
  const float scale = static_cast<float>(state.range(1));
  const auto mask = static_cast<Mask>(state.range(2));
  display::StrokeLayer plain[2];
  display::StrokeLayer* layers[2];
  Scribble s;
  for (int k = 0; k < 2; ++k) {
    if (mask == Mask::None) {
      layers[k] = &plain[k];
      continue;
    }
    MaskedCanvas& c = maskedCanvas(mask, k);
    // Another benchmark's game may have come and gone since: the mask is drawn by this one's art.
    display::setContentSource(c.game.h.content.get());
    layers[k] = c.canvas->shapes;
    layers[k]->clear();
    s = Scribble(c.box(), c.paintable());
  }
  for (auto* layer : layers) {
    layer->lineStyle(width, 0xfd5f9a);
    layer->raster().update(scale);
  }
  layers[0]->raster().setFastInterior(true);
  layers[1]->raster().setFastInterior(false);
  // A layer's first segment lays out its buffer and the mask's coverage: once a layer, not per
  // segment, so it is painted before the timing starts.
  const display::Point first = s.next();
  for (auto* layer : layers) {
    layer->moveTo(first.x, first.y);
    layer->lineTo(first.x, first.y);
    layer->raster().update(scale);
  }
  double tFast = 0, tReference = 0;
  for (auto _ : state) {
    display::Point p = s.next();
    double* spent[] = {&tFast, &tReference};
    for (int k = 0; k < 2; ++k) {
      auto t0 = clock::now();
      layers[k]->lineTo(p.x, p.y);
      layers[k]->raster().update(scale);
      benchmark::DoNotOptimize(layers[k]->raster().takeDirty());
      *spent[k] += std::chrono::duration<double, std::micro>(clock::now() - t0).count();
    }
  }
  double n = static_cast<double>(state.iterations());
  state.counters["fast_us"] = tFast / n;
  state.counters["reference_us"] = tReference / n;
  state.counters["reference_over_fast"] = tFast > 0 ? tReference / tFast : 0;
  state.SetLabel(mask == Mask::None ? "no mask" : mask == Mask::Makeup ? "makeup mask" : "hair mask");
  const long painted = paintedPixels(layers[0]->raster());
  state.counters["painted_px"] = static_cast<double>(painted);
  if (painted == 0) state.SkipWithError("the scribble painted nothing through the mask");
  layers[0]->raster().setFastInterior(true);
  layers[1]->raster().setFastInterior(true);
}
BENCHMARK(BM_Segment)
    ->ArgNames({"width", "scale", "mask"})  // mask: 0 none, 1 the makeup's, 2 the hair's
    ->ArgsProduct({{10, 20, 25, 40, 60}, {1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

void BM_SegmentMemory(benchmark::State& state) {
  size_t bytes = 0, count = 0;
  for (auto _ : state) {
    display::StrokeLayer layer;
    Scribble s;
    fill(layer, s, state.range(0));
    bytes = layer.segmentBytes();
    count = layer.segmentCount();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["segments"] = static_cast<double>(count);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_segment"] = count ? static_cast<double>(bytes) / static_cast<double>(count) : 0;
}
BENCHMARK(BM_SegmentMemory)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
