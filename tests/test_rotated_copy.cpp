// Turned and faded copies drawn a band at a time (the software renderer's RotatedCopy): a plain
// rectangle copied from one band written once, and bands resampled by helper threads, draw
// exactly what resampling every band on the drawing thread draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/rotated_copy.h"

using display::Image;
using display::Matrix;
using platform::sdl::ResampleSource;
using platform::sdl::RotatedCopy;

namespace {

constexpr int kW = 2000, kH = 1100;  // several bands of rows, enough for the helpers to take part

// What one copy draws over a dark frame.
std::vector<std::uint32_t> drawn(const ResampleSource& src, const Matrix& m, Uint8 alpha, int helpers) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawColor(sdl, 0x3a, 0x2a, 0x6e, 255);
  SDL_RenderClear(sdl);
  {
    RotatedCopy copy(sdl, helpers);
    EXPECT_TRUE(copy.draw(src, m, {0, 0, kW, kH}, alpha));
    SDL_RenderFlush(sdl);
  }
  std::vector<std::uint32_t> px(static_cast<size_t>(kW) * kH);
  SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return px;
}

}  // namespace

TEST(RotatedCopy, APlainRectangleDrawsAsItsResampledCopy) {
  ResampleSource solid = ResampleSource::from(Image{kW, kH, std::vector<std::uint32_t>(kW * kH, 0xff80c0ffu)});
  ASSERT_TRUE(solid.solid);
  ResampleSource resampled = solid;
  resampled.solid = false;
  for (Uint8 alpha : {1, 100, 254}) {
    SCOPED_TRACE(static_cast<int>(alpha));
    EXPECT_TRUE(drawn(solid, Matrix{}, alpha, 0) == drawn(resampled, Matrix{}, alpha, 0));
  }
}

TEST(RotatedCopy, HelpersDrawExactlyWhatOneThreadDraws) {
  Image img{120, 90, {}};
  for (std::uint32_t i = 0; i < 120u * 90u; ++i) img.pixels.push_back(((i * 7) % 256) << 24 | (i * 2654435761u >> 8));
  ResampleSource src = ResampleSource::from(img);
  Matrix turn = Matrix{1, 0, 0, 1, 1000, 550} * Matrix::fromTransform(0, 0, 14, 14, 23) * Matrix{1, 0, 0, 1, -60, -45};
  std::vector<std::uint32_t> one = drawn(src, turn, 200, 0);
  EXPECT_TRUE(drawn(src, turn, 200, 3) == one);
}
