/*
 * Appends a text line to one list for each start, load, show and hide, so a test can check their
 * order across kinds. Listeners are kept per event and run only inside send(), on the caller's
 * stack; showing a banner just sets a flag and raises no event. Adding or removing a listener
 * leaves no line in the list.
 */
#pragma once
// An advert service that records every call and lets a test send each event at any time, twice,
// or never.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads.h"

namespace platform {

class RecordingAds : public Ads {
 public:
  void start(const std::string& appKey, const AdAudience& a) override {
    calls.push_back("start " + appKey);
    audience = a;
  }
  void loadBanner(BannerSize, BannerEdge edge) override {
    calls.push_back(edge == BannerEdge::Bottom ? "loadBanner bottom" : "loadBanner top");
  }
  void showBanner() override { calls.push_back("showBanner"), bannerShown = true; }
  void hideBanner() override { calls.push_back("hideBanner"), bannerShown = false; }
  void loadFullScreen() override { calls.push_back("loadFullScreen"); }
  void showFullScreen() override { calls.push_back("showFullScreen"); }
  bool addListener(AdEvent e, const std::string& key, std::function<void(const AdEventInfo&)> h) override {
    auto& list = listeners[e];
    // A key is unique within one event: a second add keeps the first handler and drops the new
    // one.
    for (auto& l : list)
      if (l.first == key) return false;
    list.emplace_back(key, std::move(h));
    return true;
  }
  bool removeListener(AdEvent e, const std::string& key) override {
    auto& list = listeners[e];
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->first == key) {
        list.erase(it);
        return true;
      }
    return false;
  }

  // Delivers an event to the handlers attached when it is sent.
  void send(AdEvent e) {
    // Iterates over a copy, so a handler may add or remove listeners; one removed midway still
    // gets this event.
    auto list = listeners[e];
    AdEventInfo info{e, adEventName(e)};
    for (auto& l : list) l.second(info);
  }
  size_t listenerCount(AdEvent e) const {
    auto it = listeners.find(e);
    return it == listeners.end() ? 0 : it->second.size();
  }
  size_t count(const std::string& call) const {
    size_t n = 0;
    // Matches the whole line, so "start" does not count "start abc".
    for (auto& c : calls) n += c == call;
    return n;
  }

  std::vector<std::string> calls;
  AdAudience audience;
  bool bannerShown = false;
  std::map<AdEvent, std::vector<std::pair<std::string, std::function<void(const AdEventInfo&)>>>> listeners;
};

}  // namespace platform
