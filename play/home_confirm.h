#pragma once
// Home in the middle of a makeover asks first, with pictures only: the heart stays and keeps every
// stroke and pick, the door leaves for the title.
#include <functional>

#include "platform/display/clip.h"

class HomeConfirm {
 public:
  // `dialog` is the play screen's question (its children Stay_btn and Leave_btn); `leave` goes home.
  HomeConfirm(display::Clip& dialog, std::function<void()> leave);

  void open();
  bool isOpen() const { return dialog_.visible; }

 private:
  void close();

  display::Clip& dialog_;
  std::function<void()> leave_;
};
