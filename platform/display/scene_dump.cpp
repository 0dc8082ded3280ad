/*
 * Walks the application's root and then the overlay depth first, parents before children, and
 * flattens both into one JSON array. Visibility is carried down the walk, while each box goes
 * through the caller's mapping to window units. Without a root, only the overlay is dumped.
 */
#include "platform/display/scene_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace display {

namespace {
void collect(const Clip& c, bool shown, const std::function<Rect(Rect)>& toWindow, nlohmann::json& out) {
  // A visible clip under a hidden ancestor reports false; hidden clips are still listed.
  shown = shown && c.visible;
  const auto* text = dynamic_cast<const TextClip*>(&c);
  // Unnamed clips and leaves other than text get no entry, but their children are still visited.
  if (!c.name.empty() && (!c.isLeaf() || text)) {
    Rect r = toWindow(c.getBounds());
    nlohmann::json entry = {{"path", c.path()},
                            {"frame", c.currentFrame()},
                            {"visible", shown},
                            {"x", std::lround(r.x)},
                            {"y", std::lround(r.y)},
                            {"w", std::lround(r.w)},
                            {"h", std::lround(r.h)},
                            {"pressable", !c.handlersFor(EventType::Press).empty() ||
                                              !c.handlersFor(EventType::Click).empty()}};
    // A named text's words, so that a tool reads what a person reads (a question on the screen).
    if (text) entry["text"] = text->style().text;
    out.push_back(std::move(entry));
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
