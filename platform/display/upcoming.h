#pragma once
// What the stage may draw next, so that a renderer can make those pictures and texts before they
// are needed. The road through the game is linear: what the application said comes next (a palette
// on the stage, the next screen), the other frames of clips with timelines (their next frames
// first), and, furthest, the clips hidden on the stage.
#include <vector>

#include "platform/display/library.h"
#include "platform/display/stage.h"

namespace display {

struct UpcomingPicture {
  const Picture* picture = nullptr;
  float scale = 1;  // stage units per picture unit, the larger of the two axes
  int steps = 0;    // to showing it (see upcoming)
};

struct UpcomingText {
  const TextStyle* style = nullptr;  // valid until the stage changes
  float scale = 1;
};

struct Upcoming {
  std::vector<UpcomingPicture> pictures;
  std::vector<UpcomingText> texts;
};

// The steps to what the next touch may show: a part the application named (a palette it opens),
// and the next screen.
constexpr int kNextTouchSteps = 2;

// Nearest first, each picture (or text) at each scale once; those on show are among them.
// Nearness counts the steps to showing it: each frame a timeline must move, the move to another
// screen, and each hidden clip around it that the application did not name. Among the same
// steps, what the application named earlier in its list comes first, except that the screens it
// names next first show what each places itself, then what their parts place.
Upcoming upcoming(Stage& stage, const ArtLibrary& library);

}  // namespace display
