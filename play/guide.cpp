#include "play/guide.h"

#include <array>

#include "app/config.h"
#include "app/main_clip.h"
#include "canvas/brush_canvas.h"
#include "play/level_1.h"
#include "play/stage_map.h"
#include "play/wardrobe.h"

using display::Clip;
using display::EventType;
using display::PointerEvent;

namespace {
constexpr std::array<float, 8> kShake = {10, -10, 8, -8, 5, -5, 2, 0};
const char* const kTools[] = {"machiaj_btn", "ruj_btn", "ruj_texturi"};

bool inside(const Clip* c, const Clip& of) {
  for (; c; c = c->parent())
    if (c == &of) return true;
  return false;
}
}  // namespace

Guide::Guide(Level_1& level, display::Stage& stage, platform::Timer& timer)
    : level_(level), stage_(stage), timer_(timer) {
  nextX_ = level_.child("next1").x;
  // Every touch on the play screen reaches it last, after the controls' own handlers.
  level_.addEventListener(EventType::Press, "guide", [this](PointerEvent& e) {
    const Clip& next = level_.child("next1");
    nextOfferedAtPress_ = !inside(e.target, next) || next.currentFrame() == 2;
    touched();
  });
  level_.addEventListener(EventType::Move, "guide", [this](PointerEvent& e) {
    if (e.buttonDown) touched();
  });
  level_.addEventListener(EventType::Click, "guide", [this](PointerEvent& e) {
    Clip& next = level_.child("next1");
    // On the final stage Next is not drawn, and nothing is missing.
    bool drawn = next.visible && level_.stage() < road::kFinal;
    if (inside(e.target, next) && drawn && !nextOfferedAtPress_) notYet();
    refresh();
  });
}

Guide::~Guide() {
  if (idle_) timer_.cancel(idle_);
  if (shake_) timer_.cancel(shake_);
}

void Guide::stageEntered() {
  hideHand();
  refresh();
  wait();
}

void Guide::touched() {
  hideHand();
  wait();
}

void Guide::wait() {
  if (idle_) timer_.cancel(idle_);
  idle_ = timer_.schedule(kIdleMs, [this] {
    idle_ = 0;
    // Under a cover (a break, a dialog) the child is busy elsewhere: the hand waits on.
    if (covered()) return wait();
    showHand();
  });
}

// The ticks follow the flags; Next shows the hand cursor only while it is offered.
void Guide::refresh() {
  const bool used[] = {level_.machiaj_var, level_.ruj_var, level_.textura_ruj_var};
  for (int i = 0; i < 3; ++i) tick(kTools[i], used[i]);
  for (const auto& c : kCategories) tick(buttonName(c.category), level_.wardrobe.visited[static_cast<size_t>(c.category)]);
  Clip& next = level_.child("next1");
  next.handCursor = next.currentFrame() == 2;
}

// A tick sits on the button's top right-hand corner, wherever the art puts the button.
void Guide::tick(const std::string& button, bool on) {
  Clip* mark = level_.getChildByName("bifa_" + button);
  Clip* b = level_.getChildByName(button);
  if (!mark || !b) return;
  mark->visible = on && b->visible;
  if (!mark->visible) return;
  display::Rect r = b->getBounds(&level_);
  mark->x = r.right() - 18;
  mark->y = r.y + 18;
}

bool Guide::covered() const {
  Main* main = Main::getInstance();
  return level_.child("ecran_negru").visible || level_.advertBreak().running() ||
         (main && main->exitDialogOpen()) || level_.homeConfirmOpen();
}

display::Clip* Guide::target() const {
  if (covered()) return nullptr;
  Clip& next = level_.child("next1");
  bool nextOffered = next.visible && next.currentFrame() == 2;
  auto shown = [this](const std::string& name) -> Clip* {
    Clip* c = level_.getChildByName(name);
    return c && c->visible ? c : nullptr;
  };
  // On a painting stage: a colour first, then the part of the doll it is for, then on.
  auto painting = [&](const char* canvasName, const std::string& swatch, const char* then) -> Clip* {
    auto& cv = level_.childAs<BrushCanvas>(canvasName);
    if (!cv.child("pensula").visible) return cv.getChildByName(swatch);
    if (cv.shapes->segmentCount() == 0) return &cv.child("hit_area");
    return shown(then);
  };
  const road::StageInfo& here = road::stageInfo(level_.stage());
  switch (here.entry) {
    case road::Entry::MakeupMenu: {
      if (nextOffered) return &next;
      const bool used[] = {level_.machiaj_var, level_.ruj_var, level_.textura_ruj_var};
      for (int i = 0; i < 3; ++i)
        if (!used[i]) return shown(kTools[i]);
      return nullptr;
    }
    case road::Entry::Makeup: return painting("machiaj", "machiaj5", "mana_mc");
    case road::Entry::Lipstick: return painting("ruj_holder", "ruj1", "mana_mc");
    case road::Entry::Texture: {
      auto& lips = level_.childAs<BrushCanvas>("ruj_holder");
      if (lips.child("textura_ruj_holder").currentFrame() == 1) return lips.getChildByName("textura_ruj1");
      return shown("mana_mc");
    }
    case road::Entry::Hairstyle: return nextOffered ? &next : shown("hairstyle1");
    case road::Entry::Dye: return painting("hairstyle_holder", "machiaj5", "next_vopsea");
    case road::Entry::Final: return nullptr;
    case road::Entry::Hub:
    case road::Entry::Category: break;
  }
  // The wardrobe: Next once it is offered; on a category's stage something to wear; then a
  // category not yet opened.
  if (nextOffered) return &next;
  if (here.category) {
    bool worn = false;
    for (int k = 1; k <= kSlots; ++k) worn = worn || level_.wardrobe.selectedOf(here.category->category, k);
    if (!worn) return shown(rackName(here.category->category, 1));
  }
  for (const auto& c : kCategories)
    if (!level_.wardrobe.visited[static_cast<size_t>(c.category)]) return shown(buttonName(c.category));
  return nullptr;
}

// Where on a clip the fingertip goes, in the play screen's units. On a canvas's paintable area it
// is a place the paint is for (a cheek, the lips, the hair beside the face: the first of these
// that is the paintable area itself); on a control, its middle, a little towards the hand.
display::Point Guide::aim(const Clip& at) const {
  display::Rect r = at.getBounds(&level_);
  bool low = r.y + r.h / 2 > 520;
  display::Point centre{r.x + r.w / 2, low ? r.y + r.h * 0.3f : r.y + r.h * 0.7f};
  if (at.name != "hit_area" || !at.parent()) return centre;
  using Spots = std::vector<display::Point>;
  const std::string& canvas = at.parent()->name;
  Spots spots = canvas == "machiaj"            ? Spots{{.22f, .74f}, {.78f, .74f}}
                : canvas == "hairstyle_holder" ? Spots{{.15f, .3f}, {.85f, .3f}, {.5f, .06f}, {.3f, .6f}}
                                               : Spots{{.5f, .5f}};
  for (display::Point f : spots) {
    display::Point p{r.x + r.w * f.x, r.y + r.h * f.y};
    for (const Clip* hit = stage_.hitTest(level_.localToGlobal(p)); hit; hit = hit->parent())
      if (hit == &at) return p;
  }
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// The hand's origin is its fingertip, with the hand below it; near the bottom of the screen it is
// turned over so that it stays on the screen.
void Guide::showHand() {
  Clip* to = target();
  Clip& hand = level_.child("guide_hand");
  if (!to) return hideHand();
  display::Point p = aim(*to);
  bool low = p.y > 520;
  hand.x = p.x;
  hand.y = p.y;
  hand.rotation = low ? 180 : 0;
  hand.visible = true;
  hand.gotoAndPlay(1);
}

void Guide::hideHand() {
  Clip& hand = level_.child("guide_hand");
  hand.visible = false;
  hand.stop();
}

bool Guide::handShown() const { return level_.child("guide_hand").visible; }

void Guide::notYet() {
  Main::effect(Config::SFX_NOT_YET);
  if (!shake_) shake(0);
  showHand();
}

void Guide::shake(size_t step) {
  Clip& next = level_.child("next1");
  next.x = nextX_ + kShake[step];
  if (step + 1 == kShake.size()) {
    shake_ = 0;
    return;
  }
  shake_ = timer_.schedule(kShakeStepMs, [this, step] { shake(step + 1); });
}
