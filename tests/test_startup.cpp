// Start-up, the screen manager, the title and level-selection screens, played with the real art.
#include <gtest/gtest.h>

#include "app/config.h"
#include "app/exit_page.h"
#include "app/intro.h"
#include "tests/harness.h"

namespace {

// Follows the game from its first frame through the intro to the title screen, then checks how
// screens replace each other and what their buttons do. Each test builds its own harness; those
// about screens call start() first, because before it there is no screen and keys are not handled.
// From there control goes through presses and hovers on named clips, or straight through
// loadScreen, and the result is read from the container's children, the clips' frames and the
// recorded calls.
TEST(StartUp, TheIntroPlaysThenTheBannerStartsThenTheTitleShows) {
  Harness h;
  EXPECT_EQ(h.main->currentFrame(), 1);
  EXPECT_FALSE(h.main->isPlaying());
  // Two frames short of the intro's last one, so the checks below see the state just before the
  // hand-over: no advert calls and no screen.
  h.tick(Intro_1::kLastFrame - 2);
  EXPECT_EQ(h.main->currentFrame(), 1) << "the main timeline waits for the intro";
  EXPECT_TRUE(h.ads.calls.empty());
  EXPECT_EQ(h.screen(), nullptr);
  h.start();
  // The whole list is compared, so the order counts: the advert service is started before a banner
  // is loaded, and the banner is loaded before it is shown.
  EXPECT_EQ(h.ads.calls, (std::vector<std::string>{"start 0a1b2c3d", "loadBanner bottom", "showBanner"}));
  EXPECT_TRUE(h.ads.audience.childDirected);
  ASSERT_EQ(h.device.lines.size(), 1u);
  EXPECT_EQ(h.device.lines[0], "f2");
  EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN);
  EXPECT_TRUE(h.stage.focused());
  EXPECT_EQ(h.main->getChildByName("intro"), nullptr) << "the intro leaves with frame 1";
  h.tick(120);
  EXPECT_EQ(h.main->currentFrame(), 3) << "the main timeline stays on frame 3";
  EXPECT_EQ(h.device.count("f2"), 1u) << "the start-up routine runs once";
  EXPECT_EQ(Main::getInstance(), h.main);
}

TEST(StartUp, KeysAreNotHandledDuringTheIntro) {
  Harness h;
  h.tick(10);
  EXPECT_FALSE(h.stage.keyDown(display::Key::Back)) << "the device's own handling applies";
  EXPECT_TRUE(h.device.lines.empty());
  h.start();
  // The same key that was refused during the intro is handled once start-up is done.
  EXPECT_TRUE(h.stage.keyDown(display::Key::Back));
}

TEST(ScreenManager, EveryLoadCreatesAFreshScreenBeneathTheExitDialog) {
  Harness h;
  h.start();
  display::Clip* first = h.screen();
  // Leaves a mark on the old screen: if it were reused, its button would still be on frame 2 in
  // the check after the reload.
  first->child("playBtn").gotoAndStop(2);
  h.main->loadScreen(Config::SPLASH_SCREEN);
  display::Clip* second = h.screen();
  EXPECT_NE(first, second);
  EXPECT_EQ(second->child("playBtn").currentFrame(), 1);
  EXPECT_EQ(h.at("container").numChildren(), 1);
  h.main->loadScreen(Config::LEVEL_1);
  EXPECT_EQ(h.main->getChildAt(h.main->numChildren() - 1), h.main->exitDialog())
      << "screens go into the container, below the dialog";
  EXPECT_THROW(h.main->loadScreen("NoSuchScreen"), std::invalid_argument);
  // The old screen is removed before the unknown name is refused, so a failed load leaves the
  // container empty, not showing the previous screen.
  EXPECT_EQ(h.at("container").numChildren(), 0);
  // Unloading with no screen loaded is harmless.
  h.main->unloadScreen();
  EXPECT_EQ(h.at("container").numChildren(), 0);
}

TEST(TitleScreen, PlayAndLevelLoadTheirScreens) {
  struct Case {
    const char* control;
    const char* screen;
  };
  for (Case c : {Case{"playBtn", Config::LEVEL_1}, Case{"Level_btn", Config::LEVEL_SCREEN}}) {
    // A fresh harness for each case, since the press leaves the title and the next control would
    // no longer be there.
    Harness h;
    h.start();
    h.press(std::string("container/SplashScreen/") + c.control);
    EXPECT_EQ(h.screenName(), c.screen) << c.control;
  }
}

TEST(TitleScreen, HoverControlsLightUpWithTheHandCursorAndOthersDoNot) {
  Harness h;
  h.start();
  display::Clip& screen = *h.screen();
  for (const char* name : {"playBtn", "Morebtn", "yourLogoSmll"}) {
    display::Clip& c = screen.child(name);
    h.hover(c);
    EXPECT_EQ(c.currentFrame(), 2) << name;
    EXPECT_EQ(h.stage.cursor(), display::Cursor::Hand) << name;
    // Moves to a point off the control, which must undo both the lit frame and the hand cursor
    // before the next control is tried.
    h.stage.pointerMove({1275, 795});
    EXPECT_EQ(c.currentFrame(), 1) << name;
    EXPECT_EQ(h.stage.cursor(), display::Cursor::Arrow) << name;
  }
  for (const char* name : {"Level_btn", "privacy_policy"}) {
    display::Clip& c = screen.child(name);
    h.hover(c);
    EXPECT_EQ(c.currentFrame(), 1) << name;
    EXPECT_EQ(h.stage.cursor(), display::Cursor::Arrow) << name;
  }
}

TEST(TitleScreen, LinksOpenTheirAddressesAndChangeNothingElse) {
  Harness h;
  h.start();
  Settings s = testSettings();
  h.press("container/SplashScreen/Morebtn");
  h.press("container/SplashScreen/yourLogoSmll");
  h.press("container/SplashScreen/privacy_policy");
  // Morebtn and yourLogoSmll share one address, so it is expected twice, followed by the privacy
  // page.
  EXPECT_EQ(h.device.opened, (std::vector<std::string>{s.moreGamesUrl, s.moreGamesUrl, s.privacyUrl}));
  EXPECT_EQ(h.screenName(), Config::SPLASH_SCREEN);
}

TEST(LevelSelection, IsADeadEndWhoseButtonOnlyShowsItsPressedLook) {
  Harness h;
  h.start();
  h.press("container/SplashScreen/Level_btn");
  display::Clip& more = h.at("container/LevelSelection/Morebtn");
  // Press and release are separate here because frame 3 shows only while the button is held down.
  h.pointerDown(more);
  EXPECT_EQ(more.currentFrame(), 3);
  h.stage.pointerUp(h.hitPoint(more));
  // The clip of this name on the title opens an address; here it must open nothing.
  h.press("container/LevelSelection/yourLogoSmll");
  EXPECT_TRUE(h.device.opened.empty());
  EXPECT_EQ(h.screenName(), Config::LEVEL_SCREEN);
}

TEST(Settings, StorePagesCarryTheIdAsTheirOnlyQuery) {
  EXPECT_EQ(Settings::storePage("https://s.test/store/apps/details", "com.a.b"),
            "https://s.test/store/apps/details?id=com.a.b");
  // Reserved characters in the id are percent-encoded: & becomes %26, = becomes %3D and # becomes
  // %23. Left as they are, they would end the id at x and add a second parameter and a fragment.
  EXPECT_EQ(Settings::storePage("https://s.test/d", "x&y=1#z"), "https://s.test/d?id=x%26y%3D1%23z");
}

}  // namespace
