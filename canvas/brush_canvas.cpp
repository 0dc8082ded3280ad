#include "canvas/brush_canvas.h"

#include <cctype>
#include <memory>

using display::EventType;
using display::PointerEvent;

BrushCanvas::BrushCanvas(const display::ClipInit& init, platform::Device& device, CanvasKind kind)
    : Clip(init), device_(device), kind_(std::move(kind)) {
  addFrameAction(1, [this] { setUp(); });
}

void BrushCanvas::setUp() {
  // A second run would add another stroke layer and leave shapes pointing at the new one, so later
  // runs do nothing.
  if (setUp_) return;
  setUp_ = true;
  drawing = false;
  auto layer = std::make_shared<display::StrokeLayer>();
  layer->name = "shapes";
  shapes = static_cast<display::StrokeLayer*>(addChildAt(std::move(layer), kind_.strokePosition));
  child(kind_.resetButton).visible = false;
  child("suport").visible = false;
  for (int k = 1; k <= swatchCount(); ++k) child(swatchName(k)).visible = false;
  hideOwnControls();
  // Needs shapes to be set already, since it puts the line style on that layer.
  artist();
  child("pensula").visible = false;
  for (int k = 1; k <= swatchCount(); ++k) {
    child(swatchName(k)).addEventListener(EventType::Click, "swatch",
                                          [this](PointerEvent& e) { pickSwatch(e.currentTarget->name); });
  }
  child(kind_.resetButton).addEventListener(EventType::Click, "reset", [this](PointerEvent&) { reset(); });
  wireOwnControls();
}

void BrushCanvas::artist() {
  shapes->lineStyle(kind_.baseWidth, selected_);
  Clip& area = child("hit_area");
  area.addEventListener(EventType::Press, "startDrawing", [this](PointerEvent& e) { startDrawing(e); });
  area.addEventListener(EventType::Move, "draw", [this](PointerEvent& e) { draw(e); });
  area.addEventListener(EventType::Release, "stopDrawing", [this](PointerEvent&) { stopDrawing(); });
  // A stroke ends however its press ends: released off the paintable area, or lost with the focus
  // or under the exit dialog. Paint never appears without a press.
  area.addEventListener(EventType::ReleaseOutside, "stopDrawing", [this](PointerEvent&) { stopDrawing(); });
}

// The width lasts until the next swatch pick, when artist() goes back to baseWidth.
void BrushCanvas::setLineWidth(float width) { shapes->lineStyle(width, selected_); }

void BrushCanvas::viz(int k) {
  for (int i = 1; i <= swatchCount(); ++i) child(swatchName(i)).visible = i != k;
}

void BrushCanvas::pickSwatch(const std::string& swatch) {
  for (int k = 1; k <= swatchCount(); ++k) {
    if (swatchName(k) != swatch) continue;
    viz(k);
    selected_ = kind_.colours[static_cast<size_t>(k - 1)];
    // Comes after selected_ is set, because the TintTip case reads the tint from there.
    showColourOnBrush(k);
    break;
  }
  artist();
  Clip& brush = child("pensula");
  brush.visible = true;
  brush.startDrag(true);
}

void BrushCanvas::showColourOnBrush(int k) {
  Clip& brush = child("pensula");
  if (kind_.brushColour == BrushColour::TintTip) brush.child("varf_machiaj").setTint(selected_);
  else brush.child("ruj_cursor").gotoAndStop(k);
}

void BrushCanvas::reset() {
  shapes->clear();
  // A drag in progress goes on: the hidden brush keeps following the pointer.
  child("pensula").visible = false;
  for (int k = 1; k <= swatchCount(); ++k) child(swatchName(k)).visible = true;
}

std::vector<display::Clip*> BrushCanvas::dollParts() const {
  std::vector<display::Clip*> out;
  for (const auto& c : children()) {
    const std::string& n = c->name;
    bool swatch = n.rfind(kind_.swatchPrefix, 0) == 0 && n.size() > kind_.swatchPrefix.size() &&
                  std::isdigit(static_cast<unsigned char>(n[kind_.swatchPrefix.size()]));
    if (swatch || n == "suport" || n == "pensula" || n == kind_.resetButton || ownPaletteControl(n)) continue;
    out.push_back(c.get());
  }
  return out;
}

// The paint lies on the doll, who may stand a little off her place: the pointer is read where the
// paint is, so a stroke lands under the finger.
display::Point BrushCanvas::pointerLocal(const PointerEvent& e) const { return shapes->globalToLocal(e.stagePos); }

void BrushCanvas::startDrawing(PointerEvent& e) {
  // The overlap of the boxes is the only guard: a hidden or resting brush over the paintable
  // area still paints.
  if (!child("pensula").hitTestObject(child("hit_area"))) return;
  display::Point p = pointerLocal(e);
  shapes->moveTo(p.x, p.y);
  // A line to the starting point gives a press without any move a segment of its own.
  shapes->lineTo(p.x, p.y);
  shapes->setMask(&child("masca"));
  drawing = true;
  log("clik");
}

void BrushCanvas::draw(PointerEvent& e) {
  if (!drawing) return;
  // A move with the button up means the release was not seen here, so the stroke ends instead of
  // following the pointer.
  if (!e.buttonDown) return stopDrawing();
  display::Point p = pointerLocal(e);
  shapes->lineTo(p.x, p.y);
}

void BrushCanvas::stopDrawing() { drawing = false; }
