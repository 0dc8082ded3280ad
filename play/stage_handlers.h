#pragma once
// The play screen's rule of binding: a control holds at most one handler per stage, and a press
// runs the control's screen handlers first (bound directly, in their order) and then only the
// handler that the current stage bound. The handler is looked up when the press arrives, so a
// handler bound while a press is being handled acts from the next press on.
#include <functional>
#include <map>
#include <memory>

#include "platform/display/clip.h"

class StageHandlers {
 public:
  using Handler = std::function<void(display::PointerEvent&)>;
  explicit StageHandlers(std::function<int()> currentStage) : currentStage_(std::move(currentStage)) {}

  // Binds (or replaces) the handler of `stage` for one event type of a control.
  void bind(display::Clip& control, display::EventType type, int stage, Handler handler);
  void unbind(display::Clip& control, display::EventType type, int stage);

 private:
  struct Table {
    std::map<int, Handler> byStage;
  };
  std::shared_ptr<Table> tableFor(display::Clip& control, display::EventType type, bool create);

  std::function<int()> currentStage_;
  // Held weakly: the table lives in the control's own listener and goes with the control.
  std::map<std::pair<display::Clip*, display::EventType>, std::weak_ptr<Table>> tables_;
};
