// The sound effects as the player hears them: the game on the real SDL2_mixer service, whose
// output SDL's disk audio driver writes into a file as it plays, in real time. There is no music
// here (its folder is empty), so whatever is in the file comes from the effects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sound_sdl.h"
#include "tests/driver_required.h"
#include "tests/effect_road.h"
#include "tests/scoped_env.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBytesPerMs = 44100 * 2 * 2 / 1000.0;  // 16-bit stereo at 44.1 kHz
constexpr int kAudible = 1000;                           // a sample above this is heard (-30 dBFS)

std::string scratchDir() {
  std::string pattern = (fs::temp_directory_path() / "dressup_disk_XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : "";
}

// The file the disk driver writes, read while it grows.
class DiskOutput {
 public:
  explicit DiskOutput(std::string file) : file_(std::move(file)) {}

  size_t size() const {
    std::error_code ec;
    auto n = fs::file_size(file_, ec);
    return ec ? 0 : static_cast<size_t>(n);
  }

  // The loudest sample written from byte `from` on, over `ms` of sound; waits for it to be
  // written (the driver plays in real time), 0 if it never is.
  int peakAfter(size_t from, double ms) const {
    size_t until = from + static_cast<size_t>(ms * kBytesPerMs);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (size() < until && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from & ~size_t{3}));
    std::vector<std::int16_t> samples((until - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }

  // Waits until the last 100 ms written are silent: what was playing has ended.
  void waitQuiet() const {
    for (int i = 0; i < 100; ++i) {
      size_t now = size();
      if (now > 100 * kBytesPerMs && peakAfter(now - static_cast<size_t>(100 * kBytesPerMs), 100) < kAudible) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

 private:
  std::string file_;
};

struct DiskEffects : ::testing::Test {
  ~DiskEffects() override {
    game.reset();
    sound.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void SetUp() override {
    sound = std::make_unique<platform::SoundSdl>(dir, artDir() + "/sounds");
    if (!sound->audioAvailable()) SKIP_WITHOUT_DRIVER("SDL has no disk audio driver here");
    game = std::make_unique<PlayFixture>(sound.get());
  }

  std::string dir = scratchDir();
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file{"SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str()};
  DiskOutput out{dir + "/out.raw"};
  std::unique_ptr<platform::SoundSdl> sound;
  std::unique_ptr<PlayFixture> game;
};

TEST_F(DiskEffects, EachActionOnTheRoadIsHeard) {
  for (auto& step : effectRoad(*game)) {
    SCOPED_TRACE(step.what);
    out.waitQuiet();
    size_t from = out.size();
    step.act();
    int peak = out.peakAfter(from, 300);
    if (step.sounds.empty()) EXPECT_LT(peak, kAudible);
    else EXPECT_GE(peak, kAudible);
  }
}

TEST_F(DiskEffects, NothingIsHeardWithTheMusicButtonOff) {
  game->h.press("songs_btn");
  ASSERT_EQ(game->h.at("songs_btn").currentFrame(), 2);
  size_t from = out.size();
  for (auto& step : effectRoad(*game)) step.act();
  EXPECT_EQ(game->level->stage(), 14);
  EXPECT_EQ(out.peakAfter(from, 500), 0);
}

TEST_F(DiskEffects, SwitchingTheMusicOffCutsTheFanfareShort) {
  out.waitQuiet();
  size_t from = out.size();
  game->h.main->playEffect(Config::SFX_FANFARE);
  ASSERT_GE(out.peakAfter(from, 300), kAudible);
  game->h.press("songs_btn");
  // What the mixer had already handed the driver still plays out; the rest of the fanfare does not.
  size_t after = out.size() + static_cast<size_t>(200 * kBytesPerMs);
  EXPECT_LT(out.peakAfter(after, 1000), kAudible);
}

}  // namespace
