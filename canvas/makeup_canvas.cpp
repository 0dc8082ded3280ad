/*
 * Supplies the shared painting canvas with its makeup values: stroke layer at index 1, base width
 * 20.
 */
#include "canvas/makeup_canvas.h"

#include "canvas/palettes.h"

MakeupCanvas::MakeupCanvas(const display::ClipInit& init, platform::Device& device)
    : BrushCanvas(init, device,
                  CanvasKind{1, 20, "machiaj", {palettes::kMakeup.begin(), palettes::kMakeup.end()}, "reset_machiaj",
                             BrushColour::TintTip}) {}
