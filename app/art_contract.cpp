#include "app/art_contract.h"

#include <iterator>
#include <string>

#include "app/intro.h"
#include "canvas/hair_canvas.h"
#include "canvas/lipstick_canvas.h"
#include "play/stage_map.h"
#include "play/wardrobe.h"

using display::ArtRequirement;

namespace {
// Adds one row for each k from 1 to n, with k put after the prefix: moreGame with n = 4 gives
// moreGame1 to moreGame4. An n of 0 adds nothing.
void numbered(std::vector<ArtRequirement>& out, const std::string& owner, const std::string& prefix, int n, int from,
              int to, int frames = 1) {
  for (int k = 1; k <= n; ++k) out.push_back({owner, prefix + std::to_string(k), from, to, frames});
}
}  // namespace

std::vector<ArtRequirement> artContract() {
  std::vector<ArtRequirement> r = {
      {"Main", "intro", 1, 1, Intro_1::kLastFrame},
      {"Main", "container", 3, 3},
      {"Main", "songs_btn", 3, 3, 2},
      {"SplashScreen", "playBtn", 1, 1, 2},
      {"SplashScreen", "Level_btn"},
      {"SplashScreen", "Morebtn", 1, 1, 2},
      {"SplashScreen", "yourLogoSmll", 1, 1, 2},
      {"SplashScreen", "privacy_policy"},
      {"LevelSelection", "Morebtn", 1, 1, 3},
      {"LevelSelection", "yourLogoSmll"},
      {"LevelSelection", "Home_btn"},
      {"Exit_page", "Yes_btn"},
      {"Exit_page", "No_btn"},
  };
  numbered(r, "Exit_page", "moreGame", 4, 1, 1);

  // What the whole play screen holds is on every stage; the rest on the stages the road's map
  // gives its group of controls.
  const int all = road::kStages;
  auto onStagesOf = [&r](road::Controls group, const std::string& name, int frames = 1) {
    road::Frames f = road::framesOf(group);
    r.push_back({"Level_1", name, f.from, f.to, frames});
  };
  for (const char* name : {"Morebtn", "yourLogoSmll"}) r.push_back({"Level_1", name, 1, all, 2});
  for (const char* name : {"Restart_btn", "rate_us_btn", "ecran_negru", "level_complete_mc", "machiaj", "ruj_holder",
                           "hairstyle_holder"})
    r.push_back({"Level_1", name, 1, all});
  r.push_back({"Level_1", "next1", 1, all, 2});
  for (const char* name : {"home_confirm", "home_confirm/Stay_btn", "home_confirm/Leave_btn", "guide_hand"})
    r.push_back({"Level_1", name, 1, all});
  onStagesOf(road::kBackControl, "mana_mc");
  onStagesOf(road::kEyes, "ochi");
  r.push_back({"Level_1", "brate", 1, all});
  // The doll's smile at a pick: her eyes shut happily (frame 3) and the smile above her lips.
  r.push_back({"Level_1", "ochi", 1, all, 3});
  r.push_back({"Level_1", "zambet", 1, all});
  numbered(r, "Level_1", "stea", 4, 1, all);
  for (const char* name : {"machiaj_btn", "ruj_btn", "ruj_texturi"}) onStagesOf(road::kToolButtons, name);
  for (int k = 1; k <= HairCanvas::kHairstyles; ++k) onStagesOf(road::kHairstyleButtons, "hairstyle" + std::to_string(k));
  for (int k = 1; k <= HairCanvas::kHairstyles; ++k)
    onStagesOf(road::kHairstyleButtons, "hairstyle" + std::to_string(k) + "/ales");
  onStagesOf(road::kDyeTrigger, "next_vopsea");
  onStagesOf(road::kFinalControls, "Next_btn");
  for (const auto& c : kCategories) {
    onStagesOf(road::kWardrobeControls, buttonName(c.category));
    for (int k = 1; k <= kSlots; ++k) {
      onStagesOf(road::kWardrobeControls, rackName(c.category, k), kVariants);
      onStagesOf(road::kWardrobeControls, rackName(c.category, k) + "/ales");
      for (const std::string& name : wornNames(c.category, k)) onStagesOf(road::kDollLayers, name, kVariants);
    }
    for (const std::string& name : wornNames(c.category, 0)) onStagesOf(road::kDollLayers, name);
  }

  // The canvases' own children.
  for (const char* canvas : {"MakeupCanvas", "LipstickCanvas", "HairCanvas"})
    for (const char* name : {"pensula", "hit_area", "masca", "suport"}) r.push_back({canvas, name});
  r.push_back({"MakeupCanvas", "pensula/varf_machiaj"});
  r.push_back({"HairCanvas", "pensula/varf_machiaj"});
  r.push_back({"LipstickCanvas", "pensula/ruj_cursor", 1, 1, 21});
  numbered(r, "MakeupCanvas", "machiaj", 24, 1, 1);
  numbered(r, "HairCanvas", "machiaj", 24, 1, 1);
  numbered(r, "LipstickCanvas", "ruj", 21, 1, 1);
  numbered(r, "LipstickCanvas", "textura_ruj", LipstickCanvas::kTextures, 1, 1);
  numbered(r, "HairCanvas", "marime", 3, 1, 1);
  r.push_back({"MakeupCanvas", "reset_machiaj"});
  r.push_back({"LipstickCanvas", "reset_ruj"});
  r.push_back({"LipstickCanvas", "suport_textura_ruj"});
  r.push_back({"LipstickCanvas", "reset_textura_ruj"});
  r.push_back({"LipstickCanvas", "textura_ruj_holder", 1, 1, LipstickCanvas::kTextures + 1});
  r.push_back({"LipstickCanvas", "stea", 1, 1, 2});
  r.push_back({"HairCanvas", "reset_hairstyle_holder"});
  for (const char* clip : HairCanvas::kHairClips) r.push_back({"HairCanvas", clip, 1, 1, HairCanvas::kHairstyles + 1});
  return r;
}

namespace {

// Where each category's items are worn, in the coordinates of the doll `papusa` (its box is
// 360 x 700; the head is shown large and the body small, see art/LAYOUT.md): the body's part the
// item dresses, with room for fuller skirts, longer chains and a bag's swing, and no more.
struct Worn {
  Category category;
  display::Rect box;
  const char* what;
};
constexpr Worn kWorn[] = {
    {Category::Rochii, {40, 290, 280, 350}, "dresses"},        // shoulders to ankles, skirts out to the hands
    {Category::Pantofi, {110, 540, 140, 150}, "shoes"},        // knees to below the soles
    {Category::Genti, {200, 420, 130, 180}, "bags"},           // from the right-hand side hand down
    {Category::Lanturi, {120, 290, 120, 130}, "necklaces"},    // round the neck, a pendant to the chest
    {Category::Bratari, {70, 430, 220, 80}, "bracelets"},      // round both wrists
    {Category::Chestiipar, {0, -20, 360, 200}, "hair accessories"},  // on the head, up to the stage's top
};
static_assert(std::size(kWorn) == kCategoryCount, "every wardrobe category has its box on the doll");

}  // namespace

std::vector<display::ArtFit> wornFits() {
  std::vector<display::ArtFit> fits;
  for (const Worn& w : kWorn) {
    for (int k = 0; k <= kSlots; ++k)
      for (const std::string& name : wornNames(w.category, k)) fits.push_back({"Level_1", "papusa", name, w.box, w.what});
  }
  return fits;
}
