// No screen is a trap for a child: the level selection leads back to the title by touch, and home
// in the middle of a makeover asks first, so one tap does not throw the child's work away.
#include <gtest/gtest.h>

#include "tests/play_fixture.h"

namespace {

// These tests leave screens by their own buttons and check where the player lands and what
// survives. The home button either goes straight to the title or opens the home_confirm dialog
// over the level, and then Stay_btn or Leave_btn decides. Work is judged by the stage, the tool
// flag, the stroke segments and the brush in hand.
struct NoTraps : PlayFixture, ::testing::Test {
  display::Clip& dialog() { return c("home_confirm"); }
};

TEST_F(NoTraps, TheLevelSelectionLeadsBackToTheTitleByTouch) {
  goHome();
  h.press("container/SplashScreen/Level_btn");
  ASSERT_EQ(h.screenName(), Config::LEVEL_SCREEN);
  size_t plays = h.sound.plays.size();
  h.press("container/LevelSelection/Home_btn");
  EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN);
  ASSERT_GT(h.sound.plays.size(), plays);
  EXPECT_EQ(h.sound.plays[plays].className, Config::SFX_BACK);
}

TEST_F(NoTraps, HomeMidMakeoverAsksAndStayKeepsEveryStrokeAndPick) {
  press("ruj_btn");
  pressIn("ruj_holder", "ruj4");
  paint(canvas("ruj_holder"));
  size_t strokes = canvas("ruj_holder").shapes->segmentCount();
  ASSERT_GT(strokes, 0u);

  // Found while the button is still uncovered; the same point is hit again once the dialog is up.
  display::Point back = h.hitPoint(c("mana_mc"));
  press("Restart_btn");
  EXPECT_EQ(h.screen(), level) << "the play screen stays until the child confirms";
  EXPECT_TRUE(dialog().visible);
  // The hit may be a clip deep inside the dialog, so its parents are searched too; a point that
  // hits nothing counts as outside.
  auto inDialog = [&](const display::Clip* hit) {
    for (; hit; hit = hit->parent())
      if (hit == &dialog()) return true;
    return false;
  };
  EXPECT_TRUE(inDialog(h.stage.hitTest(back))) << "the question covers the game beneath";
  h.press(dialog().child("Stay_btn"));
  EXPECT_FALSE(dialog().visible);
  EXPECT_EQ(h.screen(), level);
  EXPECT_EQ(level->stage(), 3);
  EXPECT_TRUE(level->ruj_var);
  EXPECT_EQ(canvas("ruj_holder").shapes->segmentCount(), strokes);
  EXPECT_TRUE(canvas("ruj_holder").child("pensula").visible) << "the lipstick is still in hand";

  // Asked a second time, so an answer of Stay must leave the question ready to open again.
  press("Restart_btn");
  h.press(dialog().child("Leave_btn"));
  EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN);
}

TEST_F(NoTraps, HomeAsksWheneverThereIsWorkToLose) {
  struct Case {
    const char* what;
    std::function<void()> reach;
    bool asks;
  };
  const Case cases[] = {
      {"a fresh makeup menu", [] {}, false},
      {"back at the menu after a tool", [&] { press("machiaj_btn"), press("mana_mc"); }, true},
      {"the hairstyles", [&] { level->moveTo(5); }, true},
      {"the wardrobe", [&] { level->moveTo(10); }, true},
      {"the final stage: the makeover is done", [&] { level->moveTo(14); }, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Every case ends at the title, so the next one has to start a new game before it can reach
    // its stage.
    if (h.screen() != level) play();
    k.reach();
    press("Restart_btn");
    // While the question is open the level is still the current screen; where none is asked, the
    // same press already shows the title.
    EXPECT_EQ(h.screenName(), k.asks ? Config::LEVEL_1 : Config::SPLASH_SCREEN);
    if (k.asks) h.press(dialog().child("Leave_btn"));
    EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN);
  }
}

}  // namespace
