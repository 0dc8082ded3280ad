#pragma once
// A simple button: frame 1 its up look, 2 its over look, 3 its down look, chosen by the pointer;
// it never plays and shows the hand cursor.
#include "platform/display/clip.h"

namespace display {

class SimpleButton : public Clip {
 public:
  explicit SimpleButton(const ClipInit& init);

 private:
  void show(int look);
  bool pressed_ = false;
};

}  // namespace display
