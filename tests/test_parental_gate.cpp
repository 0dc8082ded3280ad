// The grown-up check before an address leaves the game, around the recording device, with the
// real art: the game's link handlers only reach the device through it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/exit_page.h"
#include "platform/sdl/parental_gate.h"
#include "tests/harness.h"

namespace {

using platform::ParentalGate;
using Strings = std::vector<std::string>;

struct Gate : ::testing::Test {
  Gate() { h.start(); }

  ParentalGate& gate() { return static_cast<ParentalGate&>(*h.wrappedDevice); }
  display::Clip& part(const std::string& name) {
    display::Clip* layer = h.stage.overlay().getChildByName(ParentalGate::kLayer);
    if (!layer) throw std::runtime_error("the gate is not showing");
    return layer->getChildAt(0)->child(name);
  }
  std::string shownText(const std::string& name) { return dynamic_cast<display::TextClip&>(part(name)).style().text; }
  void type(const std::string& digits) {
    for (char d : digits) h.press(part(std::string("key") + d));
  }
  void typeTheAnswer() { type(std::to_string(gate().answer())); }
  // Two digits that are not the answer.
  std::string wrongAnswer() { return gate().answer() == 11 ? "12" : "11"; }
  // A tap on the middle of a key, whether or not it takes the pointer.
  void tapKey(int d) {
    display::Rect b = part("key" + std::to_string(d)).getBounds();
    h.pressAt({b.x + b.w / 2, b.y + b.h / 2});
  }

  Harness h{testSettings(), Adverts::Recording, nullptr, [](Harness& hh) {
              return std::make_unique<ParentalGate>(hh.device, hh.stage, *hh.plainFactory, hh.timer, 20240611);
            }};
};

// Every control that leads out of the game, on each screen, with the address its handler opens.
TEST_F(Gate, EveryLinkOpensExactlyItsAddressOnlyAfterTheGate) {
  Settings s = testSettings();
  struct Link {
    const char* screen;  // where the control is: "title", "play" or "exit"
    std::string control;
    std::string address;
  };
  // The order matters: the loop below goes from title to play to exit dialog and has no step back
  // to an earlier screen.
  std::vector<Link> links = {
      {"title", "container/SplashScreen/Morebtn", s.moreGamesUrl},
      {"title", "container/SplashScreen/yourLogoSmll", s.moreGamesUrl},
      {"title", "container/SplashScreen/privacy_policy", s.privacyUrl},
      {"play", "container/Level_1/Morebtn", s.moreGamesUrl},
      {"play", "container/Level_1/yourLogoSmll", s.moreGamesUrl},
      {"play", "container/Level_1/rate_us_btn", s.ownStoreUrl},
  };
  for (int k = 1; k <= 4; ++k)
    links.push_back({"exit", "options_mc/moreGame" + std::to_string(k), s.otherGameUrls[static_cast<size_t>(k - 1)]});

  for (const auto& link : links) {
    SCOPED_TRACE(link.control);
    if (link.screen == std::string("play") && h.screenName() != "Level_1") h.press("container/SplashScreen/playBtn");
    // Back is pressed only while the dialog is closed. The previous link's gate must be gone by
    // now, or it would take the key itself.
    if (link.screen == std::string("exit") && !h.main->exitDialog()->visible) h.stage.keyDown(display::Key::Back);
    h.device.opened.clear();
    h.press(link.control);
    EXPECT_TRUE(gate().showing());
    EXPECT_EQ(h.device.opened, Strings{}) << "the press alone opens nothing";
    EXPECT_EQ(shownText("question"), gate().question());
    typeTheAnswer();
    EXPECT_FALSE(gate().showing());
    EXPECT_EQ(h.device.opened, Strings{link.address});
  }
}

TEST_F(Gate, ATapAloneNeverOpensAnAddress) {
  // One tap anywhere on a fresh gate: on a key, on the card, on the dim, on the close button.
  for (float y = 5; y < display::Stage::kHeight; y += 20)
    for (float x = 5; x < display::Stage::kWidth; x += 20) {
      // Closes a gate the last tap left open. Otherwise the next openUrl would be refused, and
      // digits from two taps could add up to a full answer.
      if (gate().showing()) h.press(part("close_btn"));
      gate().openUrl("https://studio.test/redirect-googleplay/");
      h.pressAt({x, y});
    }
  EXPECT_EQ(h.device.opened, Strings{});
  EXPECT_EQ(h.screenName(), "SplashScreen") << "nothing under the gate took the taps";
}

TEST_F(Gate, AWrongAnswerAsksAgainWithTheKeysPausedLongerAfterEachMiss) {
  const std::string url = "https://studio.test/privacy";
  gate().openUrl(url);
  for (double pause : {ParentalGate::kFirstPauseMs, 2 * ParentalGate::kFirstPauseMs}) {
    SCOPED_TRACE(pause);
    std::string wrong = wrongAnswer();
    type(wrong.substr(0, 1));
    EXPECT_EQ(shownText("answer"), wrong.substr(0, 1)) << "the typed digit shows";
    type(wrong.substr(1));
    ASSERT_TRUE(gate().showing());
    EXPECT_EQ(shownText("question"), gate().question()) << "a new question shows";
    EXPECT_EQ(shownText("answer"), "");
    EXPECT_TRUE(gate().keysPaused());
    EXPECT_LT(part("key5").alpha, 1.0f) << "the keys look paused";
    tapKey(std::to_string(gate().answer())[0] - '0');
    EXPECT_EQ(shownText("answer"), "") << "a paused key takes no press";
    h.advanceMs(pause - 50);
    EXPECT_TRUE(gate().keysPaused());
    h.advanceMs(50);
    EXPECT_FALSE(gate().keysPaused());
    EXPECT_EQ(part("key5").alpha, 1.0f);
  }
  // Closing and opening the gate again does not end a pause.
  type(wrongAnswer());
  h.press(part("close_btn"));
  EXPECT_FALSE(gate().showing());
  gate().openUrl(url);
  EXPECT_TRUE(gate().keysPaused());
  EXPECT_EQ(shownText("answer"), "") << "a new gate starts empty";
  h.advanceMs(4 * ParentalGate::kFirstPauseMs);
  EXPECT_EQ(h.device.opened, Strings{});
  // A right answer opens the address and starts the count again: the next miss pauses briefly.
  typeTheAnswer();
  EXPECT_EQ(h.device.opened, Strings{url});
  gate().openUrl(url);
  type(wrongAnswer());
  h.advanceMs(ParentalGate::kFirstPauseMs);
  EXPECT_FALSE(gate().keysPaused());
}

TEST_F(Gate, ThePauseStopsGrowingAtItsLongest) {
  gate().openUrl("https://studio.test/");
  for (int miss = 0; miss < 8; ++miss) {
    type(wrongAnswer());
    h.advanceMs(ParentalGate::kLongestPauseMs);
    ASSERT_FALSE(gate().keysPaused()) << "miss " << miss;
  }
}

TEST_F(Gate, TheBackKeyClosesTheGateAndNothingUnderIt) {
  h.press("container/SplashScreen/Morebtn");
  ASSERT_TRUE(gate().showing());
  h.stage.keyDown(display::Key::Back);
  EXPECT_FALSE(gate().showing());
  EXPECT_FALSE(h.main->exitDialog()->visible) << "the exit dialog does not open beneath the gate";
  EXPECT_EQ(h.device.opened, Strings{});
  h.stage.keyDown(display::Key::Back);
  EXPECT_TRUE(h.main->exitDialog()->visible) << "with the gate gone the game hears the key again";
}

TEST_F(Gate, ASecondAddressWhileTheGateShowsIsRefused) {
  gate().openUrl("https://studio.test/first");
  gate().openUrl("https://studio.test/second");
  typeTheAnswer();
  // The second address is dropped, not queued: the answer opens the first and nothing follows.
  EXPECT_EQ(h.device.opened, Strings{"https://studio.test/first"});
}

// Tapping by rote beats the gate no more often than chance: every two-digit answer from 11 is as
// likely, so every first digit comes up, and each sum reads at a glance (no carry, no zero).
TEST(GateQuestions, SpreadOverTwoDigitAnswersThatNeedNoCarry) {
  std::mt19937 random(7);
  constexpr int kDraws = 100000;
  std::map<int, int> answers;
  std::set<int> firstDigits;
  for (int i = 0; i < kDraws; ++i) {
    ParentalGate::Sum sum = ParentalGate::draw(random);
    ASSERT_GE(sum.first, 1);
    ASSERT_GE(sum.second, 1);
    ASSERT_GE(sum.answer(), 10);
    ASSERT_LE(sum.answer(), 99);
    ASSERT_EQ(sum.first % 10 + sum.second % 10, sum.answer() % 10) << sum.first << " + " << sum.second;
    ++answers[sum.answer()];
    firstDigits.insert(sum.answer() / 10);
  }
  for (auto [answer, count] : answers) EXPECT_LE(count, kDraws / 50) << answer;
  EXPECT_EQ(firstDigits, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(GateQuestions, NumbersReadInWords) {
  const std::pair<int, const char*> cases[] = {
      {1, "one"}, {7, "seven"}, {11, "eleven"}, {19, "nineteen"}, {20, "twenty"}, {23, "twenty-three"},
      {40, "forty"}, {58, "fifty-eight"}, {99, "ninety-nine"}};
  for (auto [n, words] : cases) EXPECT_EQ(ParentalGate::words(n), words);
}

// The widest questions ("eleven plus seventy-three") still fit the question's line on the card.
TEST_F(Gate, EveryQuestionFitsItsLine) {
  gate().openUrl("https://studio.test/");
  display::TextStyle style = dynamic_cast<display::TextClip&>(part("question")).style();
  const float line = style.width;
  style.width = 0;  // measured at its own width
  int asked = 0;
  for (int a = 1; a < 99; ++a)
    for (int b = 1; a + b <= 99; ++b) {
      if (a + b < 11 || a % 10 + b % 10 >= 10) continue;
      style.text = "What is " + ParentalGate::words(a) + " plus " + ParentalGate::words(b) + "?";
      ASSERT_LE(display::TextClip(style).contentBounds().w, line) << style.text;
      ++asked;
    }
  EXPECT_GT(asked, 1000);
}

TEST_F(Gate, TheGateAsksTheSpreadQuestions) {
  std::set<int> firstDigits;
  for (int i = 0; i < 200; ++i) {
    gate().openUrl("https://studio.test/");
    EXPECT_EQ(shownText("question"), gate().question());
    firstDigits.insert(gate().answer() / 10);
    h.press(part("close_btn"));
  }
  EXPECT_EQ(firstDigits.size(), 9u);
}

TEST(GateWithoutArt, OpensNothingAndSaysWhy) {
  display::Stage stage;
  auto library = display::ArtLibrary::fromJson(R"({"symbols": {}})", artDir(), artFiles());
  display::ClassRegistry classes;
  display::ClipFactory factory(library, classes);
  platform::RecordingDevice device;
  platform::Timer timer;
  ParentalGate gate(device, stage, factory, timer);
  gate.openUrl("https://studio.test/");
  EXPECT_FALSE(gate.showing());
  EXPECT_EQ(device.opened, Strings{});
  EXPECT_EQ(device.lines.size(), 1u);
}

}  // namespace
