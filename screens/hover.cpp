/*
 * Gives a control its two pointer looks by switching its frame and hand cursor together; the
 * listeners act on the event's current target, so they need no captured state.
 */
#include "screens/hover.h"

namespace hover {

void butons_over(display::Clip& control) {
  control.gotoAndStop(2);
  control.handCursor = true;
}

void butons_out(display::Clip& control) {
  control.gotoAndStop(1);
  control.handCursor = false;
}

void bind(display::Clip& control) {
  control.addEventListener(display::EventType::Over, "butons_over",
                           [](display::PointerEvent& e) { butons_over(*e.currentTarget); });
  control.addEventListener(display::EventType::Out, "butons_out",
                           [](display::PointerEvent& e) { butons_out(*e.currentTarget); });
}

}  // namespace hover
