// The doll lives: she moves on her own, holds still under a painting finger, smiles and bounces at
// a pick and dances on the final stage. Read from the real play screen and its rendered frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "play/doll_life.h"
#include "tests/frame.h"
#include "tests/play_fixture.h"

namespace {

struct DollLife_ : PlayFixture, ::testing::Test {
  Frame frame{*h.content};
  const DollLife& life() const { return level->life(); }

  // The pixels of a stage rectangle, its corner moved by (dx, dy) stage units, in a frame drawn
  // whole (a redraw of changed areas alone may sample a scaled picture a shade apart).
  std::vector<std::uint32_t> region(display::Rect r, float dx = 0, float dy = 0) {
    frame.renderer->invalidate();
    frame.draw(h.stage);
    std::vector<std::uint32_t> out;
    for (float y = r.y; y < r.bottom(); ++y)
      for (float x = r.x; x < r.right(); ++x) out.push_back(frame.rgb({x + dx, y + dy}));
    return out;
  }
  // The face from the brows to the chin, clear of every hairstyle's bangs and sides.
  display::Rect face() const {
    display::Rect b = canvas("machiaj").child("hit_area").getBounds();
    return {b.x + b.w * 0.2f, b.y + b.h * 0.25f, b.w * 0.6f, b.h * 0.6f};
  }
  // Lets her move on until her body stands off her place in the art.
  void untilOffPlace() {
    for (int i = 0; i < 80 && (life().body().x == 0 || life().body().y == 0); ++i) h.advanceMs(DollLife::kStepMs);
    ASSERT_NE(life().body().x, 0);
    ASSERT_NE(life().body().y, 0);
  }
};

// Untouched on the makeup menu, her face changes in most half-second steps, however long she has
// stood there already.
TEST_F(DollLife_, UntouchedHerFaceMovesInMostHalfSecondSteps) {
  const display::Rect where = face();
  for (double waited : {0.0, 1700.0, 4100.0}) {
    SCOPED_TRACE(waited);
    h.advanceMs(waited);
    std::vector<std::uint32_t> before = region(where);
    int changed = 0;
    for (int step = 0; step < 6; ++step) {
      h.advanceMs(500);
      std::vector<std::uint32_t> now = region(where);
      changed += now != before;
      before = now;
    }
    EXPECT_GE(changed, 4);
  }
}

// Her paint, masks, eyes, lips and skin move as one: the painted face, moved, is the same picture.
TEST_F(DollLife_, HerPaintAndFaceMoveTogether) {
  press("machiaj_btn");
  pressIn("machiaj", "machiaj9");
  paint(canvas("machiaj"));
  press("mana_mc");
  press("ruj_btn");
  pressIn("ruj_holder", "ruj2");
  paint(canvas("ruj_holder"));
  press("mana_mc");
  h.advanceMs(DollLife::kSmileMs + 100);
  c("clipire").gotoAndStop(1);  // eyes open in both readings
  c("clipire").stop();
  display::Point was = life().body();
  const display::Rect where = face();
  std::vector<std::uint32_t> first = region(where);
  for (int i = 0; i < 80 && life().body().x == was.x && life().body().y == was.y; ++i) h.advanceMs(DollLife::kStepMs);
  display::Point now = life().body();
  ASSERT_TRUE(now.x != was.x || now.y != was.y);
  EXPECT_EQ(region(where, now.x - was.x, now.y - was.y), first);
}

// With a brush in hand she stands still (a pick's bounce aside); a finger down on a canvas holds
// her still altogether, and the stroke lands under the finger although she stands off her place;
// once the brush is put away she moves on, a moment after the last stroke.
TEST_F(DollLife_, SheHoldsStillForThePaintingAndTheStrokeLandsUnderTheFinger) {
  untilOffPlace();
  press("machiaj_btn");
  pressIn("machiaj", "machiaj9");
  h.advanceMs(DollLife::kBounceMs + 100);
  display::Point aimed = life().body();
  h.advanceMs(1500);
  EXPECT_EQ(life().body().x, aimed.x);
  EXPECT_EQ(life().body().y, aimed.y);
  BrushCanvas& cv = canvas("machiaj");
  display::Point finger = h.hitPoint(cv.child("hit_area"));
  h.stage.pointerMove(finger);
  h.stage.pointerDown(finger);
  ASSERT_TRUE(cv.drawing);
  display::Point held = life().body();
  double clock = life().motionMs();
  h.advanceMs(2000);
  EXPECT_EQ(life().body().x, held.x);
  EXPECT_EQ(life().body().y, held.y);
  EXPECT_EQ(life().motionMs(), clock);
  display::Point next{finger.x + 12, finger.y + 4};
  h.stage.pointerMove(next);
  ASSERT_GE(cv.shapes->segmentCount(), 2u);
  for (auto [seg, at] : {std::pair{size_t{0}, finger}, std::pair{cv.shapes->segmentCount() - 1, next}}) {
    display::Point landed = cv.shapes->localToGlobal(cv.shapes->segment(seg).b);
    EXPECT_NEAR(landed.x, at.x, 0.01);
    EXPECT_NEAR(landed.y, at.y, 0.01);
  }
  h.stage.pointerUp(next);
  press("mana_mc");
  h.advanceMs(DollLife::kRestAfterPaintMs - 200);
  EXPECT_EQ(life().motionMs(), clock) << "she rests a moment for the next stroke";
  h.advanceMs(500);
  EXPECT_GT(life().motionMs(), clock);
}

// Each kind of pick makes her smile (eyes shut happily, cheeks up) with a small bounce, and then
// she looks as before; a reset or a brush size is no pick.
TEST_F(DollLife_, EachPickMakesHerSmileAndBounceThenSheReturns) {
  auto expectSmileAfter = [&](const std::string& what, const std::function<void()>& pick) {
    SCOPED_TRACE(what);
    h.advanceMs(DollLife::kSmileMs + 100);
    ASSERT_FALSE(life().smiling());
    float restY = life().body().y;
    pick();
    EXPECT_TRUE(life().smiling());
    EXPECT_TRUE(c("zambet").visible);
    EXPECT_EQ(c("ochi").currentFrame(), 3);
    float highest = restY;
    for (int i = 0; i < 15; ++i) h.advanceMs(DollLife::kQuickStepMs), highest = std::min(highest, life().body().y);
    EXPECT_LE(highest, restY - 6) << "she bounces";
    h.advanceMs(DollLife::kSmileMs);
    EXPECT_FALSE(life().smiling());
    EXPECT_FALSE(c("zambet").visible);
    EXPECT_EQ(c("ochi").currentFrame(), 1);
  };
  press("machiaj_btn");
  expectSmileAfter("a makeup colour", [&] { pressIn("machiaj", "machiaj3"); });
  pressIn("machiaj", "reset_machiaj");
  EXPECT_FALSE(life().smiling()) << "a reset";
  press("mana_mc");
  press("ruj_texturi");
  expectSmileAfter("a lipstick texture", [&] { pressIn("ruj_holder", "textura_ruj2"); });
  press("mana_mc");
  press("ruj_btn");
  press("mana_mc");
  press("next1");
  expectSmileAfter("a hairstyle", [&] { press("hairstyle7"); });
  press("next1");
  expectSmileAfter("a dye colour", [&] { pressIn("hairstyle_holder", "machiaj20"); });
  h.advanceMs(DollLife::kSmileMs + 100);
  pressIn("hairstyle_holder", "marime3");
  EXPECT_FALSE(life().smiling()) << "a brush size";
  press("next_vopsea");
  endBreak();
  press("genti_btn");
  expectSmileAfter("an item", [&] { h.pointerDown(rack(Category::Genti, 2)), h.stage.pointerUp(h.stage.pointer()); });
}

// The smile lies on the eyes, cheeks and the corners of the mouth (drawn up just outside the
// lips): painted lips show the same either way.
TEST_F(DollLife_, TheSmileLeavesThePaintedLipsAsTheyAre) {
  press("ruj_btn");
  pressIn("ruj_holder", "ruj7");
  paint(canvas("ruj_holder"));
  canvas("ruj_holder").child("pensula").visible = false;
  display::Rect lips = canvas("ruj_holder").child("masca").getBounds();
  display::Rect inside{lips.x + lips.w * 0.15f, lips.y, lips.w * 0.7f, lips.h};
  c("zambet").visible = false;
  std::vector<std::uint32_t> plain = region(inside);
  c("zambet").visible = true;
  EXPECT_EQ(region(inside), plain);
}

// On the final stage she dances, side to side and hopping, then stands smiling; the trophy pops in
// from nothing, a little past its size, and settles.
TEST_F(DollLife_, OnTheFinalStageSheDancesAndTheTrophyPopsIn) {
  reachHub();
  for (const auto& cat : kCategories) press(buttonName(cat.category));
  press("next1");
  endBreak();
  ASSERT_EQ(level->stage(), road::kFinal);
  EXPECT_TRUE(life().dancing());
  float left = 0, right = 0, highest = 0, trophyMost = 0;
  display::Clip& trophy = c("Next_btn").child("trofeu");
  EXPECT_LT(trophy.scaleX, 0.1f);
  for (double t = 0; t < DollLife::kDanceMs; t += DollLife::kQuickStepMs) {
    h.advanceMs(DollLife::kQuickStepMs);
    left = std::min(left, life().body().x), right = std::max(right, life().body().x);
    highest = std::min(highest, life().body().y), trophyMost = std::max(trophyMost, trophy.scaleX);
  }
  EXPECT_LE(left, -6);
  EXPECT_GE(right, 6);
  EXPECT_LE(highest, -6);
  EXPECT_GT(trophyMost, 1.05f) << "the trophy overshoots";
  EXPECT_FLOAT_EQ(trophy.scaleX, 1.0f);
  h.advanceMs(500);
  EXPECT_FALSE(life().dancing());
  EXPECT_TRUE(c("zambet").visible) << "she keeps smiling on the final stage";
  EXPECT_EQ(c("ochi").currentFrame(), 1);
}

}  // namespace
