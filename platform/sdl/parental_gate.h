#pragma once
// The grown-up check before an address leaves the game. A device that passes everything through
// to the device it wraps, except that an address is opened only after a grown-up has answered a
// sum asked in words ("What is twenty-three plus forty?") on the number keys of the gate's card,
// which covers the stage and takes all pointer input while it shows. The answer is any number from
// 11 to 99, each as likely, and the sum never carries, so a grown-up reads it at a glance while a
// child who cannot read the words passes only by chance, one try in 89. A wrong answer asks a new
// question and pauses the keys (dimmed, deaf) for a while that doubles with each miss in a row, so
// tapping by rote takes many minutes; the close button closes the gate and opens nothing.
//
// The card is the art's symbol Parental_gate: texts "question" and "answer" (the code writes
// them, keeping their looks), keys key0 .. key9 and close_btn. Without it no address opens.
//
// The wrapped device, the stage, the factory and the timer must outlive the gate.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "platform/device.h"
#include "platform/display/factory.h"
#include "platform/display/stage.h"
#include "platform/timer.h"

namespace platform {

class ParentalGate : public Device {
 public:
  static constexpr const char* kSymbol = "Parental_gate";
  static constexpr const char* kLayer = "parental_gate";  // instance name of the gate in the overlay

  // A sum the gate asks: first + second has two digits and no carry.
  struct Sum {
    int first = 0, second = 0;
    int answer() const { return first + second; }
  };
  // The answer is uniform over 11..99, then the first number uniform over the splits that do not
  // carry (both at least 1).
  static Sum draw(std::mt19937& random);
  // A number from 0 to 99 in words: "seven", "forty", "twenty-three".
  static std::string words(int n);

  // The keys pause for kFirstPauseMs after a wrong answer, twice as long after each further miss
  // in a row, at most kLongestPauseMs; a right answer starts the count again.
  static constexpr double kFirstPauseMs = 1000, kLongestPauseMs = 8000;

  // `seed` picks the questions; `timer` times the pauses.
  ParentalGate(Device& device, display::Stage& stage, display::ClipFactory& factory, Timer& timer,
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
  int answer() const { return sum_.answer(); }
  std::string question() const;
  // Whether the keys are paused after a wrong answer (they show dimmed and take no press).
  bool keysPaused() const { return timer_.now() < pausedUntilMs_; }

 private:
  void keyPressed(int digit);
  void setText(const char* name, const std::string& text);
  void close();
  void pauseKeys();
  void showKeys();  // active or paused, as keysPaused() says; wakes them when the pause ends

  Device& device_;
  display::Stage& stage_;
  display::ClipFactory& factory_;
  Timer& timer_;
  std::mt19937 random_;
  std::shared_ptr<display::Clip> layer_;  // on the overlay while the gate shows
  display::Clip* card_ = nullptr;          // inside layer_
  std::string url_;
  Sum sum_;
  std::string typed_;
  int misses_ = 0;              // wrong answers in a row, over every gate shown
  double pausedUntilMs_ = -1;   // on the timer's clock
  Timer::Id wake_ = 0;          // the timer that ends the pause while the gate shows
};

}  // namespace platform
