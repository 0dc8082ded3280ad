#pragma once
// The art's files, wherever a target keeps them: a folder beside the desktop program, the files a
// web page preloads, an Android package's assets. The art library, the fonts, the pictures and the
// sounds are all read through it; paths are the art folder's path joined with the file's.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Assets {
 public:
  virtual ~Assets() = default;
  // The names of everything directly in a folder, sorted (a reader tells what is no file by
  // problem()); none when there is no folder at the path.
  virtual std::optional<std::vector<std::string>> list(const std::string& folder) const = 0;
  // Whether anything is at the path, a file or not (a FIFO, a link to nowhere).
  virtual bool present(const std::string& path) const = 0;
  // Why the path is no readable art file, saying what was found there ("the file is missing",
  // "the file is a symbolic link that loops", "the file is not a regular file but a FIFO"); empty
  // for a regular file, reached directly or through links.
  virtual std::string problem(const std::string& path) const = 0;
  // The bytes of an art file: only a regular file, of at most maxBytes. Throws display::ArtError
  // naming the file when it has a problem (a FIFO would block, a device would never end), cannot
  // be read or is larger. Safe to call from any thread.
  virtual std::string read(const std::string& path, size_t maxBytes) const = 0;
};

}  // namespace platform
