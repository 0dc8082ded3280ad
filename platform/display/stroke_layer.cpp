/*
 * Records pen strokes as runs over shared point and index arrays, so a polyline stores each joint
 * once. lineStyle and moveTo only change pen state; lineTo adds the segments. The raster reads
 * these arrays when it updates, and only clear notifies it directly.
 */
#include "platform/display/stroke_layer.h"

#include <algorithm>

#include "platform/display/stroke_raster.h"

namespace display {

namespace {
// The box a round-capped segment covers.
Rect capsuleBounds(Point a, Point b, float width) {
  float r = width * 0.5f;
  float l = std::min(a.x, b.x) - r, t = std::min(a.y, b.y) - r;
  return {l, t, std::max(a.x, b.x) + r - l, std::max(a.y, b.y) + r - t};
}
}  // namespace

StrokeLayer::StrokeLayer() : raster_(std::make_unique<StrokeRaster>(*this)) {}
StrokeLayer::~StrokeLayer() = default;

void StrokeLayer::lineStyle(float width, Color color) {
  LineStyle s{std::max(width, 0.0f), color & 0xffffffu};
  // A new style starts a new run; the same style again continues the polyline.
  if (!style_ || style_->width != s.width || style_->color != s.color) penMoved_ = true;
  style_ = s;
}

void StrokeLayer::moveTo(float px, float py) {
  pen_ = {px, py};
  penMoved_ = true;
}

void StrokeLayer::lineTo(float px, float py) {
  Point to{px, py};
  if (!style_) {
    pen_ = to;
    penMoved_ = true;
    return;
  }
  // A run of n points holds n - 1 segments: a new run adds two points, a continued one only its
  // end.
  if (penMoved_ || runs_.empty()) {
    runOfSegmentStart_.push_back(static_cast<std::uint32_t>(segments_));
    runs_.push_back({*style_, static_cast<std::uint32_t>(points_.size()), 2});
    points_.push_back(pen_);
    points_.push_back(to);
    penMoved_ = false;
  } else {
    points_.push_back(to);
    ++runs_.back().pointCount;
  }
  ++segments_;
  bounds_ = bounds_.united(capsuleBounds(pen_, to, style_->width));
  pen_ = to;
}

void StrokeLayer::clear() {
  std::vector<Run>().swap(runs_);
  std::vector<Point>().swap(points_);
  std::vector<std::uint32_t>().swap(runOfSegmentStart_);
  segments_ = 0;
  style_.reset();
  pen_ = {};
  penMoved_ = true;
  bounds_ = {};
  // Resets the raster's drawn count; otherwise segments added after a clear could be skipped as
  // already drawn.
  raster_->segmentsCleared();
}

size_t StrokeLayer::segmentCount() const { return segments_; }

Segment StrokeLayer::segment(size_t index) const {
  if (index >= segments_) return {};
  // Finds the last run starting at or before index. With runs of 3 and 2 points the starts are 0
  // and 2, so index 2 falls in the second run and reads points 3 and 4.
  auto it = std::upper_bound(runOfSegmentStart_.begin(), runOfSegmentStart_.end(), index);
  size_t r = static_cast<size_t>(it - runOfSegmentStart_.begin()) - 1;
  const Run& run = runs_[r];
  size_t p = run.firstPoint + (index - runOfSegmentStart_[r]);
  return {points_[p], points_[p + 1], run.style};
}

size_t StrokeLayer::segmentBytes() const {
  return runs_.capacity() * sizeof(Run) + points_.capacity() * sizeof(Point) +
         runOfSegmentStart_.capacity() * sizeof(std::uint32_t);
}

StrokeRaster& StrokeLayer::raster() { return *raster_; }

}  // namespace display
