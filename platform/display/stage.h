#pragma once
// The stage: the top of the display list, the timeline tick and input dispatch. Pointer events are
// hit-tested top-most first, dispatched to the target and bubbled to its ancestors; the path and
// each node's handlers are fixed before any handler runs. The pressed and hovered objects are
// held weakly, so removing them from the display clears them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/clip.h"
#include "platform/display/events.h"

namespace display {

enum class Cursor { Arrow, Hand };

class Stage {
 public:
  // The reference layout is 1280 x 800 (16:10). The stage is always 800 units high; its width
  // follows the screen's shape from 1160 (about 3:2) to 21:9, and the reference layout lies
  // centred in it, so stage units keep their meaning and the visible area runs from left() to
  // left() + width(). Narrower, the side panels would reach the doll's hair (x 500 to 780):
  // a 4:3 screen shows thin bars above and below instead.
  static constexpr float kWidth = 1280, kHeight = 800;
  static constexpr float kMinWidth = 1160, kMaxWidth = kHeight * 21 / 9;
  // The width for a screen of w x h pixels.
  static float widthFor(float w, float h);
  // The area of the widest stage: what covers it covers any screen.
  static constexpr Rect widest() { return {(kWidth - kMaxWidth) / 2, 0, kMaxWidth, kHeight}; }

  Stage();
  ~Stage();

  // The application's root clip (drawn first) and an overlay above it for the platform's own
  // layers (advert previews).
  void setRoot(std::shared_ptr<Clip> root);
  Clip* root() const { return root_.get(); }
  Clip& overlay() { return *overlay_; }
  Clip& top() { return *top_; }

  // The stage's width (clamped to kMinWidth..kMaxWidth); anchored clips move with the edges.
  void setWidth(float width);
  float width() const { return width_; }
  float left() const { return (kWidth - width_) / 2; }
  Rect visible() const { return {left(), 0, width_, kHeight}; }

  // The compact layout: on a small screen (a phone) the palettes and buttons grow and re-flow
  // into the extra width (placements with "compact" in the art), so that a child's finger hits
  // them. The platform knows the screen's physical size; compactFor decides from the
  // millimetres a stage unit measures on it (0: unknown, the usual layout).
  static constexpr float kFingerMm = 9;        // the least a control is across, for a child's finger
  static constexpr float kSmallestControl = 76;  // units: the usual layout's smallest controls (swatches)
  static bool compactFor(float mmPerUnit) { return mmPerUnit > 0 && mmPerUnit * kSmallestControl < kFingerMm; }
  void setCompact(bool compact);
  bool compact() const { return compact_; }

  // One tick of every playing timeline on the display.
  void tick();
  // Whether a tick would move a playhead: some clip on the display plays and has frames to move
  // through. When none does, the display changes only through input, timers and fetches.
  bool animating() const;
  // How many of the next ticks (up to `limit`) would move only playheads and change nothing
  // drawn, no action run: the loop may sleep through them and catch up when it wakes.
  int quietTicks(int limit) const;

  // Pointer input in stage units, in the order it happened.
  void pointerDown(Point p);
  void pointerMove(Point p);
  void pointerUp(Point p);
  Point pointer() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  // The press in progress, if any, is lost: its object hears ReleaseOutside and no click follows.
  void cancelPointer();
  Cursor cursor() const;
  // Re-hit-tests under a still pointer (after the display changed under it).
  void refreshHover();

  // The top-most clip that takes pointer input at a stage point, or null.
  Clip* hitTest(Point p) const;
  // The clip pointer events at a stage point go to: hitTest's, when it or an ancestor listens for
  // the pointer (or shows the hand), otherwise null, as nothing would hear them.
  Clip* pointerTarget(Point p) const;

  // Keys: application-wide handlers; returns whether the device's default handling was prevented.
  // Listeners hear a key in the order they were added; one that stops propagation hides it from
  // those after it.
  bool addKeyListener(const std::string& key, KeyHandler handler);
  void removeKeyListener(const std::string& key);
  bool keyDown(Key key);

  // Activation of the top-level display (foreground gained or lost).
  bool addActivationListener(const std::string& key, std::function<void(bool active)> handler);
  void removeActivationListener(const std::string& key);
  void setActive(bool active);
  bool active() const { return active_; }

  // Keyboard focus on the stage itself.
  void focus() { focused_ = true; }
  bool focused() const { return focused_; }

  // The application moved to another screen: the renderer gives back the rasters the next frame
  // does not draw. screen() counts the moves.
  void newScreen() { ++screen_; }
  std::uint64_t screen() const { return screen_; }
  // What the application (or a platform layer) may show next, by who shows it, so that its
  // pictures are made while the player is still here: a symbol at a frame (a screen or layer not
  // on the stage yet), a clip on the stage at another frame (the next stage), or a clip whose
  // hidden parts the next touch may show (a palette), what comes soonest first. An empty list
  // takes the owner's back.
  struct Coming {
    Coming(const Symbol& s, int f = 1) : symbol(&s), frame(f) {}
    explicit Coming(const Clip& c, int f = 0) : frame(f), clip(c.weak_from_this()) {}
    const Symbol* symbol = nullptr;
    int frame = 1;  // for a clip, 0: its hidden parts
    std::weak_ptr<const Clip> clip;
  };
  void setComingNext(const std::string& owner, std::vector<Coming> next);
  const std::map<std::string, std::vector<Coming>>& comingNext() const { return comingNext_; }

  // Drag: one clip at a time follows the pointer.
  void startDrag(Clip& clip, bool lockCenter);
  void stopDrag(Clip& clip);
  Clip* dragged() const { return dragged_.lock().get(); }

 private:
  void dispatch(EventType type, Clip* target, Point p);
  void releaseOutside(const std::shared_ptr<Clip>& pressed, const Clip* releaseTarget, Point p);
  void updateHover(Point p);
  void followDrag();
  struct Probe;
  Clip* hitTestIn(Clip& clip, const Matrix& parentMatrix, Point p, Probe* probe, bool heard) const;
  bool contentHit(const Clip& clip, const Matrix& m, Point p, Probe* probe, bool heard) const;

  std::shared_ptr<Clip> top_, root_, overlay_;
  Point pointer_;
  std::weak_ptr<Clip> pressed_;
  bool held_ = false;
  std::vector<std::weak_ptr<Clip>> hoverChain_;  // target first, up to the top
  std::weak_ptr<Clip> dragged_;
  Point dragOffset_;
  struct KeyListener {
    std::string key;
    KeyHandler handler;
  };
  std::vector<KeyListener> keyListeners_;
  std::vector<std::pair<std::string, std::function<void(bool)>>> activationListeners_;
  bool active_ = true;
  bool focused_ = false;
  std::uint64_t screen_ = 0;
  float width_ = kWidth;
  bool compact_ = false;
  std::map<std::string, std::vector<Coming>> comingNext_;
};

}  // namespace display
