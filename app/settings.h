#pragma once
// Values that vary between builds: the advert application key, the outbound addresses and the
// panel addresses. The program takes them from the build; tests make their own.
#include <array>
#include <string>
#include <vector>

struct Settings {
  std::string adsAppKey;
  std::string moreGamesUrl;
  std::string privacyUrl;
  std::string ownStoreUrl;
  std::array<std::string, 4> otherGameUrls;
  std::string exitPanelUrl;
  std::string finalPanelUrl;
  std::string panelPublicKey;  // the base64 line of a minisign public key; empty: no panels

  // The settings compiled into this build.
  static Settings fromBuild();
  // The addresses the game may open: the more-games, privacy-policy and store pages above.
  std::vector<std::string> outboundAddresses() const;
  // Whether url is one of them and is https: or the app store's own scheme.
  bool mayOpen(const std::string& url) const;

  // An app store details page: the store's page with the query key "id" set to the store id.
  static std::string storePage(const std::string& storeUrl, const std::string& storeId);
};
