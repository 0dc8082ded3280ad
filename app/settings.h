#pragma once
// Values that vary between builds: the advert application key, the outbound addresses and the
// panel addresses. The program takes them from the build; tests make their own.
#include <array>
#include <string>

struct Settings {
  std::string adsAppKey;
  std::string moreGamesUrl;
  std::string privacyUrl;
  std::string ownStoreUrl;
  std::array<std::string, 4> otherGameUrls;
  std::string exitPanelUrl;
  std::string finalPanelUrl;
  std::string panelPublicKey;  // hex Ed25519 key

  // The settings compiled into this build.
  static Settings fromBuild();
  // An app store details page: the store's page with the query key "id" set to the store id.
  static std::string storePage(const std::string& storeUrl, const std::string& storeId);
};
