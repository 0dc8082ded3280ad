// The road's map against the game that follows it: every move a player can make is one the stage
// being left names as coming next (so what it leads to is made ahead), no move goes back to an
// earlier part of the road, and one walk reaches every stage of the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "play/stage_map.h"
#include "tests/play_fixture.h"

namespace {

TEST(StageMap, EveryMoveOnTheRoadIsOneTheStageLeftNames) {
  PlayFixture f;
  std::vector<std::pair<std::string, std::function<void()>>> steps;
  auto press = [&](const std::string& name) { steps.emplace_back(name, [&f, name] { f.press(name); }); };
  for (const char* tool : {"machiaj_btn", "ruj_btn", "ruj_texturi"}) press(tool), press("mana_mc");
  press("next1");
  press("hairstyle3");
  press("next1");
  press("mana_mc");  // from the dye back to the hairstyles
  press("hairstyle5");
  press("next1");
  steps.emplace_back("next_vopsea, its break ended", [&f] {
    f.press("next_vopsea");
    f.endBreak();
  });
  for (const auto& c : kCategories) press(buttonName(c.category));
  press(buttonName(kCategories.front().category));
  steps.emplace_back("next1, its break ended", [&f] {
    f.press("next1");
    f.endBreak();
  });

  std::set<int> visited = {f.level->stage()};
  for (const auto& [what, act] : steps) {
    const road::StageInfo& from = road::stageInfo(f.level->stage());
    act();
    int to = f.level->stage();
    visited.insert(to);
    if (to == from.stage) continue;
    EXPECT_TRUE(std::ranges::find(from.leadsTo, to) != from.leadsTo.end())
        << what << ": stage " << from.stage << " does not name stage " << to;
    EXPECT_GE(road::stageInfo(to).part, from.part) << what << " went back to an earlier part";
  }
  EXPECT_EQ(f.level->stage(), road::kFinal);
  EXPECT_EQ(visited.size(), static_cast<size_t>(road::kStages)) << "a stage of the map was never reached";
}

}  // namespace
