// When the game plays its sound effects, through the recording sound service: which effect each
// of the player's actions makes, and none with the music button off or while something covers
// the game (a break, the exit dialog).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/exit_page.h"
#include "tests/effect_road.h"

namespace {

using platform::AdEvent;

struct Effects : PlayFixture, ::testing::Test {
  // The effects played since the last call (the music is not an effect).
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (size_t i = seen_; i < h.sound.plays.size(); ++i)
      if (h.sound.plays[i].className != Config::BGMUSIC1) out.push_back(h.sound.plays[i].className);
    seen_ = h.sound.plays.size();
    return out;
  }
  void switchMusicOff() {
    h.press("songs_btn");
    ASSERT_EQ(h.at("songs_btn").currentFrame(), 2);
  }
  size_t seen_ = 0;
};

using Strings = std::vector<std::string>;

TEST_F(Effects, EachActionOnTheRoadMakesItsSound) {
  played();
  for (auto& step : effectRoad(*this)) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(played(), step.sounds);
  }
  EXPECT_EQ(level->stage(), 14);
}

TEST_F(Effects, TheFinalStageCheersAfterAClosedAdvertToo) {
  level->moveTo(8);
  visitAllCategories(*this);
  played();
  runBreak(*this, [&] { press("next1"); }, AdEvent::Closed);
  EXPECT_EQ(played(), (Strings{Config::SFX_NEXT, Config::SFX_ADVERT_CLOSED}));
  h.advanceMs(Level_1::kFanfareDelayMs);
  EXPECT_EQ(played(), Strings{Config::SFX_FANFARE});
}

TEST_F(Effects, NoneWhileTheMusicButtonIsOff) {
  switchMusicOff();
  played();
  for (auto& step : effectRoad(*this)) step.act();
  h.advanceMs(1000);
  EXPECT_EQ(level->stage(), 14) << "the whole road was walked";
  EXPECT_EQ(played(), Strings{});

  h.press("songs_btn");  // on again: the effects come back with the music
  played();
  press("Restart_btn");
  h.press("container/SplashScreen/playBtn");
  level = dynamic_cast<Level_1*>(h.screen());
  press("machiaj_btn");
  EXPECT_EQ(played(), Strings{Config::SFX_TAP});
}

TEST_F(Effects, SwitchingTheMusicOffCutsTheFanfareStillRinging) {
  level->moveTo(8);
  visitAllCategories(*this);
  runBreak(*this, [&] { press("next1"); }, AdEvent::Closed);
  h.advanceMs(Level_1::kFanfareDelayMs);
  played();
  h.main->playEffect(Config::SFX_TAP);
  ASSERT_EQ(played(), Strings{Config::SFX_TAP});
  ASSERT_TRUE(h.sound.anyPlaying());
  switchMusicOff();
  EXPECT_FALSE(h.sound.anyPlaying()) << "the music, the fanfare and the tap all stop";
}

TEST_F(Effects, NoneWhileABreakOrTheExitDialogCoversTheGame) {
  level->moveTo(6);
  press("next_vopsea");
  played();
  for (double ms : {0.0, 3000.0}) {  // waiting, then with the advert requested and shown
    h.advanceMs(ms);
    h.main->playEffect(Config::SFX_TAP);
    EXPECT_EQ(played(), Strings{});
  }
  h.ads.send(AdEvent::Shown);
  h.main->playEffect(Config::SFX_TAP);
  EXPECT_EQ(played(), Strings{}) << "the advert is showing";
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(played(), Strings{Config::SFX_ADVERT_CLOSED});

  h.stage.keyDown(display::Key::Back);
  ASSERT_TRUE(h.main->exitDialog()->visible);
  h.main->playEffect(Config::SFX_TAP);
  EXPECT_EQ(played(), Strings{});
  h.press("options_mc/No_btn");
  h.main->playEffect(Config::SFX_TAP);
  EXPECT_EQ(played(), Strings{Config::SFX_TAP});
}

TEST_F(Effects, EachEffectIsCreatedOnceForTheWholeRun) {
  openAllTools();
  press("next1");
  press("hairstyle3");
  press("hairstyle4");
  for (const char* name : Config::EFFECTS) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::count(h.sound.created.begin(), h.sound.created.end(), name), 1);
  }
}

}  // namespace
