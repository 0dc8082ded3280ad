// Ending the program at any stage: the desktop host on the offscreen driver with the real game,
// torn down as the program does it (the game first, then the host and its services). Under the
// sanitizers any use of a service after it has gone shows here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/config.h"
#include "app/game.h"
#include "app/main_clip.h"
#include "build_settings.h"
#include "platform/desktop/desktop_host.h"
#include "play/level_1.h"
#include "tests/harness.h"

namespace {

struct Running {
  display::ArtLibrary library = display::ArtLibrary::load(artDir(), artFiles());
  std::unique_ptr<platform::Host> host;
  std::unique_ptr<Game> game;
  double nowMs = 0;

  Running() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Software drawing without a GL texture behind the window: a GL driver keeps memory for the
    // process's life, which the leak check would report.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    host = platform::desktop::createHost(library);
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    game = std::make_unique<Game>(library, Platform::of(*host), testSettings());
    while (game->main().currentFrame() != 3 && nowMs < 10000) advanceMs(1000.0 / 60.0);
  }
  ~Running() {
    game.reset();
    host.reset();
  }
  void advanceMs(double ms) {
    for (double end = nowMs + ms; nowMs < end; nowMs += 1000.0 / 60.0) {
      host->stage().tick();
      host->timer().advanceTo(nowMs);
    }
  }
  Level_1& play() {
    game->main().loadScreen(Config::LEVEL_1);
    return dynamic_cast<Level_1&>(*game->main().currentScreen());
  }
  void tap(display::Clip& c) {
    display::Rect b = c.getBounds();
    display::Point p{b.x + b.w / 2, b.y + b.h / 2};
    host->stage().pointerMove(p);
    host->stage().pointerDown(p);
    host->stage().pointerUp(p);
  }
};

TEST(Teardown, TheProgramEndsCleanlyAtEveryStage) {
  for (int stage = 1; stage <= Level_1::kStages; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    Running r;
    Level_1& level = r.play();
    level.moveTo(stage);
    EXPECT_EQ(level.stage(), stage);
  }
}

// A break under way keeps its screen after the screen has left the display; the end of the
// program must still take it down before the services go.
TEST(Teardown, TheProgramEndsCleanlyDuringAnAdvertBreak) {
  for (double waitedMs : {0.0, 3100.0, 6000.0}) {
    SCOPED_TRACE("ended " + std::to_string(waitedMs) + " ms into the break");
    Running r;
    Level_1& level = r.play();
    level.moveTo(6);
    r.tap(level.child("next_vopsea"));
    ASSERT_TRUE(level.advertBreak().running());
    r.advanceMs(waitedMs);
    EXPECT_TRUE(level.advertBreak().running());
    r.game->main().loadScreen(Config::SPLASH_SCREEN);  // the break now holds the screen alone
  }
}

}  // namespace
