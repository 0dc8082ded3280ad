#pragma once
// A vector stroke layer: line segments in the layer's own coordinates, each with the width and
// colour of the line style in force when it was drawn, fully opaque with round ends and joins.
// Segments are kept compactly and each new one is rasterized once, incrementally, into a CPU
// buffer that the mask multiplies; only a change of the mask's shapes or of the raster scale
// re-renders from the kept segments.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/clip.h"
#include "platform/display/content.h"

namespace display {

struct LineStyle {
  float width = 1;
  Color color = 0;
};

struct Segment {
  Point a, b;
  LineStyle style;
};

class StrokeRaster;

class StrokeLayer : public Clip {
 public:
  StrokeLayer();
  ~StrokeLayer() override;

  void lineStyle(float width, Color color);
  void moveTo(float x, float y);
  // A segment from the pen to (x, y) in the current line style; without a line style it shows
  // nothing and is not kept. The pen moves to (x, y) either way.
  void lineTo(float x, float y);
  // Removes every segment and the line style.
  void clear();

  std::optional<LineStyle> currentStyle() const { return style_; }
  Point pen() const { return pen_; }
  size_t segmentCount() const;
  Segment segment(size_t index) const;
  // Bytes held by the kept segments.
  size_t segmentBytes() const;

  Rect contentBounds() const override { return bounds_; }
  bool isLeaf() const override { return true; }
  void visitContent(ContentVisitor& v) override { v.strokes(*this); }
  // The raster multiplies the mask's shapes into the strokes.
  bool masksItself() const override { return true; }

  // The raster kept for the renderer (see stroke_raster.h).
  StrokeRaster& raster();

 private:
  // Segments are stored as runs: a run is one line style and a polyline of points; a moveTo or
  // a style change starts a new run. A lone dot is a run of two equal points.
  struct Run {
    LineStyle style;
    std::uint32_t firstPoint = 0;  // index into points_
    std::uint32_t pointCount = 0;
  };
  std::vector<Run> runs_;
  std::vector<Point> points_;
  std::vector<std::uint32_t> runOfSegmentStart_;  // per run: index of its first segment
  size_t segments_ = 0;
  std::optional<LineStyle> style_;
  Point pen_;
  bool penMoved_ = true;  // the next segment starts a new run
  Rect bounds_;
  std::unique_ptr<StrokeRaster> raster_;
  friend class StrokeRaster;
};

}  // namespace display
