#pragma once
// Sound through SDL2_mixer: a class name names an OGG Vorbis file of the music folder
// ("BgMusic" -> bgmusic.ogg), streamed as the mixer's music. One sound plays at a time: a play
// replaces whatever was playing, and a channel speaks only for its own playback. Without an
// audio device every call is a silent no-op.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sound.h"

namespace platform {

class SoundSdl : public Sound {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Opens the audio device; `log` (optional) receives one line per problem, none of them fatal.
  explicit SoundSdl(std::string musicDir, LogFn log = {});
  ~SoundSdl() override;
  SoundSdl(const SoundSdl&) = delete;
  SoundSdl& operator=(const SoundSdl&) = delete;

  // The sound of musicDir/<lowercased class name>.ogg; null if the file is missing or unreadable.
  std::shared_ptr<SoundClip> create(const std::string& className) override;
  // volume 0..1 scales every sound; pan -1 (left only) .. 1 (right only).
  void setGlobalVolume(double volume, double pan) override;

  // Whether an audio device was opened.
  bool audioAvailable() const;
  // The file a class name maps to.
  std::string fileFor(const std::string& className) const;

  struct Engine;  // the opened device and the current playback, shared with clips and channels

 private:
  std::string musicDir_;
  LogFn log_;
  std::shared_ptr<Engine> engine_;
};

}  // namespace platform
