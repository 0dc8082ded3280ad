// The grown-up check before an address leaves the game, around the recording device, with the
// real art: the game's link handlers only reach the device through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/exit_page.h"
#include "platform/sdl/parental_gate.h"
#include "tests/harness.h"

namespace {

using platform::ParentalGate;
using Strings = std::vector<std::string>;

// Puts a real ParentalGate between the game and the recording device and works it as a player
// would: an address comes in from a control or openUrl, the card appears in the stage's overlay,
// digits are pressed, and h.device.opened shows what got through. The second digit decides with no
// confirm button, and the gate closes either way, so another try needs a new openUrl. The
// constructor body starts the game once h is complete.
struct Gate : ::testing::Test {
  Gate() { h.start(); }

  ParentalGate& gate() { return static_cast<ParentalGate&>(*h.wrappedDevice); }
  // Looks the card up afresh on each call, because it is there only while the gate shows; without
  // it the throw fails the test instead of a null dereference.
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

  // The function gets the harness itself, so the gate can wrap its recording device and share its
  // stage. gate() relies on this exact type for its static_cast.
  Harness h{testSettings(), Adverts::Recording, nullptr, [](Harness& hh) {
              return std::make_unique<ParentalGate>(hh.device, hh.stage, *hh.plainFactory, 20240611);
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

TEST_F(Gate, AWrongAnswerOrTheCloseButtonOpensNothing) {
  const std::string url = "https://studio.test/privacy";
  gate().openUrl(url);
  // Read after openUrl, since the answer belongs to the question now showing.
  std::string wrong = wrongAnswer();
  type(wrong.substr(0, 1));
  EXPECT_EQ(shownText("answer"), wrong.substr(0, 1)) << "the typed digit shows";
  type(wrong.substr(1));
  EXPECT_FALSE(gate().showing()) << "one try per gate";
  gate().openUrl(url);
  EXPECT_EQ(shownText("answer"), "") << "a new gate starts empty";
  h.press(part("close_btn"));
  EXPECT_FALSE(gate().showing());
  EXPECT_EQ(h.device.opened, Strings{});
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

TEST_F(Gate, EveryQuestionTakesTwoDigits) {
  for (int i = 0; i < 200; ++i) {
    gate().openUrl("https://studio.test/");
    EXPECT_GE(gate().answer(), 10);
    EXPECT_LE(gate().answer(), 18);
    // Left open, the gate would refuse the next openUrl and the loop would test one question 200
    // times.
    h.press(part("close_btn"));
  }
}

TEST(GateWithoutArt, OpensNothingAndSaysWhy) {
  display::Stage stage;
  auto library = display::ArtLibrary::fromJson(R"({"symbols": {}})", artDir());
  display::ClassRegistry classes;
  display::ClipFactory factory(library, classes);
  platform::RecordingDevice device;
  // Declared last, so it is destroyed first, while the device, stage and factory it was given
  // still exist. The library has no symbols, so there is no card to show.
  ParentalGate gate(device, stage, factory);
  gate.openUrl("https://studio.test/");
  EXPECT_FALSE(gate.showing());
  EXPECT_EQ(device.opened, Strings{});
  EXPECT_EQ(device.lines.size(), 1u);
}

}  // namespace
