#include "app/main_clip.h"

#include <exception>
#include <stdexcept>

#include "app/config.h"
#include "app/exit_page.h"
#include "platform/display/factory.h"
#include "screens/links.h"

using display::EventType;
using display::PointerEvent;

Main* Main::_instance = nullptr;

namespace {
constexpr int kMusicLoops = 9999;
constexpr double kDuckedMusic = 0.5;    // -6 dB: the effects are heard over the tune
constexpr double kDuckCheckMs = 100;    // how often a ducked tune looks whether the effects have ended
const char* const kScreens[] = {Config::SPLASH_SCREEN, Config::LEVEL_SCREEN, Config::LEVEL_1};
}  // namespace

Main::Main(const display::ClipInit& init, Services& services)
    : Clip(init), services_(services), panels_(services.net, services.device, services.settings.panelPublicKey) {
  addFrameAction(1, [this] { stop(); });
  addFrameAction(2, [this] {
    // A banner that cannot be started must not hold up the start of the game.
    try {
      IncarcaBanner();
    } catch (const std::exception& e) {
      services_.device.log(std::string("banner failed: ") + e.what());
    }
  });
  addFrameAction(3, [this] {
    stop();
    services_.device.log("f2");
    showSplash();
  });
  _instance = this;
  // The intro plays while the title is made.
  services_.stage.setComingNext("screen", {factory()->symbolOfClass(Config::SPLASH_SCREEN)});
}

Main::~Main() {
  services_.stage.removeKeyListener("checkKeypress");
  services_.stage.removeActivationListener("activation");
  services_.stage.setComingNext("screen", {});
  if (duckCheck_) services_.timer.cancel(duckCheck_);
  keptScreens_.clear();  // their breaks unbind while getInstance still finds this application
  if (_instance == this) _instance = nullptr;
}

Main* Main::getInstance() { return _instance; }

// --- screens ---

display::Clip* Main::currentScreen() const {
  return container && container->numChildren() > 0 ? container->getChildAt(0) : nullptr;
}

void Main::loadScreen(const std::string& screenName) {
  unloadScreen();
  bool known = false;
  for (const char* s : kScreens) known = known || screenName == s;
  if (!known) throw std::invalid_argument("no screen class is registered under the name " + screenName);
  std::shared_ptr<Clip> screen = factory()->createByClass(screenName);
  screen->name = screenName;
  container->addChild(std::move(screen));
  services_.stage.newScreen();
  // From the title the player goes on to play or to the level selection, from the level selection
  // to play; the play screen itself names the title when its last stage comes. Play goes first:
  // it is the road, and a page without workers makes what comes next one picture at a time.
  std::vector<display::Stage::Coming> next;
  if (screenName != Config::LEVEL_1) next.emplace_back(factory()->symbolOfClass(Config::LEVEL_1));
  if (screenName == Config::SPLASH_SCREEN) next.emplace_back(factory()->symbolOfClass(Config::LEVEL_SCREEN));
  services_.stage.setComingNext("screen", std::move(next));
}

void Main::unloadScreen() {
  if (container && container->numChildren() > 0) container->removeChildAt(0);
}

void Main::keepScreen(std::shared_ptr<display::Clip> screen) { keptScreens_.push_back(std::move(screen)); }

void Main::releaseScreen(const display::Clip* screen) {
  std::erase_if(keptScreens_, [screen](const auto& s) { return s.get() == screen; });
}

// --- start-up ---

void Main::showSplash() {
  container = &child("container");
  songs_btn = &child("songs_btn");
  services_.stage.focus();
  loadScreen(Config::SPLASH_SCREEN);
  playBgSound(Config::BGMUSIC1);
  for (const char* sound : Config::EFFECTS) effects_[sound] = services_.sound.create(sound);
  options_mc = std::dynamic_pointer_cast<Exit_page>(factory()->createByClass("Exit_page"));
  if (!options_mc) throw display::MissingChild("the art's Exit_page symbol is not linked to the Exit_page class");
  options_mc->name = "options_mc";
  addChild(options_mc);
  options_mc->visible = false;
  services_.stage.addKeyListener("checkKeypress", [this](display::KeyEvent& e) { checkKeypress(e); });
  services_.stage.addActivationListener("activation", [this](bool active) { active ? activate() : deactivate(); });
}

// --- music and banner ---

void Main::IncarcaBanner() {
  services_.ads.start(services_.settings.adsAppKey, platform::AdAudience{});
  services_.ads.loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Bottom);
  services_.ads.showBanner();
}

void Main::playBgSound(const std::string& className) {
  bgSnd = services_.sound.create(className);
  if (bgSnd) channel1 = bgSnd->play(0, kMusicLoops);
  songs_btn->addEventListener(EventType::Click, "onsongs", [this](PointerEvent&) { onsongs(); });
  songs_btn->handCursor = true;
}

void Main::onsongs() {
  if (songs_btn->currentFrame() == 1) {
    songs_btn->gotoAndStop(2);
    if (channel1) channel1->stop();
    // A fanfare lasts seconds: "sound off" silences it now, not when it ends.
    for (auto& c : ringing_) c->stop();
    ringing_.clear();
    duckMusic();
  } else if (songs_btn->currentFrame() == 2) {
    songs_btn->gotoAndStop(1);
    if (bgSnd) channel1 = bgSnd->play(0, kMusicLoops);
  }
}

std::shared_ptr<platform::SoundChannel> Main::playEffect(const std::string& className, int loops) {
  if (!songs_btn || !songs_btn->visible || songs_btn->currentFrame() != 1) return nullptr;
  auto it = effects_.find(className);
  if (it == effects_.end() || !it->second) return nullptr;
  auto channel = it->second->play(0, loops);
  if (channel) ringing_.push_back(channel);
  duckMusic();
  return channel;
}

// The tune goes down while any effect rings and back up once none does; a timer looks again while
// it is down, since an effect that ends says nothing.
void Main::duckMusic() {
  std::erase_if(ringing_, [](const auto& c) { return !c->playing(); });
  double level = ringing_.empty() ? 1 : kDuckedMusic;
  if (level != musicLevel_ && channel1) channel1->setVolume(level);
  musicLevel_ = level;
  if (!ringing_.empty() && !duckCheck_)
    duckCheck_ = services_.timer.schedule(kDuckCheckMs, [this] {
      duckCheck_ = 0;
      duckMusic();
    });
}

void Main::effect(const std::string& className) {
  if (_instance) _instance->playEffect(className);
}

void Main::MuteSound() {
  ++covers_;
  if (songs_btn) songs_btn->visible = false;
  services_.ads.hideBanner();
}

void Main::ResumeSound() {
  if (covers_ > 0) --covers_;
  if (covers_ > 0) return;  // something else still covers the game
  if (songs_btn) songs_btn->visible = true;
  services_.ads.loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Bottom);
  services_.ads.showBanner();
}

void Main::activate() {
  services_.sound.setGlobalVolume(1, 0);
  services_.device.setIdleMode(platform::IdleMode::KeepAwake);
}

void Main::deactivate() {
  services_.device.setIdleMode(platform::IdleMode::Normal);
  services_.sound.setGlobalVolume(0, 0);
}

// --- keys and the exit dialog ---

void Main::checkKeypress(display::KeyEvent& e) {
  switch (e.key) {
    case display::Key::Back:
      e.preventDefault();
      e.stopPropagation();
      if (!options_mc->visible) openExitDialog();
      services_.device.log("Back key is pressed.");
      break;
    case display::Key::Menu:
      e.preventDefault();
      e.stopPropagation();
      services_.device.log("Menu key is pressed.");
      break;
    case display::Key::Search:
      services_.device.log("Search key is pressed.");
      // The dialog goes and leaves the game silent: it no longer covers the game, but nothing
      // comes back until the next resume.
      if (options_mc->visible && covers_ > 0) --covers_;
      options_mc->visible = false;
      break;
    case display::Key::Other:
      break;
  }
}

void Main::openExitDialog() {
  services_.stage.cancelPointer();  // the dialog covers the game: a press on it ends here
  MuteSound();
  deactivate();
  options_mc->visible = true;
  options_mc->child("Yes_btn").addEventListener(EventType::Click, "fl_ExitApplication",
                                                [this](PointerEvent&) { fl_ExitApplication(); });
  options_mc->child("No_btn").addEventListener(EventType::Click, "fl_ExitNot", [this](PointerEvent&) { fl_ExitNot(); });
  for (int k = 1; k <= 4; ++k) {
    options_mc->child("moreGame" + std::to_string(k))
        .addEventListener(EventType::Click, "OnGame" + std::to_string(k), [k](PointerEvent&) { links::OnGame(k); });
  }
}

bool Main::exitDialogOpen() const { return options_mc && options_mc->visible; }

void Main::fl_ExitApplication() { services_.device.exit(0); }

void Main::fl_ExitNot() {
  activate();
  options_mc->visible = false;
  ResumeSound();
}
