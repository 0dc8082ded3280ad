// The texture cache's memory: past the budget the least recently used textures go, never one the
// frame drew; a new screen's first frame gives back what the screen that left drew, at once when
// it uploads much, else when the host says the frame is shown; and a plan of what comes next says
// whether it changed what is made or kept.
#include <gtest/gtest.h>

#include "tests/software_frame.h"

namespace {

using display::Picture;

struct TextureCacheTest : SoftwareFrame {
  // Four pictures of 400 x 400 units in two colours (one colour would be drawn as a fill, with a
  // pixel for a texture): textures of 100 x 100 pixels at the quarter scale.
  static std::string twoTone(const std::string& colour) {
    return ArtFixture::svg(400, 400, "<rect width=\"400\" height=\"400\" fill=\"" + colour +
                                         "\"/><rect width=\"200\" height=\"400\" fill=\"#ffffff\"/>");
  }
  ArtFixture art{R"({"symbols": {"S": {"children": [
      {"picture": "a.svg"}, {"picture": "b.svg"}, {"picture": "c.svg"}, {"picture": "d.svg"}]}}})",
                 {{"a.svg", twoTone("#ff0000")},
                  {"b.svg", twoTone("#00ff00")},
                  {"c.svg", twoTone("#0000ff")},
                  {"d.svg", twoTone("#ffff00")}}};
  const Picture& pic(int i) const { return *art.library.get("S").children[static_cast<size_t>(i)].picture; }
  static constexpr size_t kBytes = 100 * 100 * 4;  // one picture's texture
  // A budget of `textures` pictures at this render scale.
  void budgetOf(double textures) {
    cache->setTextureBudget(static_cast<size_t>(textures * kBytes / (layout.scale * layout.scale)));
  }
};

TEST_F(TextureCacheTest, PastTheBudgetTheLeastRecentlyUsedGoAndWhatTheFrameDrewStays) {
  budgetOf(2.5);
  frameOf({&pic(0)});
  frameOf({&pic(1)});
  frameOf({&pic(2)});
  EXPECT_EQ(cache->bytes(), 2 * kBytes);
  EXPECT_FALSE(held(pic(0))) << "the least recently used goes first";
  EXPECT_TRUE(held(pic(1)));
  EXPECT_TRUE(held(pic(2)));

  // A frame that draws more than the budget keeps all of it.
  frameOf({&pic(0), &pic(1), &pic(2), &pic(3)});
  EXPECT_EQ(cache->bytes(), 4 * kBytes);
  frameOf({&pic(3)});
  EXPECT_EQ(cache->bytes(), 2 * kBytes) << "the next frame gives back down to the budget";
  EXPECT_TRUE(held(pic(3)));
}

TEST_F(TextureCacheTest, ANewScreensFirstFrameGivesBackTheScreenThatLeft) {
  struct Case {
    const char* name;
    size_t uploads;  // what the new screen's first frame uploads
    bool atOnce;     // the old screen's textures go before the uploads
  } cases[] = {{"uploaded ahead", 0, false}, {"uploading much", size_t{1} << 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    frameOf({&pic(0), &pic(1)}, 1);
    frameOf({&pic(2)}, 2, c.uploads);
    EXPECT_EQ(cache->bytes(), (c.atOnce ? 1 : 3) * kBytes);
    cache->giveBackScreenThatLeft();  // as the host does after the present
    EXPECT_EQ(cache->bytes(), kBytes);
    EXPECT_TRUE(held(pic(2)));
    EXPECT_FALSE(held(pic(0)));
  }
}

}  // namespace

// The textures on show and what is made ahead share the screen budget: with workers, a screen
// that shows more leaves that much less room for the next, and one that shows all of it none.
TEST_F(TextureCacheTest, WhatIsOnShowLeavesLessRoomAhead) {
  ArtFixture big{R"({"symbols": {"S": {"children": [{"picture": "shown.svg"}, {"picture": "next.svg"}]}}})",
                 {{"shown.svg", twoTone("#ff0000")}, {"next.svg", twoTone("#00ff00")}}};
  const Picture& shown = *big.library.get("S").children[0].picture;
  const Picture& next = *big.library.get("S").children[1].picture;
  cache = std::make_unique<platform::sdl::TextureCache>(sdl, *content, nullptr, layout, SDL_PIXELFORMAT_ARGB8888,
                                                        std::make_unique<platform::sdl::RasterPool>(*content, 1, [] {}));
  // The next screen far larger than the room: only the room bounds the plan. At the quarter scale
  // a 400-unit picture is 100 x 100 pixels; the next one is drawn 40 times as large on each side.
  display::Upcoming upcoming;
  upcoming.pictures.push_back({&next, 40, 2});
  const size_t room = static_cast<size_t>(static_cast<double>(platform::sdl::TextureCache::kScreenBytes) *
                                          layout.scale * layout.scale);
  frameOf({});
  EXPECT_EQ(cache->aheadBound(upcoming), std::min(room, cache->aheadBudget()));
  frameOf({&shown});
  ASSERT_EQ(cache->bytesOnShow(), kBytes);
  EXPECT_EQ(cache->aheadBound(upcoming), std::min(room, cache->aheadBudget()) - kBytes);
}

// A plan that brings what the last one brought, in any order, changes nothing, also once some of
// it is made and uploaded; one that brings a new picture does, and so does one that no longer
// brings a picture made ahead, which it gives back.
TEST_F(TextureCacheTest, APlanSaysWhetherItChangedWhatIsMadeOrKept) {
  auto plan = [](std::initializer_list<const Picture*> pictures) {
    display::Upcoming u;
    int steps = 1;
    for (const Picture* p : pictures) u.pictures.push_back({p, 1, steps++});
    return u;
  };
  frameOf({});
  EXPECT_TRUE(cache->prefetch(plan({&pic(0), &pic(1)})));
  EXPECT_FALSE(cache->prefetch(plan({&pic(1), &pic(0)})));
  for (int i = 0; i < 3; ++i) cache->uploadAhead(1000, true);  // made, then uploaded
  ASSERT_EQ(cache->toMake(), 0u);
  frameOf({});
  EXPECT_FALSE(cache->prefetch(plan({&pic(0), &pic(1)}))) << "made and uploaded, they are kept as they were";
  EXPECT_TRUE(cache->prefetch(plan({&pic(0), &pic(1), &pic(2)})));
  EXPECT_TRUE(cache->prefetch(plan({&pic(1), &pic(2)})));
  EXPECT_FALSE(held(pic(0)));
}
