#include "platform/display/stage.h"

#include <algorithm>
#include <cmath>

namespace display {

Stage::Stage() : top_(std::make_shared<Clip>()), overlay_(std::make_shared<Clip>()) {
  top_->stageOwner_ = this;
  top_->name = "";
  overlay_->name = "overlay";
  top_->addChild(overlay_);
  Clip::setSideShift(0);
  Clip::setCompactLayout(false);
}

Stage::~Stage() {
  top_->stageOwner_ = nullptr;
  Clip::setSideShift(0);
  Clip::setCompactLayout(false);
}

void Stage::setCompact(bool compact) {
  compact_ = compact;
  Clip::setCompactLayout(compact);
}

float Stage::widthFor(float w, float h) {
  if (!(w > 0) || !(h > 0)) return kWidth;
  return std::clamp(kHeight * w / h, kMinWidth, kMaxWidth);
}

void Stage::setWidth(float width) {
  width_ = std::isfinite(width) ? std::clamp(width, kMinWidth, kMaxWidth) : kWidth;
  Clip::setSideShift((width_ - kWidth) / 2);
}

void Stage::setRoot(std::shared_ptr<Clip> root) {
  if (root_) top_->removeChild(root_.get());
  root_ = std::move(root);
  if (root_) top_->addChildAt(root_, 0);
}

namespace {
bool moves(const Clip& c) { return c.isPlaying() && c.totalFrames() > 1; }

void collectPlaying(Clip& c, std::vector<std::shared_ptr<Clip>>& out) {
  if (moves(c)) out.push_back(c.shared_from_this());
  for (const auto& ch : c.children()) collectPlaying(*ch, out);
}

bool anyMoves(const Clip& c) {
  if (moves(c)) return true;
  return std::any_of(c.children().begin(), c.children().end(), [](const auto& ch) { return anyMoves(*ch); });
}

// `hidden`: an ancestor is not drawn.
int quietIn(const Clip& c, int limit, bool hidden) {
  hidden = hidden || (!c.visible && !c.isMask());
  if (moves(c)) limit = c.quietSteps(limit, hidden);
  for (const auto& ch : c.children()) {
    if (limit == 0) break;
    limit = quietIn(*ch, limit, hidden);
  }
  return limit;
}
}  // namespace

int Stage::quietTicks(int limit) const { return quietIn(*top_, limit, false); }

bool Stage::animating() const { return anyMoves(*top_); }

void Stage::tick() {
  // Clips that were playing when the tick began advance once; clips created by this tick's
  // actions start on their next tick.
  std::vector<std::shared_ptr<Clip>> playing;
  collectPlaying(*top_, playing);
  for (auto& c : playing)
    if (c->onStage()) c->advance();
  refreshHover();
}

// --- hit testing ---

namespace {
// Whether pointer events at the clip can have an effect: it listens or shows the hand.
bool listens(const Clip& c) { return c.handCursor || c.hasEventListener(); }
}  // namespace

// A search for the pointer's target that looks at the pixels of art nothing listens to only where
// that art could cover a listening clip: such content is taken for a miss and kept as a cover,
// and the covers are tested before a listening clip under the point is. When one of them is hit
// after all, the search would have gone another way: it stops, and the plain search decides.
struct Stage::Probe {
  struct Cover {
    const Clip* clip;
    Point local;
  };
  std::vector<Cover> covers;  // top-most first
  bool diverged = false;

  // Tests the covers kept so far; those that miss are done with.
  bool coveredAbove() {
    for (const Cover& c : covers)
      if (c.clip->hitContent(c.local)) {
        diverged = true;
        break;
      }
    covers.clear();
    return diverged;
  }
};

bool Stage::contentHit(const Clip& c, const Matrix& m, Point p, Probe* probe, bool heard) const {
  Rect box = c.contentBounds();
  if (box.empty()) return false;
  Point local = m.inverted().apply(p);
  if (!probe) return c.hitContent(local);
  bool inBox = box.contains(local);
  if (!heard) {
    if (inBox) probe->covers.push_back({&c, local});
    return false;
  }
  if (inBox && probe->coveredAbove()) return false;
  return c.hitContent(local) && !probe->coveredAbove();
}

// With a probe, `heard` says whether the clip's parent or an ancestor listens.
Clip* Stage::hitTestIn(Clip& c, const Matrix& parentMatrix, Point p, Probe* probe, bool heard) const {
  if (!c.visible || c.isMask() || (probe && probe->diverged)) return nullptr;
  Matrix m = parentMatrix * c.localMatrix();
  if (m.a * m.d - m.b * m.c == 0) return nullptr;  // scaled to nothing: not there
  heard = heard || listens(c);
  if (c.mouseChildren) {
    for (int i = c.numChildren() - 1; i >= 0; --i) {
      Clip& ch = *c.getChildAt(i);
      if (Clip* hit = hitTestIn(ch, m, p, probe, heard)) {
        // Content leaves are not targets: the clip holding them is.
        if (hit->isLeaf()) return c.mouseEnabled ? &c : nullptr;
        return hit;
      }
    }
  }
  if (c.mouseEnabled && contentHit(c, m, p, probe, heard)) return &c;
  return nullptr;
}

Clip* Stage::hitTest(Point p) const {
  Clip* hit = hitTestIn(*top_, Matrix{}, p, nullptr, false);
  return hit == top_.get() ? nullptr : hit;
}

Clip* Stage::pointerTarget(Point p) const {
  Probe probe;
  Clip* hit = hitTestIn(*top_, Matrix{}, p, &probe, false);
  if (probe.diverged) hit = hitTest(p);
  for (const Clip* c = hit; c; c = c->parent())
    if (listens(*c)) return hit;
  return nullptr;
}

// --- dispatch ---

void Stage::dispatch(EventType type, Clip* target, Point p) {
  if (!target) return;
  // The path is fixed before any handler runs, and kept alive through it.
  std::vector<std::shared_ptr<Clip>> path;
  for (Clip* c = target; c; c = c->parent()) path.push_back(c->shared_from_this());
  PointerEvent e;
  e.type = type;
  e.target = target;
  e.stagePos = p;
  e.buttonDown = held_;
  std::vector<std::vector<PointerHandler>> handlers;
  handlers.reserve(path.size());
  for (auto& c : path) handlers.push_back(c->handlersFor(type));
  for (size_t i = 0; i < path.size() && !e.propagationStopped; ++i) {
    e.currentTarget = path[i].get();
    e.phase = i == 0 ? EventPhase::AtTarget : EventPhase::Bubbling;
    for (auto& h : handlers[i]) h(e);
  }
}

void Stage::updateHover(Point p) {
  Clip* target = pointerTarget(p);
  std::vector<std::shared_ptr<Clip>> oldChain;
  for (auto& w : hoverChain_)
    if (auto c = w.lock()) oldChain.push_back(c);
  if (!oldChain.empty() && oldChain.front().get() == target) return;
  std::vector<std::shared_ptr<Clip>> newChain;
  for (Clip* c = target; c; c = c->parent()) newChain.push_back(c->shared_from_this());
  auto contains = [](const std::vector<std::shared_ptr<Clip>>& chain, const Clip* c) {
    return std::any_of(chain.begin(), chain.end(), [&](auto& x) { return x.get() == c; });
  };
  hoverChain_.clear();
  for (auto& c : newChain) hoverChain_.push_back(c);

  // Out to every clip the pointer left, innermost first; over to every clip it entered.
  Clip* oldTarget = oldChain.empty() ? nullptr : oldChain.front().get();
  for (auto& c : oldChain) {
    if (contains(newChain, c.get()) || !c->onStage()) continue;
    PointerEvent e{EventType::Out, oldTarget, c.get(), EventPhase::AtTarget, p};
    for (auto& h : c->handlersFor(EventType::Out)) h(e);
  }
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
    auto& c = *it;
    if (contains(oldChain, c.get()) || !c->onStage()) continue;
    PointerEvent e{EventType::Over, target, c.get(), EventPhase::AtTarget, p};
    for (auto& h : c->handlersFor(EventType::Over)) h(e);
  }
}

void Stage::refreshHover() { updateHover(pointer_); }

Cursor Stage::cursor() const {
  for (auto& w : hoverChain_)
    if (auto c = w.lock())
      if (c->handCursor && c->visible) return Cursor::Hand;
  return Cursor::Arrow;
}

void Stage::followDrag() {
  auto d = dragged_.lock();
  if (!d) return;
  if (!d->onStage()) {
    dragged_.reset();
    return;
  }
  Point local = d->parent() ? d->parent()->globalToLocal(pointer_) : pointer_;
  d->x = local.x - dragOffset_.x - d->anchorOffset();
  d->y = local.y - dragOffset_.y;
}

void Stage::pointerDown(Point p) {
  pointer_ = p;
  followDrag();
  updateHover(p);
  Clip* target = pointerTarget(p);
  pressed_ = target ? target->weak_from_this() : std::weak_ptr<Clip>();
  held_ = true;
  dispatch(EventType::Press, target, p);
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  followDrag();
  updateHover(p);
  dispatch(EventType::Move, pointerTarget(p), p);
}

void Stage::pointerUp(Point p) {
  pointer_ = p;
  followDrag();
  updateHover(p);
  Clip* target = pointerTarget(p);
  std::shared_ptr<Clip> pressed = pressed_.lock();
  pressed_.reset();
  held_ = false;
  std::shared_ptr<Clip> keep = target ? target->shared_from_this() : nullptr;
  dispatch(EventType::Release, target, p);
  releaseOutside(pressed, target, p);
  // A click needs the press and the release on the same object, still on the display.
  if (pressed && pressed.get() == target && target->onStage()) dispatch(EventType::Click, target, p);
}

void Stage::cancelPointer() {
  std::shared_ptr<Clip> pressed = pressed_.lock();
  pressed_.reset();
  held_ = false;
  releaseOutside(pressed, nullptr, pointer_);
}

void Stage::releaseOutside(const std::shared_ptr<Clip>& pressed, const Clip* releaseTarget, Point p) {
  if (!pressed || !pressed->onStage()) return;
  for (const Clip* c = releaseTarget; c; c = c->parent())
    if (c == pressed.get()) return;  // released on the pressed object or inside it
  dispatch(EventType::ReleaseOutside, pressed.get(), p);
}

// --- keys and activation ---

bool Stage::addKeyListener(const std::string& key, KeyHandler handler) {
  for (auto& l : keyListeners_)
    if (l.key == key) return false;
  keyListeners_.push_back({key, std::move(handler)});
  return true;
}

bool Stage::keyDown(Key key) {
  KeyEvent e;
  e.key = key;
  auto listeners = keyListeners_;
  for (auto& l : listeners) {
    if (e.propagationStopped) break;
    l.handler(e);
  }
  return e.defaultPrevented;
}

void Stage::removeKeyListener(const std::string& key) {
  std::erase_if(keyListeners_, [&](const KeyListener& l) { return l.key == key; });
}

void Stage::removeActivationListener(const std::string& key) {
  std::erase_if(activationListeners_, [&](const auto& l) { return l.first == key; });
}

bool Stage::addActivationListener(const std::string& key, std::function<void(bool)> handler) {
  for (auto& l : activationListeners_)
    if (l.first == key) return false;
  activationListeners_.emplace_back(key, std::move(handler));
  return true;
}

void Stage::setActive(bool active) {
  if (!active) cancelPointer();
  if (active == active_) return;
  active_ = active;
  auto listeners = activationListeners_;
  for (auto& l : listeners) l.second(active);
}

void Stage::setComingNext(const std::string& owner, std::vector<Coming> next) {
  if (next.empty()) comingNext_.erase(owner);
  else comingNext_[owner] = std::move(next);
}

// --- drag ---

void Stage::startDrag(Clip& clip, bool lockCenter) {
  dragged_ = clip.weak_from_this();
  if (lockCenter) {
    dragOffset_ = {0, 0};
    followDrag();
  } else {
    Point local = clip.parent() ? clip.parent()->globalToLocal(pointer_) : pointer_;
    dragOffset_ = {local.x - clip.x - clip.anchorOffset(), local.y - clip.y};
  }
}

void Stage::stopDrag(Clip& clip) {
  if (dragged_.lock().get() == &clip) dragged_.reset();
}

}  // namespace display
