#pragma once
// The device: debug log, idle mode, ending the application and opening addresses.
#include <string>

namespace platform {

enum class IdleMode { Normal, KeepAwake };

class Device {
 public:
  virtual ~Device() = default;
  // One plain line to the debug log; the player never sees it.
  virtual void log(const std::string& line) = 0;
  virtual void setIdleMode(IdleMode mode) = 0;
  // Ends the application at once with an exit status.
  virtual void exit(int status) = 0;
  // Opens an address with the device's default handler (browser or app store).
  virtual void openUrl(const std::string& url) = 0;
};

}  // namespace platform
