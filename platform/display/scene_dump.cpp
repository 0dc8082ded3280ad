#include "platform/display/scene_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace display {

namespace {
void collect(const Clip& c, bool shown, const std::function<Rect(Rect)>& toWindow, nlohmann::json& out) {
  shown = shown && c.visible;
  if (!c.name.empty() && !c.isLeaf()) {
    Rect r = toWindow(c.getBounds());
    out.push_back({{"path", c.path()},
                   {"frame", c.currentFrame()},
                   {"visible", shown},
                   {"x", std::lround(r.x)},
                   {"y", std::lround(r.y)},
                   {"w", std::lround(r.w)},
                   {"h", std::lround(r.h)},
                   {"pressable", !c.handlersFor(EventType::Press).empty() || !c.handlersFor(EventType::Click).empty()}});
  }
  for (const auto& ch : c.children()) collect(*ch, shown, toWindow, out);
}
}  // namespace

std::string sceneDump(Stage& stage, const std::function<Rect(Rect)>& stageToWindow) {
  nlohmann::json out = nlohmann::json::array();
  if (stage.root()) collect(*stage.root(), true, stageToWindow, out);
  collect(stage.overlay(), true, stageToWindow, out);  // the platform's own layers: adverts
  return out.dump();
}

}  // namespace display
