// The game loop's clock: timelines tick at 60 a second only while a clip plays, timers and
// fetches wake it, and otherwise it has nothing to do until input comes.
#include <gtest/gtest.h>

#include "platform/display/factory.h"
#include "platform/game_loop.h"
#include "tests/art_fixture.h"

using namespace display;
using platform::GameLoop;

namespace {

// A net with a fetch in flight until its poll.
struct SlowNet : platform::Net {
  bool inFlight = false;
  platform::FetchHandle fetch(const std::string&, std::size_t, std::function<void(platform::FetchResult)>) override {
    inFlight = true;
    return {};
  }
  void poll() override { inFlight = false; }
  bool busy() const override { return inFlight; }
};

struct GameLoopTest : testing::Test {
  // Spin moves on every frame; Blink holds its open eyes for frames 1 to 60 and closes them on
  // 61 and 62.
  ArtFixture art{R"({"symbols": {"Dot": {"children": []},
      "Spin": {"frames": 4, "children": [{"symbol": "Dot", "to": 4, "keys": [{"f": 1, "x": 0}, {"f": 4, "x": 30}]}]},
      "Blink": {"frames": 62, "children": [{"name": "open", "symbol": "Dot", "to": 60, "keys": [{"f": 1, "y": 5}, {"f": 60, "y": 5}]},
                                           {"name": "shut", "symbol": "Dot", "from": 61, "to": 62}]}}})",
                 {}};
  ClassRegistry classes;
  ClipFactory factory{art.library, classes};
  Stage stage;
  platform::Timer timer;
  SlowNet net;
  GameLoop loop{stage, timer, net};
  std::shared_ptr<Clip> spin = factory.create("Spin");

  GameLoopTest() {
    spin->stop();
    stage.setRoot(spin);
  }
};

TEST_F(GameLoopTest, AStillDisplayWaitsForInputAndWakesOnlyForItsTimers) {
  loop.advance(0);
  EXPECT_EQ(loop.nextWakeMs(), GameLoop::kNever);
  bool fired = false;
  timer.schedule(3000, [&] { fired = true; });
  EXPECT_EQ(loop.nextWakeMs(), 3000);
  loop.advance(2999);
  EXPECT_FALSE(fired);
  loop.advance(3000);
  EXPECT_TRUE(fired);
  EXPECT_EQ(loop.nextWakeMs(), GameLoop::kNever);
  EXPECT_EQ(loop.ticks(), 0);
}

TEST_F(GameLoopTest, APlayingClipTicksSixtyTimesASecondFromWhenItStarted) {
  loop.advance(0);
  // Still for ten seconds, then it plays: no burst of ticks for the time it stood.
  loop.advance(10000);
  spin->play();
  loop.advance(10001);
  EXPECT_EQ(loop.ticks(), 0);
  EXPECT_NEAR(loop.nextWakeMs(), 10001 + GameLoop::kTickMs, 1e-9);
  for (double t = 10001; t <= 11001; t += 4) loop.advance(t);
  EXPECT_EQ(loop.ticks(), 60);
  // Stopped, it ticks no more and the loop sleeps.
  spin->stop();
  loop.advance(11010);
  long ticks = loop.ticks();
  EXPECT_EQ(loop.nextWakeMs(), GameLoop::kNever);
  loop.advance(12000);
  EXPECT_EQ(loop.ticks(), ticks);
}

TEST_F(GameLoopTest, ALongStallCatchesUpAFewTicksAtMost) {
  spin->play();
  loop.advance(0);
  loop.advance(1000);
  EXPECT_EQ(loop.ticks(), 4);
  EXPECT_NEAR(loop.nextWakeMs(), 1000 + GameLoop::kTickMs, 1e-9);
}

TEST_F(GameLoopTest, AFetchInFlightKeepsTheLoopPolling) {
  loop.advance(0);
  platform::FetchHandle panel = net.fetch("https://studio.test/panel.png", 1024, {});
  EXPECT_EQ(loop.nextWakeMs(), GameLoop::kTickMs);
  loop.advance(GameLoop::kTickMs);
  EXPECT_EQ(loop.nextWakeMs(), GameLoop::kNever);
}

TEST_F(GameLoopTest, AClipThatAppearsUnderAStillPointerIsHoveredOnTheNextFrame) {
  // A square that takes the pointer everywhere in it.
  struct Pad : Clip {
    Rect contentBounds() const override { return {0, 0, 100, 100}; }
    bool hitContent(Point) const override { return true; }
  };
  auto pad = std::make_shared<Pad>();
  pad->visible = false;
  spin->addChild(pad);
  int overs = 0;
  pad->addEventListener(EventType::Over, "count", [&](PointerEvent&) { ++overs; });
  stage.pointerMove({50, 50});
  loop.advance(0);
  // A press elsewhere, or a timer, shows it; the pointer does not move.
  pad->visible = true;
  loop.advance(1);
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(loop.ticks(), 0);
}

}  // namespace

// A timeline that holds a frame (open eyes between blinks) moves only its playhead: the loop sleeps
// through those ticks and wakes for the frame that changes, its playhead where the clock says,
// and input handled before the next advance finds the playhead there too.
TEST_F(GameLoopTest, ATimelineThatHoldsItsFrameSleepsUntilTheFrameThatChanges) {
  std::shared_ptr<Clip> blink = factory.create("Blink");
  stage.setRoot(blink);
  loop.advance(0);
  EXPECT_NEAR(loop.nextWakeMs(), 60 * GameLoop::kTickMs, 1e-9) << "frames 2 to 60 hold, 61 shows the shut eyes";
  loop.catchUp(30.5 * GameLoop::kTickMs);
  EXPECT_EQ(blink->currentFrame(), 31);
  loop.advance(60 * GameLoop::kTickMs);
  EXPECT_EQ(blink->currentFrame(), 61);
  EXPECT_NE(blink->getChildByName("shut"), nullptr);
  EXPECT_NEAR(loop.nextWakeMs(), 62 * GameLoop::kTickMs, 1e-9) << "62 holds the shut eyes; the step back to 1 opens them";
  // Code that moved a tweened child is put back by the next tick, so that tick is not quiet.
  loop.advance(62 * GameLoop::kTickMs);
  EXPECT_EQ(blink->currentFrame(), 1);
  blink->getChildByName("open")->y = 40;
  loop.advance(62.5 * GameLoop::kTickMs);
  EXPECT_NEAR(loop.nextWakeMs(), 63 * GameLoop::kTickMs, 1e-9);
}

// A hidden clip's tweens change nothing on screen: the loop sleeps through them to its next frame
// action or loop, and input still finds its playhead and values where the clock says.
TEST_F(GameLoopTest, AHiddenTimelineWakesOnlyWhereItLoops) {
  std::shared_ptr<Clip> hidden = factory.create("Spin");
  hidden->visible = false;
  stage.setRoot(hidden);
  loop.advance(0);
  EXPECT_NEAR(loop.nextWakeMs(), 4 * GameLoop::kTickMs, 1e-9) << "frames 2 to 4 only move a hidden dot";
  loop.catchUp(2.5 * GameLoop::kTickMs);
  EXPECT_EQ(hidden->currentFrame(), 3);
  EXPECT_FLOAT_EQ(hidden->children()[0]->x, 20);
  hidden->visible = true;
  loop.advance(2.5 * GameLoop::kTickMs);
  EXPECT_NEAR(loop.nextWakeMs(), 3 * GameLoop::kTickMs, 1e-9) << "shown, its next tween step wakes the loop";
}
