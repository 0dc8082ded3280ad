// The slowest pictures the art's limits accept, rasterized at scale 2 as the renderer asks for
// them, beside the game's own largest picture: what the limits promise is that no accepted
// picture takes longer than about 1.5 s (one core; the budget is 2 s), however it was made.
//   worst/0: one circle of the whole fill budget on a 4096 x 4096 picture, filled and stroked
//            with a gradient
//   worst/1: one path of 40000 segments over most of it, small zigzags of the whole edge budget
//   worst/2: 400 small stroked gradient circles on it: the rows each shape walks
//   worst/3: half the fill budget and half the rows budget at once
//   real:    front/splash_bg.svg, 1280 x 800, the game's largest
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/display/library.h"
#include "platform/sdl/content_sdl.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kGradient =
    R"(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="2048" cy="2048" r="2048">)"
    R"(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></radialGradient>)";

std::string num(double v) { return std::to_string(v); }

// n circles of radius r in rows of 64, stroked and filled with the gradient.
std::string circles(int n, double r) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += "<circle cx=\"" + num(r + (i % 64) * (2 * r + 3)) + "\" cy=\"" + num(r + (i / 64) * (2 * r + 3)) + "\" r=\"" +
           num(r) + "\" fill=\"url(#g)\" stroke=\"url(#g)\"/>";
  return out;
}

std::string worst(int which) {
  std::string body = kGradient;
  if (which == 0) body += R"x(<circle cx="1800" cy="1800" r="1720" fill="url(#g)" stroke="url(#g)" stroke-width="2"/>)x";
  if (which == 1) {
    body += "<path fill=\"url(#g)\" stroke=\"#000000\" d=\"M0 0";
    for (int i = 0; i < 39999; ++i) body += " L" + num((i * 37) % 3400) + " " + num((i / 240) * 20.0 + (i % 2) * 19.0);
    body += "\"/>";
  }
  if (which == 2) body += circles(400, 30);
  if (which == 3) body += R"x(<rect x="48" y="48" width="4000" height="1450" fill="url(#g)" stroke="url(#g)"/>)x" + circles(200, 30);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"4096\" viewBox=\"0 0 4096 4096\">" + body +
         "</svg>";
}

void rasterize(benchmark::State& state, const std::string& file, float w, float h) {
  platform::sdl::ContentSdl content(artFiles(), DRESSUP_SOURCE_DIR "/art/fonts/Quicksand-Bold.ttf");
  display::Picture pic{"bench.svg", file, {}, w, h};
  try {
    display::svgSize(*artFiles(), file);
  } catch (const display::ArtError& e) {
    state.SkipWithError(e.what());  // past the limits: not a picture the game would draw
    return;
  }
  for (auto _ : state) {
    auto img = content.renderPicture(pic, 2);
    if (!img) state.SkipWithError("the picture did not rasterize");
    benchmark::DoNotOptimize(img);
  }
}

void Worst(benchmark::State& state) {
  fs::path file = fs::temp_directory_path() / ("dressup-bench-" + std::to_string(::getpid()) + ".svg");
  std::ofstream(file) << worst(static_cast<int>(state.range(0)));
  rasterize(state, file.string(), 4096, 4096);
  fs::remove(file);
}
BENCHMARK(Worst)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

void Real(benchmark::State& state) { rasterize(state, DRESSUP_SOURCE_DIR "/art/pictures/front/splash_bg.svg", 1280, 800); }
BENCHMARK(Real)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
