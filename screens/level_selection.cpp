/*
 * Wires the home button to play the back sound and load the title screen; without a Main instance
 * a click does nothing.
 */
#include "screens/level_selection.h"

#include "app/config.h"
#include "app/main_clip.h"

LevelSelection::LevelSelection(const display::ClipInit& init) : Clip(init) {
  child("Home_btn").addEventListener(display::EventType::Click, "home", [](display::PointerEvent&) {
    Main* main = Main::getInstance();
    if (!main) return;
    Main::effect(Config::SFX_BACK);
    main->loadScreen(Config::SPLASH_SCREEN);
  });
}
