#pragma once
// The title screen: Play starts a dress-up game, the level button opens the level selection, and
// three controls lead out of the game.
#include "platform/display/clip.h"

class SplashScreen : public display::Clip {
 public:
  explicit SplashScreen(const display::ClipInit& init);

 private:
  static void OnCarGame(display::PointerEvent& e);
};
