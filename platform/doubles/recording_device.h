/*
 * Keeps log lines, opened addresses and idle modes in call order; exit() only notes its status and
 * returns, so the code after it goes on running.
 */
#pragma once
// A device that records what the game asked of it.
#include <string>
#include <vector>

#include "platform/device.h"

namespace platform {

class RecordingDevice : public Device {
 public:
  void log(const std::string& line) override { lines.push_back(line); }
  void setIdleMode(IdleMode mode) override { idle = mode, idleCalls.push_back(mode); }
  void exit(int status) override { exitStatus = status, exited = true; }
  void openUrl(const std::string& url) override { opened.push_back(url); }

  size_t count(const std::string& line) const {
    size_t n = 0;
    for (auto& l : lines) n += l == line;
    return n;
  }

  std::vector<std::string> lines;
  std::vector<std::string> opened;
  std::vector<IdleMode> idleCalls;
  IdleMode idle = IdleMode::Normal;
  bool exited = false;
  // Stays -1 until exit() is called; exited tells a real exit(-1) apart.
  int exitStatus = -1;
};

}  // namespace platform
