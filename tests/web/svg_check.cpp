// A node program for web/svg.test.mjs: each SVG file named on the command line drawn at a scale
// four ways: whole by SDL_image (what a picture looked like before bands), by SvgBands in one band
// and in bands of ROWS rows, and in the same bands by the rasterizer given every shape, each band
// flattened and drawn on its own (SvgBands leaves out a shape that misses a band, and keeps each
// shape's edges from band to band). Then once more in bands of uneven heights, a row to a few
// hundred, against the rasterizer in the same bands. Prints one line a file:
//   NAME WIDTH HEIGHT PARSE_MS ROWS_MS WHOLE_DIFF WHOLE_COUNT BANDED_DIFF BANDED_COUNT EVERY_DIFF
//   UNEVEN_DIFF BANDED_MS
// where a DIFF is the largest difference of a premultiplied channel (from SDL_image's pixel, or
// for EVERY_DIFF and UNEVEN_DIFF from the rasterizer's bands) and a COUNT the pixels that differ
// by more than 2; BANDED_MS is the time SvgBands took in bands of ROWS rows, parse included.
// With --time first, only that: NAME BANDED_MS (bench/web_svg_bands.mjs).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/svg_bands.h"

#include <nanosvg/nanosvg.h>
#include <nanosvg/nanosvgrast.h>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int difference(std::uint32_t p, std::uint32_t q) {
  int pa = static_cast<int>(p >> 24), qa = static_cast<int>(q >> 24), d = std::abs(pa - qa);
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((p >> shift) & 0xff) * pa - static_cast<int>((q >> shift) & 0xff) * qa) / 255);
  return d;
}

// SDL_image's RGBA bytes as 0xAARRGGBB.
std::uint32_t argb(const SDL_Surface* s, int x, int y) {
  const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                           static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
  std::uint32_t p = row[x];
  return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

// Largest difference and the count past 2; -1 if the sizes differ or nothing was drawn.
std::pair<int, long> compare(const SDL_Surface* s, const display::Image* img) {
  if (!s || !img || img->width != s->w || img->height != s->h) return {-1, -1};
  int worst = 0;
  long count = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      int d = difference(argb(s, x, y), img->pixels[static_cast<size_t>(y) * static_cast<size_t>(img->width) + x]);
      worst = std::max(worst, d);
      count += d > 2;
    }
  return {worst, count};
}

// Band heights, taken in turn.
struct Heights {
  std::vector<int> rows;
  size_t at = 0;
  int next() { return rows[at++ % rows.size()]; }
};

// The picture in bands, every shape drawn in every band, as 0xAARRGGBB.
std::vector<std::uint32_t> everyShape(std::string svg, int w, int h, Heights heights, int& iw, int& ih) {
  NSVGimage* image = nsvgParse(svg.data(), "px", 96.0f);
  NSVGrasterizer* r = nsvgCreateRasterizer();
  float scale = std::min(static_cast<float>(w) / image->width, static_cast<float>(h) / image->height);
  iw = static_cast<int>(std::ceil(image->width * scale)), ih = static_cast<int>(std::ceil(image->height * scale));
  std::vector<std::uint32_t> px(static_cast<size_t>(iw) * static_cast<size_t>(ih));
  for (int y0 = 0, band = 0; y0 < ih; y0 += band) {
    band = std::min(heights.next(), ih - y0);
    nsvgRasterize(r, image, 0, -static_cast<float>(y0), scale,
                  reinterpret_cast<unsigned char*>(&px[static_cast<size_t>(y0) * static_cast<size_t>(iw)]), iw, band, iw * 4);
  }
  for (std::uint32_t& p : px) p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
  nsvgDeleteRasterizer(r);
  nsvgDelete(image);
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  const bool timeOnly = argc > 1 && std::string(argv[1]) == "--time";
  if (timeOnly) --argc, ++argv;
  if (argc < 4) {
    std::fprintf(stderr, "usage: svg_check [--time] SCALE ROWS FILE...\n");
    return 2;
  }
  float scale = std::strtof(argv[1], nullptr);
  int rows = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    // The size asked for, as the game asks it: the root's size at the scale.
    int w = 0, h = 0;
    if (size_t at = svg.find(" width=\""); at != std::string::npos) w = static_cast<int>(std::lround(std::atof(svg.c_str() + at + 8) * scale));
    if (size_t at = svg.find(" height=\""); at != std::string::npos) h = static_cast<int>(std::lround(std::atof(svg.c_str() + at + 9) * scale));
    if (timeOnly) {
      auto t = Clock::now();
      platform::sdl::SvgBands bands(svg, w, h);
      while (!bands.done()) bands.step(rows);
      std::printf("%s %.2f\n", argv[i], since(t));
      continue;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);

    platform::sdl::SvgBands whole(svg, w, h);
    auto t = Clock::now();
    whole.step(1);  // the parse
    double parseMs = since(t);
    t = Clock::now();
    while (!whole.done()) whole.step(1 << 20);
    double rowsMs = since(t);
    std::shared_ptr<display::Image> one = whole.take();

    t = Clock::now();
    platform::sdl::SvgBands bands(svg, w, h);
    while (!bands.done()) bands.step(rows);
    std::shared_ptr<display::Image> banded = bands.take();
    double bandedMs = since(t);

    // The largest difference from the rasterizer's own bands; -1 if the sizes differ.
    auto fromEvery = [&](const display::Image* made, Heights heights) {
      int ew = 0, eh = 0, worst = -1;
      std::vector<std::uint32_t> reference = everyShape(svg, w, h, heights, ew, eh);
      if (made && made->width == ew && made->height == eh) {
        worst = 0;
        for (size_t p = 0; p < reference.size(); ++p) worst = std::max(worst, difference(reference[p], made->pixels[p]));
      }
      return worst;
    };
    int every = fromEvery(banded.get(), Heights{{rows}});

    // Bands of one row meet every edge in several bands; long ones carry edges far.
    const Heights uneven{{1, 2, 5, 37, 1, 240, 3, 64}};
    platform::sdl::SvgBands unevenBands(svg, w, h);
    Heights steps = uneven;
    unevenBands.step(1);  // the parse
    while (!unevenBands.done()) unevenBands.step(steps.next());
    std::shared_ptr<display::Image> unevenImage = unevenBands.take();
    int unevenDiff = fromEvery(unevenImage.get(), uneven);

    auto [wd, wc] = compare(loaded, one.get());
    auto [bd, bc] = compare(loaded, banded.get());
    std::printf("%s %d %d %.2f %.2f %d %ld %d %ld %d %d %.2f\n", argv[i], one ? one->width : 0, one ? one->height : 0,
                parseMs, rowsMs, wd, wc, bd, bc, every, unevenDiff, bandedMs);
    if (loaded) SDL_FreeSurface(loaded);
  }
  return 0;
}
