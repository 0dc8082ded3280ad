/*
 * Pointer events choose the frame: four listeners attached at construction keep pressed_ up to
 * date and ask show for a look.
 */
#include "platform/display/button.h"

namespace display {

SimpleButton::SimpleButton(const ClipInit& init) : Clip(init) {
  handCursor = true;
  stop();
  const std::string key = "simple-button-look";
  addEventListener(EventType::Over, key, [this](PointerEvent&) { show(pressed_ ? 3 : 2); });
  addEventListener(EventType::Out, key, [this](PointerEvent&) { pressed_ = false, show(1); });
  addEventListener(EventType::Press, key, [this](PointerEvent&) { pressed_ = true, show(3); });
  addEventListener(EventType::Release, key, [this](PointerEvent&) { pressed_ = false, show(2); });
}

// A symbol with two frames shows frame 2 while pressed, since min(3, 2) is 2.
void SimpleButton::show(int look) { gotoAndStop(std::min(look, totalFrames())); }

}  // namespace display
