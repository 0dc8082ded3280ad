#pragma once
// One SVG picture rasterized a band of rows at a time, straight into the one image it makes: a
// large picture is made in slices short enough to fit between frames, and is never held twice
// while it is made (only one band of the loader's surface beside it).
//
// SDL_image draws a whole SVG document, so a band is the same document with a root that views
// only the band's rows: the same mapping from user units to pixels, moved up by the band's first
// row. A document whose root that cannot be said of (no plain width and height, an aspect rule
// of its own, or lengths in percent, which would follow the band's view) is drawn whole, in one
// band.
#include <memory>
#include <string>

#include "platform/display/content.h"

namespace platform::sdl {

class SvgBands {
 public:
  // The picture's SVG text (colours substituted) drawn at w x h pixels, as SDL_image fits it.
  SvgBands(std::string svg, int w, int h);

  // The size of the image made (SDL_image's, which may round up a pixel from w x h); known from
  // the start when banded, else once drawn.
  int width() const { return image_ ? image_->width : 0; }
  int height() const { return image_ ? image_->height : 0; }
  // Rows made so far.
  int rowsDone() const { return row_; }
  bool done() const { return done_; }
  // Whether the picture can be made in more than one band.
  bool banded() const { return !head_.empty(); }
  // Makes the next `rows` rows (at least one; all of them if not banded). A band that fails to
  // draw leaves the picture drawing as nothing.
  void step(int rows);
  // The finished image; null if the SVG does not draw, or before it is done.
  std::shared_ptr<display::Image> take();

 private:
  bool parseRoot(int w, int h);

  std::string svg_;                 // the whole document
  std::string head_, tail_;         // around the root's own size and view, when banded
  float originX_ = 0, originY_ = 0;  // the user point at pixel (0, 0)
  float pixelsPerUnitX_ = 1, pixelsPerUnitY_ = 1;
  int w_ = 0, h_ = 0;               // the size asked for
  std::shared_ptr<display::Image> image_;  // the image being made; null until a document not banded is drawn
  int row_ = 0;
  bool done_ = false;
};

}  // namespace platform::sdl
