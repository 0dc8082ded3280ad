// The advert breaks, driven through the play screen with the recording advert service and the
// harness clock.
#include <gtest/gtest.h>

#include "play/advert_break.h"
#include "tests/play_fixture.h"

namespace {

using platform::AdEvent;

struct Break : PlayFixture, ::testing::Test {
  // Looked up from the harness rather than the level, so it still works after the level has been
  // replaced.
  display::Clip& music() { return h.at("songs_btn"); }
  // Stage 6's set-up, then a press of its trigger.
  void startFirstBreak() {
    // Entering stage 6 binds the break's listeners; the press that follows starts the break.
    level->moveTo(6);
    press("next_vopsea");
  }
};

TEST_F(Break, CoversTheScreenAndAsksForTheAdvertAfterThreeSeconds) {
  startFirstBreak();
  EXPECT_TRUE(c("ecran_negru").visible);
  EXPECT_TRUE(c("level_complete_mc").visible);
  EXPECT_FALSE(music().visible);
  EXPECT_FALSE(h.ads.bannerShown);
  EXPECT_FALSE(canvas("hairstyle_holder").child("suport").visible) << "the dye palette closed";
  // The two steps straddle the three seconds: nothing is asked for at 2990 ms, and the request is
  // there at 3010 ms.
  h.advanceMs(2990);
  EXPECT_EQ(h.ads.count("showFullScreen"), 0u);
  h.advanceMs(20);
  EXPECT_EQ(h.ads.count("showFullScreen"), 1u);
  EXPECT_EQ(level->stage(), 6);
}

TEST_F(Break, AFailedAdvertMovesOnAtOnceWithNoNewLoad) {
  startFirstBreak();
  h.advanceMs(3000);
  // Taken after the show request, so the later check counts just the loads that the answer causes.
  size_t loads = h.ads.count("loadFullScreen");
  h.ads.send(AdEvent::Failed);
  EXPECT_EQ(level->stage(), 7);
  EXPECT_FALSE(c("ecran_negru").visible);
  EXPECT_FALSE(c("level_complete_mc").visible);
  EXPECT_TRUE(music().visible);
  EXPECT_TRUE(h.ads.bannerShown);
  EXPECT_EQ(h.ads.count("loadFullScreen"), loads);
  // Closed was not sent, so its listener being gone shows that one answer unbinds the others too.
  EXPECT_EQ(h.ads.listenerCount(AdEvent::Closed), 0u) << "the set is unbound";
}

TEST_F(Break, AShownThenClosedAdvertMovesOnAndLoadsTheNext) {
  startFirstBreak();
  h.advanceMs(3000);
  h.ads.send(AdEvent::Shown);
  EXPECT_TRUE(c("ecran_negru").visible);
  // Shown takes the panel away but leaves the black cover until the advert closes.
  EXPECT_FALSE(c("level_complete_mc").visible);
  h.ads.send(AdEvent::Clicked);
  EXPECT_EQ(logged("advert clicked"), 1u);
  EXPECT_EQ(level->stage(), 6);
  size_t loads = h.ads.count("loadFullScreen");
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(level->stage(), 7);
  EXPECT_FALSE(c("ecran_negru").visible);
  EXPECT_EQ(h.ads.count("loadFullScreen"), loads + 1);
  h.ads.send(AdEvent::Closed);
  h.ads.send(AdEvent::Failed);
  EXPECT_EQ(h.ads.count("loadFullScreen"), loads + 1) << "late events change nothing";
  EXPECT_EQ(level->stage(), 7);
}

TEST_F(Break, AServiceThatNeverAnswersEndsTheBreakAsIfItFailed) {
  startFirstBreak();
  h.advanceMs(3000);
  size_t loads = h.ads.count("loadFullScreen");
  // The time limit runs from the show request. Counted from the press, it would have ended the
  // break before the next check.
  h.advanceMs(AdvertBreak::kAnswerTimeoutMs - 10);
  EXPECT_EQ(level->stage(), 6);
  h.advanceMs(20);
  EXPECT_EQ(level->stage(), 7);
  EXPECT_FALSE(c("ecran_negru").visible);
  EXPECT_TRUE(music().visible);
  EXPECT_EQ(h.ads.count("loadFullScreen"), loads);
  EXPECT_EQ(h.ads.listenerCount(AdEvent::Closed), 0u);
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(level->stage(), 7) << "a late answer changes nothing";
}

TEST_F(Break, AShownAdvertKeepsTheBreakAsLongAsItLasts) {
  startFirstBreak();
  h.advanceMs(3000);
  h.ads.send(AdEvent::Shown);
  h.advanceMs(60000);
  EXPECT_EQ(level->stage(), 6);
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(level->stage(), 7);
}

TEST_F(Break, EnteringStageSixAgainNeverAddsASecondSet) {
  level->moveTo(6);
  press("mana_mc");
  EXPECT_EQ(level->stage(), 5);
  press("hairstyle2");
  press("next1");
  ASSERT_EQ(level->stage(), 6);
  EXPECT_EQ(h.ads.listenerCount(AdEvent::Failed), 1u);
  size_t banners = h.ads.count("loadBanner bottom");
  // Taken before the first tap, so the second tap lands on the same place even though the break
  // then covers the screen.
  display::Point done = h.hitPoint(c("next_vopsea"));
  h.pressAt(done);
  h.pressAt(done);
  h.advanceMs(3000);
  EXPECT_EQ(h.ads.count("showFullScreen"), 1u) << "a second tap during the break is ignored";
  h.ads.send(AdEvent::Failed);
  // The end of a break loads the banner again, so a second set of listeners would give banners +
  // 2.
  EXPECT_EQ(h.ads.count("loadBanner bottom"), banners + 1) << "one ResumeSound";
}

TEST_F(Break, EventsBeforeTheShowRequestBelongToNoBreak) {
  level->moveTo(6);
  // The listeners are already bound here, so the break itself has to ignore answers until it has
  // asked for the advert.
  h.ads.send(AdEvent::Failed);
  EXPECT_EQ(level->stage(), 6);
  press("next_vopsea");
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(level->stage(), 6) << "still waiting for the timer";
  h.advanceMs(3000);
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(level->stage(), 7);
}

TEST_F(Break, MusicSwitchedOffStaysOffAfterTheBreak) {
  h.press("songs_btn");
  startFirstBreak();
  h.advanceMs(3000);
  h.ads.send(AdEvent::Failed);
  EXPECT_TRUE(music().visible);
  // The button comes back on the frame the press gave it: the break restores its visibility
  // without switching the music on.
  EXPECT_EQ(music().currentFrame(), 2);
  EXPECT_FALSE(h.sound.anyPlaying());
}

TEST_F(Break, TheSecondBreakEndsOnTheFinalStageWithItsPanel) {
  level->moveTo(7);
  for (const auto& cat : kCategories) press(std::string(cat.word) + "_btn");
  ASSERT_TRUE(c("next1").visible);
  EXPECT_EQ(h.ads.listenerCount(AdEvent::Closed), 1u);
  press("next1");
  EXPECT_EQ(c("next1").currentFrame(), 1);
  h.advanceMs(3000);
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(level->stage(), 14);
  ASSERT_EQ(level->finalPanels().size(), 1u);
  EXPECT_EQ(level->finalPanels()[0]->x, 715);
  // The last child is drawn over the others, so the panel lies on top of the level.
  EXPECT_EQ(level->getChildIndex(level->finalPanels()[0]), level->numChildren() - 1);
}

TEST_F(Break, ARemovedScreenWithNoBreakUnderWayHearsNoEvent) {
  level->moveTo(6);
  EXPECT_EQ(h.ads.listenerCount(AdEvent::Failed), 1u);
  goHome();
  EXPECT_EQ(h.ads.listenerCount(AdEvent::Failed), 0u);
}

TEST_F(Break, ABreakUnderWayOutlivesItsScreenAndStillResumesTheSound) {
  startFirstBreak();
  // A weak pointer watches the screen without keeping it alive; `level` itself is not used once
  // the screen is replaced.
  std::weak_ptr<display::Clip> removed = level->shared_from_this();
  h.main->loadScreen(Config::SPLASH_SCREEN);
  EXPECT_FALSE(removed.expired()) << "the break keeps the screen until it ends";
  h.advanceMs(3000);
  EXPECT_EQ(h.ads.count("showFullScreen"), 1u);
  h.ads.send(AdEvent::Failed);
  EXPECT_TRUE(music().visible);
  // The answer lets go of the old screen, and the splash screen stays: ending the break of a
  // removed level changes no screen.
  EXPECT_TRUE(removed.expired());
  EXPECT_EQ(h.screenName(), "SplashScreen");
}

}  // namespace
