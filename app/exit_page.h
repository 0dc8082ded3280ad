#pragma once
// The exit dialog: created once at start-up, hidden, drawn above every screen. On its frame 1 it
// adds a loader for the exit panel at (0, 0), above all of its own art.
#include "platform/display/clip.h"
#include "platform/display/loader.h"

class Exit_page : public display::Clip {
 public:
  explicit Exit_page(const display::ClipInit& init);
  display::Loader* panel() const { return panel_; }

 private:
  display::Loader* panel_ = nullptr;
};
