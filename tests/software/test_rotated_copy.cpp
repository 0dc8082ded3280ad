// Turned and faded copies drawn a band at a time (the software renderer's RotatedCopy): a plain
// rectangle copied from one band written once, bands resampled by helper threads, and copies
// blended straight into a target texture draw exactly what resampling every band on the drawing
// thread and blending it with SDL draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/software/rotated_copy.h"

using display::Image;
using display::Matrix;
using platform::sdl::kernelName;
using platform::sdl::ResampleKernel;
using platform::sdl::resampleKernels;
using platform::sdl::ResampleSource;
using platform::sdl::RotatedCopy;

namespace {

constexpr int kW = 2000, kH = 1100;  // several bands of rows, enough for the helpers to take part

// What `draw` draws with a RotatedCopy over a frame: a dark one, or with `stripes` one of stripes
// of colours and alphas; into the renderer's surface, or with `target` into a target texture as
// the game draws.
template <class Draw>
std::vector<std::uint32_t> frame(int helpers, bool target, bool stripes, Draw draw,
                                 ResampleKernel kernel = resampleKernels().back()) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* frame = target ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH) : nullptr;
  if (frame) SDL_SetRenderTarget(sdl, frame);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, 0x3a, 0x2a, 0x6e, 255);
  SDL_RenderClear(sdl);
  for (int x = 0; stripes && x < kW; x += 3) {
    SDL_SetRenderDrawColor(sdl, static_cast<Uint8>(x * 7), static_cast<Uint8>(x * 13), static_cast<Uint8>(x), static_cast<Uint8>(x * 29));
    SDL_Rect r{x, 0, 3, kH};
    SDL_RenderFillRect(sdl, &r);
  }
  {
    RotatedCopy copy(sdl, helpers, kernel);
    draw(copy);
    SDL_RenderFlush(sdl);
  }
  std::vector<std::uint32_t> px(static_cast<size_t>(kW) * kH);
  SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
  if (frame) SDL_DestroyTexture(frame);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return px;
}

// What one copy draws over the whole frame.
std::vector<std::uint32_t> drawn(const ResampleSource& src, const Matrix& m, Uint8 alpha, int helpers,
                                 bool target = false, bool stripes = false,
                                 ResampleKernel kernel = resampleKernels().back()) {
  return frame(
      helpers, target, stripes, [&](RotatedCopy& copy) { EXPECT_TRUE(copy.draw(src, m, {0, 0, kW, kH}, alpha)); },
      kernel);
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

// Blended straight into the target, as the title's logo is, by every kernel: the same pixels as
// SDL's blend of the band the scalar kernel resampled, over pixels of every alpha, for pictures of many colours and of one, faded or
// not, with empty margins, and for turns, flips and scales whose rows start anywhere in the
// picture.
TEST(RotatedCopy, BlendingIntoTheTargetDrawsWhatSdlsBlendDraws) {
  // A picture whose used part is inset, with flat runs, opaque and empty pixels and every alpha.
  Image img{90, 70, std::vector<std::uint32_t>(90 * 70, 0)};
  for (int y = 9; y < 61; ++y)
    for (int x = 13; x < 80; ++x) {
      std::uint32_t i = static_cast<std::uint32_t>(y * 90 + x);
      std::uint32_t a = (x / 8) % 3 == 0 ? 255 : (x / 8) % 3 == 1 ? (i * 37) % 256 : 0;
      img.pixels[i] = a << 24 | ((y / 6) % 2 ? 0xffffffu : i * 2654435761u >> 8);
    }
  Image shadow = img;
  for (std::uint32_t& p : shadow.pixels) p = (p & 0xff000000u) | 0x5b2a6eu;
  const ResampleSource many = ResampleSource::from(img), one = ResampleSource::from(shadow);
  ASSERT_GT(many.used.x, 0);
  ASSERT_FALSE(one.alpha.empty());
  struct Case {
    const char* name;
    Matrix m;
  } cases[] = {
      {"turned a degree", Matrix{1, 0, 0, 1, 700, 500} * Matrix::fromTransform(0, 0, 9, 9, -1) * Matrix{1, 0, 0, 1, -45, -35}},
      {"turned and cut by the frame's edge", Matrix{1, 0, 0, 1, 10, 30} * Matrix::fromTransform(0, 0, 8, 6, 37)},
      {"flipped", Matrix{-7.5f, 0, 0, 7.5f, 1500, 100}},
      {"turned and shrunk", Matrix{1, 0, 0, 1, 1200, 600} * Matrix::fromTransform(0, 0, 0.7f, 0.9f, 200)},
  };
  // Each kernel blending into the target against the scalar one's band blended by SDL.
  for (const Case& c : cases)
    for (const ResampleSource* src : {&many, &one})
      for (Uint8 alpha : {255, 150}) {
        const std::vector<std::uint32_t> bySdl = drawn(*src, c.m, alpha, 0, false, true, ResampleKernel::scalar);
        for (ResampleKernel kernel : resampleKernels()) {
          SCOPED_TRACE(testing::Message() << c.name << (src == &one ? ", one colour" : ", many colours") << ", alpha "
                                          << static_cast<int>(alpha) << ", " << kernelName(kernel));
          EXPECT_TRUE(drawn(*src, c.m, alpha, 0, true, true, kernel) == bySdl);
        }
      }
}

// A picture and the texts turned with it (the title's logo) are queued and blended into the target
// band by band together: the same pixels as each copy drawn on its own in turn, for copies inside
// the first one's area, one reaching past it, one of one colour and one faded.
TEST(RotatedCopy, CopiesQueuedTogetherDrawWhatEachDrawsInTurn) {
  Image img{90, 70, {}};
  for (std::uint32_t i = 0; i < 90u * 70u; ++i) img.pixels.push_back(((i * 11) % 256) << 24 | (i * 2654435761u >> 8));
  Image flat{40, 20, std::vector<std::uint32_t>(40 * 20, 0xff80c0ffu)};
  const ResampleSource big = ResampleSource::from(img), small = ResampleSource::from(flat);
  Matrix turn = Matrix{1, 0, 0, 1, 900, 500} * Matrix::fromTransform(0, 0, 9, 9, -1) * Matrix{1, 0, 0, 1, -45, -35};
  struct Queued {
    const ResampleSource* src;
    Matrix m;
    SDL_Rect clip;
    Uint8 alpha;
  } copies[] = {
      {&big, turn, {0, 0, kW, kH}, 255},
      {&big, turn * Matrix::fromTransform(20, 20, 0.3f, 0.3f, 3), {400, 250, 800, 500}, 160},
      {&small, turn * Matrix::fromTransform(30, 40, 1, 1, 2), {300, 200, 900, 600}, 255},
      {&small, Matrix{30, 0, 0, 30, 1200, 150}, {1100, 100, 900, 900}, 90},
  };
  const std::vector<std::uint32_t> inTurn = frame(0, true, true, [&](RotatedCopy& copy) {
    for (const Queued& q : copies) EXPECT_TRUE(copy.draw(*q.src, q.m, q.clip, q.alpha));
  });
  const std::vector<std::uint32_t> together = frame(0, true, true, [&](RotatedCopy& copy) {
    for (const Queued& q : copies) copy.add(*q.src, q.m, q.clip, q.alpha);
    EXPECT_TRUE(copy.flush());
  });
  EXPECT_TRUE(together == inTurn);
}
