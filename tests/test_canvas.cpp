// Brush painting on the three canvases of the play screen, with the real art and pointer input.
#include <gtest/gtest.h>

#include <functional>

#include "canvas/hair_canvas.h"
#include "canvas/lipstick_canvas.h"
#include "canvas/palettes.h"
#include "tests/play_fixture.h"

namespace {

// Each test drives the play screen by pointer: a swatch press puts the brush in hand, stroke()
// makes one whole press over the canvas's hit_area, and the checks read the paint from cv.shapes.
// In the makeup palette a swatch must be picked before stroke() if paint is expected, because the
// brush otherwise rests off the face and fails the overlap test.
struct Canvas : PlayFixture, ::testing::Test {
  // Opens the makeup palette (stage 2) and returns its canvas.
  BrushCanvas& makeup() {
    if (level->stage() != 2) press("machiaj_btn");
    return canvas("machiaj");
  }
  display::Point inside(BrushCanvas& cv) { return h.hitPoint(cv.child("hit_area")); }
  // The move comes before the press so that the dragged brush already lies over the hit area when
  // the press tests the overlap. The single move while pressed makes one segment after the dot, so
  // a stroke with a line style adds two.
  void stroke(BrushCanvas& cv, float dx = 6) {
    display::Point p = inside(cv);
    h.stage.pointerMove(p);
    h.stage.pointerDown(p);
    h.stage.pointerMove({p.x + dx, p.y + 2});
    h.stage.pointerUp({p.x + dx, p.y + 2});
  }
};

TEST_F(Canvas, ASwatchPickHighlightsSetsTheColourAndPutsTheBrushInHand) {
  BrushCanvas& cv = makeup();
  pressIn("machiaj", "machiaj15");
  // Hiding the picked swatch is what marks it as chosen, so only one swatch is missing at a time.
  EXPECT_FALSE(cv.child("machiaj15").visible);
  EXPECT_TRUE(cv.child("machiaj14").visible);
  EXPECT_EQ(cv.selectedColour(), 0x3F65FFu);
  EXPECT_EQ(cv.child("pensula").child("varf_machiaj").tint(), std::optional<display::Color>(0x3F65FF));
  ASSERT_TRUE(cv.shapes->currentStyle());
  EXPECT_EQ(cv.shapes->currentStyle()->width, 20);
  EXPECT_TRUE(cv.child("pensula").visible);
  // The drag starts with the pick itself, so the brush follows the pointer with no button held.
  EXPECT_EQ(h.stage.dragged(), &cv.child("pensula"));
  pressIn("machiaj", "machiaj2");
  EXPECT_TRUE(cv.child("machiaj15").visible) << "picking another brings the first back";
}

TEST_F(Canvas, AStrokeStartsOnlyWhenTheBrushOverlapsThePaintableArea) {
  BrushCanvas& cv = makeup();
  display::Clip& brush = cv.child("pensula");
  ASSERT_FALSE(brush.hitTestObject(cv.child("hit_area"))) << "the art rests the brush off the face";
  // The pointer is on the face here but the brush is not, which shows that the brush's place
  // decides and not the pointer's.
  h.stage.pointerDown(inside(cv));
  EXPECT_FALSE(cv.drawing);
  EXPECT_EQ(cv.shapes->segmentCount(), 0u);
  EXPECT_EQ(logged("clik"), 0u);
  h.stage.pointerUp(inside(cv));

  pressIn("machiaj", "machiaj9");
  stroke(cv);
  EXPECT_EQ(logged("clik"), 1u);
  EXPECT_EQ(cv.shapes->mask(), &cv.child("masca"));
  ASSERT_EQ(cv.shapes->segmentCount(), 2u) << "a dot, then one segment for the move";
  display::Segment dot = cv.shapes->segment(0);
  // The dot is a segment of no length: both of its ends are the spot of the press.
  EXPECT_FLOAT_EQ(dot.a.x, dot.b.x);
  EXPECT_EQ(dot.style.color, 0xFF0000u);
  EXPECT_FALSE(cv.drawing) << "released over the area";
}

// However the press of a stroke ends, the stroke ends with it: coming back over the face paints
// nothing, with the button up or with a finger put down elsewhere that slides onto the face.
TEST_F(Canvas, AStrokeEndsHoweverItsPressEnds) {
  const display::Point away{30, 780};
  // Each ending takes the press away in another manner: a release elsewhere, the stage losing
  // focus with the button down, and a dialog that opens during the stroke and is closed with No.
  const struct {
    const char* how;
    std::function<void()> end;
  } cases[] = {
      {"released off the area", [&] { h.stage.pointerMove(away), h.stage.pointerUp(away); }},
      {"focus lost", [&] { h.stage.setActive(false), h.stage.setActive(true); }},
      {"exit dialog opened", [&] { h.stage.keyDown(display::Key::Back), h.press("options_mc/No_btn"); }},
  };
  BrushCanvas& cv = makeup();
  int swatch = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    pressIn("machiaj", "machiaj" + std::to_string(++swatch));  // the picked one hides
    display::Point p = inside(cv);
    h.stage.pointerMove(p);
    h.stage.pointerDown(p);
    c.end();
    EXPECT_FALSE(cv.drawing);
    // Nothing wipes the canvas between rounds, so the checks compare with this count and not with
    // zero.
    size_t n = cv.shapes->segmentCount();
    h.stage.pointerMove({p.x + 4, p.y});
    EXPECT_EQ(cv.shapes->segmentCount(), n) << "a move with no button held";
    h.stage.pointerMove(away);
    h.stage.pointerDown(away);
    h.stage.pointerMove(p);
    h.stage.pointerMove({p.x + 6, p.y});
    h.stage.pointerUp({p.x + 6, p.y});
    EXPECT_EQ(cv.shapes->segmentCount(), n) << "a press that began off the face slid onto it";
    h.stage.pointerMove(p);
    h.stage.pointerDown(p);
    ASSERT_EQ(cv.shapes->segmentCount(), n + 1);
    // The count was n before this press and indexes start at 0, so segment n is the one just
    // added.
    display::Segment s = cv.shapes->segment(n);
    EXPECT_FLOAT_EQ(s.a.x, s.b.x) << "a new press starts with a dot, joined to nothing before it";
    h.stage.pointerUp(p);
  }
}

// Every spot a canvas's mask lets paint show is a spot where a press reaches that canvas's
// paintable area: no other canvas's area lies over it (the lips' area once covered the inner
// half of each cheek).
TEST_F(Canvas, EveryPaintableSpotTakesItsOwnCanvasesPress) {
  for (const char* name : {"machiaj", "ruj_holder"}) {
    SCOPED_TRACE(name);
    BrushCanvas& cv = canvas(name);
    display::Clip& mask = cv.child("masca");
    // The bounds serve as stage coordinates: each sample goes unchanged to globalToLocal and to
    // the stage's hitTest.
    display::Rect box = mask.getBounds();
    int spots = 0, taken = 0;
    // Samples start 1 inside the edge and step by 2, so a box 10 wide is tried at 1, 3, 5, 7 and
    // 9.
    for (float y = box.y + 1; y < box.y + box.h; y += 2)
      for (float x = box.x + 1; x < box.x + box.w; x += 2) {
        bool paintable = false;
        // The box also holds points the mask does not cover, so the content of the mask's children
        // decides whether paint can show at a sample.
        for (const auto& leaf : mask.children())
          paintable = paintable || leaf->hitContent(leaf->globalToLocal({x, y}));
        if (!paintable) continue;
        ++spots;
        // The hit may be a clip inside the paintable area, so the walk goes up the parents until
        // it meets hit_area or runs out.
        for (display::Clip* c = h.stage.hitTest({x, y}); c; c = c->parent())
          if (c == &cv.child("hit_area")) {
            ++taken;
            break;
          }
      }
    // Without this floor an empty mask would pass, as 0 taken equals 0 spots.
    ASSERT_GT(spots, 50);
    EXPECT_EQ(taken, spots);
  }
}

TEST_F(Canvas, ResetWipesThePaintAndTheLineStyleAndHidesTheBrushWhichStillFollows) {
  BrushCanvas& cv = makeup();
  pressIn("machiaj", "machiaj5");
  stroke(cv);
  pressIn("machiaj", "reset_machiaj");
  EXPECT_EQ(cv.shapes->segmentCount(), 0u);
  EXPECT_FALSE(cv.shapes->currentStyle());
  EXPECT_FALSE(cv.child("pensula").visible);
  // Reset hides the brush but does not end its drag, so the next stroke() still carries it over
  // the face.
  EXPECT_EQ(h.stage.dragged(), &cv.child("pensula"));
  for (int k = 1; k <= 24; ++k) EXPECT_TRUE(cv.child("machiaj" + std::to_string(k)).visible);
  EXPECT_EQ(cv.child("pensula").child("varf_machiaj").tint(), std::optional<display::Color>(0xFC1DB4));
  stroke(cv);
  EXPECT_EQ(logged("clik"), 2u) << "the hidden brush still passes the overlap test";
  EXPECT_EQ(cv.shapes->segmentCount(), 0u) << "but nothing shows without a line style";
}

TEST_F(Canvas, ASecondColourLeavesTheFirstStrokesAsTheyAre) {
  BrushCanvas& cv = makeup();
  pressIn("machiaj", "machiaj7");
  stroke(cv);
  pressIn("machiaj", "machiaj22");
  stroke(cv, 12);
  // Swatch names count from 1 and the palette from 0, so machiaj7 reads entry 6 and machiaj22
  // entry 21.
  EXPECT_EQ(cv.shapes->segment(0).style.color, palettes::kMakeup[6]);
  EXPECT_EQ(cv.shapes->segment(cv.shapes->segmentCount() - 1).style.color, palettes::kMakeup[21]);
}

TEST_F(Canvas, LipstickShowsTheColourByFrameAndTexturesPlayTheStar) {
  press("ruj_btn");
  BrushCanvas& cv = canvas("ruj_holder");
  pressIn("ruj_holder", "ruj17");
  // The lipstick brush shows its colour by frame, ruj17 on frame 17, where the makeup brush is
  // tinted.
  EXPECT_EQ(cv.child("pensula").child("ruj_cursor").currentFrame(), 17);
  EXPECT_EQ(cv.selectedColour(), 0xFF49D4u);
  stroke(cv);
  size_t paint = cv.shapes->segmentCount();
  press("mana_mc");
  press("ruj_texturi");
  display::Clip& holder = cv.child("textura_ruj_holder");
  display::Clip& star = cv.child("stea");
  pressIn("ruj_holder", "textura_ruj5");
  // Frame 1 is the state without a texture, so texture k shows frame k + 1: 5 gives 6, and the
  // reset goes back to 1.
  EXPECT_EQ(holder.currentFrame(), 6);
  EXPECT_EQ(logged("plsfadosifjaosi"), 1u);
  EXPECT_TRUE(star.isPlaying());
  // The ticks move the star on before the second pick, so that a restart would show as a different
  // frame.
  h.tick(3);
  int starFrame = star.currentFrame();
  pressIn("ruj_holder", "textura_ruj5");
  EXPECT_EQ(holder.currentFrame(), 6);
  EXPECT_EQ(logged("plsfadosifjaosi"), 2u);
  EXPECT_EQ(star.currentFrame(), starFrame) << "a star already playing is not restarted";
  EXPECT_TRUE(cv.child("textura_ruj5").visible) << "textures have no highlight";
  pressIn("ruj_holder", "reset_textura_ruj");
  EXPECT_EQ(holder.currentFrame(), 1);
  EXPECT_EQ(logged("plsfadosifjaosi"), 2u);
  EXPECT_EQ(cv.shapes->segmentCount(), paint) << "the texture reset leaves the paint";
}

TEST_F(Canvas, TheColourResetLeavesTheTexture) {
  press("ruj_texturi");
  pressIn("ruj_holder", "textura_ruj2");
  press("mana_mc");
  press("ruj_btn");
  pressIn("ruj_holder", "reset_ruj");
  EXPECT_EQ(canvas("ruj_holder").child("textura_ruj_holder").currentFrame(), 3);
}

TEST_F(Canvas, HairSizesActOnThePressAndASwatchPickBringsBackTheBaseWidth) {
  openAllTools();
  press("next1");
  press("hairstyle4");
  press("next1");
  ASSERT_EQ(level->stage(), 6);
  BrushCanvas& hair = canvas("hairstyle_holder");
  EXPECT_TRUE(hair.child("marime2").visible);
  // Only the first half of a press is sent, so the width is read before any release could have set
  // it.
  h.pointerDown(hair.child("marime3"));
  ASSERT_TRUE(hair.shapes->currentStyle());
  EXPECT_EQ(hair.shapes->currentStyle()->width, 60) << "on the press, before any release";
  EXPECT_EQ(hair.shapes->currentStyle()->color, 0x000000u) << "in the start colour";
  // The release ends the held press where the pointer is, before the next full press begins.
  h.stage.pointerUp(h.stage.pointer());
  pressIn("hairstyle_holder", "machiaj4");
  EXPECT_EQ(hair.shapes->currentStyle()->width, 40);
  EXPECT_EQ(hair.shapes->currentStyle()->color, 0x5D3413u);
  // A size changes only the width and keeps the colour picked before it, while a swatch sets both.
  pressIn("hairstyle_holder", "marime1");
  EXPECT_EQ(hair.shapes->currentStyle()->width, 10);
  EXPECT_EQ(hair.shapes->currentStyle()->color, 0x5D3413u);
}

TEST_F(Canvas, AHairstyleChangeWipesTheDyeAndSetsAllFourHairClips) {
  openAllTools();
  press("next1");
  press("hairstyle15");
  BrushCanvas& hair = canvas("hairstyle_holder");
  // Hairstyle 15 is frame 16 on each clip, one more than its number, and the clips must agree or
  // the hair would be drawn from two styles.
  for (const char* clip : HairCanvas::kHairClips) EXPECT_EQ(hair.child(clip).currentFrame(), 16) << clip;
  press("next1");
  pressIn("hairstyle_holder", "machiaj9");
  stroke(hair);
  EXPECT_GT(hair.shapes->segmentCount(), 0u);
  press("mana_mc");
  EXPECT_EQ(level->stage(), 5);
  // Coming back to the hairstyles hides next1 until one is picked, even though hairstyle 15 was
  // chosen earlier.
  EXPECT_FALSE(c("next1").visible);
  press("hairstyle15");
  EXPECT_EQ(hair.shapes->segmentCount(), 0u) << "the same hairstyle again still wipes the dye";
  EXPECT_FALSE(hair.shapes->currentStyle());
  EXPECT_EQ(hair.selectedColour(), 0xFF0000u) << "the colour stays";
  EXPECT_TRUE(c("next1").visible);
}

}  // namespace
