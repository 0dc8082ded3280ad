#pragma once
// A dump of the scene for tools that drive the game from outside: one JSON object per named clip
// on the display, with its path, frame, visibility, box in window pixels and whether a handler of
// its own answers a press or a click.
#include <functional>
#include <string>

#include "platform/display/stage.h"

namespace display {

std::string sceneDump(Stage& stage, const std::function<Rect(Rect)>& stageToWindow);

}  // namespace display
