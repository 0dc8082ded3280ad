// The SDL2_mixer sound service on SDL's dummy audio driver (it mixes but plays nothing), with the
// game's own tune and one of its effects copied into a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sound_sdl.h"
#include "tests/scoped_env.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;
using platform::SoundSdl;

// The tests run the real service against a scratch folder that is built once for the suite and
// shared through dir_, with the music at its top and the effects under sounds. make() builds a
// service on those folders whose log lines land in lines_, so a test can check both what a call
// returned and what was reported. driver_ is a member, so the dummy driver is already chosen when
// a test body calls make().
class SoundSdlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "dressup_sound_XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the string must be writable and is copied
    // only after the call.
    dir_ = new std::string(mkdtemp(pattern.data()) ? pattern : "");
    // Half a minute of music: still playing whenever a test looks.
    std::error_code ec;
    fs::copy_file(fs::path(DRESSUP_SOURCE_DIR) / "art" / "music" / "bgmusic.ogg", *dir_ + "/bgmusic.ogg", ec);
    std::ofstream(*dir_ + "/broken.ogg") << "this is not an OGG file";
    // This folder must exist before the effect files below are put into it.
    fs::create_directory(*dir_ + "/sounds", ec);
    fs::copy_file(fs::path(DRESSUP_SOURCE_DIR) / "art" / "sounds" / "sfxfanfare.ogg", *dir_ + "/sounds/sfxfanfare.ogg",
                  ec);
    std::ofstream(*dir_ + "/sounds/brokeneffect.ogg") << "this is not an OGG file either";
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a service
    // that opened it without looking at its type first would hang.
    mkfifo((*dir_ + "/sounds/fifoeffect.ogg").c_str(), 0600);
    // The relative target is looked up beside the link, so the link leads to itself and can never
    // be resolved.
    fs::create_symlink("loopeffect.ogg", *dir_ + "/sounds/loopeffect.ogg", ec);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*dir_, ec);
    delete dir_, dir_ = nullptr;
  }
  void SetUp() override { lines_.clear(); }

  std::unique_ptr<SoundSdl> make() {
    // The log callback holds this fixture, so the service must not outlive it; the tests keep it
    // in a local variable.
    return std::make_unique<SoundSdl>(artFiles(), *dir_, *dir_ + "/sounds", [this](const std::string& l) { lines_.push_back(l); });
  }

  static std::string* dir_;
  std::vector<std::string> lines_;
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};
std::string* SoundSdlTest::dir_ = nullptr;

TEST_F(SoundSdlTest, ClassNamesMapToLowercaseOggFiles) {
  auto sound = make();
  EXPECT_EQ(sound->fileFor("BgMusic"), *dir_ + "/bgmusic.ogg");
  EXPECT_EQ(sound->fileFor("SfxFanfare"), *dir_ + "/sounds/sfxfanfare.ogg");
}

TEST_F(SoundSdlTest, NoSoundWithoutAReadableFile) {
  auto sound = make();
  // With no device, create() hands out a clip for a file it has not decoded, so the null results
  // below mean something only when audio is available.
  ASSERT_TRUE(sound->audioAvailable());
  for (const char* name : {"NoSuchSound", "", "../bgmusic", "Bg Music", "Broken", "BrokenEffect"}) {
    SCOPED_TRACE(name);
    size_t before = lines_.size();
    EXPECT_EQ(sound->create(name), nullptr);
    // lines_ grows through the loop, so each name is measured against the count taken just before
    // it.
    EXPECT_EQ(lines_.size(), before + 1) << "one log line names the problem";
  }
}

// An effect that is there but is no file is told for what it is, under the effects folder.
TEST_F(SoundSdlTest, AnEffectThatIsNoFileIsToldForWhatItIs) {
  auto sound = make();
  const std::pair<const char*, const char*> cases[] = {
      {"FifoEffect", "/sounds/fifoeffect.ogg: the file is not a regular file but a FIFO"},
      {"LoopEffect", "/sounds/loopeffect.ogg: the file is a symbolic link that loops"},
  };
  for (const auto& [name, line] : cases) {
    // Cleared for each case so that lines_[0] is this case's own line.
    lines_.clear();
    EXPECT_EQ(sound->create(name), nullptr);
    ASSERT_EQ(lines_.size(), 1u) << name;
    EXPECT_NE(lines_[0].find(*dir_ + line), std::string::npos) << lines_[0];
  }
}

TEST_F(SoundSdlTest, PlayStopAndPlaying) {
  auto sound = make();
  auto clip = sound->create("BgMusic");
  ASSERT_NE(clip, nullptr);
  // The first argument is the start in milliseconds and the second the repeats; 9999 keeps the
  // tune going far beyond the test.
  auto channel = clip->play(0, 9999);
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->playing());
  channel->stop();
  EXPECT_FALSE(channel->playing());
  // Stopping twice must be harmless.
  channel->stop();
  EXPECT_FALSE(channel->playing());

  // From a position inside the tune.
  auto later = clip->play(1500, 0);
  EXPECT_TRUE(later->playing());
  sound->setGlobalVolume(0, -1);
  EXPECT_TRUE(later->playing()) << "volume scales sound, it does not stop it";
  sound->setGlobalVolume(1, 0);
  later->stop();
  EXPECT_TRUE(lines_.empty());
}

TEST_F(SoundSdlTest, AnOldChannelNoLongerControlsANewerPlayback) {
  auto sound = make();
  auto first = sound->create("BgMusic");
  // The two spellings map to the same file but give two clips. Starting the second ends the
  // first's playback, since only one tune plays at a time.
  auto second = sound->create("bgmusic");
  ASSERT_TRUE(first && second);
  auto old = first->play(0, 9999);
  auto current = second->play(0, 9999);
  EXPECT_FALSE(old->playing());
  EXPECT_TRUE(current->playing());
  // The old channel has lost its playback, so its stop must not reach the tune that replaced it.
  old->stop();
  EXPECT_TRUE(current->playing());
  current->stop();
  EXPECT_FALSE(current->playing());
}

TEST_F(SoundSdlTest, EffectsPlayBesideTheMusicAndEachOther) {
  auto sound = make();
  // The clip is a temporary that is gone after this line; the channel alone must keep the music
  // playing.
  auto music = sound->create("BgMusic")->play(0, 9999);
  auto effect = sound->create("SfxFanfare");
  ASSERT_NE(effect, nullptr);
  auto first = effect->play(0, 0);
  // One clip can play several times at once, and each play has its own channel.
  auto second = effect->play(500, 0);  // from inside the effect
  EXPECT_TRUE(music->playing() && first->playing() && second->playing());
  first->stop();
  EXPECT_FALSE(first->playing());
  EXPECT_TRUE(music->playing() && second->playing()) << "a stop speaks only for its own playback";
  music->stop();
  EXPECT_TRUE(second->playing());
  // Even then play() returns a channel, one that is not playing, and the check below shows that
  // nothing is logged for it.
  EXPECT_FALSE(effect->play(60000, 0)->playing()) << "a start past the end plays nothing";
  EXPECT_TRUE(lines_.empty());
}

TEST_F(SoundSdlTest, ChannelsAndClipsOutliveTheService) {
  auto sound = make();
  auto clip = sound->create("BgMusic");
  auto channel = clip->play(0, 9999);
  // The service goes first while a clip and a channel are still held, so what the playback needs
  // must live as long as they do, not just as long as the service.
  sound.reset();
  EXPECT_TRUE(channel->playing());
  channel->stop();
  EXPECT_FALSE(channel->playing());
}

TEST_F(SoundSdlTest, WithoutAnAudioDeviceEverythingIsSilent) {
  // This has to come before make(), and it overrides the dummy driver set by the fixture.
  ScopedEnv noDevice("SDL_AUDIODRIVER", "no_such_audio_driver");
  auto sound = make();
  EXPECT_FALSE(sound->audioAvailable());
  EXPECT_FALSE(lines_.empty()) << "the missing device is logged";
  sound->setGlobalVolume(0.5, 0.5);
  // A missing file still gives null without a device, while an existing one gives a clip and a
  // channel that can be used as usual but stay silent.
  EXPECT_EQ(sound->create("NoSuchSound"), nullptr);
  auto clip = sound->create("Broken");  // the file exists; with no device it is never decoded
  ASSERT_NE(clip, nullptr);
  auto channel = clip->play(0, 9999);
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(channel->playing());
  channel->stop();
}

}  // namespace
