// The hair stages: the hairstyle pick at stage 5 and the dye at stage 6, played through the
// harness with real presses.
#include <gtest/gtest.h>

#include "tests/play_fixture.h"

namespace {

using platform::AdEvent;

// Plays the two hair stages by presses, starting each test at stage 5 with all the tools opened. A
// pick at stage 5 offers Next, Next opens the dye at stage 6, and mana_mc leads back. The tests go
// round this loop to see what a pick resets, what going back keeps, and whether entering a stage
// again doubles its handlers.
struct Hair : PlayFixture, ::testing::Test {
  Hair() {
    openAllTools();
    press("next1");
  }
  BrushCanvas& hair() const { return canvas("hairstyle_holder"); }
  // True only when all 29 parts agree with `shown`. The two answers are not opposites: a palette
  // half on show gives false for both, so a test must ask for the state it wants.
  bool dyePaletteShows(bool shown) const {
    std::vector<std::string> names = {"suport", "reset_hairstyle_holder"};
    for (int k = 1; k <= 24; ++k) names.push_back("machiaj" + std::to_string(k));
    for (int k = 1; k <= 3; ++k) names.push_back("marime" + std::to_string(k));
    for (const auto& n : names)
      if (hair().child(n).visible != shown) return false;
    return true;
  }
  size_t entries() const { return logged("Level 1 tracing..."); }
};

TEST_F(Hair, TheFirstPickOffersNextWhichOpensTheDyeAndBackHidesIt) {
  ASSERT_EQ(level->stage(), 5);
  EXPECT_EQ(hair().child("peruca").currentFrame(), 1) << "the doll's own hair until a pick";
  press("hairstyle1");
  EXPECT_TRUE(c("next1").visible);
  EXPECT_EQ(c("next1").currentFrame(), 2);
  press("next1");
  EXPECT_EQ(level->stage(), 6);
  EXPECT_FALSE(c("next1").visible);
  EXPECT_TRUE(dyePaletteShows(true));
  press("mana_mc");
  EXPECT_EQ(level->stage(), 5);
  EXPECT_TRUE(dyePaletteShows(false));
  // The brush is not among the palette's parts, so it is checked apart.
  EXPECT_FALSE(hair().child("pensula").visible);
  EXPECT_FALSE(c("next1").visible) << "Next waits for another pick";
}

TEST_F(Hair, HairstyleKShowsFrameKPlusOneOnAllFourHairClips) {
  for (int k = 1; k <= 15; ++k) {
    press("hairstyle" + std::to_string(k));
    // Frame 1 is the doll's own hair, so hairstyle1 shows frame 2 and hairstyle15 frame 16. All
    // four clips must move together, or the mask and hit area would belong to another hairstyle
    // than the one seen.
    for (const char* clip : {"peruca", "masca", "lumini", "hit_area"})
      EXPECT_EQ(hair().child(clip).currentFrame(), k + 1) << "hairstyle" << k << " " << clip;
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(c("stea" + std::to_string(s)).isPlaying()) << k;
  }
  EXPECT_EQ(level->stage(), 5) << "a pick only offers Next";
}

TEST_F(Hair, APickAfterTheDyeWipesItEvenOfTheHairstyleAlreadyShowing) {
  press("hairstyle3");
  press("next1");
  pressIn("hairstyle_holder", "machiaj5");
  paint(hair());
  ASSERT_GT(hair().shapes->segmentCount(), 0u);
  press("mana_mc");
  EXPECT_EQ(hair().child("peruca").currentFrame(), 4);
  EXPECT_GT(hair().shapes->segmentCount(), 0u) << "back keeps the dye";

  // The clips already stand on frame 4, so a pick that acted only on a change of frame would leave
  // the old dye in place.
  press("hairstyle3");
  EXPECT_EQ(hair().shapes->segmentCount(), 0u);
  EXPECT_FALSE(hair().shapes->currentStyle().has_value()) << "the line style goes with the dye";
  EXPECT_EQ(c("next1").currentFrame(), 2);
  press("next1");
  pressIn("hairstyle_holder", "marime2");
  // Fatal on failure, because the next line reads through the optional.
  ASSERT_TRUE(hair().shapes->currentStyle().has_value()) << "a size button sets a style again";
  EXPECT_EQ(hair().shapes->currentStyle()->width, 25);
}

TEST_F(Hair, StagesFiveAndSixEnteredAgainAndAgainKeepOneHandlerOnEachControl) {
  for (int round = 0; round < 3; ++round) {
    size_t before = entries();
    press("hairstyle" + std::to_string(round + 1));
    press("next1");
    EXPECT_EQ(entries(), before + 1) << "one move to stage 6, round " << round;
    // The last round stays at stage 6, where next_vopsea can be pressed.
    if (round < 2) {
      press("mana_mc");
      EXPECT_EQ(entries(), before + 2) << "one move back to stage 5, round " << round;
    }
  }
  ASSERT_EQ(level->stage(), 6);
  for (AdEvent e : {AdEvent::Shown, AdEvent::Closed, AdEvent::Failed, AdEvent::Clicked})
    EXPECT_EQ(h.ads.listenerCount(e), 1u);
  // Banner calls and entries have happened before this point, so they are compared with a
  // baseline. No break has run yet in this test, so showFullScreen can be compared with 1
  // outright. A second handler on next_vopsea would show as an extra call or entry.
  size_t hides = h.ads.count("hideBanner"), banners = h.ads.count("loadBanner bottom"), before = entries();
  press("next_vopsea");
  EXPECT_EQ(h.ads.count("hideBanner"), hides + 1) << "one MuteSound";
  endBreak();
  EXPECT_EQ(h.ads.count("showFullScreen"), 1u);
  EXPECT_EQ(h.ads.count("loadBanner bottom"), banners + 1) << "one ResumeSound";
  EXPECT_EQ(entries(), before + 1) << "one move to the hub";
  EXPECT_EQ(level->stage(), 7);
}

}  // namespace
