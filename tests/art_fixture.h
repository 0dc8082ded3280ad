/*
 * Writes the given SVG texts to a new temporary folder, loads an art library from the JSON text
 * against that folder, and deletes the folder when the fixture goes.
 */
#pragma once
// A small art library written to a temporary folder: JSON text and SVG pictures by name.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/display/library.h"
#include "tests/harness.h"

struct ArtFixture {
  // Must stay declared before library: members are initialised in declaration order, and loading
  // the library needs the folder already written.
  std::filesystem::path dir;
  display::ArtLibrary library;

  ArtFixture(const std::string& json, const std::map<std::string, std::string>& svgs)
      : dir(makeDir(svgs)), library(display::ArtLibrary::fromJson(json, dir.string(), artFiles())) {}
  ~ArtFixture() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // An SVG picture of w x h units holding the given elements.
  static std::string svg(int w, int h, const std::string& body) {
    std::string ws = std::to_string(w), hs = std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ws + "\" height=\"" + hs + "\" viewBox=\"0 0 " + ws +
           " " + hs + "\">" + body + "</svg>";
  }

  static std::string rectSvg(int w, int h, const std::string& fill) {
    return svg(w, h, "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/>");
  }

  static std::filesystem::path makeDir(const std::map<std::string, std::string>& svgs) {
    static int n = 0;
    // The process id keeps parallel test programs apart, and the counter keeps fixtures within one
    // program apart.
    auto d = std::filesystem::temp_directory_path() /
             ("dressup-art-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(d / "pictures");
    for (const auto& [name, text] : svgs) {
      auto p = d / "pictures" / name;
      // A picture's name may hold subfolders, which are created here before the file is opened.
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << text;
    }
    return d;
  }
};
