// The sound effects as the player hears them: the game on the real SDL2_mixer service, whose
// output SDL's disk audio driver writes into a file as it plays, in real time. There is no music
// here (its folder is empty), so whatever is in the file comes from the effects; the test of the
// ducking gives the game a low hum for its music, which the effects do not have.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sound_sdl.h"
#include "play/brush_sound.h"
#include "tests/driver_required.h"
#include "tests/effect_road.h"
#include "tests/scoped_env.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBytesPerMs = 44100 * 2 * 2 / 1000.0;  // 16-bit stereo at 44.1 kHz
constexpr int kAudible = 1000;                           // a sample above this is heard (-30 dBFS)
constexpr double kHum = 80;                              // the test music's one tone, in Hz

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

  // The amplitude of the `hz` component of the left channel over `ms` from byte `from` on.
  double toneAfter(size_t from, double ms, double hz) const {
    peakAfter(from, ms);  // waits for it to be written
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from & ~size_t{3}));
    std::vector<std::int16_t> samples(static_cast<size_t>(ms * 44.1) * 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    double re = 0, im = 0;
    size_t frames = static_cast<size_t>(in.gcount()) / 4;
    for (size_t i = 0; i < frames; ++i) {
      double a = 2 * M_PI * hz * static_cast<double>(i) / 44100;
      re += samples[2 * i] * std::cos(a);
      im += samples[2 * i] * std::sin(a);
    }
    return frames ? 2 * std::hypot(re, im) / static_cast<double>(frames) : 0;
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
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // tests/sounds/hum80.ogg: four seconds of an 80 Hz sine at -12 dBFS, which loops seamlessly
    // (sox -n -r 44100 -c 2 -b 16 hum.wav synth 4 sine 80 vol 0.25; oggenc -q 2 hum.wav)
    if (std::string(test->name()).find("Ducks") != std::string::npos)
      fs::copy_file(std::string(DRESSUP_SOURCE_DIR) + "/tests/sounds/hum80.ogg", dir + "/bgmusic.ogg");
    sound = std::make_unique<platform::SoundSdl>(artFiles(), dir, artDir() + "/sounds");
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

TEST_F(DiskEffects, AStrokeIsHeardWhileItMovesAndNotOnceTheFingerRests) {
  game->press("machiaj_btn");
  game->pressIn("machiaj", "machiaj3");
  // The taps' own sounds may not have reached the file yet: let them play out first.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  out.waitQuiet();
  display::Point p = game->h.hitPoint(game->canvas("machiaj").child("hit_area"));
  game->h.stage.pointerMove(p);
  game->h.stage.pointerDown(p);
  size_t from = out.size();
  for (int i = 1; i <= 15; ++i) {  // 300 ms of a moving finger
    game->h.stage.pointerMove({p.x + static_cast<float>(i % 6), p.y});
    game->h.advanceMs(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(out.peakAfter(from, 300), kAudible) << "the brush while it moves";
  game->h.advanceMs(BrushSound::kStillMs + 20);  // the finger rests, still down
  size_t rest = out.size() + static_cast<size_t>(200 * kBytesPerMs);
  EXPECT_LT(out.peakAfter(rest, 300), kAudible) << "and nothing once it rests";
  game->h.stage.pointerUp(p);
}

TEST_F(DiskEffects, TheMusicDucksAboutSixDecibelsUnderAnEffect) {
  std::this_thread::sleep_for(std::chrono::milliseconds(900));  // Play's own sound ends
  game->h.advanceMs(300);                                        // and the music comes back up
  double hum = out.toneAfter(out.size(), 400, kHum);
  ASSERT_GT(hum, 4000) << "the music plays";
  size_t from = out.size();
  game->h.main->playEffect(Config::SFX_FANFARE);
  double under = out.toneAfter(from + static_cast<size_t>(300 * kBytesPerMs), 600, kHum);
  EXPECT_NEAR(20 * std::log10(under / hum), -6, 1.5);
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // the fanfare ends
  game->h.advanceMs(300);
  double after = out.toneAfter(out.size() + static_cast<size_t>(200 * kBytesPerMs), 400, kHum);
  EXPECT_NEAR(20 * std::log10(after / hum), 0, 1) << "and comes back up";
}

}  // namespace
