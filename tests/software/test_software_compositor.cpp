// What the software compositor keeps beside a texture: a tinted picture's pixels in its tint, a
// picture of one colour's own source, a picture drawn turned its colours, and nothing for a
// picture drawn straight, which SDL copies as it is.
#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/software/resample.h"
#include "platform/sdl/software/software_compositor.h"
#include "tests/offscreen_video.h"

namespace {

using display::Image;
using platform::sdl::KeptPixels;
using platform::sdl::ResampleSource;
using platform::sdl::SoftwareCompositor;

struct SoftwareCompositorTest : OffscreenVideoSuite {};

TEST_F(SoftwareCompositorTest, KeepsWhatItDrawsTurnedTintedOrFadedAndNothingElse) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr) << SDL_GetError();
  // Two colours, half of the pixels transparent.
  Image two{4, 2, {0xffff0000u, 0x00000000u, 0x8000ff00u, 0x00000000u, 0xffff0000u, 0u, 0xff00ff00u, 0u}};
  Image plum{4, 2, std::vector<std::uint32_t>(8, 0x805b2a6eu)};
  std::shared_ptr<const ResampleSource> plumSource = ResampleSource::ifOneColour(plum);
  ASSERT_NE(plumSource, nullptr);
  struct Case {
    const char* name;
    const Image* image;
    std::shared_ptr<const ResampleSource> oneColour;
    std::optional<display::Color> tint;
    bool turned;
    enum { none, oneColourOfTint, theOneColour, allColours } kept;
  } cases[] = {
      {"straight", &two, nullptr, std::nullopt, false, Case::none},
      {"turned", &two, nullptr, std::nullopt, true, Case::allColours},
      {"tinted", &two, nullptr, 0x123456, false, Case::oneColourOfTint},
      {"of one colour", &plum, plumSource, std::nullopt, false, Case::theOneColour},
  };
  {
    SoftwareCompositor compositor(sdl, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      KeptPixels k = compositor.keep(*c.image, c.oneColour, c.tint, c.turned);
      EXPECT_EQ(k.source == nullptr, c.kept == Case::none);
      if (!k.source) continue;
      EXPECT_EQ(k.bytes, k.source->bytes());
      if (c.kept == Case::oneColourOfTint) {
        EXPECT_FALSE(k.source->alpha.empty());
        EXPECT_EQ(k.source->rgb, 0x123456u);
        EXPECT_EQ(k.source->alpha[2], 0x80) << "the tint keeps the alpha";
      }
      if (c.kept == Case::theOneColour) {
        EXPECT_EQ(k.source, plumSource) << "made once, by the raster's worker";
      }
      if (c.kept == Case::allColours) {
        EXPECT_EQ(k.source->argb, two.pixels);
      }
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

}  // namespace
