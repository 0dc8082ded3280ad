#pragma once
// A started game on the play screen, with helpers to walk the stages by pressing controls.
#include <string>

#include "app/config.h"
#include "canvas/brush_canvas.h"
#include "play/level_1.h"
#include "tests/harness.h"

struct PlayFixture {
  Harness h;
  Level_1* level = nullptr;

  explicit PlayFixture(platform::Sound* realSound = nullptr) : h(testSettings(), Adverts::Recording, realSound) {
    h.start();
    h.press("container/SplashScreen/playBtn");
    level = dynamic_cast<Level_1*>(h.screen());
  }
  display::Clip& c(const std::string& name) const { return level->child(name); }
  BrushCanvas& canvas(const std::string& name) const { return level->childAs<BrushCanvas>(name); }
  void press(const std::string& name) { h.press(c(name)); }
  void pressIn(const std::string& canvasName, const std::string& name) { h.press(canvas(canvasName).child(name)); }
  // Opens the three tools from stage 1 and comes back each time.
  void openAllTools() {
    for (const char* tool : {"machiaj_btn", "ruj_btn", "ruj_texturi"}) {
      press(tool);
      press("mana_mc");
    }
  }
  // From stage 1 to the dye stage (6) by the player's own presses.
  void reachDyeStage() {
    openAllTools();
    press("next1");
    press("hairstyle3");
    press("next1");
  }
  size_t logged(const std::string& line) const { return h.device.count(line); }
};
