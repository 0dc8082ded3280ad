#include "screens/links.h"

#include <string>

#include "app/main_clip.h"

namespace links {

namespace {
void open(const std::string& (*pick)(const Settings&)) {
  Main* main = Main::getInstance();
  if (!main) return;
  main->services().device.openUrl(pick(main->services().settings));
}
}  // namespace

void btnLogoMore() { open([](const Settings& s) -> const std::string& { return s.moreGamesUrl; }); }
void btnLogoMore5() { open([](const Settings& s) -> const std::string& { return s.moreGamesUrl; }); }
void privacy_policy_fun() { open([](const Settings& s) -> const std::string& { return s.privacyUrl; }); }
void rate_us_btn_fun() { open([](const Settings& s) -> const std::string& { return s.ownStoreUrl; }); }

void OnGame(int k) {
  Main* main = Main::getInstance();
  if (!main || k < 1 || k > 4) return;
  main->services().device.openUrl(main->services().settings.otherGameUrls[static_cast<size_t>(k - 1)]);
}

}  // namespace links
