#pragma once
// The hover behaviour of a control: frame 2 with the hand cursor while the pointer is over it,
// frame 1 when it leaves.
#include "platform/display/clip.h"

namespace hover {

void butons_over(display::Clip& control);
void butons_out(display::Clip& control);
// Binds the pair to a control's pointer over and out.
void bind(display::Clip& control);

}  // namespace hover
