#include "platform/display/sound_file.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "platform/display/library.h"

namespace display {

namespace {

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}

std::string seconds(double s) {
  std::ostringstream out;
  out.precision(s < 100 ? 3 : 6);
  out << s << " s";
  return out.str();
}

}  // namespace

double oggSeconds(const std::string& bytes, const std::string& file) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  const std::string notVorbis = "the sound is not an OGG Vorbis file";
  std::uint32_t serial = 0, rate = 0;
  std::int64_t last = -1;
  double packets = 0, samplesPerPacket = 0;
  bool first = true;
  for (size_t at = 0; at < n;) {
    // A page: "OggS", version, flags, 64-bit sample position, serial, sequence, CRC, segment table.
    if (n - at < 27 || std::memcmp(b + at, "OggS", 4) != 0) throw ArtError(file, first ? notVorbis : "the sound is cut short");
    size_t segments = b[at + 26];
    if (n - at - 27 < segments) throw ArtError(file, "the sound is cut short");
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) {
      body += b[at + 27 + k];
      if (b[at + 27 + k] < 255) ++packets;  // a segment shorter than 255 bytes ends a packet
    }
    size_t data = at + 27 + segments;
    if (n - data < body) throw ArtError(file, "the sound is cut short");
    std::uint32_t pageSerial = le32(b + at + 14);
    if (first) {
      // The identification header: type 1, "vorbis", version, channels, rate, bit rates, block sizes.
      if (body < 30 || b[data] != 1 || std::memcmp(b + data + 1, "vorbis", 6) != 0) throw ArtError(file, notVorbis);
      rate = le32(b + data + 12);
      if (rate == 0 || b[data + 11] == 0) throw ArtError(file, notVorbis);
      // A packet makes at most half the long block's samples.
      samplesPerPacket = static_cast<double>(1u << (b[data + 28] >> 4)) / 2;
      serial = pageSerial;
      first = false;
    }
    if (pageSerial == serial) {
      std::int64_t position;
      std::memcpy(&position, b + at + 6, 8);  // little-endian, as the machines the game runs on
      if (position >= 0) last = position;
    }
    at = data + body;
  }
  if (first) throw ArtError(file, notVorbis);
  if (last < 0) throw ArtError(file, "the sound holds no audio");
  double length = static_cast<double>(last) / rate;
  // Three header packets make no samples; the rest at most half a long block each. Real files stay
  // well under twice their length; four times leaves a margin for any encoder.
  double most = (packets - 3) * samplesPerPacket / rate;
  if (most > 4 * length + 1)
    throw ArtError(file, "the sound holds audio for up to " + seconds(most) + " but says it lasts " + seconds(length));
  return length;
}

void checkSoundFile(const platform::Assets& assets, const std::string& file, bool music) {
  double length = oggSeconds(assets.read(file, music ? limits::kMusicBytes : limits::kEffectBytes), file);
  double most = music ? limits::kMusicSeconds : limits::kEffectSeconds;
  if (length > most)
    throw ArtError(file, "the sound lasts " + seconds(length) + "; " + (music ? "a music" : "an effect") +
                             " may last at most " + seconds(most));
}

void checkSounds(const platform::Assets& assets, const std::string& musicDir, const std::string& effectsDir) {
  for (const auto& [dir, music] : {std::pair{musicDir, true}, std::pair{effectsDir, false}})
    for (const std::string& name : assets.list(dir).value_or(std::vector<std::string>{}))
      if (name.size() > 4 && name.ends_with(".ogg")) checkSoundFile(assets, dir + "/" + name, music);
}

}  // namespace display
