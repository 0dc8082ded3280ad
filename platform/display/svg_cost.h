#pragma once
// What rasterizing an SVG costs, read from its text: the rasterizer fills every shape over its
// bounding box, walks every edge over the rows it spans and every shape down all the picture's
// rows, so these sums bound its time, whatever the picture shows. The same boxes, united, say
// where in the picture anything is drawn.
#include <cstddef>
#include <string_view>

namespace display {

// A box in the picture's units, empty when x1 <= x0 or y1 <= y0.
struct SvgExtent {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x0 < x1 && y0 < y1); }
};

struct SvgCost {
  size_t elements = 0;      // every element, <svg> included
  size_t gradients = 0;     // <linearGradient> and <radialGradient>
  size_t segments = 0;      // path segments of d and points, each command and each implicit repeat
  double fillArea = 0;      // the shapes' bounding boxes (transforms and stroke widths applied), clipped
                            // to the picture, in square units
  double edgeHeight = 0;    // the segments' heights (of the control points, clipped to the picture), in units
  double shapeRows = 0;     // the picture's height once for every shape: each is walked down every row
  SvgExtent drawn;          // the shapes' boxes united (as for fillArea) and clipped to the picture
};

// The cost of an SVG of width x height units. Geometry it cannot read (a length in percent, a
// transform it does not know) counts as covering the whole picture, so the estimate never falls
// short of what the rasterizer does.
SvgCost svgCost(std::string_view text, double width, double height);

}  // namespace display
