#pragma once
// Pointer and key events of the display list.
#include <functional>
#include <string>

#include "platform/display/geometry.h"

namespace display {

class Clip;

// ReleaseOutside goes to the object that took the press when the press ends anywhere else: a
// release away from it, or a press cancelled (focus lost, something covering the display).
enum class EventType { Press, Release, Move, Over, Out, Click, ReleaseOutside };

enum class EventPhase { AtTarget, Bubbling };

struct PointerEvent {
  EventType type = EventType::Press;
  Clip* target = nullptr;         // the object the pointer hit
  Clip* currentTarget = nullptr;  // the object whose handler runs
  EventPhase phase = EventPhase::AtTarget;
  Point stagePos;                 // the pointer, in stage units
  bool buttonDown = false;        // a press is in progress (a move with it is a drag)
  bool propagationStopped = false;
  void stopPropagation() { propagationStopped = true; }
};

using PointerHandler = std::function<void(PointerEvent&)>;

enum class Key { Back, Menu, Search, Other };

struct KeyEvent {
  Key key = Key::Other;
  bool defaultPrevented = false;
  bool propagationStopped = false;
  void preventDefault() { defaultPrevented = true; }
  void stopPropagation() { propagationStopped = true; }
};

using KeyHandler = std::function<void(KeyEvent&)>;

}  // namespace display
