// The wardrobe: the hub, the six category stages and their buttons, the racks and what a pick puts
// on the doll. Played through the harness from the hub reached by the real road, with the
// wardrobe's draws seeded so that every run sees the same racks.
#include <gtest/gtest.h>

#include "tests/play_fixture.h"

namespace {

using platform::AdEvent;

struct WardrobeFixture : PlayFixture {
  WardrobeFixture() {
    random().seed(20261224);
    reachHub();
  }
  void pressButton(Category cat) { h.press(c(buttonName(cat))); }
  void pressRack(Category cat, int slot) { h.press(rack(cat, slot)); }
  size_t entries() const { return logged("Level 1 tracing..."); }
  bool starsPlaying() const {
    for (int s = 1; s <= 4; ++s)
      if (!c("stea" + std::to_string(s)).isPlaying()) return false;
    return true;
  }
  void letStarsRest() { h.tick(60); }

  // Everything the doll wears: each layer's visibility and frame, and the two default items.
  struct Doll {
    std::vector<std::pair<bool, int>> layers;
    bool dress = false, shoes = false;
    bool operator==(const Doll&) const = default;
  };
  Doll doll() const {
    Doll d;
    for (const auto& cat : kCategories)
      for (int k = 1; k <= kSlots; ++k) d.layers.emplace_back(layer(cat.category, k).visible, layer(cat.category, k).currentFrame());
    d.dress = c("rochie_prima").visible;
    d.shoes = c("pantofi_prima").visible;
    return d;
  }
  // The five frames a fill of racks 1 to 5 shows next, from a copy of the game's source.
  std::vector<int> nextFill() {
    std::mt19937 copy = random();
    std::vector<int> frames;
    for (int k = 1; k <= kSlots; ++k) frames.push_back(std::uniform_int_distribution<int>(1, kVariants)(copy));
    return frames;
  }
  std::vector<int> rackFrames(Category cat) const {
    std::vector<int> frames;
    for (int k = 1; k <= kSlots; ++k) frames.push_back(rack(cat, k).currentFrame());
    return frames;
  }
};

struct Wardrobe : WardrobeFixture, ::testing::Test {};

Category cat(size_t i) { return kCategories[i].category; }

// What a press of each category button (rows, in the table's order) does on each wardrobe stage
// (columns: the hub 7, then 8 to 13): the stage it enters, or R for the current category's racks
// drawn anew in place.
constexpr int R = 0;
constexpr int kOutcome[6][7] = {
    {8, R, 8, 8, 8, 8, 8},         // rochii_btn
    {9, 9, R, 9, 9, 9, 9},         // pantofi_btn
    {10, 10, 10, R, 10, 10, 10},   // genti_btn
    {11, 11, 11, 11, R, 11, 11},   // lanturi_btn
    {12, 12, 12, 12, 12, R, 12},   // bratari_btn
    {13, 13, 13, 13, 13, 13, R},   // chestiipar_btn
};

TEST_F(Wardrobe, EachButtonOnEachStageEntersItsCategoryOrDrawsItsRacksAnew) {
  // A pick in every category first, so that the doll has something to keep.
  for (size_t i = 0; i < kCategories.size(); ++i) {
    pressButton(cat(i));
    pressRack(cat(i), static_cast<int>(i % kSlots) + 1);
  }
  for (int col = 0; col < 7; ++col) {
    int here = 7 + col;
    for (size_t row = 0; row < kCategories.size(); ++row) {
      level->moveTo(here);
      Category pressed = cat(row);
      int outcome = kOutcome[row][static_cast<size_t>(col)];
      SCOPED_TRACE(buttonName(pressed) + " at stage " + std::to_string(here));
      Doll before = doll();
      WardrobeFlags flags = level->wardrobe;
      bool nextShown = c("next1").visible;
      int nextFrame = c("next1").currentFrame();
      size_t entered = entries();
      std::vector<int> fill = nextFill();

      pressButton(pressed);

      EXPECT_TRUE(level->wardrobe.visitedOf(pressed));
      for (int k = 1; k <= kSlots; ++k) EXPECT_TRUE(rack(pressed, k).visible) << "rack " << k;
      EXPECT_EQ(rackFrames(pressed), fill) << "racks 1 to 5 drawn afresh, in order";
      if (outcome == R) {
        EXPECT_EQ(level->stage(), here);
        EXPECT_EQ(entries(), entered) << "no entry runs";
        EXPECT_TRUE(doll() == before) << "the doll stays as it was";
        EXPECT_EQ(level->wardrobe.selected, flags.selected);
        EXPECT_EQ(c("next1").visible, nextShown);
        EXPECT_EQ(c("next1").currentFrame(), nextFrame);
      } else {
        EXPECT_EQ(level->stage(), outcome);
        EXPECT_EQ(entries(), entered + 1) << "one entry";
        int picked = static_cast<int>(row % kSlots) + 1;
        EXPECT_EQ(wornSlots(pressed), std::vector<int>{picked}) << "the outfit restore";
        EXPECT_TRUE(c("next1").visible) << "all six were visited";
      }
    }
  }
}

// An order of category presses from the hub; each press is made on the stage the last one left.
struct Order {
  const char* name;
  std::vector<Category> presses;
};
void PrintTo(const Order& o, std::ostream* os) { *os << o.name; }

struct NextOffer : WardrobeFixture, ::testing::TestWithParam<Order> {};

TEST_P(NextOffer, ComesOnEnteringTheSixthCategoryAndStaysOnTheOtherStages) {
  EXPECT_FALSE(c("next1").visible) << "the hub";
  for (Category pressed : GetParam().presses) {
    pressButton(pressed);
    EXPECT_EQ(c("next1").visible, level->wardrobe.allVisited()) << "after " << buttonName(pressed);
  }
  for (const auto& info : kCategories) {
    pressButton(info.category);
    EXPECT_TRUE(c("next1").visible) << info.word;
    EXPECT_EQ(c("next1").currentFrame(), 2) << info.word;
  }
}

using C = Category;
INSTANTIATE_TEST_SUITE_P(
    Orders, NextOffer,
    ::testing::Values(Order{"EachFromTheLast", {C::Rochii, C::Pantofi, C::Genti, C::Lanturi, C::Bratari, C::Chestiipar}},
                      Order{"WithRepeats",
                            {C::Chestiipar, C::Chestiipar, C::Rochii, C::Chestiipar, C::Genti, C::Pantofi, C::Bratari,
                             C::Rochii, C::Lanturi}}),
    [](const ::testing::TestParamInfo<Order>& p) { return std::string(p.param.name); });

TEST_F(Wardrobe, OneClickOnNextStartsOneBreakToTheFinalStageAfterManyEntries) {
  for (int round = 0; round < 3; ++round)
    for (const auto& cat : kCategories) pressButton(cat.category);
  ASSERT_TRUE(c("next1").visible);
  EXPECT_EQ(h.ads.listenerCount(AdEvent::Failed), 1u);
  display::Point next = h.hitPoint(c("next1"));
  size_t hides = h.ads.count("hideBanner"), entered = entries();
  h.pressAt(next);
  EXPECT_EQ(c("next1").currentFrame(), 1);
  h.pressAt(next);  // the same tap again, on the black screen
  h.advanceMs(3000);
  EXPECT_EQ(h.ads.count("showFullScreen"), 2u) << "the first break's and this one's";
  EXPECT_EQ(h.ads.count("hideBanner"), hides + 1) << "one MuteSound";
  h.ads.send(AdEvent::Closed);
  EXPECT_EQ(level->stage(), 14);
  EXPECT_EQ(entries(), entered + 1);
  EXPECT_EQ(level->finalPanels().size(), 1u);
}

TEST_F(Wardrobe, APickWearsItsSlotAtTheRackVariantAndReplacesTheCategorysLastPick) {
  pressButton(Category::Rochii);
  int second = rack(Category::Rochii, 2).currentFrame();
  pressRack(Category::Rochii, 2);
  EXPECT_EQ(wornSlots(Category::Rochii), std::vector<int>{2});
  EXPECT_EQ(layer(Category::Rochii, 2).currentFrame(), second);
  EXPECT_FALSE(c("rochie_prima").visible);
  EXPECT_TRUE(starsPlaying());

  int fourth = rack(Category::Rochii, 4).currentFrame();
  pressRack(Category::Rochii, 4);
  EXPECT_EQ(wornSlots(Category::Rochii), std::vector<int>{4});
  EXPECT_EQ(layer(Category::Rochii, 4).currentFrame(), fourth);
  EXPECT_TRUE(level->wardrobe.selectedOf(Category::Rochii, 4));
  EXPECT_FALSE(level->wardrobe.selectedOf(Category::Rochii, 2));

  letStarsRest();
  ASSERT_FALSE(starsPlaying());
  Doll worn = doll();
  pressRack(Category::Rochii, 4);
  EXPECT_TRUE(doll() == worn) << "the same rack again changes nothing on the doll";
  EXPECT_TRUE(starsPlaying()) << "but the stars play again";
}

TEST_F(Wardrobe, APickInOneCategoryLeavesEveryOtherCategoryAsItWas) {
  for (size_t i = 0; i < kCategories.size(); ++i) {
    const CategoryInfo& info = kCategories[i];
    pressButton(info.category);
    EXPECT_TRUE(wornSlots(info.category).empty()) << info.word << " shows nothing before its first pick";
    Doll before = doll();
    WardrobeFlags flags = level->wardrobe;
    int slot = static_cast<int>(i % kSlots) + 1;
    pressRack(info.category, slot);
    Doll after = doll();
    for (size_t j = 0; j < kCategories.size(); ++j) {
      if (j == i) continue;
      for (size_t k = 0; k < kSlots; ++k)
        EXPECT_EQ(after.layers[j * kSlots + k], before.layers[j * kSlots + k]) << info.word << " touched " << kCategories[j].word;
      EXPECT_EQ(level->wardrobe.selected[j], flags.selected[j]) << info.word << " touched " << kCategories[j].word;
    }
    EXPECT_EQ(after.dress, info.category == Category::Rochii ? false : before.dress) << info.word;
    EXPECT_EQ(after.shoes, info.category == Category::Pantofi ? false : before.shoes) << info.word;
    EXPECT_EQ(wornSlots(info.category), std::vector<int>{slot}) << info.word;
  }
}

TEST_F(Wardrobe, BackOnACategoryTheDollKeepsItsPickUntilTheRackIsPressedAgain) {
  pressButton(Category::Rochii);
  int picked = rack(Category::Rochii, 3).currentFrame();
  pressRack(Category::Rochii, 3);
  pressButton(Category::Pantofi);
  pressButton(Category::Rochii);
  // Draw anew until rack 3 offers another variant (the draws are seeded, so this is the same
  // every run).
  for (int i = 0; i < 50 && rack(Category::Rochii, 3).currentFrame() == picked; ++i) pressButton(Category::Rochii);
  int offered = rack(Category::Rochii, 3).currentFrame();
  ASSERT_NE(offered, picked);
  EXPECT_EQ(wornSlots(Category::Rochii), std::vector<int>{3});
  EXPECT_EQ(layer(Category::Rochii, 3).currentFrame(), picked);
  pressRack(Category::Rochii, 3);
  EXPECT_EQ(layer(Category::Rochii, 3).currentFrame(), offered);
}

// A dress is worn on two layers, the dress and its sleeves over her arms: they show, hide and
// change variant together, through picks, a return to the category and the final stage.
TEST_F(Wardrobe, EveryLayerOfAWornItemShowsAndHidesWithItsItem) {
  auto together = [&](const std::string& when) {
    for (int k = 0; k <= kSlots; ++k) {
      std::vector<std::string> names = wornNames(Category::Rochii, k);
      ASSERT_EQ(names.size(), 2u);
      for (const std::string& name : names) {
        EXPECT_EQ(c(name).visible, c(names[0]).visible) << when << ": " << name;
        EXPECT_EQ(c(name).currentFrame(), c(names[0]).currentFrame()) << when << ": " << name;
      }
    }
  };
  together("before the wardrobe");
  EXPECT_TRUE(c("rochie_prima_maneci").visible);
  pressButton(Category::Rochii);
  together("the dresses' stage");
  for (int slot : {2, 4, 4, 1}) {
    pressRack(Category::Rochii, slot);
    together("dress " + std::to_string(slot));
  }
  EXPECT_FALSE(c("rochie_prima_maneci").visible);
  EXPECT_TRUE(c(wornNames(Category::Rochii, 1).back()).visible);
  pressButton(Category::Pantofi);
  pressButton(Category::Rochii);
  together("back on the dresses");
  for (const auto& info : kCategories) pressButton(info.category);
  press("next1");
  endBreak();
  ASSERT_EQ(level->stage(), 14);
  together("the final stage");
}

TEST_F(Wardrobe, TheDefaultShoesStayToTheFinalStageWhileTheFirstDressPickRemovesTheDefaultDress) {
  EXPECT_TRUE(c("rochie_prima").visible);
  EXPECT_TRUE(c("pantofi_prima").visible);
  for (const auto& info : kCategories) EXPECT_TRUE(wornSlots(info.category).empty()) << info.word;
  for (int k = 1; k <= kSlots; ++k) EXPECT_FALSE(rack(Category::Rochii, k).visible) << "the hub hides the dress racks";

  pressButton(Category::Rochii);
  pressRack(Category::Rochii, 1);
  for (const auto& info : kCategories) pressButton(info.category);
  pressButton(Category::Rochii);  // the dresses' stage again: nothing brings the default back
  EXPECT_FALSE(c("rochie_prima").visible);
  press("next1");
  endBreak();
  ASSERT_EQ(level->stage(), 14);
  EXPECT_FALSE(c("rochie_prima").visible);
  EXPECT_EQ(wornSlots(Category::Rochii), std::vector<int>{1});
  EXPECT_TRUE(c("pantofi_prima").visible);
  EXPECT_TRUE(wornSlots(Category::Pantofi).empty());
}

TEST_F(Wardrobe, ARackPressedOffItsCategorysStageDoesNothing) {
  // The art keeps the racks of the other categories off the stage, those of the hair accessories
  // on top; a press is sent there anyway, before and after their stage was entered.
  pressButton(Category::Pantofi);
  for (const char* when : {"never filled", "filled on its own stage"}) {
    letStarsRest();
    Doll before = doll();
    WardrobeFlags flags = level->wardrobe;
    pressRack(Category::Chestiipar, 2);
    EXPECT_TRUE(doll() == before) << when;
    EXPECT_EQ(level->wardrobe.selected, flags.selected) << when;
    EXPECT_FALSE(starsPlaying()) << when;
    pressButton(Category::Chestiipar);
    pressButton(Category::Pantofi);
  }
}

}  // namespace
