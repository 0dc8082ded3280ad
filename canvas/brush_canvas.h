#pragma once
// The painting mechanism the three canvases share: a palette of colour swatches, a brush that
// follows the pointer once a colour is picked, strokes on a stroke layer clipped by the canvas's
// mask, and a reset that wipes the paint. The canvases differ only in the values of their
// CanvasKind and in a few controls of their own.
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/display/clip.h"
#include "platform/display/stroke_layer.h"

// How the brush shows the picked colour.
enum class BrushColour { TintTip, CursorFrame };

struct CanvasKind {
  int strokePosition;                   // child index of the stroke layer; 0 is the lowest
  float baseWidth;                      // line width at set-up and on every swatch pick
  std::string swatchPrefix;             // swatches are prefix1 .. prefixN
  std::vector<display::Color> colours;  // colour of swatch k at k - 1
  std::string resetButton;
  BrushColour brushColour;
};

class BrushCanvas : public display::Clip {
 public:
  BrushCanvas(const display::ClipInit& init, platform::Device& device, CanvasKind kind);

  // True while a stroke is in progress; the play screen sets it to false.
  bool drawing = false;
  // The stroke layer, made at set-up and owned by the canvas (as its child).
  display::StrokeLayer* shapes = nullptr;
  display::Color selectedColour() const { return selected_; }
  const CanvasKind& kind() const { return kind_; }
  int swatchCount() const { return static_cast<int>(kind_.colours.size()); }
  std::string swatchName(int k) const { return kind_.swatchPrefix + std::to_string(k); }

  // Line style at the base width in the selected colour; the pointer handlers go on hit_area
  // (attaching them again changes nothing).
  void artist();
  // Highlights swatch k: hides it and shows every other swatch of the palette.
  void viz(int k);
  // The children that lie on the doll and move with her: all but the palettes and the brush.
  std::vector<display::Clip*> dollParts() const;

 protected:
  // Hooks for the canvas's own controls, called at the matching steps of the set-up.
  virtual void hideOwnControls() {}
  virtual void wireOwnControls() {}
  // Whether a child is one of the canvas's own palette controls (beyond swatches, backing, reset).
  virtual bool ownPaletteControl(const std::string&) const { return false; }
  void setLineWidth(float width);
  void log(const std::string& line) { device_.log(line); }

 private:
  void setUp();
  void pickSwatch(const std::string& swatch);
  void showColourOnBrush(int k);
  void reset();
  void startDrawing(display::PointerEvent& e);
  void draw(display::PointerEvent& e);
  void stopDrawing();
  display::Point pointerLocal(const display::PointerEvent& e) const;

  platform::Device& device_;
  CanvasKind kind_;
  display::Color selected_ = 0x000000;
  bool setUp_ = false;
};
