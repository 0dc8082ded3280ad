/*
 * Builds the table of stages on the first request and keeps it. Rows are appended in stage order,
 * so stage n sits at index n - 1; the builder checks this before handing the table out, and
 * stageInfo relies on it. framesOf scans the same rows to turn a group of controls into a range of
 * frames.
 */
#include "play/stage_map.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace road {

namespace {
// Both ends are included: with six categories the wardrobe's moves are stages 8 to 14. A first
// above last gives an empty list.
std::vector<int> stagesFrom(int first, int last) {
  std::vector<int> out;
  for (int s = first; s <= last; ++s) out.push_back(s);
  return out;
}

std::vector<StageInfo> buildMap() {
  const std::vector<const char*> face = {"machiaj", "ruj_holder"};
  const std::vector<const char*> breakOverlays = {"ecran_negru", "level_complete_mc"};
  // From the wardrobe a touch leads to any category; the break started from a category leads on
  // to the final stage.
  const std::vector<int> wardrobeMoves = stagesFrom(kFirstCategory, kFinal);

  std::vector<StageInfo> map;
  map.push_back({.stage = kMakeupMenu, .entry = Entry::MakeupMenu, .part = Part::Makeup, .mayShow = face,
                 .leadsTo = {kMakeup, kLipstick, kTexture, kHairstyle}, .offersNext = true,
                 .controls = kToolButtons});
  const std::pair<int, Entry> tools[] = {{kMakeup, Entry::Makeup}, {kLipstick, Entry::Lipstick}, {kTexture, Entry::Texture}};
  for (auto [stage, entry] : tools)
    map.push_back({.stage = stage, .entry = entry, .part = Part::Makeup, .mayShow = face, .leadsTo = {kMakeupMenu},
                   .controls = kBackControl | kEyes});
  map.push_back({.stage = kHairstyle, .entry = Entry::Hairstyle, .part = Part::Hair, .mayShow = {"hairstyle_holder"},
                 .leadsTo = {kDye}, .offersNext = true, .controls = kHairstyleButtons});
  map.push_back({.stage = kDye, .entry = Entry::Dye, .part = Part::Hair,
                 .mayShow = {"hairstyle_holder", breakOverlays[0], breakOverlays[1]}, .leadsTo = {kHub, kHairstyle},
                 .breakTo = kHub, .controls = kBackControl | kDyeTrigger});
  map.push_back({.stage = kHub, .entry = Entry::Hub, .part = Part::Wardrobe, .mayShow = breakOverlays,
                 .leadsTo = wardrobeMoves, .controls = kWardrobeControls | kDollLayers});
  // The table's order gives these rows stages 8 to 13. The loop must take c by reference, since
  // each row keeps a pointer into the static kCategories array.
  for (const CategoryInfo& c : kCategories)
    map.push_back({.stage = c.stage, .entry = Entry::Category, .part = Part::Wardrobe, .category = &c,
                   .mayShow = breakOverlays, .leadsTo = wardrobeMoves, .offersNext = true, .breakTo = kFinal,
                   .breakShowsPanel = true, .controls = kWardrobeControls | kDollLayers});
  map.push_back({.stage = kFinal, .entry = Entry::Final, .part = Part::Final, .controls = kDollLayers | kFinalControls});

  // A row out of order would make stageInfo return the wrong stage, so building stops here.
  for (size_t i = 0; i < map.size(); ++i)
    if (map[i].stage != static_cast<int>(i) + 1) throw std::logic_error("the stage map skips a stage");
  return map;
}
}  // namespace

const std::vector<StageInfo>& stageMap() {
  static const std::vector<StageInfo> map = buildMap();
  return map;
}

const StageInfo& stageInfo(int n) {
  const auto& map = stageMap();
  if (n < 1 || n > static_cast<int>(map.size())) throw std::out_of_range("no such stage: " + std::to_string(n));
  return map[static_cast<size_t>(n - 1)];
}

// Stages between the first and last holder count too: kBackControl is held by stages 2, 3, 4 and
// 6, so its range is 2 to 6. A group with no holder gives 0 and 0, as stages start at 1.
Frames framesOf(Controls group) {
  Frames f;
  for (const StageInfo& s : stageMap()) {
    if (!(s.controls & group)) continue;
    if (f.from == 0) f.from = s.stage;
    f.to = s.stage;
  }
  return f;
}

}  // namespace road
