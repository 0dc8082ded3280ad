#pragma once
// The CPU raster of a StrokeLayer: a straight-alpha buffer (0xAARRGGBB) covering the mask's bounds
// in layer coordinates, or the stage area mapped into the layer when there is no mask, and no
// buffer at all while nothing is painted. New
// segments are rasterized once each, as antialiased capsules, onto their dirty rectangle, and the
// mask's coverage multiplies the result there. The whole buffer is drawn again from the kept
// segments only when the mask's shapes (its pictures, frames and matrices relative to the layer)
// or the raster scale change.
#include <cstdint>
#include <vector>

#include "platform/display/content.h"
#include "platform/display/geometry.h"

namespace display {

class StrokeLayer;

// A rectangle of buffer pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  PixelRect united(const PixelRect& o) const;
  PixelRect intersected(const PixelRect& o) const;
};

class StrokeRaster {
 public:
  explicit StrokeRaster(StrokeLayer& layer);

  // Brings the buffer up to date at a raster scale (buffer pixels per layer unit): rasterizes the
  // segments added since the last update, or everything again if the mask's shapes or the scale
  // changed. Costs nothing when nothing changed but a walk of the mask's subtree.
  void update(float scale);
  // Forces a full re-render on the next update (e.g. the texture holding it was lost).
  void invalidate() { signature_ = 0, valid_ = false; }

  // The masked buffer, in straight alpha.
  const Image& image() const { return out_; }
  // Where the buffer lies, in layer coordinates: pixel (i, j) covers
  // [origin + (i, j) / scale, origin + (i + 1, j + 1) / scale).
  Rect area() const;
  float scale() const { return scale_; }
  // Buffer pixels changed since the last call, and forgets them.
  PixelRect takeDirty();
  // Changes whenever the buffer is reallocated or redrawn whole: a holder of a copy uploads it all.
  std::uint64_t generation() const { return generation_; }
  // Number of full re-renders so far, for tests and measurements.
  std::uint64_t fullRenders() const { return fullRenders_; }
  // The mask's signature the buffer was last drawn for (0 before the first update).
  std::uint64_t maskSignature() const { return signature_; }

  // Called by the layer.
  void segmentsCleared();

  // Off, every pixel of a capsule goes through the antialiasing formula, its fully covered
  // interior included: the slower reference the quick interior fill is checked and timed against.
  // Both give the same pixels.
  void setFastInterior(bool on) { fastInterior_ = on; }

 private:
  std::uint64_t computeSignature(float scale, Rect& areaOut) const;
  // Sets scale_ for an area at a requested scale, lowered if the buffer would pass its ceiling,
  // and returns the buffer's pixels (empty when the area is empty or cannot be addressed).
  PixelRect fitBuffer(Rect area, float scale);
  void renderAll();
  void rasterizeCoverage();
  void drawCapsule(Point a, Point b, float radius, Color color);

  StrokeLayer& layer_;
  float scale_ = 0;           // buffer pixels per layer unit
  float requestedScale_ = 0;  // what the renderer asked for; scale_ is lower for a huge area
  int originX_ = 0, originY_ = 0;  // buffer origin in layer pixels (layer units x scale)
  Image out_;                       // colour, and alpha multiplied by the mask
  std::vector<std::uint8_t> alpha_;  // alpha before the mask
  std::vector<std::uint8_t> coverage_;  // the mask's coverage; empty when there is no mask
  size_t drawnSegments_ = 0;
  std::uint64_t signature_ = 0;
  bool valid_ = false;
  PixelRect dirty_;
  std::uint64_t generation_ = 0;
  std::uint64_t fullRenders_ = 0;
  bool fastInterior_ = true;
};

}  // namespace display
