// The cost of one pointer move on a paint layer (one lineTo and the raster's update of its dirty
// rectangle) as the number of kept segments grows, against stroking every segment again each
// frame; the cost of one segment at the game's brush widths and render scales, against the
// per-pixel reference; and the memory the segments take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "platform/display/content.h"
#include "platform/display/stroke_layer.h"
#include "platform/display/stroke_raster.h"

namespace {

// A finger's scribble: strokes of 50 short moves wandering over the stage, one brush size.
struct Scribble {
  float x = 640, y = 400, heading = 0;
  int step = 0;
  display::Point next() {
    heading += 0.35f * std::sin(step * 0.13f) + 0.05f;
    x += 4 * std::cos(heading), y += 4 * std::sin(heading);
    if (x < 20 || x > 1260) heading = 3.14159f - heading, x = std::clamp(x, 20.0f, 1260.0f);
    if (y < 20 || y > 780) heading = -heading, y = std::clamp(y, 20.0f, 780.0f);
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

// One segment of a scribble at a brush width (the hair's 20 and 40, the makeup's 10, 25 and 60)
// and render scale (2 is a 2560 x 1600 window), painted inside a mask as the game does or without
// one, timed side by side with the same moves drawn by the per-pixel reference.
void BM_Segment(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const float width = static_cast<float>(state.range(0));
  const float scale = static_cast<float>(state.range(1));
  const bool masked = state.range(2) != 0;
  display::Clip parent;
  display::StrokeLayer* layers[2];
  for (auto*& layer : layers) {
    auto owned = std::make_shared<display::StrokeLayer>();
    parent.addChild(owned);
    layer = owned.get();
    if (masked) {
      // The default content source draws the mask's picture as an opaque box over the stage.
      auto pic = std::make_shared<display::Picture>();
      pic->path = "mask", pic->width = 1280, pic->height = 800;
      auto mask = std::make_shared<display::Clip>();
      mask->addChild(std::make_shared<display::PictureClip>(std::move(pic)));
      parent.addChild(mask);
      layer->setMask(mask.get());
    }
    layer->lineStyle(width, 0xfd5f9a);
    layer->raster().update(scale);
  }
  layers[1]->raster().setFastInterior(false);
  Scribble s;
  // A layer's first segment lays out its buffer and the mask's coverage: once a layer, not per
  // segment, so it is painted before the timing starts.
  const display::Point first = s.next();
  for (auto* layer : layers) {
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
}
BENCHMARK(BM_Segment)
    ->ArgNames({"width", "scale", "masked"})
    ->ArgsProduct({{10, 20, 25, 40, 60}, {1, 2}, {0, 1}})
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
