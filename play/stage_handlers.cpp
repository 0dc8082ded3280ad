#include "play/stage_handlers.h"

namespace {
const char* const kKey = "stage-handler";
}

std::shared_ptr<StageHandlers::Table> StageHandlers::tableFor(display::Clip& control, display::EventType type,
                                                              bool create) {
  auto key = std::make_pair(&control, type);
  auto it = tables_.find(key);
  // A table counts only while the control still carries the listener that holds it: a control
  // that the art made anew at the same address starts with none.
  if (it != tables_.end() && control.hasEventListener(type, kKey))
    if (auto t = it->second.lock()) return t;
  if (!create) return nullptr;
  auto table = std::make_shared<Table>();
  control.removeEventListener(type, kKey);
  std::weak_ptr<Table> weak = table;
  auto stage = currentStage_;
  control.addEventListener(type, kKey, [table, stage](display::PointerEvent& e) {
    auto found = table->byStage.find(stage());
    if (found == table->byStage.end()) return;
    auto handler = found->second;  // a copy: the handler may unbind itself
    handler(e);
  });
  tables_[key] = weak;
  return table;
}

void StageHandlers::bind(display::Clip& control, display::EventType type, int stage, Handler handler) {
  tableFor(control, type, true)->byStage[stage] = std::move(handler);
}

void StageHandlers::unbind(display::Clip& control, display::EventType type, int stage) {
  if (auto t = tableFor(control, type, false)) t->byStage.erase(stage);
}

