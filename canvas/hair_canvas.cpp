/*
 * Supplies the hair palette's values to BrushCanvas and adds brush size buttons, hidden and then
 * wired through the set-up hooks.
 */
#include "canvas/hair_canvas.h"

#include "canvas/palettes.h"

using display::EventType;
using display::PointerEvent;

// Base width 40 is not one of kSizes; artist() restores it at every swatch pick, so a pressed size
// lasts only until the next colour.
HairCanvas::HairCanvas(const display::ClipInit& init, platform::Device& device)
    : BrushCanvas(init, device,
                  CanvasKind{1, 40, "machiaj", {palettes::kHairDye.begin(), palettes::kHairDye.end()},
                             "reset_hairstyle_holder", BrushColour::TintTip}) {}

void HairCanvas::hideOwnControls() {
  for (size_t i = 1; i <= kSizes.size(); ++i) child("marime" + std::to_string(i)).visible = false;
}

// The size buttons act on the press itself.
void HairCanvas::wireOwnControls() {
  for (size_t i = 0; i < kSizes.size(); ++i) {
    float width = kSizes[i];
    child("marime" + std::to_string(i + 1))
        .addEventListener(EventType::Press, "marime_fun", [this, width](PointerEvent&) { setLineWidth(width); });
  }
}

// Keeps the size buttons out of dollParts().
bool HairCanvas::ownPaletteControl(const std::string& control) const { return control.rfind("marime", 0) == 0; }
