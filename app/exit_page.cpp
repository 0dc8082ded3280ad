#include "app/exit_page.h"

#include <memory>

Exit_page::Exit_page(const display::ClipInit& init) : Clip(init) {
  addFrameAction(1, [this] {
    auto loader = std::make_shared<display::Loader>();
    loader->name = "exit_panel";
    loader->x = 0, loader->y = 0;
    panel_ = static_cast<display::Loader*>(addChild(std::move(loader)));
  });
}
