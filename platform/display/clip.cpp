/*
 * Runs a tree of clips that mixes children placed by the symbol with children added by code, told
 * apart by placementOf_, which runs parallel to children_. A change of frame goes through
 * enterFrame: children are matched to the placements covering the frame, tweens then set their
 * values, and the frame's action runs last. Parents own their children through shared_ptr, while
 * parent and mask links are raw pointers that the code clears by hand. Matrices and paths are
 * worked out by walking the parent links on each call.
 */
#include "platform/display/clip.h"

#include <algorithm>

#include "platform/display/content.h"
#include "platform/display/factory.h"
#include "platform/display/stage.h"

namespace display {

// Builds the children of frame 1 but runs no action: a derived constructor has yet to add its own,
// so that waits for enterFirstFrame.
Clip::Clip(const ClipInit& init) : symbol_(init.symbol), factory_(init.factory) {
  if (symbol_) {
    totalFrames_ = symbol_->frames;
    reconcileChildren();
    applyTweens();
  }
}

// Children can outlive this clip through other shared_ptrs, so their raw parent links are cleared,
// as are both ends of a mask pairing.
Clip::~Clip() {
  if (mask_) mask_->maskOf_ = nullptr;
  if (maskOf_) maskOf_->mask_ = nullptr;
  for (auto& c : children_) c->parent_ = nullptr;
}

// --- children ---

Clip* Clip::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

Clip* Clip::getChildByName(const std::string& childName) const {
  for (const auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

Clip& Clip::child(const std::string& childName) const {
  if (Clip* c = getChildByName(childName)) return *c;
  throw MissingChild(describe() + " has no child named " + childName + " on frame " +
                     std::to_string(currentFrame_));
}

int Clip::getChildIndex(const Clip* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return static_cast<int>(i);
  return -1;
}

Clip* Clip::addChild(std::shared_ptr<Clip> c) { return addChildAt(std::move(c), numChildren()); }

Clip* Clip::addChildAt(std::shared_ptr<Clip> c, int index) {
  if (!c) return nullptr;
  // Detaching comes before the clamp because re-adding a child to the same parent shortens the
  // list: with 3 children, moving one to index 3 puts it at index 2.
  if (c->parent_) c->parent_->removeChild(c.get());
  index = std::clamp(index, 0, numChildren());
  c->parent_ = this;
  children_.insert(children_.begin() + index, c);
  // -1 marks a child added by code, which reconcileChildren leaves in place and applyTweens skips.
  placementOf_.insert(placementOf_.begin() + index, -1);
  return c.get();
}

std::shared_ptr<Clip> Clip::removeChild(Clip* c) {
  int i = getChildIndex(c);
  return i < 0 ? nullptr : removeChildAt(i);
}

std::shared_ptr<Clip> Clip::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  std::shared_ptr<Clip> c = children_[static_cast<size_t>(index)];
  // Asked before the parent link is cut, because stage() climbs through parent_ and could not
  // reach the stage afterwards.
  bool wasOnStage = c->onStage();
  children_.erase(children_.begin() + index);
  placementOf_.erase(placementOf_.begin() + index);
  c->parent_ = nullptr;
  if (wasOnStage) c->notifyRemovedFromStage();
  return c;
}

void Clip::notifyRemovedFromStage() {
  onRemovedFromStage();
  for (size_t i = 0; i < children_.size(); ++i) {
    // The copy keeps the child alive through its own hook, even if the hook drops it from
    // children_.
    std::shared_ptr<Clip> keep = children_[i];
    keep->notifyRemovedFromStage();
  }
}

// --- timeline ---

void Clip::gotoAndStop(int frame) {
  playing_ = false;
  frame = std::clamp(frame, 1, totalFrames_);
  // Going to the frame already shown changes only playing_: the children stay as they are and the
  // action does not run again.
  if (frame != currentFrame_) enterFrame(frame);
}

void Clip::gotoAndPlay(int frame) {
  playing_ = true;
  frame = std::clamp(frame, 1, totalFrames_);
  if (frame != currentFrame_) enterFrame(frame);
}

void Clip::play() { playing_ = true; }
void Clip::stop() { playing_ = false; }

void Clip::addFrameAction(int frame, std::function<void()> action) { codeActions_[frame] = std::move(action); }

void Clip::advance() {
  // A clip with one frame stops here, so its action does not repeat on each tick.
  if (!playing_ || totalFrames_ <= 1) return;
  enterFrame(currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1);
}

void Clip::enterFirstFrame() {
  int frame = startFrame_ ? std::clamp(startFrame_, 1, totalFrames_) : currentFrame_;
  // The constructor has already built the children of the current frame, so when the frame stays
  // the same only its action is left to run. A start frame past the end is lowered: startAt(9)
  // with 5 frames enters frame 5.
  if (frame != currentFrame_) enterFrame(frame);
  else runFrameAction(frame);
}

void Clip::enterFrame(int frame) {
  // Keep this clip alive through actions that may remove it from its parent.
  std::shared_ptr<Clip> self = parent_ ? shared_from_this() : nullptr;
  // Set first, because both following steps read currentFrame_.
  currentFrame_ = frame;
  reconcileChildren();
  applyTweens();
  // Comes last so that the action finds the new frame's children. The action may itself move the
  // playhead, so currentFrame_ can differ from frame when this returns.
  runFrameAction(frame);
}

void Clip::runFrameAction(int frame) {
  auto code = codeActions_.find(frame);
  if (code != codeActions_.end()) {
    auto action = code->second;  // a copy: the action may replace itself
    action();
    // Returning here keeps the symbol's own command for this frame from running as well.
    return;
  }
  if (!symbol_) return;
  auto data = symbol_->actions.find(frame);
  if (data == symbol_->actions.end()) return;
  const FrameCommand& cmd = data->second;
  switch (cmd.kind) {
    case FrameCommand::Kind::Stop: stop(); break;
    case FrameCommand::Kind::Play: play(); break;
    case FrameCommand::Kind::GotoAndStop: gotoAndStop(cmd.frame); break;
    case FrameCommand::Kind::GotoAndPlay: gotoAndPlay(cmd.frame); break;
  }
}

void Clip::reconcileChildren() {
  if (!symbol_ || !factory_) return;
  const auto& placements = symbol_->children;
  auto covers = [&](int i) {
    const Placement& p = placements[static_cast<size_t>(i)];
    return p.from <= currentFrame_ && currentFrame_ <= p.to;
  };
  // Goes backwards so that removing child i does not shift the lower indexes still to be visited.
  for (int i = numChildren() - 1; i >= 0; --i) {
    int pi = placementOf_[static_cast<size_t>(i)];
    if (pi >= 0 && !covers(pi)) removeChildAt(i);
  }
  for (int pi = 0; pi < static_cast<int>(placements.size()); ++pi) {
    // A placement already listed in placementOf_ keeps its existing child, and with it the child's
    // state.
    if (!covers(pi) || std::find(placementOf_.begin(), placementOf_.end(), pi) != placementOf_.end()) continue;
    // Goes below the first timeline child placed above it, or else just above the last one below it.
    int at = -1, lastBelow = -1;
    // With placementOf_ {0, -1, 3}, placement 2 stops at j = 2 and goes in at index 2, below
    // placement 3. Placement 5 finds no higher one and goes in at lastBelow + 1 = 3.
    for (int j = 0; j < numChildren(); ++j) {
      int pj = placementOf_[static_cast<size_t>(j)];
      if (pj > pi) {
        at = j;
        break;
      }
      if (pj >= 0) lastBelow = j;
    }
    if (at < 0) at = lastBelow + 1;
    std::shared_ptr<Clip> c = factory_->createPlacement(placements[static_cast<size_t>(pi)]);
    if (c->parent_) c->parent_->removeChild(c.get());
    c->parent_ = this;
    // Creating the clip also runs its first-frame action, so the index is limited again to the
    // list as it now stands.
    at = std::min(at, numChildren());
    children_.insert(children_.begin() + at, c);
    placementOf_.insert(placementOf_.begin() + at, pi);
  }
}

void Clip::applyTweens() {
  if (!symbol_) return;
  for (size_t i = 0; i < children_.size(); ++i) {
    int pi = placementOf_[i];
    if (pi < 0) continue;
    const auto& keys = symbol_->children[static_cast<size_t>(pi)].keys;
    if (keys.empty()) continue;
    Clip& c = *children_[i];
    // A field for which tweenValue gives nothing is left alone, so it keeps the value from the
    // placement or from code.
    if (auto v = tweenValue(keys, currentFrame_, &TweenKey::x)) c.x = *v;
    if (auto v = tweenValue(keys, currentFrame_, &TweenKey::y)) c.y = *v;
    if (auto v = tweenValue(keys, currentFrame_, &TweenKey::scaleX)) c.scaleX = *v;
    if (auto v = tweenValue(keys, currentFrame_, &TweenKey::scaleY)) c.scaleY = *v;
    if (auto v = tweenValue(keys, currentFrame_, &TweenKey::rotation)) c.rotation = *v;
    if (auto v = tweenValue(keys, currentFrame_, &TweenKey::alpha)) c.alpha = *v;
  }
}

namespace {
bool holdsMask(const Clip& c) {
  return c.isMask() || std::any_of(c.children().begin(), c.children().end(), [](const auto& ch) { return holdsMask(*ch); });
}
}  // namespace

// Looks ahead without moving the playhead. On frame 3 of 10, with a limit of 8, an action on frame
// 7 and nothing else changing, it counts frames 4, 5 and 6 and returns 3. On the last frame it
// returns 0.
int Clip::quietSteps(int limit, bool hidden) const {
  if (!playing_ || totalFrames_ <= 1) return limit;
  if (!symbol_) return 0;
  const auto& placements = symbol_->children;
  auto covers = [&](const Placement& p, int f) { return p.from <= f && f <= p.to; };
  // A mask is drawn through the clip it masks, so one under a hidden clip still counts.
  std::vector<bool> drawn(children_.size());
  for (size_t i = 0; i < children_.size(); ++i)
    drawn[i] = (!hidden && children_[i]->visible) || holdsMask(*children_[i]);
  int steps = 0;
  // The step back to frame 1 is never quiet: it is where loops start over.
  for (int f = currentFrame_ + 1; f <= totalFrames_ && steps < limit; ++f, ++steps) {
    if (codeActions_.count(f) || symbol_->actions.count(f)) return steps;
    // Each coming frame is compared with the current one, whose children are those in children_; a
    // placement that starts or ends would add or remove one.
    for (const Placement& p : placements)
      if (covers(p, f) != covers(p, currentFrame_)) return steps;
    for (size_t i = 0; i < children_.size(); ++i) {
      int pi = placementOf_[i];
      if (pi < 0 || !drawn[i]) continue;
      const auto& keys = placements[static_cast<size_t>(pi)].keys;
      if (keys.empty()) continue;
      const Clip& c = *children_[i];
      // Mirrors applyTweens: a field without a tween value would not be written, and any other
      // must equal exactly what the child holds now, so a value changed by code also ends the
      // count.
      auto same = [&](std::optional<float> TweenKey::*field, float now) {
        std::optional<float> v = tweenValue(keys, f, field);
        return !v || *v == now;
      };
      if (!same(&TweenKey::x, c.x) || !same(&TweenKey::y, c.y) || !same(&TweenKey::scaleX, c.scaleX) ||
          !same(&TweenKey::scaleY, c.scaleY) || !same(&TweenKey::rotation, c.rotation) ||
          !same(&TweenKey::alpha, c.alpha))
        return steps;
    }
  }
  return steps;
}

// --- events ---

bool Clip::addEventListener(EventType type, const std::string& key, PointerHandler handler) {
  // Keys are compared within one event type, which lets SimpleButton use a single key for its four
  // listeners.
  if (hasEventListener(type, key)) return false;
  listeners_.push_back({type, key, std::move(handler)});
  return true;
}

bool Clip::removeEventListener(EventType type, const std::string& key) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [&](const Listener& l) { return l.type == type && l.key == key; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

bool Clip::hasEventListener(EventType type, const std::string& key) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool Clip::hasEventListener(EventType type) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

std::vector<PointerHandler> Clip::handlersFor(EventType type) const {
  std::vector<PointerHandler> out;
  for (const Listener& l : listeners_)
    if (l.type == type) out.push_back(l.handler);
  return out;
}

// --- geometry ---

Matrix Clip::concatenatedMatrix() const {
  Matrix m = localMatrix();
  // Each ancestor multiplies from the left, so a point passes through the clip's own transform
  // first and the root's last.
  for (const Clip* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

namespace {
// toSpace must already include the local matrix of c; the recursion adds each child's own on the
// way down.
Rect boundsIn(const Clip& c, const Matrix& toSpace) {
  Rect r = toSpace.apply(c.contentBounds());
  for (const auto& ch : c.children()) r = r.united(boundsIn(*ch, toSpace * ch->localMatrix()));
  return r;
}
}  // namespace

Rect Clip::getBounds(const Clip* targetSpace) const {
  Matrix toGlobal = concatenatedMatrix();
  // Goes up to stage units and back down through the target's inverse. With the parent as target,
  // the shared ancestors cancel out and the clip's local matrix remains, up to rounding.
  Matrix m = targetSpace ? targetSpace->concatenatedMatrix().inverted() * toGlobal : toGlobal;
  // boundsIn applies the clip's own local matrix through its children only; start from the
  // content of the clip itself in the target space.
  Rect r = m.apply(contentBounds());
  for (const auto& ch : children_) r = r.united(boundsIn(*ch, m * ch->localMatrix()));
  return r;
}

bool Clip::hitTestObject(const Clip& other) const { return getBounds().intersects(other.getBounds()); }

// --- looks ---

void Clip::setTint(std::optional<Color> tint) { tint_ = tint; }

// Keeps the pairing one to one from both sides. If B masks A and C.setMask(B) is called, A is left
// without a mask before B is linked to C. Null only releases the current mask.
void Clip::setMask(Clip* maskClip) {
  if (mask_ == maskClip) return;
  if (mask_) mask_->maskOf_ = nullptr;
  if (maskClip && maskClip->maskOf_) maskClip->maskOf_->mask_ = nullptr;
  mask_ = maskClip;
  if (mask_) mask_->maskOf_ = this;
}

// --- drag ---

void Clip::startDrag(bool lockCenter) {
  // The stage carries out the drag, so off the stage this does nothing.
  if (Stage* s = stage()) s->startDrag(*this, lockCenter);
}

void Clip::stopDrag() {
  if (Stage* s = stage()) s->stopDrag(*this);
}

// --- stage ---

Stage* Clip::stage() const {
  const Clip* c = this;
  while (c->parent_) c = c->parent_;
  return c->stageOwner_;
}

std::string Clip::path() const {
  std::vector<const Clip*> chain;
  // Stops below the stage's top clip, whose name is therefore not in the path. The chain runs from
  // this clip upwards and is read in reverse; unnamed clips are skipped, so a, an unnamed clip and
  // b give a/b.
  for (const Clip* c = this; c && !c->stageOwner_; c = c->parent_) chain.push_back(c);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->name.empty()) continue;
    if (!out.empty()) out += '/';
    out += (*it)->name;
  }
  return out;
}

std::string Clip::describe() const {
  std::string p = path();
  std::string sym = symbol_ ? symbol_->name : std::string("a clip made by code");
  // The name is still worth trying after an empty path, because path() leaves out the stage's top
  // clip even when it has a name.
  return (p.empty() ? name.empty() ? std::string("(unnamed)") : name : p) + " (" + sym + ")";
}

// --- leaves ---

bool PictureClip::hitContent(Point local) const {
  // The box is tested first, so the source is asked only about points inside the picture.
  return contentBounds().contains(local) && contentSource().pictureHit(*picture_, local);
}

Rect TextClip::contentBounds() const {
  // The first result is kept for the clip's lifetime, which works because style_ has no setter. It
  // comes from the content source set at that moment, so a later setContentSource does not change
  // it.
  if (!bounds_) bounds_ = contentSource().textBounds(style_);
  return *bounds_;
}

}  // namespace display
