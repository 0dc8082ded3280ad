// When the game plays its sound effects: the player's presses on the play screen, through the
// recording sound service; and when it plays none (music button off, a break or the exit dialog).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/exit_page.h"
#include "tests/play_fixture.h"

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
  void visitAllCategories() {
    for (const auto& cat : kCategories) press(buttonName(cat.category));
  }
  // A break started by `trigger`, answered by the advert service with `answer`.
  void runBreak(const std::function<void()>& trigger, AdEvent answer) {
    trigger();
    h.advanceMs(3000);
    h.ads.send(answer);
  }
  size_t seen_ = 0;
};

using Strings = std::vector<std::string>;

// Each action on the road, with the effects it makes, in order.
TEST_F(Effects, EachActionOnTheRoadMakesItsSound) {
  played();
  struct Step {
    const char* what;
    std::function<void()> act;
    Strings sounds;
  };
  std::vector<Step> road = {
      {"makeup tool", [&] { press("machiaj_btn"); }, {Config::SFX_TAP}},
      {"makeup swatch", [&] { pressIn("machiaj", "machiaj3"); }, {Config::SFX_SWATCH}},
      {"makeup reset", [&] { pressIn("machiaj", "reset_machiaj"); }, {Config::SFX_RESET}},
      {"back hand", [&] { press("mana_mc"); }, {}},
      {"lipstick tool", [&] { press("ruj_btn"); }, {Config::SFX_TAP}},
      {"lipstick swatch", [&] { pressIn("ruj_holder", "ruj5"); }, {Config::SFX_SWATCH}},
      {"lipstick reset", [&] { pressIn("ruj_holder", "reset_ruj"); }, {Config::SFX_RESET}},
      {"back again", [&] { press("mana_mc"); }, {}},
      {"texture tool", [&] { press("ruj_texturi"); }, {Config::SFX_TAP}},
      {"texture pick (its star effect)", [&] { pressIn("ruj_holder", "textura_ruj2"); }, {Config::SFX_SPARKLE}},
      {"back with all three done: Next offered", [&] { press("mana_mc"); }, {Config::SFX_NEXT_OFFERED}},
      {"Next", [&] { press("next1"); }, {Config::SFX_NEXT}},
      {"first hairstyle", [&] { press("hairstyle3"); },
       {Config::SFX_HAIR, Config::SFX_SPARKLE, Config::SFX_NEXT_OFFERED}},
      {"another hairstyle: Next is already offered", [&] { press("hairstyle7"); },
       {Config::SFX_HAIR, Config::SFX_SPARKLE}},
      {"Next to the dye", [&] { press("next1"); }, {Config::SFX_NEXT}},
      {"dye swatch", [&] { pressIn("hairstyle_holder", "machiaj9"); }, {Config::SFX_SWATCH}},
      {"dye size", [&] { pressIn("hairstyle_holder", "marime2"); }, {Config::SFX_SWATCH}},
      {"dye reset", [&] { pressIn("hairstyle_holder", "reset_hairstyle_holder"); }, {Config::SFX_RESET}},
      {"first break, closed", [&] { runBreak([&] { press("next_vopsea"); }, AdEvent::Closed); },
       {Config::SFX_NEXT, Config::SFX_ADVERT_CLOSED}},
      {"a category", [&] { press("rochii_btn"); }, {Config::SFX_TAP}},
      {"a rack (its star effect)", [&] { press("rochiitrei_holder"); }, {Config::SFX_SPARKLE}},
      {"the other categories: Next offered at the last", [&] { visitAllCategories(); },
       {Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP, Config::SFX_TAP,
        Config::SFX_NEXT_OFFERED}},
      {"second break, failed", [&] { runBreak([&] { press("next1"); }, AdEvent::Failed); }, {Config::SFX_NEXT}},
      {"the final stage, a moment later", [&] { h.advanceMs(Level_1::kFanfareDelayMs); }, {Config::SFX_FANFARE}},
  };
  for (auto& step : road) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(played(), step.sounds);
  }
  EXPECT_EQ(level->stage(), 14);
}

TEST_F(Effects, TheFinalStageCheersAfterAClosedAdvertToo) {
  level->moveTo(8);
  visitAllCategories();
  played();
  runBreak([&] { press("next1"); }, AdEvent::Closed);
  EXPECT_EQ(played(), (Strings{Config::SFX_NEXT, Config::SFX_ADVERT_CLOSED}));
  h.advanceMs(Level_1::kFanfareDelayMs);
  EXPECT_EQ(played(), Strings{Config::SFX_FANFARE});
}

TEST_F(Effects, NoneWhileTheMusicButtonIsOff) {
  switchMusicOff();
  played();
  press("ruj_btn");
  pressIn("ruj_holder", "ruj5");
  pressIn("ruj_holder", "reset_ruj");
  press("mana_mc");
  openAllTools();
  press("next1");
  press("hairstyle3");
  press("next1");
  pressIn("hairstyle_holder", "machiaj9");
  runBreak([&] { press("next_vopsea"); }, AdEvent::Closed);
  visitAllCategories();
  press(rackName(Category::Chestiipar, 1));
  runBreak([&] { press("next1"); }, AdEvent::Closed);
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
