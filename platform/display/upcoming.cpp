#include "platform/display/upcoming.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace display {

namespace {

// What the application names on the stage comes one step away (a palette it opens, the next
// stage), another screen or layer two; a frame of a timeline the application did not name is
// three steps and one more for each frame further; a hidden clip it did not name is shown by code
// at some point, likely not soon.
constexpr int kNamedSteps = 1;
constexpr int kComingNextSteps = kNextTouchSteps;
constexpr int kTimelineSteps = 2;
constexpr int kHiddenSteps = 3;

class Walk final : ContentVisitor {
 public:
  Walk(const ArtLibrary& library, const Stage& stage) : library_(library) {
    for (const auto& [owner, next] : stage.comingNext())
      for (size_t i = 0; i < next.size(); ++i)
        if (auto clip = next[i].clip.lock()) {
          int place = static_cast<int>(i) + 1;
          if (next[i].frame > 0) namedFrames_[clip.get()].emplace(next[i].frame, place);
          else named_.emplace(clip.get(), place);
        }
  }

  // Every clip on the stage, hidden ones included; masks are never drawn, nor is a clip at alpha 0
  // that the pointer passes through (the shape a paint layer reads as its mask). Inside a clip the
  // application named, what is hidden is one step away. `named`: the place of the nearest clip
  // the application named around it, 0 if none.
  void clips(Clip& c, const Matrix& parent, int steps, int named) {
    if (c.isMask() || (c.alpha <= 0 && !c.mouseEnabled)) return;
    Matrix m = parent * c.localMatrix();
    if (auto n = named_.find(&c); n != named_.end()) named = n->second;
    // Named at another frame, it comes at that frame; named at the frame it is at, what it hides
    // there comes.
    if (auto f = namedFrames_.find(&c); f != namedFrames_.end())
      for (auto [frame, place] : f->second) {
        if (frame == c.currentFrame()) named = place;
        else if (c.symbol()) place_ = place, frameOf(c, m, frame, kNamedSteps);
      }
    if (!c.visible) steps = named ? std::max(steps, kNamedSteps) : steps + kHiddenSteps;
    place_ = named, depth_ = 0;
    at_ = m, steps_ = steps;
    c.visitContent(*this);
    if (c.symbol() && c.totalFrames() > 1) timelines_.push_back({&c, m, steps, named});
    for (const auto& ch : c.children()) clips(*ch, m, steps, named);
  }

  // The frames the timelines do not show now, each a step further from the current frame.
  void otherFrames() {
    for (const Timeline& t : timelines_) {
      place_ = t.place;
      for (int step = 1; step < t.clip->totalFrames(); ++step)
        frameOf(*t.clip, t.m, (t.clip->currentFrame() - 1 + step) % t.clip->totalFrames() + 1,
                t.steps + kTimelineSteps + step);
    }
  }

  // The `place`th of what its owner named.
  void coming(const Stage::Coming& c, int place) {
    place_ = place, offStage_ = true;
    if (c.symbol) symbolFrame(*c.symbol, c.frame, Matrix{}, kComingNextSteps, 0);
    offStage_ = false;
  }

  // Nearest first. Among the same steps, what is on the stage before the screens not on it yet;
  // on the stage, what the application named first, and of that what it places itself before
  // what its parts place (what a part's class hides at first, a palette in a canvas, is deeper).
  // The screens named next show whole before any of them brings its palettes and stages, then
  // in the order named: the road's screen and a side road's both come before the parts the road
  // needs touches later. What is met at several distances counts at the nearest.
  Upcoming take() {
    std::stable_sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
      if (a.steps != b.steps) return a.steps < b.steps;
      if (a.offStage != b.offStage) return b.offStage;
      if (a.offStage && a.depth != b.depth) return a.depth < b.depth;
      return a.place != b.place ? a.place < b.place : a.depth < b.depth;
    });
    std::set<std::pair<const void*, long>> seen;
    Upcoming out;
    for (const Found& f : found_) {
      if (!seen.emplace(f.what, std::lround(static_cast<double>(f.scale) * 1024)).second) continue;
      if (f.text) out.texts.push_back({f.text, f.scale});
      else out.pictures.push_back({static_cast<const Picture*>(f.what), f.scale, f.steps});
    }
    return out;
  }

 private:
  struct Timeline {
    const Clip* clip;
    Matrix m;
    int steps;
    int place;
  };
  struct Found {
    const void* what;        // the picture or the text's style
    const TextStyle* text;   // null for a picture
    float scale;
    int steps;
    int place;  // in the list of what comes next that named it, 0 if none did
    int depth;  // of the symbol that places it, inside the one walked
    bool offStage;  // in a screen named as coming next, not on the stage yet
  };

  // What a clip on the stage adds on another frame of its symbol: the children that are not on
  // show now, and those on show whose tween gives them another size then.
  void frameOf(const Clip& c, const Matrix& m, int frame, int steps) {
    int now = c.currentFrame();
    for (const Placement& p : c.symbol()->children)
      if (p.from <= frame && frame <= p.to && (!(p.from <= now && now <= p.to) || tweensSize(p)))
        placement(p, m, frame, steps, 0);
  }

  // What a symbol shows on one frame, through the symbols it places (each at its own frame).
  void symbolFrame(const Symbol& s, int frame, const Matrix& m, int steps, int depth) {
    if (depth > limits::kNesting) return;
    for (const Placement& p : s.children)
      if (p.from <= frame && frame <= p.to) placement(p, m, frame, steps, depth);
  }

  static bool tweensSize(const Placement& p) {
    return std::any_of(p.keys.begin(), p.keys.end(), [](const TweenKey& k) { return k.scaleX || k.scaleY; });
  }

  // A child as its parent's frame places it, tweens included.
  void placement(const Placement& p, const Matrix& parent, int frame, int steps, int depth) {
    auto at = [&](float value, std::optional<float> TweenKey::*field) {
      return p.keys.empty() ? value : tweenValue(p.keys, frame, field).value_or(value);
    };
    Matrix m = parent * Matrix::fromTransform(at(p.x, &TweenKey::x), at(p.y, &TweenKey::y), at(p.scaleX, &TweenKey::scaleX),
                                              at(p.scaleY, &TweenKey::scaleY), at(p.rotation, &TweenKey::rotation));
    steps += p.visible ? 0 : kHiddenSteps;
    depth_ = depth;
    if (p.picture) add(*p.picture, m, steps);
    else if (p.text) add(*p.text, m, steps);
    else if (const Symbol* s = p.symbol.empty() ? nullptr : library_.find(p.symbol))
      symbolFrame(*s, p.frame, m, steps, depth + 1);
  }

  // Pictures and texts are made ahead; strokes are drawn as they come and a loaded image is on
  // hand already.
  void picture(PictureClip& clip) override { add(clip.picture(), at_, steps_); }
  void text(TextClip& clip) override { add(clip.style(), at_, steps_); }
  void strokes(StrokeLayer&) override {}
  void loadedImage(Loader&) override {}

  void add(const Picture& picture, const Matrix& m, int steps) { found(&picture, nullptr, m, steps); }
  void add(const TextStyle& text, const Matrix& m, int steps) { found(&text, &text, m, steps); }
  void found(const void* what, const TextStyle* text, const Matrix& m, int steps) {
    float s = std::max(m.scaleX(), m.scaleY());
    if (s > 0 && std::isfinite(s)) found_.push_back({what, text, s, steps, place_, depth_, offStage_});
  }

  const ArtLibrary& library_;
  // Named by the application, each with its place in its owner's list.
  std::map<const Clip*, int> named_;                          // their hidden parts are near
  std::map<const Clip*, std::map<int, int>> namedFrames_;  // frames they move to next
  int place_ = 0, depth_ = 0;  // of what is being walked
  bool offStage_ = false;
  Matrix at_;                  // the clip being visited: to stage units
  int steps_ = 0;              // and how far away it is
  std::vector<Timeline> timelines_;
  std::vector<Found> found_;
};

}  // namespace

Upcoming upcoming(Stage& stage, const ArtLibrary& library) {
  Walk walk(library, stage);
  walk.clips(stage.top(), Matrix{}, 0, 0);
  walk.otherFrames();
  for (const auto& [owner, next] : stage.comingNext())
    for (size_t i = 0; i < next.size(); ++i) walk.coming(next[i], static_cast<int>(i) + 1);
  return walk.take();
}

}  // namespace display
