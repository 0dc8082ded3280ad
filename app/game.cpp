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

std::shared_ptr<Main> startApplication(display::ClipFactory& factory, display::Stage& stage) {
  auto main = std::dynamic_pointer_cast<Main>(factory.createByClass("Main"));
  if (!main) throw display::MissingChild("the art's Main symbol is not linked to the Main class");
  stage.setRoot(main);
  return main;
}
