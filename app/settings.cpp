#include "app/settings.h"

#include <cctype>
#include <cstdio>

#include "build_settings.h"

std::string Settings::storePage(const std::string& storeUrl, const std::string& storeId) {
  // Store ids are letters, digits, dots and underscores; anything else is percent-encoded so an
  // id can never change what the address means.
  std::string id;
  for (unsigned char c : storeId) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      id += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      id += buf;
    }
  }
  return storeUrl + "?id=" + id;
}

std::vector<std::string> Settings::outboundAddresses() const {
  std::vector<std::string> all{moreGamesUrl, privacyUrl, ownStoreUrl};
  all.insert(all.end(), otherGameUrls.begin(), otherGameUrls.end());
  return all;
}

bool Settings::mayOpen(const std::string& url) const {
  // "market://" is the scheme a device hands to its app store rather than to the browser.
  if (url.rfind("https://", 0) != 0 && url.rfind("market://", 0) != 0) return false;
  for (const std::string& a : outboundAddresses())
    if (a == url) return true;
  return false;
}

Settings Settings::fromBuild() {
  Settings s;
  s.adsAppKey = DRESSUP_ADS_APP_KEY;
  s.moreGamesUrl = DRESSUP_MORE_GAMES_URL;
  s.privacyUrl = DRESSUP_PRIVACY_URL;
  s.ownStoreUrl = storePage(DRESSUP_STORE_URL, DRESSUP_OWN_STORE_ID);
  s.otherGameUrls = {storePage(DRESSUP_STORE_URL, DRESSUP_GAME1_STORE_ID),
                     storePage(DRESSUP_STORE_URL, DRESSUP_GAME2_STORE_ID),
                     storePage(DRESSUP_STORE_URL, DRESSUP_GAME3_STORE_ID),
                     storePage(DRESSUP_STORE_URL, DRESSUP_GAME4_STORE_ID)};
  s.exitPanelUrl = DRESSUP_EXIT_PANEL_URL;
  s.finalPanelUrl = DRESSUP_FINAL_PANEL_URL;
  s.panelPublicKey = DRESSUP_PANEL_PUBLIC_KEY;
  return s;
}
