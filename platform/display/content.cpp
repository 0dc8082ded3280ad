/*
 * Keeps the one content source that the display list asks, starting with a box-only fallback. The
 * pointer is never null, because setting null restores the fallback, and it does not own its
 * target.
 */
#include "platform/display/content.h"

namespace display {

namespace {
BoxContentSource fallbackSource;
ContentSource* current = &fallbackSource;
}  // namespace

ContentSource& contentSource() { return *current; }
void setContentSource(ContentSource* source) { current = source ? source : &fallbackSource; }

Rect BoxContentSource::textBounds(const TextStyle& style) {
  // Without a set width, 4 characters at size 20 measure 20 * 0.55 * 4 = 44 wide and 25 high.
  float w = style.width > 0 ? style.width : style.size * 0.55f * static_cast<float>(style.text.size());
  return {0, 0, w, style.size * 1.25f};
}

bool BoxContentSource::pictureHit(const Picture& picture, Point local) {
  return local.x >= 0 && local.y >= 0 && local.x < picture.width && local.y < picture.height;
}

std::shared_ptr<const Image> BoxContentSource::rasterize(const Picture& picture, float scale) {
  auto img = std::make_shared<Image>();
  // Adding 0.5 before the cast rounds to the nearest pixel: 10.6 becomes 11.
  img->width = static_cast<int>(picture.width * scale + 0.5f);
  img->height = static_cast<int>(picture.height * scale + 0.5f);
  img->pixels.assign(static_cast<size_t>(img->width) * img->height, 0xffffffffu);
  return img;
}

std::shared_ptr<const Image> BoxContentSource::decodePng(const std::vector<std::uint8_t>&) { return nullptr; }

}  // namespace display
