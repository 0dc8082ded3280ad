/*
 * Sets up BrushCanvas for lipstick and adds a texture palette. A click on a texture button turns
 * textura_ruj_holder to a frame and plays stea. Strokes are not involved, so reset_ruj leaves the
 * texture and reset_textura_ruj leaves the paint.
 */
#include "canvas/lipstick_canvas.h"

#include "canvas/palettes.h"

using display::EventType;
using display::PointerEvent;

LipstickCanvas::LipstickCanvas(const display::ClipInit& init, platform::Device& device)
    : BrushCanvas(init, device,
                  CanvasKind{2, 20, "ruj", {palettes::kLipstick.begin(), palettes::kLipstick.end()}, "reset_ruj",
                             BrushColour::CursorFrame}) {}

namespace {
std::string texture(int k) { return "textura_ruj" + std::to_string(k); }
}  // namespace

void LipstickCanvas::wireOwnControls() {
  child("suport_textura_ruj").visible = false;
  for (int k = 1; k <= kTextures; ++k) child(texture(k)).visible = false;
  child("reset_textura_ruj").visible = false;
  auto handler = [this](PointerEvent& e) { textura_ruj_fun(e.currentTarget->name); };
  for (int k = 1; k <= kTextures; ++k) child(texture(k)).addEventListener(EventType::Click, "textura_ruj_fun", handler);
  child("reset_textura_ruj").addEventListener(EventType::Click, "textura_ruj_fun", handler);
}

void LipstickCanvas::textura_ruj_fun(const std::string& control) {
  Clip& holder = child("textura_ruj_holder");
  // Returns before the effect, so clearing a texture does not play stea.
  if (control == "reset_textura_ruj") {
    holder.gotoAndStop(1);
    return;
  }
  for (int k = 1; k <= kTextures; ++k) {
    if (control != texture(k)) continue;
    // Frame 1 is the reset state, so textures start one later: textura_ruj3 shows frame 4.
    holder.gotoAndStop(k + 1);
    textura_ruj_efect();
    return;
  }
}

void LipstickCanvas::textura_ruj_efect() {
  log("plsfadosifjaosi");
  child("stea").play();
}

bool LipstickCanvas::ownPaletteControl(const std::string& control) const {
  // Whole names, not a prefix: textura_ruj_holder begins the same way but has to stay in
  // dollParts().
  for (int k = 1; k <= kTextures; ++k)
    if (control == texture(k)) return true;
  return control == "suport_textura_ruj" || control == "reset_textura_ruj";
}
