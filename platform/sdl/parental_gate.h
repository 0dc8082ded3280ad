#pragma once
// The grown-up check before an address leaves the game. A device that passes everything through
// to the device it wraps, except that an address is opened only after a grown-up has answered a
// sum asked in words ("What is seven plus eight?") on the number keys of the gate's card, which
// covers the stage and takes all pointer input while it shows. The answer always has two digits,
// so no single tap passes; a wrong answer or the close button closes the gate and opens nothing.
// A young child who cannot read the words cannot pass but by chance, one try in a hundred.
//
// The card is the art's symbol Parental_gate: texts "question" and "answer" (the code writes
// them, keeping their looks), keys key0 .. key9 and close_btn. Without it no address opens.
//
// The wrapped device, the stage and the factory must outlive the gate.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "platform/device.h"
#include "platform/display/factory.h"
#include "platform/display/stage.h"

namespace platform {

class ParentalGate : public Device {
 public:
  static constexpr const char* kSymbol = "Parental_gate";
  static constexpr const char* kLayer = "parental_gate";  // instance name of the gate in the overlay

  // `seed` picks the questions.
  ParentalGate(Device& device, display::Stage& stage, display::ClipFactory& factory,
               std::uint32_t seed = std::random_device{}());
  ~ParentalGate() override;
  ParentalGate(const ParentalGate&) = delete;
  ParentalGate& operator=(const ParentalGate&) = delete;

  void log(const std::string& line) override { device_.log(line); }
  void setIdleMode(IdleMode mode) override { device_.setIdleMode(mode); }
  void exit(int status) override { device_.exit(status); }
  // Shows the gate for this address; while it shows, a second address is refused.
  void openUrl(const std::string& url) override;

  bool showing() const { return layer_ != nullptr; }
  // The sum the gate asks (for tests and tools that drive the gate as a grown-up would).
  int answer() const { return first_ + second_; }
  std::string question() const;

 private:
  void keyPressed(int digit);
  void setText(const char* name, const std::string& text);
  void close();

  Device& device_;
  display::Stage& stage_;
  display::ClipFactory& factory_;
  std::mt19937 random_;
  std::shared_ptr<display::Clip> layer_;  // on the overlay while the gate shows
  display::Clip* card_ = nullptr;          // inside layer_
  std::string url_;
  int first_ = 0, second_ = 0;
  std::string typed_;
};

}  // namespace platform
