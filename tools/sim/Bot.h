#pragma once
// A player bot: plays the store for hours through the HUD alone, as a
// script does (aim, teleport, press, type), and checks the store's
// invariants every game second while it plays. Deterministic under the seed.

#include <filesystem>
#include <memory>
#include <string>

#include "tools/sim/Runner.h"

namespace aisle::sim {

struct BotOptions {
  RunnerOptions runner;
  double hours = 1;
  bool invariants = true;
  // The day as CSV, a row a game minute; empty: none.
  std::filesystem::path csv;
};

struct BotResult {
  Outcome outcome = Outcome::Passed;
  std::string message;  // the broken invariant and the state around it
  double seconds = 0;   // game time played
  int restarts = 0;
};

class Bot {
 public:
  explicit Bot(BotOptions options);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  BotResult Play();
  Runner& runner();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace aisle::sim
