#pragma once
// A started game on the play screen, with helpers to walk the stages by pressing controls.
#include <random>
#include <string>
#include <vector>

#include "app/config.h"
#include "canvas/brush_canvas.h"
#include "play/level_1.h"
#include "tests/harness.h"

struct PlayFixture {
  Harness h;
  Level_1* level = nullptr;

  explicit PlayFixture(platform::Sound* realSound = nullptr, Adverts adverts = Adverts::Recording)
      : h(testSettings(), adverts, realSound) {
    h.start();
    play();
  }
  // Play on the title screen: a new play screen.
  void play() {
    h.press("container/SplashScreen/playBtn");
    level = dynamic_cast<Level_1*>(h.screen());
  }
  display::Clip& c(const std::string& name) const { return level->child(name); }
  BrushCanvas& canvas(const std::string& name) const { return level->childAs<BrushCanvas>(name); }
  void press(const std::string& name) { h.press(c(name)); }
  void pressIn(const std::string& canvasName, const std::string& name) { h.press(canvas(canvasName).child(name)); }
  // Home, and "leave" if the play screen asks first.
  void goHome() {
    press("Restart_btn");
    if (h.screen() == level && c("home_confirm").visible) h.press(c("home_confirm").child("Leave_btn"));
  }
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
  // The advert break under way ends: its advert is asked for after the wait and fails.
  void endBreak() {
    h.advanceMs(3000);
    h.ads.send(platform::AdEvent::Failed);
  }
  // From stage 1 to the wardrobe hub (7) through the first advert break.
  void reachHub() {
    reachDyeStage();
    press("next_vopsea");
    endBreak();
  }
  // A stroke of the brush across the middle of a canvas's paintable area, button held.
  void paint(BrushCanvas& cv) {
    display::Point p = h.hitPoint(cv.child("hit_area"));
    h.stage.pointerMove(p);
    h.stage.pointerDown(p);
    for (float d : {2.0f, 4.0f, 6.0f}) h.stage.pointerMove({p.x + d, p.y + d / 2});
    h.stage.pointerUp({p.x + 6, p.y + 3});
  }
  display::Clip& rack(Category cat, int slot) const { return c(rackName(cat, slot)); }
  display::Clip& layer(Category cat, int slot) const { return c(layerName(cat, slot)); }
  // The slots of a category whose doll layer shows.
  std::vector<int> wornSlots(Category cat) const {
    std::vector<int> out;
    for (int k = 1; k <= kSlots; ++k)
      if (layer(cat, k).visible) out.push_back(k);
    return out;
  }
  std::mt19937& random() { return h.game->services().random; }
  size_t logged(const std::string& line) const { return h.device.count(line); }
};
