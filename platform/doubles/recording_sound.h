#pragma once
// A sound service that plays nothing and records every call.
#include <memory>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace platform {

class RecordingSound : public Sound {
 public:
  struct Play {
    std::string className;
    double startMs;
    int loops;
  };
  class Channel : public SoundChannel {
   public:
    void stop() override { stopped = true; }
    bool playing() const override { return !stopped; }
    void setVolume(double v) override { volume = v; }
    bool stopped = false;
    double volume = 1;
  };
  class Clip : public SoundClip {
   public:
    // The clip keeps a plain reference, so the service must outlive its clips.
    Clip(RecordingSound& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    std::shared_ptr<SoundChannel> play(double startMs, int loops) override {
      auto ch = std::make_shared<Channel>();
      // The two lists grow together: plays[i] tells how channels[i] was started.
      owner_.plays.push_back({name_, startMs, loops});
      owner_.channels.push_back(ch);
      return ch;
    }

   private:
    RecordingSound& owner_;
    std::string name_;
  };

  std::shared_ptr<SoundClip> create(const std::string& className) override {
    created.push_back(className);
    return std::make_shared<Clip>(*this, className);
  }
  void setGlobalVolume(double v, double p) override { volume = v, pan = p, volumeCalls++; }

  // The channel of the last play, or null.
  Channel* lastChannel() const { return channels.empty() ? nullptr : channels.back().get(); }
  bool anyPlaying() const {
    for (auto& c : channels)
      if (!c->stopped) return true;
    return false;
  }

  std::vector<std::string> created;
  std::vector<Play> plays;
  // Shared with the player, so a channel's last state stays readable after the player drops it.
  std::vector<std::shared_ptr<Channel>> channels;
  double volume = 1, pan = 0;
  int volumeCalls = 0;
};

}  // namespace platform
