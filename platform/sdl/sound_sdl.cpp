#include "platform/sdl/sound_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/library.h"
#include "platform/display/sound_file.h"

namespace platform {

// Why a sound may not be decoded (past its bounds, not OGG Vorbis); empty when it may.
static std::string boundedProblem(const Assets& assets, const std::string& file, bool music);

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

// A sound's bytes through the assets, for the mixer to read from memory; none, with the mixer's
// error set, when the file cannot be read (it changed since it was checked).
std::shared_ptr<const std::string> soundBytes(const Assets& assets, const std::string& file, size_t maxBytes) {
  try {
    return std::make_shared<const std::string>(assets.read(file, maxBytes));
  } catch (const display::ArtError& e) {
    Mix_SetError("%s", e.problem().c_str());
    return nullptr;
  }
}

SDL_RWops* readFrom(const std::string& bytes) { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }

// An effect decoded whole; null if it cannot be read or is not a sound the mixer reads.
Mix_Chunk* decodeEffect(const Assets& assets, const std::string& file) {
  auto bytes = soundBytes(assets, file, display::limits::kEffectBytes);
  return bytes ? Mix_LoadWAV_RW(readFrom(*bytes), 1) : nullptr;
}

// A music streamed from its bytes, which stay with it until it is freed.
std::shared_ptr<Mix_Music> loadMusic(const Assets& assets, const std::string& file) {
  auto bytes = soundBytes(assets, file, display::limits::kMusicBytes);
  Mix_Music* m = bytes ? Mix_LoadMUS_RW(readFrom(*bytes), 1) : nullptr;
  if (!m) return nullptr;
  return std::shared_ptr<Mix_Music>(m, [bytes](Mix_Music* music) { Mix_FreeMusic(music); });
}

}  // namespace

struct SoundSdl::Engine {
  Engine(std::shared_ptr<const Assets> files, LogFn logFn) : assets(std::move(files)), log(std::move(logFn)) {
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
    voices.resize(static_cast<size_t>(Mix_AllocateChannels(kEffectChannels)));
  }

  ~Engine() {
    finishDecoding();
    if (opened) {
      Mix_HaltMusic();
      Mix_HaltChannel(-1);
      voices.clear();
      musics.clear();  // frees every sound while the mixer is still open
      chunks.clear();
      Mix_CloseAudio();
      if (--openEngines == 0) Mix_Quit();
    }
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Decodes effects on a thread of their own while the game starts, so that the screen that
  // first creates them does not wait for it; what fails is tried again, and told, on creation.
  void decodeAhead(std::vector<std::string> files) {
    if (!opened || files.empty()) return;
#ifndef __EMSCRIPTEN__  // a page has no threads: each effect is decoded when it is created
    decoding = std::thread([this, files = std::move(files)] {
      for (const std::string& f : files)
        if (Mix_Chunk* c = boundedProblem(*assets, f, false).empty() ? decodeEffect(*assets, f) : nullptr)
          decoded[f] = std::shared_ptr<Mix_Chunk>(c, Mix_FreeChunk);
      SDL_TLSCleanup();  // SDL keeps an error buffer for every thread that calls it
    });
#endif
  }
  // Waits for the effects decoded ahead and keeps them with the others.
  void finishDecoding() {
    if (!decoding.joinable()) return;
    decoding.join();
    chunks.merge(decoded);
    decoded.clear();
  }

  void note(const std::string& line) const {
    if (log) log(line);
  }

  // Starts a music from a position; returns the playback's id, 0 if nothing plays.
  std::uint64_t play(Mix_Music* music, double startMs, int loops) {
    if (!opened || !music) return 0;
    Mix_HaltMusic();
    current = 0;
    musicGain = 1;
    applyMusicVolume();
    double position = std::max(0.0, startMs) / 1000.0;
    if (Mix_FadeInMusicPos(music, mixerLoops(loops), 0, position) != 0) {
      note(std::string("sound: cannot play (") + Mix_GetError() + ")");
      return 0;
    }
    current = ++lastId;
    return current;
  }

  // Starts an effect on a free mixer channel, from a position; returns the channel and the
  // playback's id (id 0 if nothing plays).
  std::pair<int, std::uint64_t> play(const std::shared_ptr<Mix_Chunk>& chunk, double startMs, int loops) {
    if (!opened || !chunk) return {-1, 0};
    // A later start plays a chunk that shares the tail of the decoded samples.
    std::shared_ptr<Mix_Chunk> from = chunk;
    Uint32 skip = bytesFor(startMs);
    if (skip >= chunk->alen) return {-1, 0};
    if (skip > 0) {
      Mix_Chunk* tail = Mix_QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip);
      if (!tail) return {-1, 0};
      tail->volume = chunk->volume;
      from = std::shared_ptr<Mix_Chunk>(tail, Mix_FreeChunk);
    }
    int ch = Mix_PlayChannel(-1, from.get(), std::max(-1, loops));
    if (ch < 0 || static_cast<size_t>(ch) >= voices.size()) {
      note(std::string("sound: cannot play an effect (") + Mix_GetError() + ")");
      return {-1, 0};
    }
    // A channel is only handed out once it is free, so the sounds it held are no longer in use.
    voices[static_cast<size_t>(ch)] = Voice{++lastId, chunk, from, 1};
    applyChannelVolume(ch);
    return {ch, lastId};
  }

  bool playing(int channel, std::uint64_t id) const {
    if (!opened || id == 0) return false;
    if (channel < 0) return id == current && Mix_PlayingMusic() != 0;
    return ownsChannel(channel, id) && Mix_Playing(channel) != 0;
  }

  void stop(int channel, std::uint64_t id) {
    if (!opened || id == 0) return;
    if (channel < 0) {
      if (id != current) return;
      Mix_HaltMusic();
      current = 0;
    } else if (ownsChannel(channel, id)) {
      Mix_HaltChannel(channel);
    }
  }

  void setVolume(int channel, std::uint64_t id, double gain) {
    if (!opened || id == 0) return;
    gain = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 1.0;
    if (channel < 0) {
      if (id != current) return;
      musicGain = gain;
      applyMusicVolume();
    } else if (ownsChannel(channel, id)) {
      voices[static_cast<size_t>(channel)].gain = gain;
      applyChannelVolume(channel);
    }
  }

  // The mixer's levels: the global volume times each playback's own.
  static int level(double v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }
  void applyMusicVolume() const { Mix_VolumeMusic(level(global * musicGain)); }
  void applyChannelVolume(int channel) const {
    Mix_Volume(channel, level(global * voices[static_cast<size_t>(channel)].gain));
  }
  void setGlobal(double volume) {
    global = volume;
    applyMusicVolume();
    for (int ch = 0; ch < static_cast<int>(voices.size()); ++ch) applyChannelVolume(ch);
  }

  bool ownsChannel(int channel, std::uint64_t id) const {
    return static_cast<size_t>(channel) < voices.size() && voices[static_cast<size_t>(channel)].id == id;
  }

  // The byte offset of a position in a decoded chunk, on a whole sample frame.
  Uint32 bytesFor(double ms) const {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (ms <= 0 || !Mix_QuerySpec(&freq, &format, &channels)) return 0;
    double frames = std::floor(ms / 1000.0 * freq);
    double frameBytes = SDL_AUDIO_BITSIZE(format) / 8.0 * channels;
    return static_cast<Uint32>(std::min(frames * frameBytes, static_cast<double>(UINT32_MAX)));
  }

  // What a mixer channel plays: the playback's id and the sounds it reads from.
  struct Voice {
    std::uint64_t id = 0;
    std::shared_ptr<Mix_Chunk> chunk;
    std::shared_ptr<Mix_Chunk> from;  // chunk itself, or the tail of it a later start plays
    double gain = 1;                  // the playback's own level
  };
  static constexpr int kEffectChannels = 16;

  std::shared_ptr<const Assets> assets;
  LogFn log;
  bool subsystem = false;
  bool opened = false;
  std::uint64_t current = 0;  // the id of the playback the mixer's music belongs to
  std::uint64_t lastId = 0;
  double global = 1;     // the global volume
  double musicGain = 1;  // the music playback's own level
  std::map<std::string, std::shared_ptr<Mix_Music>> musics;  // by file
  std::map<std::string, std::shared_ptr<Mix_Chunk>> chunks;  // by file
  std::vector<Voice> voices;                                 // by mixer channel
  std::thread decoding;
  std::map<std::string, std::shared_ptr<Mix_Chunk>> decoded;  // by file, the thread's until it is joined
};

namespace {

// One playback: of the music (channel -1) or of an effect on a mixer channel.
class SdlChannel : public SoundChannel {
 public:
  SdlChannel(std::shared_ptr<SoundSdl::Engine> engine, int channel, std::uint64_t id)
      : engine_(std::move(engine)), channel_(channel), id_(id) {}
  void stop() override { engine_->stop(channel_, id_); }
  bool playing() const override { return engine_->playing(channel_, id_); }
  void setVolume(double volume) override { engine_->setVolume(channel_, id_, volume); }

 private:
  std::shared_ptr<SoundSdl::Engine> engine_;
  int channel_;
  std::uint64_t id_;
};

class MusicClip : public SoundClip {
 public:
  MusicClip(std::shared_ptr<SoundSdl::Engine> engine, std::shared_ptr<Mix_Music> music)
      : engine_(std::move(engine)), music_(std::move(music)) {}
  std::shared_ptr<SoundChannel> play(double startMs, int loops) override {
    return std::make_shared<SdlChannel>(engine_, -1, engine_->play(music_.get(), startMs, loops));
  }

 private:
  std::shared_ptr<SoundSdl::Engine> engine_;
  std::shared_ptr<Mix_Music> music_;  // null when there is no audio device: plays nothing
};

class EffectClip : public SoundClip {
 public:
  EffectClip(std::shared_ptr<SoundSdl::Engine> engine, std::shared_ptr<Mix_Chunk> chunk)
      : engine_(std::move(engine)), chunk_(std::move(chunk)) {}
  std::shared_ptr<SoundChannel> play(double startMs, int loops) override {
    auto [channel, id] = engine_->play(chunk_, startMs, loops);
    return std::make_shared<SdlChannel>(engine_, channel, id);
  }

 private:
  std::shared_ptr<SoundSdl::Engine> engine_;
  std::shared_ptr<Mix_Chunk> chunk_;  // null when there is no audio device: plays nothing
};

}  // namespace

static std::string boundedProblem(const Assets& assets, const std::string& file, bool music) {
  try {
    display::checkSoundFile(assets, file, music);
    return "";
  } catch (const display::ArtError& e) {
    return e.what();
  }
}

SoundSdl::SoundSdl(std::shared_ptr<const Assets> assets, std::string musicDir, std::string effectsDir, LogFn log)
    : assets_(std::move(assets)),
      musicDir_(std::move(musicDir)),
      effectsDir_(std::move(effectsDir)),
      log_(std::move(log)),
      engine_(std::make_shared<Engine>(assets_, log_)) {
  // Every effect of the folder: a music of the same name would be played instead.
  std::vector<std::string> effects;
  for (const std::string& name : assets_->list(effectsDir_).value_or(std::vector<std::string>{})) {
    const std::string file = effectsDir_ + "/" + name;
    if (name.size() > 4 && name.ends_with(".ogg") && assets_->problem(file).empty() &&
        !assets_->present(musicDir_ + "/" + name))
      effects.push_back(file);
  }
  engine_->decodeAhead(std::move(effects));
}

SoundSdl::~SoundSdl() = default;

bool SoundSdl::audioAvailable() const { return engine_->opened; }

SoundSdl::Source SoundSdl::sourceOf(const std::string& className) const {
  std::string name = className;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string music = musicDir_ + "/" + name + ".ogg";
  std::string effect = effectsDir_ + "/" + name + ".ogg";
  if (assets_->present(music) || !assets_->present(effect)) return {music, true};
  return {effect, false};
}

std::string SoundSdl::fileFor(const std::string& className) const { return sourceOf(className).file; }

std::shared_ptr<SoundClip> SoundSdl::create(const std::string& className) {
  bool safeName = !className.empty() && std::all_of(className.begin(), className.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
  if (!safeName) {
    engine_->note("sound: no sound for the class \"" + className + "\"");
    return nullptr;
  }
  auto [file, music] = sourceOf(className);
  if (std::string problem = assets_->problem(file); !problem.empty()) {
    engine_->note("sound: no sound for " + className + " (" + file + ": " + problem + ")");
    return nullptr;
  }
  if (!engine_->opened) {
    if (music) return std::make_shared<MusicClip>(engine_, nullptr);
    return std::make_shared<EffectClip>(engine_, nullptr);
  }
  // Checked with the art at start; a file changed since is refused here rather than decoded for hours.
  if (std::string problem = boundedProblem(*assets_, file, music); !problem.empty()) {
    engine_->note("sound: no sound for " + className + " (" + problem + ")");
    return nullptr;
  }
  if (music) {
    auto& m = engine_->musics[file];
    if (!m) m = loadMusic(*assets_, file);
    if (m) return std::make_shared<MusicClip>(engine_, m);
    engine_->musics.erase(file);
  } else {
    // Decoded whole, once: a play then only hands the samples to a free channel.
    engine_->finishDecoding();
    auto& c = engine_->chunks[file];
    if (!c) c = std::shared_ptr<Mix_Chunk>(decodeEffect(*assets_, file), Mix_FreeChunk);
    if (c) return std::make_shared<EffectClip>(engine_, c);
    engine_->chunks.erase(file);
  }
  engine_->note("sound: cannot read " + file + " (" + Mix_GetError() + ")");
  return nullptr;
}

void SoundSdl::setGlobalVolume(double volume, double pan) {
  if (!engine_->opened) return;
  if (!std::isfinite(volume)) volume = 1;
  if (!std::isfinite(pan)) pan = 0;
  volume = std::clamp(volume, 0.0, 1.0);
  pan = std::clamp(pan, -1.0, 1.0);
  engine_->setGlobal(volume);
  // Pan on the final mix: the side panned away from fades, the other stays at full level.
  auto side = [](double v) { return static_cast<Uint8>(std::lround(255 * std::clamp(v, 0.0, 1.0))); };
  Mix_SetPanning(MIX_CHANNEL_POST, side(1 - pan), side(1 + pan));
}

}  // namespace platform
