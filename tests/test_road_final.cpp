// The final stage and the whole road: restart, and a game played from Play to Restart twice
// through real hit testing.
#include <gtest/gtest.h>

#include "tests/frame.h"
#include "tests/play_fixture.h"

namespace {

using platform::AdEvent;

// The seed is set once the fixture base is built, so the racks drawn later in each test come out
// the same on every run.
struct Road : PlayFixture, ::testing::Test {
  Road() { random().seed(7); }
  size_t entries() const { return logged("Level 1 tracing..."); }
  // From the hub, every category opened with no pick, then Next and its break.
  void reachFinalStage() {
    reachHub();
    // Visiting all six categories is what makes next1 appear, and no rack is pressed, so the final
    // stage is reached with nothing picked.
    for (const auto& info : kCategories) press(buttonName(info.category));
    press("next1");
    endBreak();
  }
  // Copies the journal lines added after `mark`, which is a line count taken earlier; it must not
  // exceed the present count, or the range would start past the end.
  std::vector<std::string> journalSince(size_t mark) const {
    return {h.journal.lines.begin() + static_cast<std::ptrdiff_t>(mark), h.journal.lines.end()};
  }

  // One whole game by the player's presses, with paint on every canvas and a pick in every
  // category. The first break's advert shows and is closed, or fails, as `advertShows` says.
  void playWholeGame(int hairstyle, bool advertShows) {
    // The advert count runs on across games, so the check at the end compares against this
    // starting value rather than against a fixed total.
    size_t shows = h.ads.count("showFullScreen");
    // A failed ASSERT in this helper returns from the helper alone; the test that called it
    // carries on with its next line.
    ASSERT_EQ(level->stage(), 1);
    press("machiaj_btn");
    pressIn("machiaj", "machiaj9");
    paint(canvas("machiaj"));
    press("mana_mc");
    press("ruj_btn");
    pressIn("ruj_holder", "ruj3");
    paint(canvas("ruj_holder"));
    press("mana_mc");
    press("ruj_texturi");
    pressIn("ruj_holder", "textura_ruj4");
    press("mana_mc");
    ASSERT_EQ(c("next1").currentFrame(), 2);
    press("next1");
    ASSERT_EQ(level->stage(), 5);
    press("hairstyle" + std::to_string(hairstyle));
    press("next1");
    ASSERT_EQ(level->stage(), 6);
    pressIn("hairstyle_holder", "machiaj2");
    paint(canvas("hairstyle_holder"));
    EXPECT_GT(canvas("hairstyle_holder").shapes->segmentCount(), 0u);
    press("next_vopsea");
    h.advanceMs(3000);
    if (advertShows) {
      h.ads.send(AdEvent::Shown);
      h.ads.send(AdEvent::Closed);
    } else {
      h.ads.send(AdEvent::Failed);
    }
    ASSERT_EQ(level->stage(), 7);
    EXPECT_TRUE(c("rochie_prima").visible && c("pantofi_prima").visible) << "the default outfit";
    for (const auto& info : kCategories) EXPECT_TRUE(wornSlots(info.category).empty()) << info.word;
    for (size_t i = 0; i < kCategories.size(); ++i) {
      Category cat = kCategories[i].category;
      press(buttonName(cat));
      ASSERT_EQ(level->stage(), kCategories[i].stage);
      // The slot depends on both the category and the hairstyle, so the two games pick
      // differently. With five slots, the first category gets rack 5 for hairstyle 4 (4 % 5 + 1)
      // and rack 2 for hairstyle 11 (11 % 5 + 1).
      h.press(rack(cat, static_cast<int>((i + static_cast<size_t>(hairstyle)) % kSlots) + 1));
      EXPECT_EQ(wornSlots(cat).size(), 1u) << kCategories[i].word;
    }
    press("next1");
    h.advanceMs(3000);
    // The second break ends the opposite way to the first, so between them the two games see a
    // failed and a closed advert at each break.
    h.ads.send(advertShows ? AdEvent::Failed : AdEvent::Closed);
    ASSERT_EQ(level->stage(), 14);
    EXPECT_EQ(h.ads.count("showFullScreen"), shows + 2) << "both breaks, each with one advert";
    EXPECT_EQ(level->finalPanels().size(), 1u);
    // The wig's frame is one above the button's number: hairstyle4 gives frame 5, hairstyle11
    // gives frame 12.
    EXPECT_EQ(canvas("hairstyle_holder").child("peruca").currentFrame(), hairstyle + 1) << "the doll keeps her hair";
    EXPECT_GT(canvas("ruj_holder").shapes->segmentCount(), 0u) << "and her lipstick";
    press("Next_btn");
    EXPECT_EQ(level->stage(), 14);
    press("Restart_btn");
    EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN);
  }
};

TEST_F(Road, RestartAtTheFinalStageShowsTheTitleThenResumesTheSoundThenLogs) {
  reachFinalStage();
  ASSERT_EQ(level->stage(), 14);
  size_t mark = h.journal.lines.size();
  size_t calls = h.ads.calls.size();
  for (int i = 0; i < 3; ++i) press("Next_btn");
  EXPECT_EQ(level->stage(), 14);
  EXPECT_EQ(h.journal.lines.size(), mark) << "Next_btn does nothing";
  EXPECT_EQ(h.ads.calls.size(), calls);

  press("Restart_btn");
  // Comparing the whole list fixes the order of the three lines and also fails if anything else is
  // journalled.
  EXPECT_EQ(journalSince(mark), (std::vector<std::string>{"SplashScreen: loadBanner bottom", "SplashScreen: showBanner",
                                                          "SplashScreen: log restart"}));
  EXPECT_TRUE(h.at("songs_btn").visible);
}

TEST_F(Road, RestartBeforeTheFinalStageResumesNoSound) {
  for (int n = 1; n <= 13; ++n) {
    // The previous pass ended on the title screen, so a new game must start before moveTo has a
    // level to act on.
    if (n > 1) play();
    level->moveTo(n);
    // Taken after moveTo, so that whatever entering the stage journals is not counted against
    // going home.
    size_t mark = h.journal.lines.size();
    goHome();
    EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN) << "stage " << n;
    EXPECT_EQ(journalSince(mark), std::vector<std::string>{}) << "stage " << n;
  }
}

TEST_F(Road, AWholeGameFromPlayToRestartTwiceAndTheSecondShowsNothingOfTheFirst) {
  Frame frame{*h.content};
  frame.draw(h.stage);
  // A copy, because the same frame is drawn into again for the second game.
  const std::vector<std::uint32_t> freshGame = frame.pixels;

  playWholeGame(4, true);
  EXPECT_EQ(logged("restart"), 1u);

  play();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->stage(), 1);
  EXPECT_FALSE(level->machiaj_var || level->ruj_var || level->textura_ruj_var);
  EXPECT_EQ(level->wardrobe.visited, WardrobeFlags{}.visited);
  EXPECT_EQ(level->wardrobe.selected, WardrobeFlags{}.selected);
  for (const char* cv : {"machiaj", "ruj_holder", "hairstyle_holder"})
    EXPECT_EQ(canvas(cv).shapes->segmentCount(), 0u) << cv;
  frame.draw(h.stage);
  EXPECT_TRUE(frame.pixels == freshGame) << "the new game's first stage looks as the first game's did";

  playWholeGame(11, false);
  EXPECT_EQ(logged("restart"), 2u);
}

}  // namespace
