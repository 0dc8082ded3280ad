// What the player sees of the paint: the real play screen rendered by the software renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "canvas/palettes.h"
#include "tests/frame.h"
#include "tests/play_fixture.h"

namespace {

struct PaintPixels : PlayFixture, ::testing::Test {
  Frame frame{*h.content};
  // A point of the canvas's own coordinates on the stage.
  display::Point onStage(BrushCanvas& cv, float x, float y) { return cv.localToGlobal({x, y}); }
  // One stroke back and forth over the whole of the canvas's mask, rows `step` apart, from a point
  // the canvas answers; the finger lifts at `up`, or at the start.
  void scrubMask(BrushCanvas& cv, float step, const display::Point* up = nullptr) {
    display::Rect box = cv.child("masca").getBounds();
    display::Point start = h.hitPoint(cv.child("hit_area"));
    h.stage.pointerMove(start);
    h.stage.pointerDown(start);
    bool right = true;
    for (float y = box.y; y <= box.y + box.h; y += step, right = !right)
      for (float t = 0; t <= 1.0f; t += 0.05f)
        h.stage.pointerMove({right ? box.x + box.w * t : box.x + box.w * (1 - t), y});
    h.stage.pointerUp(up ? *up : start);
  }
};

TEST_F(PaintPixels, PaintTintsTheInsideOfTheMaskInThePickedColourAndNothingElse) {
  press("machiaj_btn");
  BrushCanvas& cv = canvas("machiaj");
  pressIn("machiaj", "machiaj9");  // 0xFF0000
  press("mana_mc");                // the palette goes; the brush stays where it is, over the face
  ASSERT_EQ(level->stage(), 1);
  display::Point lid = onStage(cv, 142, 153);       // the left eyelid, inside the mask, clear of its shimmer
  display::Point forehead = onStage(cv, 180, 92);   // on the face, outside the mask
  frame.draw(h.stage);
  std::uint32_t foreheadBefore = frame.rgb(forehead);
  ASSERT_NE(frame.rgb(lid), 0xFF0000u);

  press("machiaj_btn");
  pressIn("machiaj", "machiaj9");
  h.stage.pointerMove(lid);
  h.stage.pointerDown(lid);
  for (float t = 0; t <= 1.0f; t += 0.1f)
    h.stage.pointerMove({lid.x + (forehead.x - lid.x) * t, lid.y + (forehead.y - lid.y) * t});
  h.stage.pointerUp(forehead);
  ASSERT_GT(cv.shapes->segmentCount(), 5u);
  cv.child("pensula").visible = false;  // keep the brush picture out of the reading
  frame.draw(h.stage);
  // red over the lid's skin: red leads by far, and the skin still shows a little through it
  std::uint32_t painted = frame.rgb(lid);
  int r = painted >> 16 & 255, g = painted >> 8 & 255, b = painted & 255;
  EXPECT_GT(r, 200);
  EXPECT_GT(r, 2 * g);
  EXPECT_GT(r, 2 * b);
  EXPECT_NE(painted, 0xFF0000u);
  EXPECT_EQ(frame.rgb(forehead), foreheadBefore) << "paint outside the mask is not shown";
}

// A red scrub back and forth over the whole of a canvas's mask, and what it changes on screen:
// how many pixels changed, and how many of them are the swatch's pure colour. Paint that reads as
// makeup or dye lets the face or the hair show through most of it.
struct ScrubReading {
  int changed = 0, pure = 0;
  double pureShare() const { return changed ? static_cast<double>(pure) / changed : 1.0; }
};

TEST_F(PaintPixels, ARedScrubLetsTheFaceAndTheHairShowThrough) {
  auto scrub = [&](BrushCanvas& cv, std::uint32_t colour) {
    cv.child("pensula").visible = false;
    frame.draw(h.stage);
    std::vector<std::uint32_t> before = frame.pixels;
    display::Rect box = cv.child("masca").getBounds();
    display::Point corner{box.x, box.y + box.h};
    scrubMask(cv, 6, &corner);
    cv.child("pensula").visible = false;
    frame.draw(h.stage);
    ScrubReading r;
    auto near = [](std::uint32_t a, std::uint32_t b, int c) {
      return std::abs(static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255)) <= 6;
    };
    for (size_t i = 0; i < before.size(); ++i) {
      std::uint32_t now = frame.pixels[i] & 0xffffff;
      if (now == (before[i] & 0xffffff)) continue;
      ++r.changed;
      if (near(now, colour, 0) && near(now, colour, 8) && near(now, colour, 16)) ++r.pure;
    }
    return r;
  };

  press("machiaj_btn");
  pressIn("machiaj", "machiaj9");  // 0xFF0000
  ScrubReading face = scrub(canvas("machiaj"), 0xFF0000);
  EXPECT_GT(face.changed, 3000) << "the scrub paints the eyelids and the cheeks";
  EXPECT_LE(face.pureShare(), 0.15) << face.pure << " of " << face.changed;
  press("mana_mc");

  // every hairstyle, each picked afresh (which wipes the dye) from the hairstyle stage
  reachDyeStage();
  for (int style = 1; style <= 15; ++style) {
    SCOPED_TRACE("hairstyle " + std::to_string(style));
    press("mana_mc");
    press("hairstyle" + std::to_string(style));
    press("next1");
    ASSERT_EQ(level->stage(), 6);
    pressIn("hairstyle_holder", "machiaj9");  // 0xFF0000
    ScrubReading hair = scrub(canvas("hairstyle_holder"), 0xFF0000);
    EXPECT_GT(hair.changed, 8000) << "the scrub dyes the hair";
    EXPECT_LE(hair.pureShare(), 0.30) << hair.pure << " of " << hair.changed;
  }
}

// The blink's closed lids lie above the makeup: while the eyes are shut, the lids look the same
// whether eye shadow is painted or not, and nothing of the makeup canvas (its shadow or its
// lash-line shade) shows across them.
TEST_F(PaintPixels, TheBlinkClosesTheLidsOverTheEyeShadow) {
  press("machiaj_btn");
  BrushCanvas& cv = canvas("machiaj");
  pressIn("machiaj", "machiaj6");
  scrubMask(cv, 4);
  press("mana_mc");
  ASSERT_EQ(level->stage(), 1);
  // the blink: the clip that shows the closed lids for a few of its frames
  display::Clip& blink = c("clipire");
  blink.gotoAndStop(blink.totalFrames());
  // the top of the closed left eye, just under where the shadow ends
  display::Point lid = cv.localToGlobal({180 + 1.42f * (150 - 180), -14 + 1.42f * 127});
  auto lidPixels = [&] {
    frame.draw(h.stage);
    std::vector<std::uint32_t> out;
    for (float dx = -10; dx <= 10; dx += 1)
      for (float dy = -2; dy <= 2; dy += 1) out.push_back(frame.rgb({lid.x + dx, lid.y + dy}));
    return out;
  };
  cv.child("pensula").visible = false;
  std::vector<std::uint32_t> painted = lidPixels();
  cv.visible = false;
  EXPECT_EQ(painted, lidPixels());
}

// The brush tip is drawn white and tinted, so on screen it is exactly the picked colour, for every
// colour of both tinted palettes (the dye palette differs from the makeup one in seven places).
TEST_F(PaintPixels, TheBrushTipShowsExactlyThePickedColour) {
  struct Case {
    const char* canvas;
    const std::array<display::Color, 24>* colours;
    display::Point inTip;  // well inside the tip's shape, in the brush's own units (origin at its point)
  };
  for (const Case& k : {Case{"machiaj", &palettes::kMakeup, {14, -20}},
                        Case{"hairstyle_holder", &palettes::kHairDye, {20, -15}}}) {
    SCOPED_TRACE(k.canvas);
    if (std::string(k.canvas) == "machiaj") press("machiaj_btn");
    else reachDyeStage();
    BrushCanvas& cv = canvas(k.canvas);
    for (size_t i = 0; i < k.colours->size(); ++i) {
      pressIn(k.canvas, "machiaj" + std::to_string(i + 1));
      h.stage.pointerMove({1000, 400});  // the brush follows, away from anything like its colour
      h.tick();
      frame.draw(h.stage);
      EXPECT_EQ(frame.rgb(cv.child("pensula").localToGlobal(k.inTip)), (*k.colours)[i]) << "swatch " << i + 1;
    }
    press("mana_mc");
  }
}

}  // namespace
