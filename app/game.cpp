#include "app/game.h"

#include "app/exit_page.h"
#include "app/intro.h"
#include "app/main_clip.h"
#include "canvas/hair_canvas.h"
#include "canvas/lipstick_canvas.h"
#include "canvas/makeup_canvas.h"
#include "play/level_1.h"
#include "screens/level_selection.h"
#include "screens/splash_screen.h"

using display::ClipInit;

Platform Platform::of(platform::Host& host) {
  return Platform{host.stage(), host.sound(), host.device(), host.timer(), host.net(),
                  [&host](display::ClipFactory& factory) -> platform::Ads& { return host.ads(factory); }};
}

namespace {

void registerGameClasses(display::ClassRegistry& classes, Services& services) {
  Services* s = &services;
  classes.add("Main", [s](const ClipInit& i) { return std::make_shared<Main>(i, *s); });
  classes.add<Intro_1>("Intro_1");
  classes.add<Exit_page>("Exit_page");
  classes.add<SplashScreen>("SplashScreen");
  classes.add<LevelSelection>("LevelSelection");
  classes.add("Level_1", [s](const ClipInit& i) { return std::make_shared<Level_1>(i, *s); });
  classes.add("MakeupCanvas", [s](const ClipInit& i) { return std::make_shared<MakeupCanvas>(i, s->device); });
  classes.add("LipstickCanvas", [s](const ClipInit& i) { return std::make_shared<LipstickCanvas>(i, s->device); });
  classes.add("HairCanvas", [s](const ClipInit& i) { return std::make_shared<HairCanvas>(i, s->device); });
}

}  // namespace

Game::Game(const display::ArtLibrary& library, const Platform& platform, Settings settings)
    : factory_(library, classes_),
      services_{platform.stage, platform.sound, platform.device, platform.timer, platform.net,
                platform.makeAds(factory_), std::move(settings)} {
  registerGameClasses(classes_, services_);
  main_ = std::dynamic_pointer_cast<Main>(factory_.createByClass("Main"));
  if (!main_) throw display::MissingChild("the art's Main symbol is not linked to the Main class");
  services_.stage.setRoot(main_);
}

Game::~Game() {
  // Off the display first: screens that leave it let go of the services they were bound to.
  services_.stage.setRoot(nullptr);
  // Then the application object and everything it still holds (a screen kept for an advert
  // break under way among them) go while the services they unbind from are still there.
  main_.reset();
}
