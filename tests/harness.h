#pragma once
// The headless harness: the real Main with the real art, the recording doubles of every platform
// service, a clock the test moves, and controls pressed by instance path through the same input
// path a pointer takes (so hit-testing is part of every press).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/main_clip.h"
#include "platform/display/library.h"
#include "platform/display/stage.h"
#include "platform/doubles/null_net.h"
#include "platform/doubles/recording_ads.h"
#include "platform/doubles/recording_device.h"
#include "platform/doubles/recording_sound.h"
#include "platform/timer.h"

namespace platform {
class LocalAds;
namespace sdl {
class ContentSdl;
}
}  // namespace platform

Settings testSettings();
std::string artDir();
// The art's files as the game reads them on every target.
std::shared_ptr<const platform::Assets> artFiles();

// One journal of what the game asked of different services, in order, each line with the screen
// showing at the time ("SplashScreen: showBanner"), for tests of an order across services.
struct Journal {
  std::vector<std::string> lines;
  std::function<std::string()> screen;
  void note(const std::string& what) { lines.push_back((screen ? screen() : "") + ": " + what); }
};

// The recording device and advert service, also writing log lines and banner calls to the journal.
class JournalDevice : public platform::RecordingDevice {
 public:
  explicit JournalDevice(Journal& j) : journal_(j) {}
  void log(const std::string& line) override {
    RecordingDevice::log(line);
    journal_.note("log " + line);
  }

 private:
  Journal& journal_;
};
class JournalAds : public platform::RecordingAds {
 public:
  explicit JournalAds(Journal& j) : journal_(j) {}
  void loadBanner(platform::BannerSize size, platform::BannerEdge edge) override {
    RecordingAds::loadBanner(size, edge);
    journal_.note(calls.back());
  }
  void showBanner() override {
    RecordingAds::showBanner();
    journal_.note("showBanner");
  }
  void hideBanner() override {
    RecordingAds::hideBanner();
    journal_.note("hideBanner");
  }

 private:
  Journal& journal_;
};

// Which advert service the game gets: the recording double, or the desktop's house adverts.
enum class Adverts { Recording, House };

class Harness {
 public:
  // Makes the device the game is given, around the recording `device` (a decorator), with the
  // harness's stage and a factory of the art's plain clips at hand.
  using DeviceMaker = std::function<std::unique_ptr<platform::Device>(Harness&)>;
  // `realSound`, if given, serves the game instead of the recording `sound`; `gameDevice`, if
  // given, makes the game's device instead of the recording `device` itself; `network`, if given
  // (a real one), serves the game's fetches instead of the recording `net`.
  explicit Harness(Settings settings = testSettings(), Adverts adverts = Adverts::Recording,
                   platform::Sound* realSound = nullptr, const DeviceMaker& gameDevice = {},
                   platform::Net* network = nullptr);
  ~Harness();

  // Timeline ticks at 60 a second; the harness clock and the timers move with them.
  void tick(int n = 1);
  void advanceMs(double ms);
  // Plays the intro until the start-up routine has run (Main on frame 3).
  void start();

  // The clip at an instance path from the root ("container/SplashScreen/playBtn"), or null.
  display::Clip* find(const std::string& path) const;
  display::Clip& at(const std::string& path) const;
  // A stage point where the clip (or something inside it) is the top-most pointer target.
  display::Point hitPoint(const display::Clip& c) const;
  // Pointer input at the clip's hit point: over, press, release.
  void press(const std::string& path);
  void press(display::Clip& c);
  void pressAt(display::Point p);
  void pointerDown(display::Clip& c);
  void hover(display::Clip& c);
  display::Clip* screen() const { return main ? main->currentScreen() : nullptr; }
  std::string screenName() const { return screen() ? screen()->name : ""; }

  Journal journal;
  display::Stage stage;
  platform::RecordingSound sound;
  JournalDevice device{journal};
  platform::Timer timer;
  platform::RecordingNet net;
  JournalAds ads{journal};
  std::unique_ptr<platform::LocalAds> houseAds;  // with Adverts::House
  std::unique_ptr<platform::sdl::ContentSdl> content;
  display::ArtLibrary library;
  display::ClassRegistry plainClasses;  // none: platform overlays are plain clips and buttons
  std::unique_ptr<display::ClipFactory> plainFactory;
  std::unique_ptr<platform::Device> wrappedDevice;  // the game's device when one was made
  std::unique_ptr<Game> game;
  Main* main = nullptr;
  double nowMs = 0;
};
