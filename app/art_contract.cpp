#include "app/art_contract.h"

#include <string>

#include "app/intro.h"
#include "canvas/hair_canvas.h"
#include "canvas/lipstick_canvas.h"
#include "play/level_1.h"
#include "play/wardrobe.h"

using display::ArtRequirement;

namespace {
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

  const int all = Level_1::kStages;
  for (const char* name : {"Morebtn", "yourLogoSmll"}) r.push_back({"Level_1", name, 1, all, 2});
  for (const char* name : {"Restart_btn", "rate_us_btn", "ecran_negru", "level_complete_mc", "machiaj", "ruj_holder",
                           "hairstyle_holder"})
    r.push_back({"Level_1", name, 1, all});
  r.push_back({"Level_1", "next1", 1, all, 2});
  for (const char* name : {"home_confirm", "home_confirm/Stay_btn", "home_confirm/Leave_btn", "guide_hand"})
    r.push_back({"Level_1", name, 1, all});
  r.push_back({"Level_1", "mana_mc", 2, 6});
  r.push_back({"Level_1", "ochi", 2, 4});
  numbered(r, "Level_1", "stea", 4, 1, all);
  for (const char* name : {"machiaj_btn", "ruj_btn", "ruj_texturi"}) r.push_back({"Level_1", name, 1, 1});
  numbered(r, "Level_1", "hairstyle", HairCanvas::kHairstyles, 5, 5);
  for (int k = 1; k <= HairCanvas::kHairstyles; ++k) r.push_back({"Level_1", "hairstyle" + std::to_string(k) + "/ales", 5, 5});
  r.push_back({"Level_1", "next_vopsea", 6, 6});
  r.push_back({"Level_1", "Next_btn", 14, 14});
  for (const auto& c : kCategories) {
    r.push_back({"Level_1", buttonName(c.category), 7, 13});
    for (int k = 1; k <= kSlots; ++k) {
      r.push_back({"Level_1", rackName(c.category, k), 7, 13, kVariants});
      r.push_back({"Level_1", rackName(c.category, k) + "/ales", 7, 13});
      r.push_back({"Level_1", layerName(c.category, k), 7, all, kVariants});
    }
    if (c.defaultItem) r.push_back({"Level_1", c.defaultItem, 7, all});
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
