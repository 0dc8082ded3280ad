// The cost of one pointer move on a paint layer (one lineTo and the raster's update of its dirty
// rectangle) as the number of kept segments grows, against stroking every segment again each
// frame, and the memory the segments take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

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
