#pragma once
// What the display list needs to know of pictures and texts without drawing them: sizes, the
// pixels a hit test looks at, and CPU rasters for masks. A backend rasterizes; tests may use the
// box-only source below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/geometry.h"
#include "platform/display/library.h"

namespace display {

// A CPU picture in straight (not premultiplied) alpha, 0xAARRGGBB per pixel.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint8_t alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return static_cast<std::uint8_t>(pixels[static_cast<size_t>(y) * width + x] >> 24);
  }
};

class ContentSource {
 public:
  virtual ~ContentSource() = default;
  // The text's box at scale 1, in stage units.
  virtual Rect textBounds(const TextStyle& style) = 0;
  // Whether the picture has a drawn pixel at a point of its own coordinates.
  virtual bool pictureHit(const Picture& picture, Point local) = 0;
  // The picture rasterized at a scale (pixels per unit); cached by the source.
  virtual std::shared_ptr<const Image> rasterize(const Picture& picture, float scale) = 0;
  // Decodes a PNG held in memory; null if it is not a valid PNG.
  virtual std::shared_ptr<const Image> decodePng(const std::vector<std::uint8_t>& bytes) = 0;
};

// Treats every picture as an opaque rectangle and every text as a box of the text's size:
// enough for tests of the display list's logic.
class BoxContentSource : public ContentSource {
 public:
  Rect textBounds(const TextStyle& style) override;
  bool pictureHit(const Picture& picture, Point local) override;
  std::shared_ptr<const Image> rasterize(const Picture& picture, float scale) override;
  std::shared_ptr<const Image> decodePng(const std::vector<std::uint8_t>& bytes) override;
};

// The content source the display list asks; set once by the program or the test.
ContentSource& contentSource();
void setContentSource(ContentSource* source);

}  // namespace display
