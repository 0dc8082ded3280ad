// The presenter: which copies hide everything under them (drawing starts there), and a frame
// drawn again only where its copies differ from the last one's.
#include <gtest/gtest.h>

#include "platform/sdl/presenter.h"
#include "tests/software_frame.h"

namespace {

using platform::sdl::DrawItem;
using platform::sdl::Presenter;

// An axis-aligned copy at dst.
DrawItem copyAt(SDL_Texture* texture, SDL_Rect dst, bool opaque = true, Uint8 alpha = 255) {
  DrawItem item;
  item.texture = texture, item.texW = dst.w, item.texH = dst.h;
  item.box = {0, 0, static_cast<float>(dst.w), static_cast<float>(dst.h)};
  item.dst = dst, item.bounds = dst, item.opaque = opaque, item.alpha = alpha;
  return item;
}

TEST(Presenter, OnlyAPlainCopyOfOpaquePixelsOverAllOfTheAreaHidesIt) {
  const SDL_Rect area{10, 10, 20, 20};
  struct Case {
    const char* name;
    DrawItem item;
    bool hides;
  } cases[] = {
      {"opaque over all of it", copyAt(nullptr, {0, 0, 40, 40}), true},
      {"exactly over it", copyAt(nullptr, area), true},
      {"faded", copyAt(nullptr, {0, 0, 40, 40}, true, 254), false},
      {"with transparent pixels", copyAt(nullptr, {0, 0, 40, 40}, false), false},
      {"over part of it", copyAt(nullptr, {0, 0, 40, 25}), false},
      {"turned", [] {
         DrawItem d = copyAt(nullptr, {0, 0, 40, 40});
         d.dst = {};
         return d;
       }(), false},
      {"clipped to part of it", [] {
         DrawItem d = copyAt(nullptr, {0, 0, 40, 40});
         d.clip = {0, 0, 15, 40};
         return d;
       }(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Presenter::hides(c.item, area), c.hides) << c.name;
}

struct PresenterTest : SoftwareFrame {};

// A frame like the last draws nothing, and a move draws only where the copy was and is; but with
// the software renderer and no CPU compositor, whose clipped copies SDL draws unlike whole ones,
// a changed frame is drawn whole.
TEST_F(PresenterTest, AFrameLikeTheLastDrawsNothingAndAMoveDrawsOnlyWhereItWasAndIs) {
  SDL_Texture* red = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 10, 10);
  std::vector<std::uint32_t> px(100, 0xffff0000u);
  SDL_UpdateTexture(red, nullptr, px.data(), 40);
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software renderer, no compositor" : "a renderer whose clipped copies are exact");
    Presenter presenter(sdl, layout, nullptr, SDL_PIXELFORMAT_ARGB8888, software);
    ASSERT_TRUE(presenter.ensureTarget());
    auto frameWith = [&](SDL_Rect at) {
      std::vector<DrawItem> items{copyAt(red, at)};
      return presenter.draw(items, 1, 0);
    };
    EXPECT_TRUE(frameWith({10, 10, 10, 10}));
    EXPECT_EQ(presenter.drawnPixels(), 320 * 200) << "the first frame is drawn whole";
    EXPECT_FALSE(frameWith({10, 10, 10, 10}));
    EXPECT_EQ(presenter.drawnPixels(), 0);
    EXPECT_TRUE(frameWith({100, 50, 10, 10}));
    EXPECT_EQ(presenter.drawnPixels(), software ? 320 * 200 : 2 * 10 * 10) << "the old place and the new";
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter.readPixels(argb, w, h));
    EXPECT_EQ(argb[static_cast<size_t>(15) * w + 15], 0xffffffffu) << "the old place shows the background";
    EXPECT_EQ(argb[static_cast<size_t>(55) * w + 105], 0xffff0000u);
  }
  SDL_DestroyTexture(red);
}

}  // namespace
