#include "screens/links.h"

#include <string>

#include "app/main_clip.h"

namespace links {

namespace {
// The one opener of outside addresses: it opens only the build's own outbound addresses, so no
// other text can ever reach the device's handler.
void openSetting(const std::string Settings::*which) {
  Main* main = Main::getInstance();
  if (!main) return;
  const Settings& s = main->services().settings;
  open(s, main->services().device, s.*which);
}
}  // namespace

void open(const Settings& settings, platform::Device& device, const std::string& url) {
  if (!settings.mayOpen(url)) return device.log("outbound address refused: " + url);
  device.openUrl(url);
}

void btnLogoMore() { openSetting(&Settings::moreGamesUrl); }
void btnLogoMore5() { openSetting(&Settings::moreGamesUrl); }
void privacy_policy_fun() { openSetting(&Settings::privacyUrl); }
void rate_us_btn_fun() { openSetting(&Settings::ownStoreUrl); }

void OnGame(int k) {
  Main* main = Main::getInstance();
  if (!main || k < 1 || k > 4) return;
  const Settings& s = main->services().settings;
  open(s, main->services().device, s.otherGameUrls[static_cast<size_t>(k - 1)]);
}

}  // namespace links
