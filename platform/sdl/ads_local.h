#pragma once
// The desktop advert service: the studio's own house adverts, drawn from the art library into the
// stage's overlay, with the events a network advert service sends. A banner (symbol House_banner,
// one frame per advert, rotating on each load) stands at an edge of the screen; a full-screen
// advert (symbol House_advert, one frame per advert, with a child close_btn) covers the stage and
// takes all pointer input and every key until its close button is clicked (or the back key
// pressed once the close button shows). Events are queued and delivered from
// the timer, never inside the call that caused them.
//
// The stage, the factory and the timer must outlive the service.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads.h"
#include "platform/display/factory.h"
#include "platform/display/stage.h"
#include "platform/timer.h"

namespace platform {

class LocalAds : public Ads {
 public:
  static constexpr double kLoadDelayMs = 300;    // from loadFullScreen to an advert ready to show
  static constexpr double kCloseDelayMs = 2500;  // from showing an advert to its close button
  static constexpr float kBannerX = 320;          // left edge of the 640-unit banner, centred
  static constexpr float kBannerBottomY = 700;    // top of the 100-unit banner at the bottom edge
  static constexpr float kBannerTopY = 0;
  static constexpr const char* kBannerSymbol = "House_banner";
  static constexpr const char* kAdvertSymbol = "House_advert";
  static constexpr const char* kCloseButton = "close_btn";
  // Instance names of the service's layers in the overlay.
  static constexpr const char* kBannerLayer = "house_banner";
  static constexpr const char* kAdvertLayer = "house_advert";

  LocalAds(display::Stage& stage, display::ClipFactory& factory, Timer& timer);
  ~LocalAds() override;
  LocalAds(const LocalAds&) = delete;
  LocalAds& operator=(const LocalAds&) = delete;

  void start(const std::string& appKey, const AdAudience& audience) override;
  // A new banner with the next house banner; a banner already shown stays shown.
  void loadBanner(BannerSize size, BannerEdge edge) override;
  void showBanner() override;
  void hideBanner() override;
  // The next house advert becomes ready kLoadDelayMs later; a load while one is loading or ready
  // changes nothing. Failed if the service is not started or the art has no advert.
  void loadFullScreen() override;
  // Shows the ready advert (Shown), or Failed if none is ready.
  void showFullScreen() override;
  bool addListener(AdEvent event, const std::string& key, std::function<void(const AdEventInfo&)> h) override;
  bool removeListener(AdEvent event, const std::string& key) override;

  bool started() const { return started_; }
  const std::string& appKey() const { return appKey_; }
  const AdAudience& audience() const { return audience_; }
  bool fullScreenReady() const { return ready_ != nullptr; }
  bool fullScreenShowing() const { return showing_ != nullptr; }

 private:
  void post(AdEvent event, std::string detail);
  void deliver(const AdEventInfo& info);
  std::shared_ptr<display::Clip> makeHouseClip(const char* symbol, int& nextFrame);
  void becomeReady();
  void closeAdvert();
  void removeLayer(std::shared_ptr<display::Clip>& layer);

  display::Stage& stage_;
  display::ClipFactory& factory_;
  Timer& timer_;

  bool started_ = false;
  std::string appKey_;
  AdAudience audience_;

  std::shared_ptr<display::Clip> banner_;   // the banner layer in the overlay, or null
  int nextBannerFrame_ = 1;

  bool loading_ = false;
  Timer::Id loadTimer_ = 0;
  std::shared_ptr<display::Clip> ready_;    // the loaded advert layer, not yet on the stage
  std::shared_ptr<display::Clip> showing_;  // the advert layer on the stage
  display::Clip* closeButton_ = nullptr;    // inside showing_
  Timer::Id closeTimer_ = 0;
  int nextAdvertFrame_ = 1;

  std::set<Timer::Id> pendingEvents_;
  std::map<AdEvent, std::vector<std::pair<std::string, std::function<void(const AdEventInfo&)>>>> listeners_;
};

}  // namespace platform
