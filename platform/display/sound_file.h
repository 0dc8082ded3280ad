#pragma once
// The art's sounds, checked without decoding them: an OGG Vorbis file's length is read from its
// pages, so a file of hours is refused in the time it takes to read its bytes.
#include <string>

#include "platform/assets.h"

namespace display {

// The length in seconds of an OGG Vorbis sound: the sample position of its last page over its
// sample rate. Throws ArtError naming `file` when the bytes are not an OGG Vorbis stream, are cut
// short, or hold more audio packets than that length can (a decoder would make more samples than
// the pages claim).
double oggSeconds(const std::string& bytes, const std::string& file);

// Checks one sound of the art: a regular file within the byte limit, an OGG Vorbis sound no longer
// than an effect's or a music's limit. Throws ArtError naming the file.
void checkSoundFile(const platform::Assets& assets, const std::string& file, bool music);

// Every .ogg of the music folder (as music) and of the effects folder (as effects); a folder that
// does not exist holds no sounds.
void checkSounds(const platform::Assets& assets, const std::string& musicDir, const std::string& effectsDir);

}  // namespace display
