// The exit dialog, the advert break and the banner never show over one another. Played with the
// desktop's house adverts: the back key is pressed and the dialog closed with No at every pair
// of moments of a break, while the child closes the advert as soon as its close control shows.
#include <gtest/gtest.h>

#include "app/exit_page.h"
#include "platform/sdl/ads_local.h"
#include "tests/play_fixture.h"

namespace {

using display::Key;
using platform::AdEvent;
using platform::LocalAds;

struct Covers : ::testing::Test {
  Harness h{testSettings(), Adverts::House};
  Covers() { h.start(); }

  Exit_page& dialog() { return *h.main->exitDialog(); }
  bool bannerShown() {
    display::Clip* b = h.stage.overlay().getChildByName(LocalAds::kBannerLayer);
    return b && b->visible;
  }
  display::Clip* closeControl() {
    display::Clip* advert = h.stage.overlay().getChildByName(LocalAds::kAdvertLayer);
    display::Clip* close = advert ? advert->getChildAt(0)->getChildByName(LocalAds::kCloseButton) : nullptr;
    return close && close->visible ? close : nullptr;
  }
  Level_1& newGameAtTheDyeStage() {
    h.main->loadScreen(Config::LEVEL_1);
    auto& level = dynamic_cast<Level_1&>(*h.screen());
    level.moveTo(6);
    return level;
  }
  // One second passes; the child closes a shown advert as soon as the control is there.
  void second() {
    h.advanceMs(1000);
    if (display::Clip* close = closeControl()) h.press(*close);
  }
  void expectNothingOverAnother(const Level_1& level) {
    bool covered = dialog().visible || level.advertBreak().running();
    EXPECT_FALSE(dialog().visible && h.houseAds->fullScreenShowing()) << "an advert over the dialog";
    EXPECT_FALSE(bannerShown() && covered) << "the banner over the dialog or the break";
    EXPECT_EQ(h.at("songs_btn").visible, !covered) << "the music button goes and comes with the banner";
  }
};

TEST_F(Covers, BackAndNoAtEveryMomentOfABreak) {
  constexpr int kSeconds = 12;
  for (int back = 0; back <= kSeconds; ++back)
    for (int no = back; no <= kSeconds; ++no) {
      SCOPED_TRACE("Back after " + std::to_string(back) + " s, No after " + std::to_string(no) + " s");
      Level_1& level = newGameAtTheDyeStage();
      h.press(level.child("next_vopsea"));
      for (int t = 0; t <= kSeconds; ++t) {
        if (t == back) {
          EXPECT_TRUE(h.stage.keyDown(Key::Back)) << "the game, or the advert, keeps the back key";
        }
        expectNothingOverAnother(level);
        if (t == no && dialog().visible) h.press(dialog().child("No_btn"));
        expectNothingOverAnother(level);
        second();
        expectNothingOverAnother(level);
      }
      for (int t = 0; t < 20 && level.advertBreak().running(); ++t) second();
      EXPECT_EQ(level.stage(), 7);
      EXPECT_FALSE(dialog().visible);
      EXPECT_TRUE(bannerShown());
      EXPECT_TRUE(h.at("songs_btn").visible);
      if (HasFailure()) return;
    }
}

TEST_F(Covers, TheShownAdvertKeepsTheBackKeyAndItClosesTheAdvertOnceItMay) {
  Level_1& level = newGameAtTheDyeStage();
  h.press(level.child("next_vopsea"));
  h.advanceMs(3100);
  ASSERT_TRUE(h.houseAds->fullScreenShowing());
  EXPECT_TRUE(h.stage.keyDown(Key::Back));
  EXPECT_FALSE(dialog().visible);
  EXPECT_TRUE(h.houseAds->fullScreenShowing()) << "not before its close control shows";
  h.advanceMs(LocalAds::kCloseDelayMs);
  EXPECT_TRUE(h.stage.keyDown(Key::Back));
  h.advanceMs(20);
  EXPECT_FALSE(h.houseAds->fullScreenShowing());
  EXPECT_FALSE(dialog().visible);
  EXPECT_EQ(level.stage(), 7);
  EXPECT_EQ(h.device.count("Back key is pressed."), 0u) << "the game never heard the advert's keys";
}

// A network advert may answer after the dialog has opened: the break ends beneath the dialog,
// and the banner and the music button wait for No.
TEST(CoversWithANetworkAdvert, ABreakEndingBeneathTheDialogLeavesItsChromeToNo) {
  PlayFixture f;
  f.level->moveTo(6);
  f.press("next_vopsea");
  f.h.advanceMs(3000);
  ASSERT_EQ(f.h.ads.count("showFullScreen"), 1u);
  f.h.stage.keyDown(Key::Back);
  f.h.ads.send(AdEvent::Failed);
  EXPECT_EQ(f.level->stage(), 7);
  EXPECT_FALSE(f.h.ads.bannerShown);
  EXPECT_FALSE(f.h.at("songs_btn").visible);
  f.h.press(f.h.main->exitDialog()->child("No_btn"));
  EXPECT_TRUE(f.h.ads.bannerShown);
  EXPECT_TRUE(f.h.at("songs_btn").visible);
}

}  // namespace
