// Guidance without words: the pointing hand after a while without a touch, the ticks on what was
// used, and a Next that is not offered answering "not yet".
#include <gtest/gtest.h>

#include "play/guide.h"
#include "tests/play_fixture.h"

namespace {

// Each test presses buttons and moves the clock on, then reads the hand, the ticks and Next back
// from the level's clips. The common probe, pointedAt(), lets the idle wait run out and turns the
// guide's target into a clip name, so a whole road of steps can be compared with plain strings.
// The level keeps its stage, picks and used tools between presses, so the steps inside one test
// build on each other and their order matters.
struct Guidance : PlayFixture, ::testing::Test {
  display::Clip& hand() { return c("guide_hand"); }
  void visitAll() {
    for (const auto& cat : kCategories) press(buttonName(cat.category));
  }
  // The name of the clip the hand points at after the wait, or "" when it does not show.
  std::string pointedAt() {
    // A touch restarts the wait, so after a press the whole of kIdleMs has to pass; the 50 ms more
    // puts the clock clearly beyond it.
    h.advanceMs(Guide::kIdleMs + 50);
    if (!hand().visible) return "";
    const display::Clip* to = level->guide().target();
    // A hand shown without a target gives "?", so it cannot pass for the hidden hand's "".
    if (!to) return "?";
    display::Rect r = to->getBounds(level);
    EXPECT_TRUE(r.contains({hand().x, hand().y})) << "the fingertip is on " << to->name;
    // The box check above is not enough for a shape with empty corners. The hit test may answer
    // with a clip nested in the target, so the walk goes up through the parents until it meets it.
    if (to->name == "hit_area") {  // on the part of the doll that takes the paint, not beside it
      bool onIt = false;
      for (const display::Clip* hit = h.stage.hitTest(level->localToGlobal({hand().x, hand().y})); hit; hit = hit->parent())
        onIt = onIt || hit == to;
      EXPECT_TRUE(onIt) << "on " << to->parent()->name;
    }
    return to->name;
  }
};

TEST_F(Guidance, TheHandWaitsForAFewQuietSecondsAndGoesAtATouch) {
  h.advanceMs(Guide::kIdleMs - 100);
  EXPECT_FALSE(hand().visible);
  // 100 ms short of the wait plus 200 ms makes 100 ms past it.
  h.advanceMs(200);
  EXPECT_TRUE(hand().visible);
  h.stage.pointerDown({640, 400});
  EXPECT_FALSE(hand().visible);
  h.stage.pointerUp({640, 400});
  // Counted from the start this is far beyond kIdleMs, so the hand stays hidden here only if the
  // touch restarted the wait.
  h.advanceMs(Guide::kIdleMs - 100);
  EXPECT_FALSE(hand().visible) << "the wait starts again with every touch";
}

TEST_F(Guidance, TheHandShowsTheNextThingToDoAlongTheRoad) {
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* target;
  };
  // Each act starts from the state the step before it left: "machiaj2" is picked on the palette
  // that "machiaj_btn" opened. A step moved or removed changes the targets of those after it.
  const Step road[] = {
      {"the menu: a tool", [] {}, "machiaj_btn"},
      {"makeup: a colour", [&] { press("machiaj_btn"); }, "machiaj5"},
      {"a colour: the face", [&] { pressIn("machiaj", "machiaj2"); }, "hit_area"},
      {"painted: back", [&] { paint(canvas("machiaj")); }, "mana_mc"},
      {"back at the menu: the next tool", [&] { press("mana_mc"); }, "ruj_btn"},
      {"the texture stage: a texture", [&] { press("ruj_btn"), press("mana_mc"), press("ruj_texturi"); }, "textura_ruj1"},
      {"all tools: Next", [&] { pressIn("ruj_holder", "textura_ruj2"), press("mana_mc"); }, "next1"},
      {"the hairstyles", [&] { press("next1"); }, "hairstyle1"},
      {"a hairstyle: Next", [&] { press("hairstyle4"); }, "next1"},
      {"the dye: a colour", [&] { press("next1"); }, "machiaj5"},
      {"painted: done", [&] { pressIn("hairstyle_holder", "machiaj3"), paint(canvas("hairstyle_holder")); }, "next_vopsea"},
      {"the wardrobe: a category", [&] { press("next_vopsea"), endBreak(); }, "rochii_btn"},
      {"dresses: one to wear", [&] { press("rochii_btn"); }, "rochiiunu_holder"},
      {"worn: the next category", [&] { press("rochiitrei_holder"); }, "pantofi_btn"},
      {"all visited: Next", [&] { visitAll(); }, "next1"},
  };
  for (const auto& s : road) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(pointedAt(), s.target);
  }
}

TEST_F(Guidance, UsedToolsAndVisitedCategoriesCarryATick) {
  // Names come back in the order they were asked for, so an expected list must keep the order of
  // the call.
  auto ticks = [&](std::initializer_list<const char*> buttons) {
    std::vector<std::string> on;
    for (const char* b : buttons)
      if (c(std::string("bifa_") + b).visible) on.push_back(b);
    return on;
  };
  EXPECT_EQ(ticks({"machiaj_btn", "ruj_btn", "ruj_texturi"}), std::vector<std::string>{});
  press("ruj_btn");
  press("mana_mc");
  EXPECT_EQ(ticks({"machiaj_btn", "ruj_btn", "ruj_texturi"}), std::vector<std::string>{"ruj_btn"});
  // The box is taken in the level's coordinates because the tick's x and y are compared with it
  // unconverted.
  display::Rect tool = c("ruj_btn").getBounds(level);
  EXPECT_TRUE(tool.contains({c("bifa_ruj_btn").x, c("bifa_ruj_btn").y})) << "on its own button";

  reachHub();
  press("genti_btn");
  press("lanturi_btn");
  EXPECT_EQ(ticks({"rochii_btn", "pantofi_btn", "genti_btn", "lanturi_btn", "bratari_btn", "chestiipar_btn"}),
            (std::vector<std::string>{"genti_btn", "lanturi_btn"}));
}

TEST_F(Guidance, ANextNotOfferedSaysNotYetAndPointsAtWhatIsMissing) {
  openAllTools();
  press("next1");
  ASSERT_EQ(level->stage(), 5);
  display::Clip& next = c("next1");
  ASSERT_TRUE(next.visible);
  // Frame 1 is the Next that is not offered; without this check the presses below could be testing
  // one that leads on.
  ASSERT_EQ(next.currentFrame(), 1);
  EXPECT_FALSE(next.handCursor) << "it does not look pressable";
  float x = next.x;
  // The count before a press is also the index of the first sound that the press plays.
  size_t plays = h.sound.plays.size();

  press("next1");
  EXPECT_EQ(level->stage(), 5);
  ASSERT_GT(h.sound.plays.size(), plays);
  EXPECT_EQ(h.sound.plays[plays].className, Config::SFX_NOT_YET);
  EXPECT_TRUE(hand().visible) << "at once, without the wait";
  EXPECT_EQ(level->guide().target(), &c("hairstyle1"));
  h.advanceMs(Guide::kShakeStepMs);
  EXPECT_NE(next.x, x) << "a small shake";
  // Ten more steps outlast the shake, and the exact comparison catches a button left even slightly
  // off its place.
  h.advanceMs(Guide::kShakeStepMs * 10);
  EXPECT_EQ(next.x, x) << "and back in its place";

  press("hairstyle2");
  EXPECT_TRUE(next.handCursor);
  plays = h.sound.plays.size();
  press("next1");
  EXPECT_EQ(level->stage(), 6);
  EXPECT_EQ(h.sound.plays[plays].className, Config::SFX_NEXT) << "an offered Next just leads on";

  level->moveTo(14);  // where Next stands undrawn and leads nowhere, as the second break leaves it
  // Visible and on frame 1, Next looks just as it did when it was refused on stage 5, so here only
  // the stage can keep the guide quiet.
  next.visible = true;
  next.gotoAndStop(1);
  plays = h.sound.plays.size();
  h.pressAt(h.hitPoint(next));
  for (size_t i = plays; i < h.sound.plays.size(); ++i) EXPECT_NE(h.sound.plays[i].className, Config::SFX_NOT_YET);
  EXPECT_FALSE(hand().visible);
}

TEST_F(Guidance, NothingPointsWhileSomethingCoversTheGame) {
  press("machiaj_btn");
  press("Restart_btn");
  EXPECT_EQ(pointedAt(), "") << "home's question";
  h.press(c("home_confirm").child("Stay_btn"));
  h.stage.keyDown(display::Key::Back);
  // The probe waits out the full idle time, so "" means that the hand is held back, not that it is
  // still to come.
  EXPECT_EQ(pointedAt(), "") << "the exit dialog";
  h.press("options_mc/No_btn");
  EXPECT_EQ(pointedAt(), "machiaj5") << "once the dialog has gone, the hand comes after the wait";
}

}  // namespace
