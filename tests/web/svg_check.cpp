// A node program for web/svg.test.mjs: each SVG file named on the command line drawn at a scale
// four ways: whole by SDL_image (what a picture looked like before bands), by SvgBands in one band
// and in bands of ROWS rows, and in the same bands by the rasterizer given every shape (which
// SvgBands leaves out where a shape misses a band). Prints one line a file:
//   NAME WIDTH HEIGHT PARSE_MS ROWS_MS WHOLE_DIFF WHOLE_COUNT BANDED_DIFF BANDED_COUNT EVERY_DIFF
// where a DIFF is the largest difference of a premultiplied channel (from SDL_image's pixel, or
// for EVERY_DIFF from the bands of every shape) and a COUNT the pixels that differ by more than 2.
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

// The picture in bands of `rows`, every shape drawn in every band, as 0xAARRGGBB.
std::vector<std::uint32_t> everyShape(std::string svg, int w, int h, int rows, int& iw, int& ih) {
  NSVGimage* image = nsvgParse(svg.data(), "px", 96.0f);
  NSVGrasterizer* r = nsvgCreateRasterizer();
  float scale = std::min(static_cast<float>(w) / image->width, static_cast<float>(h) / image->height);
  iw = static_cast<int>(std::ceil(image->width * scale)), ih = static_cast<int>(std::ceil(image->height * scale));
  std::vector<std::uint32_t> px(static_cast<size_t>(iw) * static_cast<size_t>(ih));
  for (int y0 = 0; y0 < ih; y0 += rows) {
    int band = std::min(rows, ih - y0);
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
  if (argc < 4) {
    std::fprintf(stderr, "usage: svg_check SCALE ROWS FILE...\n");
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

    platform::sdl::SvgBands bands(svg, w, h);
    while (!bands.done()) bands.step(rows);
    std::shared_ptr<display::Image> banded = bands.take();

    int ew = 0, eh = 0, every = -1;
    std::vector<std::uint32_t> reference = everyShape(svg, w, h, rows, ew, eh);
    if (banded && banded->width == ew && banded->height == eh) {
      every = 0;
      for (size_t p = 0; p < reference.size(); ++p) every = std::max(every, difference(reference[p], banded->pixels[p]));
    }

    auto [wd, wc] = compare(loaded, one.get());
    auto [bd, bc] = compare(loaded, banded.get());
    std::printf("%s %d %d %.2f %.2f %d %ld %d %ld %d\n", argv[i], one ? one->width : 0, one ? one->height : 0, parseMs,
                rowsMs, wd, wc, bd, bc, every);
    if (loaded) SDL_FreeSurface(loaded);
  }
  return 0;
}
