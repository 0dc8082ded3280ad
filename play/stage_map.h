#pragma once
// The road of the play screen as data: each stage (a frame of the play screen) with its set-up,
// its part of the road, what a touch there may show or lead to, and the controls its frame holds.
// The makeup and hair stages come first, then the wardrobe hub and one stage per category of the
// wardrobe's table, then the final stage; a category added to that table gets its stage here and
// moves the final stage on by one.
#include <vector>

#include "play/wardrobe.h"

namespace road {

// The stages before the wardrobe.
inline constexpr int kMakeupMenu = 1;
inline constexpr int kMakeup = 2;
inline constexpr int kLipstick = 3;
inline constexpr int kTexture = 4;
inline constexpr int kHairstyle = 5;
inline constexpr int kDye = 6;
static_assert(kHubStage == kDye + 1, "the wardrobe hub follows the hair stages");
// The wardrobe and the final stage, from the category table.
inline constexpr int kHub = kHubStage;
inline constexpr int kFirstCategory = kHub + 1;
inline constexpr int kLastCategory = kHub + static_cast<int>(kCategoryCount);
inline constexpr int kFinal = kLastCategory + 1;
inline constexpr int kStages = kFinal;

// Which set-up a stage runs when it is entered.
enum class Entry { MakeupMenu, Makeup, Lipstick, Texture, Hairstyle, Dye, Hub, Category, Final };

// The road's parts. The child goes back and forth inside a part, never back to an earlier one.
enum class Part { Makeup = 1, Hair, Wardrobe, Final };

// Groups of controls a stage's frame holds; a group's frames run from the first stage that holds
// it to the last.
enum Controls : unsigned {
  kToolButtons = 1u << 0,       // machiaj_btn, ruj_btn, ruj_texturi
  kBackControl = 1u << 1,       // mana_mc
  kEyes = 1u << 2,              // ochi
  kHairstyleButtons = 1u << 3,  // hairstyle1 .. and their rings
  kDyeTrigger = 1u << 4,        // next_vopsea
  kWardrobeControls = 1u << 5,  // the category buttons and the racks
  kDollLayers = 1u << 6,        // the worn layers and the default items
  kFinalControls = 1u << 7,     // Next_btn
};

struct StageInfo {
  int stage = 0;
  Entry entry = Entry::MakeupMenu;
  Part part = Part::Makeup;
  const CategoryInfo* category = nullptr;  // the category of a category stage
  std::vector<const char*> mayShow{};      // the palettes and overlays a touch here may show
  std::vector<int> leadsTo{};              // the stages a touch here, or its break, may lead to
  bool offersNext = false;                 // Next (next1) may be offered here
  int breakTo = 0;                         // the destination of the advert break made ready here, or 0
  bool breakShowsPanel = false;            // that break ends with the final-stage panel
  unsigned controls = 0;                   // the groups of controls the stage's frame holds
};

// Stage n's row, for n from 1 to kStages.
const StageInfo& stageInfo(int n);
const std::vector<StageInfo>& stageMap();

struct Frames {
  int from = 0, to = 0;
};
// The frames from the first stage that holds a group of controls to the last.
Frames framesOf(Controls group);

}  // namespace road
