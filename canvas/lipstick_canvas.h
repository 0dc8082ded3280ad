#pragma once
// The lipstick canvas: lipstick painted in 21 colours, and a texture palette of 12 textures laid
// over the lips with a star.
#include "canvas/brush_canvas.h"

class LipstickCanvas : public BrushCanvas {
 public:
  static constexpr int kTextures = 12;
  LipstickCanvas(const display::ClipInit& init, platform::Device& device);
  void textura_ruj_efect();

 protected:
  void wireOwnControls() override;
  bool ownPaletteControl(const std::string& control) const override;

 private:
  void textura_ruj_fun(const std::string& control);
};
