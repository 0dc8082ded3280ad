#include "play/doll_life.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "canvas/brush_canvas.h"
#include "play/level_1.h"
#include "play/stage_map.h"
#include "play/wardrobe.h"

using display::Clip;
using display::Point;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kSwayMs = 4400, kSwayUnits = 3;      // side to side
constexpr double kBreathMs = 3400, kBreathUnits = 1.2;  // up a little and down
constexpr double kHairMs = 2600, kHairUnits = 1.2;     // the hair's own swing about her head
constexpr double kHairLagMs = 70;                      // the hair lands a moment after her
constexpr double kBounceUnits = 12;
constexpr double kDanceBeatMs = 600, kDanceUnits = 10, kDanceHopUnits = 10;

// The eyes' frames: open, and shut in a smile.
constexpr int kEyesOpen = 1, kEyesHappy = 3;

double wave(double t, double period) { return std::sin(2 * kPi * t / period); }
double smoothstep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}
Point rounded(double x, double y) { return {static_cast<float>(std::lround(x)), static_cast<float>(std::lround(y))}; }
}  // namespace

DollLife::DollLife(Level_1& level, display::Stage& stage, platform::Timer& timer, std::function<bool()> painting,
                   std::function<bool()> aiming)
    : level_(level),
      stage_(stage),
      timer_(timer),
      painting_(std::move(painting)),
      aiming_(std::move(aiming)),
      last_(timer.now()) {
  step_ = timer_.schedule(kStepMs, [this] { step(); });
}

DollLife::~DollLife() {
  if (step_) timer_.cancel(step_);
  if (smileEnd_) timer_.cancel(smileEnd_);
}

bool DollLife::holding() const { return stage_.pointerHeld() && painting_(); }

// Under the advert break's cover nobody sees her: her clock waits with the child.
bool DollLife::covered() const { return level_.child("ecran_negru").visible || level_.advertBreak().running(); }

bool DollLife::dancing() const { return dance_ >= 0 && t_ - dance_ < kDanceMs; }

// Her clocks run while she is free to move: nothing moves under a painting finger, and while a
// brush is aimed at her only a bounce plays out.
void DollLife::advance() {
  double now = timer_.now();
  if (holding()) rest_ = now + kRestAfterPaintMs;
  else if (now >= rest_ && !covered()) {
    double free = now - std::max(last_, rest_);
    bounceClock_ += free;
    if (!aiming_()) t_ += free;
  }
  last_ = now;
}

void DollLife::step() {
  step_ = 0;
  advance();
  apply();
  bool quick = dancing() || (bounce_ >= 0 && bounceClock_ - bounce_ < kBounceMs + kHairLagMs);
  step_ = timer_.schedule(quick ? kQuickStepMs : kStepMs, [this] { step(); });
}

// Where her body stands at motion time t, before rounding: the idle sway and breath grow from rest,
// and the dance steps from side to side with a hop on every beat.
Point DollLife::bodyAt(double t) const {
  double grown = smoothstep(t / kEaseInMs);
  double x = grown * kSwayUnits * wave(t, kSwayMs);
  double y = -grown * kBreathUnits * (0.5 - 0.5 * wave(t + kBreathMs / 4, kBreathMs));
  if (dance_ >= 0 && t >= dance_ && t - dance_ < kDanceMs) {
    double u = t - dance_;
    double in = std::min({1.0, u / 400, (kDanceMs - u) / 400});
    x += in * kDanceUnits * wave(u, 2 * kDanceBeatMs);
    y -= in * kDanceHopUnits * std::fabs(wave(u, 2 * kDanceBeatMs));
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

// How high the bounce lifts her at a time of the bounce's clock.
double DollLife::bounceAt(double t) const {
  if (bounce_ < 0 || t < bounce_ || t - bounce_ >= kBounceMs) return 0;
  return -kBounceUnits * std::sin(kPi * (t - bounce_) / kBounceMs);
}

void DollLife::apply() {
  Point b = bodyAt(t_);
  body_ = rounded(b.x, b.y + bounceAt(bounceClock_));
  // The hair swings a little about her head and lands a moment after a bounce.
  double grown = smoothstep(t_ / kEaseInMs);
  hair_ = rounded(b.x + grown * kHairUnits * wave(t_, kHairMs), b.y + bounceAt(bounceClock_ - kHairLagMs));

  for (auto it = moved_.begin(); it != moved_.end();) it = it->second.clip.expired() ? moved_.erase(it) : std::next(it);
  for (const char* name : {"papusa", "brate", "ochi", "clipire", "zambet"}) place(level_.getChildByName(name), body_);
  for (const char* canvas : {"machiaj", "ruj_holder"})
    for (Clip* part : level_.childAs<BrushCanvas>(canvas).dollParts()) place(part, body_);
  for (Clip* part : level_.childAs<BrushCanvas>("hairstyle_holder").dollParts()) place(part, hair_);
  for (const auto& c : kCategories) {
    // Hair accessories sit in the hair; everything else she wears moves with her body.
    Point d = c.category == Category::Chestiipar ? hair_ : body_;
    for (int k = 0; k <= kSlots; ++k)
      for (const std::string& name : wornNames(c.category, k)) place(level_.getChildByName(name), d);
  }
}

// A clip stands at its own place plus the offset. Its own place is where it stood when the motion
// first met it, or wherever the art or the game has put it since.
void DollLife::place(Clip* c, Point d) {
  if (!c) return;
  Moved& m = moved_[c];
  if (m.clip.lock().get() != c || c->x != m.setX || c->y != m.setY) {
    m.clip = c->weak_from_this();
    m.baseX = c->x, m.baseY = c->y;
  }
  c->x = m.setX = m.baseX + d.x;
  c->y = m.setY = m.baseY + d.y;
}

void DollLife::picked() {
  advance();
  bounce_ = bounceClock_;
  cheer(kSmileMs);
}

void DollLife::stageEntered() {
  if (level_.stage() != road::kFinal) return;
  advance();
  dance_ = t_;
  cheer(kDanceMs);
}

// She smiles for a while and moves at once, in quick steps while the bounce or dance lasts.
void DollLife::cheer(double smileMs) {
  smile(true, kEyesHappy);
  if (smileEnd_) timer_.cancel(smileEnd_);
  smileEnd_ = timer_.schedule(smileMs, [this] { endSmile(); });
  if (step_) timer_.cancel(step_);
  step();
}

// The smile ends with the eyes open again; on the final stage her cheeks keep smiling.
void DollLife::endSmile() {
  smileEnd_ = 0;
  smile(level_.stage() == road::kFinal, kEyesOpen);
}

void DollLife::smile(bool on, int eyes) {
  smiling_ = on;
  if (Clip* z = level_.getChildByName("zambet")) z->visible = on;
  if (Clip* o = level_.getChildByName("ochi")) o->gotoAndStop(std::min(eyes, o->totalFrames()));
}
