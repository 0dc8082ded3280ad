// The play screen's stage machine and the makeup stages.
#include <gtest/gtest.h>

#include "play/wardrobe.h"
#include "tests/play_fixture.h"

namespace {

// GoogleTest builds a new PlayScreen for each TEST_F, so presses made in one test do not carry
// over through the object's members. Level_1::GAMESTATE is reached through the class and not
// through the fixture, so a test that changes it has to put it back itself.
struct PlayScreen : PlayFixture, ::testing::Test {};

TEST_F(PlayScreen, ANewScreenShowsStageOneWithEveryFlagFalse) {
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->stage(), 1);
  EXPECT_EQ(h.ads.count("loadFullScreen"), 1u);
  EXPECT_EQ(logged("Level 1 tracing..."), 1u);
  EXPECT_FALSE(c("ecran_negru").visible);
  EXPECT_FALSE(c("level_complete_mc").visible);
  EXPECT_FALSE(c("next1").visible);
  // The three flags are joined with or, so a single one that is true fails the line.
  EXPECT_FALSE(level->machiaj_var || level->ruj_var || level->textura_ruj_var);
  EXPECT_FALSE(level->wardrobe.allVisited());
}

// A screen made to start elsewhere runs that stage's entry once, after the screen is whole.
TEST_F(PlayScreen, AScreenStartingAtAnotherStageEntersItOnce) {
  for (int start : {6, 9, 14}) {
    SCOPED_TRACE("starting at stage " + std::to_string(start));
    Level_1::GAMESTATE = start;
    // The log already holds entries from earlier screens, so the test compares the growth across
    // one loadScreen and not the total.
    size_t before = logged("Level 1 tracing...");
    h.main->loadScreen(Config::LEVEL_1);
    // Put back before the first assertion that can leave the test, so a failure does not make
    // later screens start elsewhere. The new screen has taken its stage by now: stage() must still
    // give start below.
    Level_1::GAMESTATE = 1;
    auto* fresh = dynamic_cast<Level_1*>(h.screen());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->stage(), start);
    EXPECT_EQ(logged("Level 1 tracing...") - before, 1u);
  }
}

TEST_F(PlayScreen, ReturningToStageOneRunsItsEntryAgain) {
  press("machiaj_btn");
  EXPECT_EQ(level->stage(), 2);
  press("mana_mc");
  EXPECT_EQ(level->stage(), 1);
  EXPECT_EQ(h.ads.count("loadFullScreen"), 2u);
  EXPECT_EQ(logged("Level 1 tracing..."), 3u) << "stage 1, stage 2, stage 1";
}

TEST_F(PlayScreen, NextIsOfferedOnTheReturnFromTheLastToolOpenedAndNotBefore) {
  // Three round trips through one tool show that different tools count, not visits.
  for (int i = 0; i < 3; ++i) {
    press("machiaj_btn");
    press("mana_mc");
  }
  EXPECT_FALSE(c("next1").visible) << "the same tool three times is not enough";
  press("ruj_btn");
  press("mana_mc");
  EXPECT_FALSE(c("next1").visible);
  // This opens the third and last tool, yet Next stays hidden until the back press enters stage 1
  // again.
  press("ruj_texturi");
  EXPECT_FALSE(c("next1").visible) << "the test runs only on entering stage 1";
  press("mana_mc");
  EXPECT_TRUE(c("next1").visible);
  EXPECT_EQ(c("next1").currentFrame(), 2);
}

TEST_F(PlayScreen, AnOfferOfNextBelongsToTheStageThatMadeIt) {
  openAllTools();
  press("machiaj_btn");
  EXPECT_TRUE(c("next1").visible);
  EXPECT_EQ(c("next1").currentFrame(), 1) << "a tool button sets Next to its idle look";
  press("next1");
  EXPECT_EQ(level->stage(), 2) << "Next offered at stage 1 does nothing at stage 2";
  press("mana_mc");
  EXPECT_EQ(c("next1").currentFrame(), 2);
  // The same button that did nothing at stage 2 now leads from stage 1 to stage 5.
  press("next1");
  EXPECT_EQ(level->stage(), 5);
  EXPECT_TRUE(c("next1").visible);
  EXPECT_EQ(c("next1").currentFrame(), 1);
  press("next1");
  EXPECT_EQ(level->stage(), 5) << "Next has no action at stage 5 before a hairstyle pick";
}

TEST_F(PlayScreen, AfterManyEntriesEachPressStillHasOneEffect) {
  // If an entry added a listener without replacing the earlier one, five round trips would pile
  // them up and the single press below would log more than one move.
  for (int i = 0; i < 5; ++i) {
    press("machiaj_btn");
    press("mana_mc");
  }
  size_t before = logged("Level 1 tracing...");
  press("machiaj_btn");
  EXPECT_EQ(logged("Level 1 tracing..."), before + 1) << "one move to stage 2, not five";
  press("mana_mc");
  EXPECT_EQ(logged("Level 1 tracing..."), before + 2);
}

TEST_F(PlayScreen, BackAtAToolStageEndsTheStrokeAndPutsTheBrushAwayButKeepsThePaint) {
  press("machiaj_btn");
  BrushCanvas& makeup = canvas("machiaj");
  pressIn("machiaj", "machiaj5");
  EXPECT_EQ(h.stage.dragged(), &makeup.child("pensula"));
  // The stroke is set up by hand: drawing is switched on and one line added, so the back press has
  // a stroke to end and paint to keep.
  makeup.drawing = true;
  makeup.shapes->lineTo(10, 10);
  // Counted after the line was added and before leaving, so the later comparison shows that the
  // back press neither clears nor adds paint.
  size_t segments = makeup.shapes->segmentCount();
  press("mana_mc");
  EXPECT_FALSE(makeup.drawing);
  EXPECT_EQ(h.stage.dragged(), nullptr);
  EXPECT_FALSE(makeup.child("pensula").visible);
  EXPECT_FALSE(makeup.child("suport").visible);
  EXPECT_EQ(makeup.shapes->segmentCount(), segments);
  press("machiaj_btn");
  for (int k = 1; k <= 24; ++k) EXPECT_TRUE(makeup.child("machiaj" + std::to_string(k)).visible) << k;
  EXPECT_FALSE(makeup.child("pensula").visible);
  EXPECT_EQ(c("ochi").currentFrame(), 1);
}

TEST_F(PlayScreen, EachToolStageOpensItsOwnPalette) {
  struct Case {
    const char* tool;
    int stage;
    const char* canvasName;
    const char* shown;
    const char* hidden;
  };
  // Stages 3 and 4 share the canvas ruj_holder, so a shown child alone would not tell them apart.
  // Each of those cases also names a child of the other palette that must be hidden: ruj_texturi
  // shows textura_ruj12 and hides ruj1.
  for (Case t : {Case{"machiaj_btn", 2, "machiaj", "machiaj24", nullptr},
                 Case{"ruj_btn", 3, "ruj_holder", "ruj21", "suport_textura_ruj"},
                 Case{"ruj_texturi", 4, "ruj_holder", "textura_ruj12", "ruj1"}}) {
    press(t.tool);
    EXPECT_EQ(level->stage(), t.stage) << t.tool;
    EXPECT_TRUE(canvas(t.canvasName).child(t.shown).visible) << t.tool;
    if (t.hidden) {
      EXPECT_FALSE(canvas(t.canvasName).child(t.hidden).visible) << t.tool;
    }
    // Going back closes the palette and returns to stage 1, where the next round's tool button is
    // pressed.
    press("mana_mc");
    EXPECT_FALSE(canvas(t.canvasName).child(t.shown).visible) << t.tool;
  }
}

TEST_F(PlayScreen, BackAtTheTextureStageAlsoPutsTheLipstickBrushAway) {
  press("ruj_btn");
  pressIn("ruj_holder", "ruj4");
  press("mana_mc");
  press("ruj_texturi");
  // Shown by hand, so the check after the back press can pass only if leaving the texture stage
  // hides this brush.
  canvas("ruj_holder").child("pensula").visible = true;
  press("mana_mc");
  EXPECT_FALSE(canvas("ruj_holder").child("pensula").visible);
  EXPECT_FALSE(canvas("ruj_holder").child("ruj4").visible);
}

// The back hand stands only on stages 2-6; at the hairstyle pick it is there but not drawn, and a
// press on it does nothing.
TEST_F(PlayScreen, TheBackControlDoesNothingWhereItsStageGaveItNoAction) {
  // getChildByName gives a null pointer for an absent control, which tells "not on the stage" from
  // "there but hidden".
  EXPECT_EQ(level->getChildByName("mana_mc"), nullptr);
  openAllTools();
  press("next1");
  ASSERT_EQ(level->stage(), 5);
  press("mana_mc");
  EXPECT_EQ(level->stage(), 5);
  level->moveTo(7);
  EXPECT_EQ(level->getChildByName("mana_mc"), nullptr);
}

TEST_F(PlayScreen, RestartBeforeTheFinalStageShowsTheTitleWithoutResumingSound) {
  press("machiaj_btn");
  // Makes sure the flag was set, or finding it false on the new screen would prove nothing.
  ASSERT_TRUE(level->machiaj_var);
  size_t banners = h.ads.count("loadBanner bottom");
  goHome();
  EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN);
  EXPECT_EQ(h.ads.count("loadBanner bottom"), banners);
  EXPECT_EQ(logged("restart"), 0u);
  h.press("container/SplashScreen/playBtn");
  auto* fresh = dynamic_cast<Level_1*>(h.screen());
  ASSERT_NE(fresh, nullptr);  // the old screen is gone, so its address may come back
  EXPECT_FALSE(fresh->machiaj_var);
  EXPECT_EQ(fresh->childAs<BrushCanvas>("machiaj").shapes->segmentCount(), 0u);
}

// The rack of what the doll wears shows its ring; a refill of the racks draws new variants, so the
// ring stays only while the worn slot still holds the worn variant.
TEST_F(PlayScreen, TheRingMarksTheRackOfTheWornItemOnly) {
  level->moveTo(7);
  press("genti_btn");
  auto ring = [&](int slot) { return c(rackName(Category::Genti, slot)).child("ales").visible; };
  for (int slot = 1; slot <= kSlots; ++slot) EXPECT_FALSE(ring(slot));
  h.press(c(rackName(Category::Genti, 3)));
  for (int slot = 1; slot <= kSlots; ++slot) EXPECT_EQ(ring(slot), slot == 3) << "slot " << slot;
  // The worn layer's frame is the variant put on. It is read once, before the refills change the
  // rack.
  int worn = c(layerName(Category::Genti, 3)).currentFrame();
  for (int refill = 0; refill < 12; ++refill) {
    press("genti_btn");
    // A refill may or may not bring the worn variant back, so the expected ring is worked out from
    // the frames: with worn at 2, a rack on frame 2 must show it and one on frame 4 must not.
    EXPECT_EQ(ring(3), c(rackName(Category::Genti, 3)).currentFrame() == worn);
    for (int slot : {1, 2, 4, 5}) EXPECT_FALSE(ring(slot));
  }
}

// The hairstyle buttons are made anew each time stage 5 is entered: the worn one shows its ring
// again on the return from the dye stage.
TEST_F(PlayScreen, TheRingMarksTheButtonOfTheWornHairstyle) {
  level->moveTo(5);
  // Collects the numbers of all ringed buttons, so one comparison checks both the right button and
  // the absence of others: after hairstyle2 a ring left on 7 would give {2, 7}.
  auto marked = [&] {
    std::vector<int> out;
    for (int k = 1; k <= 15; ++k)
      if (c("hairstyle" + std::to_string(k)).child("ales").visible) out.push_back(k);
    return out;
  };
  EXPECT_EQ(marked(), std::vector<int>{}) << "the doll's own hair has no button";
  press("hairstyle7");
  EXPECT_EQ(marked(), std::vector<int>{7});
  press("hairstyle2");
  EXPECT_EQ(marked(), std::vector<int>{2});
  // With a hairstyle picked, Next now has an action at stage 5 and leads to stage 6.
  press("next1");
  ASSERT_EQ(level->stage(), 6);
  // From stage 6 the back control leads to stage 5, not to stage 1 as it does from the tool
  // stages.
  press("mana_mc");
  ASSERT_EQ(level->stage(), 5);
  EXPECT_EQ(marked(), std::vector<int>{2});
}

TEST_F(PlayScreen, LinkControlsOpenTheirPages) {
  press("Morebtn");
  press("yourLogoSmll");
  press("rate_us_btn");
  Settings s = testSettings();
  // The vectors compare in order, so this checks which page each press opened as well as that each
  // opened exactly one. The first two controls share an address.
  EXPECT_EQ(h.device.opened, (std::vector<std::string>{s.moreGamesUrl, s.moreGamesUrl, s.ownStoreUrl}));
  EXPECT_EQ(level->stage(), 1);
}

}  // namespace
