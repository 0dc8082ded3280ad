// Music, banner, activation, the device keys and the exit dialog.
#include <gtest/gtest.h>

#include "app/exit_page.h"
#include "tests/harness.h"

namespace {

using display::Key;

// Each test gets its own harness, already run through start(), so the title screen is up and its
// music playing before the test body begins. The tests then act as a player or the device would,
// with button presses, activation changes and keys, and read the results from the recording sound,
// advert and device services. Those services keep logs for the whole test, so a check either
// counts from a baseline or expects the full list so far. The order of steps matters, since the
// dialog, volume and music button carry over from one step to the next.
struct Shell : ::testing::Test {
  Harness h;
  Shell() { h.start(); }
  display::Clip& music() { return h.at("songs_btn"); }
  Exit_page& dialog() { return *h.main->exitDialog(); }
};

TEST_F(Shell, MusicStartsWithTheTitleAndTheButtonSwitchesItOffAndOnFromTheStart) {
  ASSERT_EQ(h.sound.plays.size(), 1u);
  EXPECT_EQ(h.sound.plays[0].className, "BgMusic");
  EXPECT_EQ(h.sound.plays[0].startMs, 0);
  EXPECT_EQ(h.sound.plays[0].loops, 9999);
  EXPECT_TRUE(music().handCursor);
  h.press("songs_btn");
  EXPECT_EQ(music().currentFrame(), 2);
  EXPECT_FALSE(h.sound.anyPlaying());
  h.press("songs_btn");
  EXPECT_EQ(music().currentFrame(), 1);
  // The log keeps stopped plays too, so switching on again adds a second entry; a resumed first
  // play would leave the size at 1.
  ASSERT_EQ(h.sound.plays.size(), 2u);
  EXPECT_EQ(h.sound.plays[1].startMs, 0) << "on plays the tune from its beginning";
  EXPECT_TRUE(h.sound.anyPlaying());
}

TEST_F(Shell, MuteAndResumeHideAndBringBackTheButtonAndAFreshBanner) {
  h.main->MuteSound();
  EXPECT_FALSE(music().visible);
  EXPECT_FALSE(h.ads.bannerShown);
  EXPECT_TRUE(h.sound.anyPlaying()) << "the music goes on";
  EXPECT_THROW(h.hitPoint(music()), std::runtime_error) << "a hidden button takes no clicks";
  // Start-up has already loaded a banner, so the count is compared with this baseline and not with
  // zero.
  size_t loads = h.ads.count("loadBanner bottom");
  h.main->ResumeSound();
  h.main->ResumeSound();
  EXPECT_TRUE(music().visible);
  EXPECT_EQ(h.ads.count("loadBanner bottom"), loads + 2) << "every resume loads a new banner";
  EXPECT_TRUE(h.ads.bannerShown);
}

TEST_F(Shell, LosingTheForegroundSilencesAndComingBackRestoresTheVolumeNotTheMusic) {
  // The music is switched off first, so that the return to the foreground can show it brings back
  // the volume but leaves the button on frame 2 and nothing playing.
  h.press("songs_btn");
  h.stage.setActive(false);
  EXPECT_EQ(h.sound.volume, 0);
  EXPECT_EQ(h.device.idle, platform::IdleMode::Normal);
  h.stage.setActive(true);
  EXPECT_EQ(h.sound.volume, 1);
  EXPECT_EQ(h.sound.pan, 0);
  EXPECT_EQ(h.device.idle, platform::IdleMode::KeepAwake);
  EXPECT_EQ(music().currentFrame(), 2);
  EXPECT_FALSE(h.sound.anyPlaying());
}

TEST_F(Shell, BackOpensTheDialogOverTheGameAndNoReturns) {
  EXPECT_FALSE(dialog().visible);
  EXPECT_TRUE(h.stage.keyDown(Key::Back));
  EXPECT_TRUE(dialog().visible);
  EXPECT_FALSE(music().visible);
  EXPECT_FALSE(h.ads.bannerShown);
  EXPECT_EQ(h.sound.volume, 0);
  // A second Back is still handled and logged, but it does not toggle the dialog: only the log
  // count goes up, to 2.
  EXPECT_TRUE(h.stage.keyDown(Key::Back));
  EXPECT_TRUE(dialog().visible);
  EXPECT_EQ(h.device.count("Back key is pressed."), 2u);
  h.press(dialog().child("No_btn"));
  EXPECT_FALSE(dialog().visible);
  EXPECT_TRUE(music().visible);
  EXPECT_TRUE(h.ads.bannerShown);
  EXPECT_EQ(h.sound.volume, 1);
  EXPECT_EQ(h.device.idle, platform::IdleMode::KeepAwake);
  EXPECT_EQ(h.screenName(), "SplashScreen");
}

TEST_F(Shell, OpeningTheDialogAgainBindsNoSecondHandler) {
  // Two rounds are needed: if each opening bound another No handler, the second round would run
  // two of them and load two banners, not one.
  for (int i = 0; i < 2; ++i) {
    size_t loads = h.ads.count("loadBanner bottom");
    h.stage.keyDown(Key::Back);
    h.press(dialog().child("No_btn"));
    EXPECT_EQ(h.ads.count("loadBanner bottom"), loads + 1) << "one No handler, one fresh banner";
  }
  EXPECT_EQ(dialog().child("Yes_btn").handlersFor(display::EventType::Click).size(), 1u);
}

TEST_F(Shell, YesEndsTheApplication) {
  h.stage.keyDown(Key::Back);
  h.press(dialog().child("Yes_btn"));
  EXPECT_TRUE(h.device.exited);
  EXPECT_EQ(h.device.exitStatus, 0);
}

TEST_F(Shell, MoreGamesButtonsOpenTheirStorePagesAndLeaveTheDialogOpen) {
  h.stage.keyDown(Key::Back);
  for (int k = 1; k <= 4; ++k) h.press(dialog().child("moreGame" + std::to_string(k)));
  Settings s = testSettings();
  // Comparing the whole list checks the order as well: moreGame1 opens the first address of the
  // settings, moreGame4 the last, and nothing else is opened.
  EXPECT_EQ(h.device.opened, std::vector<std::string>(s.otherGameUrls.begin(), s.otherGameUrls.end()));
  EXPECT_TRUE(dialog().visible);
  h.stage.setActive(false);
  h.stage.setActive(true);
  EXPECT_TRUE(dialog().visible);
  EXPECT_EQ(h.sound.volume, 1) << "the activation restores the volume though the dialog is open";
}

TEST_F(Shell, SearchHidesTheDialogAndLeavesTheGameSilent) {
  h.stage.keyDown(Key::Back);
  EXPECT_FALSE(h.stage.keyDown(Key::Search)) << "the device's handling of search is not prevented";
  // Unlike No, Search closes the dialog without the resume steps, so the button stays hidden and
  // the volume stays at 0.
  EXPECT_FALSE(dialog().visible);
  EXPECT_FALSE(music().visible);
  EXPECT_EQ(h.sound.volume, 0);
  EXPECT_EQ(h.device.count("Search key is pressed."), 1u);
}

TEST_F(Shell, MenuOnlyLogs) {
  EXPECT_TRUE(h.stage.keyDown(Key::Menu));
  EXPECT_EQ(h.device.count("Menu key is pressed."), 1u);
  EXPECT_FALSE(dialog().visible);
  EXPECT_FALSE(h.stage.keyDown(Key::Other));
}

TEST_F(Shell, TheDialogHasAPlaceForItsPanelAboveItsArt) {
  display::Clip* panel = dialog().panel();
  ASSERT_NE(panel, nullptr);
  // The last child index is the topmost place in a display list, so the panel covers the dialog's
  // art, and below the dialog itself covers the rest of main.
  EXPECT_EQ(dialog().getChildIndex(panel), dialog().numChildren() - 1);
  EXPECT_EQ(panel->x, 0);
  EXPECT_EQ(panel->y, 0);
  EXPECT_EQ(h.main->getChildIndex(&dialog()), h.main->numChildren() - 1);
}

}  // namespace
