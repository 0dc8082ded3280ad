#pragma once
// Clip: the node of the display list. A clip has a name, children in order, a transform,
// visibility, alpha, an optional tint and mask, and the frames of its symbol with a playhead of its
// own. Children that the art places on a span of frames exist while the playhead is inside the
// span and keep their state for as long as they exist. Moves between frames are synchronous: the
// children of the new frame are reconciled and its action runs before the move returns.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/events.h"
#include "platform/display/geometry.h"
#include "platform/display/library.h"

namespace display {

class ClipFactory;
class Stage;
class PictureClip;
class TextClip;
class StrokeLayer;
class Loader;

// What a clip draws of its own, by kind: each kind of leaf calls the one method for it, so whoever
// draws the stage or plans what it shows next handles every kind in one place, and a new kind of
// leaf adds its method here (and every visitor then must say what it does with it).
class ContentVisitor {
 public:
  virtual void picture(PictureClip& clip) = 0;
  virtual void text(TextClip& clip) = 0;
  virtual void strokes(StrokeLayer& clip) = 0;
  virtual void loadedImage(Loader& clip) = 0;

 protected:
  ~ContentVisitor() = default;
};

// What a clip class's constructor receives: its symbol (null for a clip made by code) and the
// factory that builds its children.
struct ClipInit {
  const Symbol* symbol = nullptr;
  ClipFactory* factory = nullptr;
};

// Which edge of the screen a clip keeps its distance to when the stage is wider or narrower than
// the 1280-unit reference layout: none (it stays with the centred layout, as the doll does), the
// left edge or the right edge.
enum class Anchor : std::uint8_t { Centred, Left, Right };

// The art's name for a child was not found where the code needs it.
class MissingChild : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Clip : public std::enable_shared_from_this<Clip> {
 public:
  explicit Clip(const ClipInit& init = {});
  virtual ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  std::string name;
  float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  bool mouseEnabled = true;   // false: the clip itself is never a pointer target
  bool mouseChildren = true;  // false: nothing inside it is a pointer target
  bool handCursor = false;    // the hand cursor shows while the pointer is over it
  Anchor anchor = Anchor::Centred;
  // In the compact layout (a small screen) the clip is moved by (dx, dy) and scaled about its
  // origin; a tween moves it from there.
  struct Compact {
    float dx = 0, dy = 0, scale = 1;
    Anchor anchor = Anchor::Centred;  // the edge it keeps to there
  };
  Compact compact;

  // --- children ---
  Clip* parent() const { return parent_; }
  int numChildren() const { return static_cast<int>(children_.size()); }
  Clip* getChildAt(int index) const;
  Clip* getChildByName(const std::string& childName) const;
  // The named child, or MissingChild naming it and this clip.
  Clip& child(const std::string& childName) const;
  template <typename T>
  T& childAs(const std::string& childName) const {
    Clip& c = child(childName);
    T* t = dynamic_cast<T*>(&c);
    if (!t) throw MissingChild(describe() + ": child " + childName + " is not of the class the code needs");
    return *t;
  }
  int getChildIndex(const Clip* c) const;
  Clip* addChild(std::shared_ptr<Clip> c);
  Clip* addChildAt(std::shared_ptr<Clip> c, int index);  // index clamped to [0, numChildren]
  std::shared_ptr<Clip> removeChild(Clip* c);
  std::shared_ptr<Clip> removeChildAt(int index);
  const std::vector<std::shared_ptr<Clip>>& children() const { return children_; }

  // --- timeline ---
  int currentFrame() const { return currentFrame_; }
  int totalFrames() const { return totalFrames_; }
  bool isPlaying() const { return playing_; }
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  void play();
  void stop();
  // The code's action for a frame; it replaces the art's action for that frame.
  void addFrameAction(int frame, std::function<void()> action);
  // One step of the playhead, called by the stage once per timeline tick while playing.
  void advance();
  // How many of the next steps (up to `limit`) would move only the playhead: frames with the
  // same children and no action, whose tweens give the children the values they already have
  // (a blink's open-eyed frames). A clip that does not move gives `limit`. Tweens of children
  // that are not drawn (hidden, or all of the clip when `hidden`) change nothing on screen.
  int quietSteps(int limit, bool hidden = false) const;
  // Enters the clip's first frame once, after the clip class's constructor has finished: runs the
  // action of frame 1, or moves to the frame the constructor chose with startAt.
  void enterFirstFrame();

  // --- events ---
  // Adds a handler under a key; a handler already attached under that key changes nothing.
  bool addEventListener(EventType type, const std::string& key, PointerHandler handler);
  bool removeEventListener(EventType type, const std::string& key);
  bool hasEventListener(EventType type, const std::string& key) const;
  bool hasEventListener(EventType type) const;
  bool hasEventListener() const { return !listeners_.empty(); }  // of any type
  // Copies of the handlers of one type, so handlers changed during a dispatch act from the next.
  std::vector<PointerHandler> handlersFor(EventType type) const;

  // --- geometry ---
  // The transform from the clip's coordinates to its parent's; an anchored clip is moved with its
  // screen edge, so everything that places, draws or hit-tests it sees where it is drawn.
  Matrix localMatrix() const {
    if (!compactLayout_) return Matrix::fromTransform(x + anchorOffset(), y, scaleX, scaleY, rotation);
    return Matrix::fromTransform(x + anchorOffset() + compact.dx, y + compact.dy, scaleX * compact.scale,
                                 scaleY * compact.scale, rotation);
  }
  // How far an anchored clip lies from where the reference layout puts it.
  float anchorOffset() const {
    Anchor a = compactLayout_ ? compact.anchor : anchor;
    return a == Anchor::Left ? -sideShift_ : a == Anchor::Right ? sideShift_ : 0;
  }
  // How far each screen edge lies beyond the reference layout's, in stage units (negative on a
  // screen narrower than 16:10). One stage is shown at a time; Stage::setWidth sets it.
  static float sideShift() { return sideShift_; }
  static void setSideShift(float shift) { sideShift_ = shift; }
  // Whether the compact layout is on (Stage::setCompact).
  static bool compactLayout() { return compactLayout_; }
  static void setCompactLayout(bool on) { compactLayout_ = on; }
  Matrix concatenatedMatrix() const;  // to stage units
  Point localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
  Point globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }
  // The box of everything the clip draws, hidden children included, in the given space (null:
  // stage units).
  Rect getBounds(const Clip* targetSpace = nullptr) const;
  // Whether the two boxes, in stage units, overlap.
  bool hitTestObject(const Clip& other) const;
  // The box of the clip's own content in its own coordinates (pictures, text, strokes).
  virtual Rect contentBounds() const { return {}; }
  // Whether the clip's own content has a drawn pixel at a local point.
  virtual bool hitContent(Point) const { return false; }
  // Content leaves (pictures, texts, strokes) are never event targets: their parent clip is.
  virtual bool isLeaf() const { return false; }
  // Tells the visitor what the clip draws of its own; a clip that only holds children draws nothing.
  virtual void visitContent(ContentVisitor&) {}
  // Whether the clip applies its mask to its own pixels; other masked clips are clipped to the
  // mask's box.
  virtual bool masksItself() const { return false; }

  // --- looks ---
  void setTint(std::optional<Color> tint);
  std::optional<Color> tint() const { return tint_; }
  void setMask(Clip* maskClip);
  Clip* mask() const { return mask_; }
  bool isMask() const { return maskOf_ != nullptr; }
  Clip* maskedClip() const { return maskOf_; }

  // --- drag ---
  void startDrag(bool lockCenter = false);
  void stopDrag();

  // --- stage ---
  Stage* stage() const;  // the stage this clip is on, or null
  bool onStage() const { return stage() != nullptr; }
  std::string path() const;      // instance names from the root, joined by '/'
  std::string describe() const;  // for error messages

  const Symbol* symbol() const { return symbol_; }

 protected:
  // For constructors: the frame a new clip starts on. Its entry runs once, when the clip enters
  // its first frame, so it never runs inside a half-made object.
  void startAt(int frame) { startFrame_ = frame; }
  // Called when the clip, or an ancestor, is removed from the displayed tree.
  virtual void onRemovedFromStage() {}
  // The factory that built this clip from the art, for clips that create others.
  ClipFactory* factory() const { return factory_; }

 private:
  friend class Stage;
  void enterFrame(int frame);
  void reconcileChildren();
  void applyTweens();
  void runFrameAction(int frame);
  void setParent(Clip* p);
  void notifyRemovedFromStage();

  inline static float sideShift_ = 0;
  inline static bool compactLayout_ = false;
  const Symbol* symbol_ = nullptr;
  ClipFactory* factory_ = nullptr;
  Clip* parent_ = nullptr;
  std::vector<std::shared_ptr<Clip>> children_;
  std::vector<int> placementOf_;  // per child: its placement index in the symbol, -1 if added by code
  int currentFrame_ = 1;
  int startFrame_ = 0;  // 0: the frame the playhead is on
  int totalFrames_ = 1;
  bool playing_ = true;
  std::map<int, std::function<void()>> codeActions_;
  struct Listener {
    EventType type;
    std::string key;
    PointerHandler handler;
  };
  std::vector<Listener> listeners_;
  std::optional<Color> tint_;
  Clip* mask_ = nullptr;
  Clip* maskOf_ = nullptr;
  Stage* stageOwner_ = nullptr;  // set on the stage's own top clip only
};

// A picture the art placed: drawn by the renderer, hit-tested against its pixels.
class PictureClip : public Clip {
 public:
  explicit PictureClip(std::shared_ptr<const Picture> picture) : picture_(std::move(picture)) {}
  const Picture& picture() const { return *picture_; }
  Rect contentBounds() const override { return {0, 0, picture_->width, picture_->height}; }
  bool hitContent(Point local) const override;
  bool isLeaf() const override { return true; }
  void visitContent(ContentVisitor& v) override { v.picture(*this); }

 private:
  std::shared_ptr<const Picture> picture_;
};

// A text the art placed, drawn in the bundled font.
class TextClip : public Clip {
 public:
  explicit TextClip(TextStyle style) : style_(std::move(style)) {}
  const TextStyle& style() const { return style_; }
  Rect contentBounds() const override;
  bool hitContent(Point local) const override { return contentBounds().contains(local); }
  bool isLeaf() const override { return true; }
  void visitContent(ContentVisitor& v) override { v.text(*this); }

 private:
  TextStyle style_;
  // Measured once: a hover test under a still pointer asks on every tick, and shaping is slow.
  mutable std::optional<Rect> bounds_;
};

}  // namespace display
