// What the player sees of the paint: the real play screen rendered by the software renderer.
#include <gtest/gtest.h>

#include "canvas/palettes.h"
#include "tests/frame.h"
#include "tests/play_fixture.h"

namespace {

struct PaintPixels : PlayFixture, ::testing::Test {
  Frame frame{*h.content};
  // A point of the canvas's own coordinates on the stage.
  display::Point onStage(BrushCanvas& cv, float x, float y) { return cv.localToGlobal({x, y}); }
};

TEST_F(PaintPixels, PaintShowsInsideTheMaskInExactlyThePickedColourAndNowhereElse) {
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
  EXPECT_EQ(frame.rgb(lid), 0xFF0000u);
  EXPECT_EQ(frame.rgb(forehead), foreheadBefore) << "paint outside the mask is not shown";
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
