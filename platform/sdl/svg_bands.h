#pragma once
// One SVG picture rasterized a band of rows at a time, straight into the one image it makes: a
// large picture is made in slices short enough to fit between frames, and is never held twice
// while it is made.
//
// Two ways draw the rows, behind one small interface, with the banding written once here:
// - where the SVG parser and rasterizer are built into the game (the web build), the picture is
//   parsed once, at the first step, and each band rasterizes the parsed shapes that reach its
//   rows;
// - elsewhere SDL_image draws a whole SVG document, so a band is the same document with a root
//   that views only the band's rows (parsed again for every band; workers hide that cost). A
//   document whose root that cannot be said of (no plain width and height, an aspect rule of its
//   own, or lengths in percent, which would follow the band's view) is drawn whole, in one band.
// Both draw at the size and in the colours SDL_image gives the picture made whole.
#include <memory>
#include <string>
#include <utility>

#include "platform/display/content.h"

namespace platform::sdl {

// Draws the rows of one SVG picture.
class SvgRows {
 public:
  virtual ~SvgRows() = default;
  // The size of the image, when known without reading the document; else 0 x 0.
  virtual std::pair<int, int> sizeKnown() const = 0;
  // Reads the document: the size of the image, 0 x 0 if it does not draw.
  virtual std::pair<int, int> open() = 0;
  // Draws rows [y0, y0 + rows) of the picture into the same rows of `into` (of the size open()
  // gave); false if they do not draw.
  virtual bool draw(display::Image& into, int y0, int rows) = 0;
  // Whether the picture may be drawn in more than one band.
  virtual bool banded() const = 0;
  // Whether every band reads the whole document again (else open() parses it once).
  virtual bool parsesEachBand() const = 0;
};

class SvgBands {
 public:
  // The picture's SVG text (colours substituted) drawn at w x h pixels, as SDL_image fits it.
  SvgBands(std::string svg, int w, int h);

  // The size of the image made (SDL_image's, which may round up a pixel from w x h); known from
  // the start when the rows say so, else after the first step.
  int width() const { return image_ ? image_->width : 0; }
  int height() const { return image_ ? image_->height : 0; }
  // Rows made so far.
  int rowsDone() const { return row_; }
  bool done() const { return done_; }
  // Whether the picture can be made in more than one band.
  bool banded() const { return banded_; }
  // Whether every band reads the whole SVG again; if not, the first step only parses it.
  bool parsesEachBand() const { return parsesEachBand_; }
  // Makes the next `rows` rows (at least one; all of them if not banded). A band that fails to
  // draw leaves the picture drawing as nothing.
  void step(int rows);
  // The finished image; null if the SVG does not draw, or before it is done.
  std::shared_ptr<display::Image> take();

 private:
  void allocate(std::pair<int, int> size);

  std::unique_ptr<SvgRows> rows_;  // null once done
  std::shared_ptr<display::Image> image_;  // the image being made; null until its size is known
  bool banded_ = false, parsesEachBand_ = true;
  bool opened_ = false;
  int row_ = 0;
  bool done_ = false;
};

}  // namespace platform::sdl
