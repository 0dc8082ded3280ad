#pragma once
// The advertising service: started with the application key; a banner at an edge of the screen;
// full-screen adverts with four events, delivered on the game thread.
#include <functional>
#include <string>

namespace platform {

enum class BannerSize { Standard };
enum class BannerEdge { Top, Bottom };
enum class AdEvent { Shown, Closed, Failed, Clicked };

const char* adEventName(AdEvent e);

// What the service tells the game about a full-screen advert event.
struct AdEventInfo {
  AdEvent event = AdEvent::Failed;
  std::string detail;
};

// Settings the service applies to every request: the game is for young children.
struct AdAudience {
  bool childDirected = true;      // child-directed treatment
  bool allAgesContentOnly = true;  // advert content rating limited to what suits all ages
  bool noAdvertisingId = true;     // no advertising identifier, no personalised adverts
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void start(const std::string& appKey, const AdAudience& audience) = 0;
  virtual void loadBanner(BannerSize size, BannerEdge edge) = 0;
  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void loadFullScreen() = 0;
  virtual void showFullScreen() = 0;
  // Handlers by key: adding a key already present changes nothing.
  virtual bool addListener(AdEvent event, const std::string& key, std::function<void(const AdEventInfo&)> h) = 0;
  virtual bool removeListener(AdEvent event, const std::string& key) = 0;
};

}  // namespace platform
