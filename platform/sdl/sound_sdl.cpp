#include "platform/sdl/sound_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <utility>

namespace platform {

namespace {

// Counts the engines that opened the mixer, so the decoders are released with the last one.
int openEngines = 0;

// The mixer's loop argument for `loops` repeats after the first play. The mixer counts plays
// (0 and 1 both mean one play); a negative count repeats until stopped.
int mixerLoops(int loops) {
  if (loops < 0) return -1;
  if (loops >= INT_MAX - 1) return INT_MAX;
  return loops + 1;
}

}  // namespace

struct SoundSdl::Engine {
  explicit Engine(LogFn logFn) : log(std::move(logFn)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      note(std::string("sound: no audio (") + SDL_GetError() + "), playing silently");
      return;
    }
    subsystem = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
      note(std::string("sound: cannot open the audio device (") + Mix_GetError() + "), playing silently");
      return;
    }
    opened = true;
    ++openEngines;
  }

  ~Engine() {
    if (opened) {
      Mix_HaltMusic();
      musics.clear();  // frees every music while the mixer is still open
      Mix_CloseAudio();
      if (--openEngines == 0) Mix_Quit();
    }
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void note(const std::string& line) const {
    if (log) log(line);
  }

  // Starts a music from a position; returns the playback's id, 0 if nothing plays.
  std::uint64_t play(Mix_Music* music, double startMs, int loops) {
    if (!opened || !music) return 0;
    Mix_HaltMusic();
    current = 0;
    double position = std::max(0.0, startMs) / 1000.0;
    if (Mix_FadeInMusicPos(music, mixerLoops(loops), 0, position) != 0) {
      note(std::string("sound: cannot play (") + Mix_GetError() + ")");
      return 0;
    }
    current = ++lastId;
    return current;
  }

  bool playing(std::uint64_t id) const { return opened && id != 0 && id == current && Mix_PlayingMusic() != 0; }

  void stop(std::uint64_t id) {
    if (!opened || id == 0 || id != current) return;
    Mix_HaltMusic();
    current = 0;
  }

  LogFn log;
  bool subsystem = false;
  bool opened = false;
  std::uint64_t current = 0;  // the id of the playback the mixer's music belongs to
  std::uint64_t lastId = 0;
  std::map<std::string, std::shared_ptr<Mix_Music>> musics;  // by file
};

namespace {

class SdlChannel : public SoundChannel {
 public:
  SdlChannel(std::shared_ptr<SoundSdl::Engine> engine, std::uint64_t id) : engine_(std::move(engine)), id_(id) {}
  void stop() override { engine_->stop(id_); }
  bool playing() const override { return engine_->playing(id_); }

 private:
  std::shared_ptr<SoundSdl::Engine> engine_;
  std::uint64_t id_;
};

class SdlClip : public SoundClip {
 public:
  SdlClip(std::shared_ptr<SoundSdl::Engine> engine, std::shared_ptr<Mix_Music> music)
      : engine_(std::move(engine)), music_(std::move(music)) {}
  std::shared_ptr<SoundChannel> play(double startMs, int loops) override {
    return std::make_shared<SdlChannel>(engine_, engine_->play(music_.get(), startMs, loops));
  }

 private:
  std::shared_ptr<SoundSdl::Engine> engine_;
  std::shared_ptr<Mix_Music> music_;  // null when there is no audio device: plays nothing
};

}  // namespace

SoundSdl::SoundSdl(std::string musicDir, LogFn log)
    : musicDir_(std::move(musicDir)), log_(std::move(log)), engine_(std::make_shared<Engine>(log_)) {}

SoundSdl::~SoundSdl() = default;

bool SoundSdl::audioAvailable() const { return engine_->opened; }

std::string SoundSdl::fileFor(const std::string& className) const {
  std::string name = className;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return musicDir_ + "/" + name + ".ogg";
}

std::shared_ptr<SoundClip> SoundSdl::create(const std::string& className) {
  bool safeName = !className.empty() && std::all_of(className.begin(), className.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
  if (!safeName) {
    engine_->note("sound: no sound for the class \"" + className + "\"");
    return nullptr;
  }
  std::string file = fileFor(className);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    engine_->note("sound: no sound for " + className + " (" + file + " is missing)");
    return nullptr;
  }
  if (!engine_->opened) return std::make_shared<SdlClip>(engine_, nullptr);
  auto& music = engine_->musics[file];
  if (!music) {
    Mix_Music* m = Mix_LoadMUS(file.c_str());
    if (!m) {
      engine_->note("sound: cannot read " + file + " (" + Mix_GetError() + ")");
      engine_->musics.erase(file);
      return nullptr;
    }
    music = std::shared_ptr<Mix_Music>(m, Mix_FreeMusic);
  }
  return std::make_shared<SdlClip>(engine_, music);
}

void SoundSdl::setGlobalVolume(double volume, double pan) {
  if (!engine_->opened) return;
  if (!std::isfinite(volume)) volume = 1;
  if (!std::isfinite(pan)) pan = 0;
  volume = std::clamp(volume, 0.0, 1.0);
  pan = std::clamp(pan, -1.0, 1.0);
  int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
  Mix_VolumeMusic(level);
  Mix_Volume(-1, level);
  // Pan on the final mix: the side panned away from fades, the other stays at full level.
  auto side = [](double v) { return static_cast<Uint8>(std::lround(255 * std::clamp(v, 0.0, 1.0))); };
  Mix_SetPanning(MIX_CHANNEL_POST, side(1 - pan), side(1 + pan));
}

}  // namespace platform
