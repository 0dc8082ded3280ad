/*
 * Finds the title screen's five controls by name and gives each a click handler. The play and
 * level buttons share OnCarGame, which picks the sound and the screen to load; the other three
 * pass the click on to links. Play, more-games and the logo also get the hover pair.
 */
#include "screens/splash_screen.h"

#include "app/config.h"
#include "app/main_clip.h"
#include "screens/hover.h"
#include "screens/links.h"

using display::EventType;
using display::PointerEvent;

SplashScreen::SplashScreen(const display::ClipInit& init) : Clip(init) {
  Clip& playBtn = child("playBtn");
  Clip& levelBtn = child("Level_btn");
  Clip& more = child("Morebtn");
  Clip& logo = child("yourLogoSmll");
  Clip& privacy = child("privacy_policy");
  playBtn.addEventListener(EventType::Click, "OnCarGame", OnCarGame);
  hover::bind(playBtn);
  levelBtn.addEventListener(EventType::Click, "OnCarGame", OnCarGame);
  more.addEventListener(EventType::Click, "btnLogoMore", [](PointerEvent&) { links::btnLogoMore(); });
  hover::bind(more);
  logo.addEventListener(EventType::Click, "btnLogoMore5", [](PointerEvent&) { links::btnLogoMore5(); });
  hover::bind(logo);
  privacy.addEventListener(EventType::Click, "privacy_policy_fun", [](PointerEvent&) { links::privacy_policy_fun(); });
}

// Tells the two navigation controls apart by the control the handler is attached to.
void SplashScreen::OnCarGame(PointerEvent& e) {
  const std::string& which = e.currentTarget->name;
  Main* main = Main::getInstance();
  if (!main) return;
  // These names must match the ones the constructor looks up; a control with another name would
  // get neither a sound nor a screen.
  if (which == "playBtn") {
    Main::effect(Config::SFX_PLAY);
    main->loadScreen(Config::LEVEL_1);
  } else if (which == "Level_btn") {
    Main::effect(Config::SFX_TAP);
    main->loadScreen(Config::LEVEL_SCREEN);
  }
}
