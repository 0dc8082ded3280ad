#include "app/exit_page.h"

#include <memory>

#include "app/main_clip.h"

Exit_page::Exit_page(const display::ClipInit& init) : Clip(init) {
  addFrameAction(1, [this] {
    // The exit panel is fetched here, once per run, whether or not the dialog is ever opened.
    Main* main = Main::getInstance();
    auto loader = main ? main->panels().load(main->services().settings.exitPanelUrl) : std::make_shared<display::Loader>();
    loader->name = "exit_panel";
    loader->x = 0, loader->y = 0;
    panel_ = static_cast<display::Loader*>(addChild(std::move(loader)));
  });
}
