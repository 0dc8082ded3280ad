// The wardrobe: the hub and a stage per category, all told by one set of rules over the category
// table.
#include <random>
#include <vector>

#include "app/config.h"
#include "app/main_clip.h"
#include "play/doll_life.h"
#include "play/level_1.h"

using display::EventType;

void Level_1::GameLevel_7() {
  for (int k = 1; k <= kSlots; ++k) child(rackName(Category::Rochii, k)).visible = false;
  for (const auto& c : kCategories)
    for (int k = 1; k <= kSlots; ++k) wear(c.category, k, false);
  for (const auto& c : kCategories)
    bind(buttonName(c.category), road::kHub, [this, cat = c.category](Event&) { categoryPress(cat); }, EventType::Press);
}

void Level_1::GameLevel_category(const CategoryInfo& here) {
  Category cat = here.category;
  // Outfit restore: the doll shows the slot picked earlier in this category, if any.
  for (int k = 1; k <= kSlots; ++k) wear(cat, k, wardrobe.selectedOf(cat, k));
  fillRacks(cat);
  for (const auto& c : kCategories)
    bind(buttonName(c.category), here.stage, [this, other = c.category](Event&) { categoryPress(other); },
         EventType::Press);
  verifica_final();
  makeBreakReady(here.stage);
}

// A touch on a rack dresses the doll in what it holds and rings the rack: those come next, before
// what the stage names.
void Level_1::fillRacks(Category cat) {
  const CategoryInfo& c = info(cat);
  std::vector<display::Stage::Coming> next;
  for (int k = 1; k <= kSlots; ++k) {
    int v = std::uniform_int_distribution<int>(1, kVariants)(services_.random);
    child(rackName(cat, k)).gotoAndStop(v);
    bind(rackName(cat, k), c.stage, [this, cat, k, v](Event&) { pick(cat, k, v); }, EventType::Press);
    for (const std::string& layer : wornNames(cat, k)) next.emplace_back(child(layer), v);
    next.emplace_back(child(rackName(cat, k)));
  }
  std::vector<display::Stage::Coming> after = comingAfter(c.stage);
  next.insert(next.end(), after.begin(), after.end());
  services_.stage.setComingNext("stage", std::move(next));
  markWorn(cat);
}

// A rack shows its golden ring while it holds exactly what the doll wears from it: the slot
// picked and the same variant (a refill draws new variants, so a worn slot may hold another).
void Level_1::markWorn(Category cat) {
  for (int k = 1; k <= kSlots; ++k) {
    Clip& rack = child(rackName(cat, k));
    rack.child("ales").visible =
        wardrobe.selectedOf(cat, k) && rack.currentFrame() == child(layerName(cat, k)).currentFrame();
  }
}

void Level_1::pick(Category cat, int slot, int variant) {
  wardrobe.select(cat, slot);
  wear(cat, 0, false);
  for (int k = 1; k <= kSlots; ++k) wear(cat, k, k == slot, k == slot ? variant : 0);
  markWorn(cat);
  stea_efect();
  life_->picked();
}

// Shows or hides every layer of what the doll wears from a slot (0: the default item), at a variant
// when one is given.
void Level_1::wear(Category cat, int slot, bool on, int variant) {
  for (const std::string& layerOf : wornNames(cat, slot)) {
    Clip& layer = child(layerOf);
    layer.visible = on;
    if (variant) layer.gotoAndStop(variant);
  }
}

void Level_1::categoryPress(Category cat) {
  const CategoryInfo& c = info(cat);
  Main::effect(Config::SFX_TAP);
  wardrobe.visitedOf(cat) = true;
  for (int k = 1; k <= kSlots; ++k) child(rackName(cat, k)).visible = true;
  if (stage() != c.stage) moveTo(c.stage);
  else fillRacks(cat);
}

void Level_1::verifica_final() {
  if (!wardrobe.allVisited()) return;
  int here = stage();
  offerNext(here, [this] {
    setNextFrame(1);
    break_->start();
  });
}
