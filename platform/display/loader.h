#pragma once
// A loader clip: shows a picture that was fetched and verified elsewhere. Until then it is empty.
#include <cstdint>
#include <memory>

#include "platform/display/clip.h"
#include "platform/display/content.h"

namespace display {

class Loader : public Clip {
 public:
  Loader() = default;
  void show(std::shared_ptr<const Image> image) { image_ = std::move(image), ++shown_; }
  const Image* image() const { return image_.get(); }
  // How many pictures were shown so far: a renderer tells a new picture from the last one by it.
  std::uint64_t shown() const { return shown_; }
  Rect contentBounds() const override {
    return image_ ? Rect{0, 0, static_cast<float>(image_->width), static_cast<float>(image_->height)} : Rect{};
  }
  // The panel takes no input of its own.
  bool hitContent(Point) const override { return false; }
  void visitContent(ContentVisitor& v) override { v.loadedImage(*this); }

 private:
  std::shared_ptr<const Image> image_;
  std::uint64_t shown_ = 0;
};

}  // namespace display
