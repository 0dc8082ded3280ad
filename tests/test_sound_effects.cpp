// When the game plays its sound effects, through the recording sound service: which effect each
// of the player's actions makes, and none with the music button off or while something covers
// the game (a break, the exit dialog).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/exit_page.h"
#include "play/brush_sound.h"
#include "tests/effect_road.h"

namespace {

using platform::AdEvent;

// The tests here follow one pattern: empty the log, act, then compare what was logged since. The
// recording service keeps every play in h.sound.plays, and played() reads it through the cursor
// seen_, so each call both returns the news and discards it. A test therefore calls played() once
// before the action it checks, or sounds from its setup would be counted too.
struct Effects : PlayFixture, ::testing::Test {
  // The effects played since the last call (the music is not an effect).
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (size_t i = seen_; i < h.sound.plays.size(); ++i)
      if (h.sound.plays[i].className != Config::BGMUSIC1) out.push_back(h.sound.plays[i].className);
    // The cursor also passes the music entries that were left out, so a second call with nothing
    // new returns an empty list.
    seen_ = h.sound.plays.size();
    return out;
  }
  // The button is a toggle, so call this only while the music is on. A failed ASSERT leaves just
  // this helper, not the test that called it.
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
  // Matching sounds alone would not show that the presses moved the game on; the stage does.
  EXPECT_EQ(level->stage(), 14);
}

TEST_F(Effects, TheFinalStageCheersAfterAClosedAdvertToo) {
  level->moveTo(8);
  visitAllCategories(*this);
  played();
  runBreak(*this, [&] { press("next1"); }, AdEvent::Closed);
  // The fanfare is missing from this list because its delay has not run yet; it comes only once
  // the clock moves.
  EXPECT_EQ(played(), (Strings{Config::SFX_NEXT, Config::SFX_ADVERT_CLOSED}));
  h.advanceMs(Level_1::kFanfareDelayMs);
  EXPECT_EQ(played(), Strings{Config::SFX_FANFARE});
}

TEST_F(Effects, NoneWhileTheMusicButtonIsOff) {
  switchMusicOff();
  played();
  for (auto& step : effectRoad(*this)) step.act();
  // The fanfare comes on a delay, so the clock runs on before the check, or a late sound would be
  // missed.
  h.advanceMs(1000);
  EXPECT_EQ(level->stage(), 14) << "the whole road was walked";
  EXPECT_EQ(played(), Strings{});

  h.press("songs_btn");  // on again: the effects come back with the music
  played();
  press("Restart_btn");
  h.press("container/SplashScreen/playBtn");
  // The restart led to a new screen, so level is read again rather than left pointing at the old
  // one.
  level = dynamic_cast<Level_1*>(h.screen());
  press("machiaj_btn");
  EXPECT_EQ(played(), (Strings{Config::SFX_PLAY, Config::SFX_TAP}));
}

TEST_F(Effects, AStrokeSoundsWhileItMovesAndStopsWithTheFinger) {
  press("machiaj_btn");
  played();
  BrushCanvas& face = canvas("machiaj");
  display::Point p = h.hitPoint(face.child("hit_area"));
  h.stage.pointerMove(p);
  h.stage.pointerDown(p);
  h.stage.pointerMove({p.x + 2, p.y});
  EXPECT_EQ(played(), Strings{}) << "no colour yet: nothing paints, nothing sounds";
  h.stage.pointerUp({p.x + 2, p.y});

  pressIn("machiaj", "machiaj3");
  played();
  h.stage.pointerMove(p);
  h.stage.pointerDown(p);
  for (float d : {2.0f, 4.0f, 6.0f}) h.stage.pointerMove({p.x + d, p.y});
  // Three moves give a single play: a move while the loop runs must not start another.
  ASSERT_EQ(played(), Strings{Config::SFX_BRUSH}) << "one loop for the whole stroke";
  EXPECT_EQ(h.sound.plays.back().loops, -1);
  auto* brush = h.sound.lastChannel();
  // The rest is counted from the last move. Half of kStillMs, a move, then another half makes a
  // full kStillMs since the stroke's first moves but only half since the last, so the loop goes
  // on.
  h.advanceMs(BrushSound::kStillMs / 2);
  h.stage.pointerMove({p.x + 8, p.y});
  h.advanceMs(BrushSound::kStillMs / 2);
  EXPECT_FALSE(brush->stopped) << "still moving";
  h.advanceMs(BrushSound::kStillMs);
  EXPECT_TRUE(brush->stopped) << "the finger rests: the brush is quiet";
  h.stage.pointerMove({p.x + 10, p.y});
  // Moving on starts a new playback, so brush stays stopped and the check after the lift asks for
  // lastChannel() again.
  EXPECT_EQ(played(), Strings{Config::SFX_BRUSH}) << "and sounds again when it moves on";
  h.stage.pointerUp({p.x + 10, p.y});
  EXPECT_TRUE(h.sound.lastChannel()->stopped) << "lifted: at once";
  EXPECT_GT(face.shapes->segmentCount(), 0u);

  switchMusicOff();
  played();
  paint(face);
  EXPECT_EQ(played(), Strings{}) << "silent with the music button off";
}

TEST_F(Effects, TheMusicIsDuckedWhileAnEffectRings) {
  auto music = h.sound.channels.front();
  ASSERT_EQ(h.sound.plays.front().className, Config::BGMUSIC1);
  // An effect still marked as ringing would keep the music down and spoil the starting volume of
  // 1.
  for (auto& c : h.sound.channels)
    if (c != music) c->stopped = true;  // Play's own sound has ended
  h.advanceMs(500);
  ASSERT_DOUBLE_EQ(music->volume, 1);
  h.main->playEffect(Config::SFX_TAP);
  // Two effects overlap, yet the music is halved once, to 0.5 and not 0.25.
  h.main->playEffect(Config::SFX_SWATCH);
  EXPECT_DOUBLE_EQ(music->volume, 0.5) << "about 6 dB down";
  // The last two channels are the tap and then the swatch, so this ends the tap and leaves the
  // swatch ringing.
  h.sound.channels[h.sound.channels.size() - 2]->stopped = true;
  h.advanceMs(500);
  EXPECT_DOUBLE_EQ(music->volume, 0.5) << "one effect still rings";
  h.sound.lastChannel()->stopped = true;
  h.advanceMs(500);
  EXPECT_DOUBLE_EQ(music->volume, 1) << "up again once none rings";
}

TEST_F(Effects, SwitchingTheMusicOffCutsTheFanfareStillRinging) {
  level->moveTo(8);
  visitAllCategories(*this);
  runBreak(*this, [&] { press("next1"); }, AdEvent::Closed);
  h.advanceMs(Level_1::kFanfareDelayMs);
  played();
  h.main->playEffect(Config::SFX_TAP);
  ASSERT_EQ(played(), Strings{Config::SFX_TAP});
  // Without this check the silence below could pass with nothing to cut.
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
  // Only the closing sound appears: the taps asked for during the break were dropped, not kept for
  // later.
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
    // A count of 1 fails both for an effect created again on a later use and for one never
    // created.
    EXPECT_EQ(std::count(h.sound.created.begin(), h.sound.created.end(), name), 1);
  }
}

}  // namespace
