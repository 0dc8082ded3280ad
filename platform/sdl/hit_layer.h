#pragma once
// A layer of the stage's overlay that catches the pointer everywhere inside a box, drawn pixels or
// not, so nothing under it sees the input. It draws nothing itself.
#include "platform/display/clip.h"

namespace platform {

class HitLayer : public display::Clip {
 public:
  explicit HitLayer(display::Rect box) : box_(box) {}
  display::Rect contentBounds() const override { return box_; }
  bool hitContent(display::Point local) const override { return box_.contains(local); }

 private:
  display::Rect box_;
};

// Whether c is `ancestor` itself or lies inside it.
inline bool isWithin(const display::Clip* c, const display::Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

}  // namespace platform
