// Ways to draw one rotated, faded picture with the software renderer, side by side: the intro's
// rays (1100 x 1100 units at alpha 0.6, turned 13 degrees) and the title's logo (700 x 340 at
// scale 0.9, turned half a degree), at render scales 1 and 2, into a stage-sized target texture.
//   method 0: SDL_RenderCopyExF, SDL's own rotated copy
//   method 1: SDL_RenderGeometry, two textured triangles
//   method 2: RotatedCopy, resampled a band of rows at a time and copied axis-aligned
//   method 3: an axis-aligned copy of a texture rotated beforehand (what a cache of pre-rotated
//             frames costs per frame once made; cache_MB_per_angle is what each angle holds)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/library.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/software/resample.h"
#include "platform/sdl/software/rotated_copy.h"
#include "tests/harness.h"

namespace {

using display::Matrix;

struct Case {
  const char* file;
  float width, height;  // the picture's size in units
  float x, y;           // its top-left corner in the stage, before turning about its centre
  float scale, degrees;
  Uint8 alpha;
};
constexpr Case kRays{"front/intro_rays.svg", 1100, 1100, 90, -170, 1, 13, 153};
constexpr Case kLogo{"front/title_logo.svg", 700, 340, 515, 43, 0.9f, -0.5f, 255};

SDL_Texture* upload(SDL_Renderer* r, const display::Image& img, SDL_TextureAccess access) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, access, img.width, img.height);
  SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

void rotatedCopy(benchmark::State& state, const Case& c) {
  const int method = static_cast<int>(state.range(0));
  const float rs = static_cast<float>(state.range(1));
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(1280 * rs), static_cast<int>(800 * rs), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
  // Into a stage-sized target texture, as the renderer draws.
  SDL_Texture* target = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frame->w, frame->h)
                            : nullptr;
  if (target) SDL_SetRenderTarget(sdl, target);
  platform::sdl::ContentSdl content(artFiles(), DRESSUP_SOURCE_DIR "/art/fonts/Quicksand-Bold.ttf");
  display::Picture pic{c.file, std::string(DRESSUP_SOURCE_DIR "/art/pictures/") + c.file, {}, c.width, c.height};
  std::shared_ptr<display::Image> img = sdl ? content.renderPicture(pic, rs * c.scale) : nullptr;
  if (!img || !target) {
    state.SkipWithError("no software renderer or no picture");
    if (target) SDL_DestroyTexture(target);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (frame) SDL_FreeSurface(frame);
    return;
  }
  SDL_Texture* tex = upload(sdl, *img, SDL_TEXTUREACCESS_STATIC);
  platform::sdl::ResampleSource kept = platform::sdl::ResampleSource::from(*img);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  SDL_SetTextureAlphaMod(tex, c.alpha);
  // Source pixels -> frame pixels: turned about the picture's centre.
  float w = c.width * c.scale * rs, h = c.height * c.scale * rs;
  float cx = c.x * rs + w / 2, cy = c.y * rs + h / 2;
  Matrix toFrame = Matrix{1, 0, 0, 1, cx, cy} * Matrix::fromTransform(0, 0, 1, 1, c.degrees) *
                   Matrix{1, 0, 0, 1, -w / 2, -h / 2};
  display::Rect b = toFrame.apply(display::Rect{0, 0, w, h});
  SDL_Rect frameRect{0, 0, frame->w, frame->h};
  SDL_Rect bounds{static_cast<int>(std::floor(b.x)) - 1, static_cast<int>(std::floor(b.y)) - 1,
                  static_cast<int>(std::ceil(b.w)) + 2, static_cast<int>(std::ceil(b.h)) + 2};
  SDL_IntersectRect(&bounds, &frameRect, &bounds);
  platform::sdl::RotatedCopy band(sdl);
  SDL_Texture* prerotated = nullptr;
  if (method == 3) {
    display::Image turned{bounds.w, bounds.h, std::vector<std::uint32_t>(static_cast<size_t>(bounds.w) * bounds.h)};
    platform::sdl::resampleAffine(kept, Matrix{1, 0, 0, 1, -static_cast<float>(bounds.x), -static_cast<float>(bounds.y)} * toFrame,
                                  {0, 0, bounds.w, bounds.h}, c.alpha, turned.pixels.data(), bounds.w);
    prerotated = upload(sdl, turned, SDL_TEXTUREACCESS_STATIC);
  }
  SDL_Vertex quad[4];
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    display::Point p = toFrame.apply(display::Point{corners[i][0] * w, corners[i][1] * h});
    quad[i] = {{p.x, p.y}, {255, 255, 255, c.alpha}, {corners[i][0], corners[i][1]}};
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  for (auto _ : state) {
    switch (method) {
      case 0: {
        SDL_FRect dst{c.x * rs, c.y * rs, w, h};
        SDL_RenderCopyExF(sdl, tex, nullptr, &dst, c.degrees, nullptr, SDL_FLIP_NONE);
        break;
      }
      case 1:
        SDL_RenderGeometry(sdl, tex, quad, 4, indices, 6);
        break;
      case 2:
        band.draw(kept, toFrame, bounds, c.alpha);
        break;
      case 3:
        SDL_RenderCopy(sdl, prerotated, nullptr, &bounds);
        break;
    }
    SDL_RenderFlush(sdl);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(bounds.w) * bounds.h;
  state.counters["cache_MB_per_angle"] = static_cast<double>(bounds.w) * bounds.h * 4 / (1 << 20);
  if (prerotated) SDL_DestroyTexture(prerotated);
  band.release();
  SDL_DestroyTexture(tex);
  SDL_DestroyTexture(target);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(frame);
}

void BM_RotatedRays(benchmark::State& state) { rotatedCopy(state, kRays); }
void BM_RotatedLogo(benchmark::State& state) { rotatedCopy(state, kLogo); }
BENCHMARK(BM_RotatedRays)->ArgNames({"method", "scale"})->ArgsProduct({{0, 1, 2, 3}, {1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatedLogo)->ArgNames({"method", "scale"})->ArgsProduct({{0, 1, 2, 3}, {1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
