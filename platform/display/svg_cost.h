#pragma once
// What rasterizing an SVG costs, read from its text: the rasterizer fills every shape over its
// bounding box, walks every edge over the rows it spans and every shape down all the picture's
// rows, so these sums bound its time, whatever the picture shows.
#include <cstddef>
#include <string_view>

namespace display {

struct SvgCost {
  size_t elements = 0;      // every element, <svg> included
  size_t gradients = 0;     // <linearGradient> and <radialGradient>
  size_t segments = 0;      // path segments of d and points, each command and each implicit repeat
  double fillArea = 0;      // the shapes' bounding boxes (transforms and stroke widths applied), clipped
                            // to the picture, in square units
  double edgeHeight = 0;    // the segments' heights (of the control points, clipped to the picture), in units
  double shapeRows = 0;     // the picture's height once for every shape: each is walked down every row
};

// The cost of an SVG of width x height units. Geometry it cannot read (a length in percent, a
// transform it does not know) counts as covering the whole picture, so the estimate never falls
// short of what the rasterizer does.
SvgCost svgCost(std::string_view text, double width, double height);

}  // namespace display
