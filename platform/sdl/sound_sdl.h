#pragma once
// Sound through SDL2_mixer: a class name names an OGG Vorbis file ("BgMusic" -> bgmusic.ogg) of
// the music folder or of the effects folder. Music is streamed as the mixer's music; one music
// plays at a time, a play replacing the one playing. An effect is decoded whole when it is created
// and plays on a mixer channel of its own beside the music and the other effects, so a play costs
// the frame nothing. A channel speaks only for its own playback. Without an audio device every
// call is a silent no-op.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/sound.h"

namespace platform {

class SoundSdl : public Sound {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Opens the audio device; `log` (optional) receives one line per problem, none of them fatal.
  // The sounds are found and read through the assets.
  SoundSdl(std::shared_ptr<const Assets> assets, std::string musicDir, std::string effectsDir, LogFn log = {});
  ~SoundSdl() override;
  SoundSdl(const SoundSdl&) = delete;
  SoundSdl& operator=(const SoundSdl&) = delete;

  // The sound of <lowercased class name>.ogg in the music folder, else in the effects folder;
  // null if there is no such file or it cannot be read.
  std::shared_ptr<SoundClip> create(const std::string& className) override;
  // volume 0..1 scales every sound; pan -1 (left only) .. 1 (right only).
  void setGlobalVolume(double volume, double pan) override;

  // Whether an audio device was opened.
  bool audioAvailable() const;
  // The file a class name maps to: the music folder's if it has one, else the effects folder's.
  std::string fileFor(const std::string& className) const;

  struct Engine;  // the opened device and the current playback, shared with clips and channels

 private:
  struct Source {
    std::string file;
    bool music;  // streamed as the music, else decoded whole as an effect
  };
  Source sourceOf(const std::string& className) const;

  std::shared_ptr<const Assets> assets_;
  std::string musicDir_;
  std::string effectsDir_;
  LogFn log_;
  std::shared_ptr<Engine> engine_;
};

}  // namespace platform
