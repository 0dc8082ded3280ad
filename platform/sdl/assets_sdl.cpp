/*
 * Looks up art files through std::filesystem and loads their bytes through SDL. read() asks
 * problem() first, so that a path which is not a regular file is refused with its reason before
 * SDL opens it. Its refusals are thrown as ArtError, while problem() returns the reason as text,
 * empty for a readable kind of file.
 */
#include "platform/sdl/assets_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "platform/display/library.h"

namespace platform::sdl {

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> SdlAssets::list(const std::string& folder) const {
  std::error_code ec;
  // Null means there is no such folder; an empty folder gives an empty list.
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder, ec))
    names.push_back(e.path().filename().string());
  // A folder is listed in no set order; sorting gives the same list everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

bool SdlAssets::present(const std::string& path) const {
  std::error_code ec;
  // The link itself is looked at, so a link to a missing file still counts as present.
  return fs::exists(fs::symlink_status(path, ec));
}

std::string SdlAssets::problem(const std::string& path) const {
  std::error_code ec;
  fs::file_status link = fs::symlink_status(path, ec);
  if (!fs::exists(link)) return "the file is missing";
  fs::file_status st = fs::status(path, ec);
  // Tested before the missing target: a loop has no known status either, so exists() would be
  // false for it too.
  if (ec == std::errc::too_many_symbolic_link_levels) return "the file is a symbolic link that loops";
  if (ec && !fs::exists(st)) return fs::is_symlink(link) ? "the file is a symbolic link to a missing file" : "the file is missing";
  if (ec) return "the file cannot be reached (" + ec.message() + ")";
  switch (st.type()) {
    case fs::file_type::regular: return "";
    case fs::file_type::directory: return "the file is not a regular file but a folder";
    case fs::file_type::fifo: return "the file is not a regular file but a FIFO";
    case fs::file_type::socket: return "the file is not a regular file but a socket";
    case fs::file_type::character:
    case fs::file_type::block: return "the file is not a regular file but a device";
    default: return "the file is not a regular file";
  }
}

std::string SdlAssets::read(const std::string& path, size_t maxBytes) const {
  if (std::string p = problem(path); !p.empty()) throw display::ArtError(path, p);
  SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
  if (!in) throw display::ArtError(path, "the file cannot be read");
  // Read in pieces up to one byte past the limit: the size on disk may not be the size read.
  const Sint64 size = SDL_RWsize(in);
  std::string bytes;
  char piece[1 << 16];
  size_t got = 0;
  while (bytes.size() <= maxBytes && (got = SDL_RWread(in, piece, 1, sizeof piece)) > 0) bytes.append(piece, got);
  // Closed before the checks below, so neither throw leaves the stream open.
  SDL_RWclose(in);
  // A read that stops short of the size it had when opened failed on the way.
  if (bytes.size() <= maxBytes && size > 0 && bytes.size() < static_cast<size_t>(size))
    throw display::ArtError(path, "the file cannot be read");
  if (bytes.size() > maxBytes)
    throw display::ArtError(path, "the file is larger than the limit of " + std::to_string(maxBytes >> 20) + " MB");
  return bytes;
}

}  // namespace platform::sdl
