/*
 * Builds the whole game over test services and drives it by hand. Game time is a counter that tick
 * and advanceMs move on, and touches go in as pointer events at a point where the control really
 * takes them. A test builds a Harness, calls start to get past the intro, then finds and presses
 * controls by their path under the main clip.
 */
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "platform/display/content.h"
#include "platform/sdl/ads_local.h"
#include "platform/sdl/assets_sdl.h"
#include "platform/sdl/content_sdl.h"

Settings testSettings() {
  Settings s;
  s.adsAppKey = "0a1b2c3d";
  s.moreGamesUrl = "https://studio.test/redirect-googleplay/";
  s.privacyUrl = "https://studio.test/privacy";
  s.ownStoreUrl = Settings::storePage("https://store.test/store/apps/details", "test.own");
  // Index k holds game k + 1, matching links::OnGame, which reads index k - 1: OnGame(2) opens the
  // page of test.game2.
  for (int k = 0; k < 4; ++k)
    s.otherGameUrls[static_cast<size_t>(k)] =
        Settings::storePage("https://store.test/store/apps/details", "test.game" + std::to_string(k + 1));
  s.exitPanelUrl = "https://studio.test/exit.png";
  s.finalPanelUrl = "https://studio.test/final.png";
  return s;
}

std::string artDir() { return std::string(DRESSUP_SOURCE_DIR) + "/art"; }

std::shared_ptr<const platform::Assets> artFiles() {
  static const auto files = std::make_shared<const platform::sdl::SdlAssets>();
  return files;
}

Harness::Harness(Settings settings, Adverts adverts, platform::Sound* realSound, const DeviceMaker& gameDevice,
                 platform::Net* network)
    : content(std::make_unique<platform::sdl::ContentSdl>(artFiles(), artDir() + "/fonts/Quicksand-Bold.ttf")),
      library(display::ArtLibrary::load(artDir(), artFiles())) {
  display::setContentSource(content.get());
  journal.screen = [this] { return screenName(); };
  plainFactory = std::make_unique<display::ClipFactory>(library, plainClasses);
  // The maker runs before the game is built, so it must not use game or main.
  if (gameDevice) wrappedDevice = gameDevice(*this);
  Platform platform{stage, realSound ? *realSound : sound, wrappedDevice ? *wrappedDevice : device, timer,
                    network ? *network : net,
                    [this, adverts](display::ClipFactory& f) -> platform::Ads& {
                      // The adverts are made through a callback because the house adverts need the
                      // clip factory that is passed in here.
                      if (adverts == Adverts::Recording) return ads;
                      houseAds = std::make_unique<platform::LocalAds>(stage, f, timer);
                      return *houseAds;
                    }};
  game = std::make_unique<Game>(library, platform, std::move(settings));
  main = &game->main();
}

Harness::~Harness() {
  journal.screen = nullptr;  // the screens go with the game
  // The game was given references to the adverts and the device, so it must go before them.
  game.reset();
  houseAds.reset();
  wrappedDevice.reset();
  display::setContentSource(nullptr);
}

void Harness::tick(int n) {
  for (int i = 0; i < n; ++i) {
    stage.tick();
    // One frame is a sixtieth of a second. The stage ticks first, so a timer due in this frame
    // fires after the stage has moved.
    nowMs += 1000.0 / 60.0;
    timer.advanceTo(nowMs);
  }
}

void Harness::advanceMs(double ms) {
  // Whole frames are ticked while they fit, then the timer alone covers the rest: from 0,
  // advanceMs(40) ticks at about 16.7 and 33.3, then sets the clock to 40. A call shorter than a
  // frame never ticks the stage, however often it is repeated.
  double end = nowMs + ms;
  while (nowMs + 1000.0 / 60.0 <= end) tick();
  nowMs = end;
  timer.advanceTo(nowMs);
}

void Harness::start() {
  // Waits at most 400 frames, about 6.7 seconds of game time, for frame 3.
  for (int i = 0; i < 400 && main->currentFrame() != 3; ++i) tick();
  if (main->currentFrame() != 3) throw std::runtime_error("the intro did not lead to the start-up routine");
}

display::Clip* Harness::find(const std::string& path) const {
  display::Clip* c = main;
  std::stringstream ss(path);
  // Each part names a child of the clip found so far; a missing one ends the walk with null, and
  // an empty path gives main itself.
  std::string part;
  while (c && std::getline(ss, part, '/')) c = c->getChildByName(part);
  return c;
}

display::Clip& Harness::at(const std::string& path) const {
  display::Clip* c = find(path);
  if (!c) throw std::runtime_error("nothing on the display at " + path);
  return *c;
}

display::Point Harness::hitPoint(const display::Clip& c) const {
  display::Rect b = c.getBounds();
  constexpr int kSteps = 15;
  // From the centre outwards, so the point is well inside the control.
  for (int ring = 0; ring <= kSteps / 2; ++ring)
    for (int i = -ring; i <= ring; ++i)
      for (int j = -ring; j <= ring; ++j) {
        // Inner points were tried in earlier rings, so only the edge of this square is tested.
        if (std::max(std::abs(i), std::abs(j)) != ring) continue;
        display::Point p{b.x + b.w * (0.5f + static_cast<float>(i) / kSteps),
                         b.y + b.h * (0.5f + static_cast<float>(j) / kSteps)};
        // The hit may be a clip inside the control, so its parents are searched too. If something
        // else covers the point, the next one is tried; a control covered at all the points tried
        // ends in the exception below.
        for (display::Clip* h = stage.hitTest(p); h; h = h->parent())
          if (h == &c) return p;
      }
  throw std::runtime_error("no point of " + c.describe() + " takes the pointer");
}

void Harness::hover(display::Clip& c) { stage.pointerMove(hitPoint(c)); }

void Harness::pointerDown(display::Clip& c) {
  display::Point p = hitPoint(c);
  stage.pointerMove(p);
  stage.pointerDown(p);
}

void Harness::press(display::Clip& c) { pressAt(hitPoint(c)); }

void Harness::pressAt(display::Point p) {
  // The pointer moves there first, so it is already over the control when it goes down.
  stage.pointerMove(p);
  stage.pointerDown(p);
  stage.pointerUp(p);
}

void Harness::press(const std::string& path) { press(at(path)); }
