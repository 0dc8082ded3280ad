#pragma once
// Sound playback: sounds created by class name, played from a position with a loop count; a
// global volume with pan scales every sound of the application.
#include <memory>
#include <string>

namespace platform {

class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  virtual void stop() = 0;
  virtual bool playing() const = 0;
  // The playback's own level, 0..1 (1 when it starts), under the global volume.
  virtual void setVolume(double volume) = 0;
};

class SoundClip {
 public:
  virtual ~SoundClip() = default;
  // Plays from startMs, repeating `loops` times; returns the playing channel.
  virtual std::shared_ptr<SoundChannel> play(double startMs, int loops) = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  // The sound registered under a class name; null if there is none.
  virtual std::shared_ptr<SoundClip> create(const std::string& className) = 0;
  virtual void setGlobalVolume(double volume, double pan) = 0;
};

}  // namespace platform
