// The program's whole conversation: calculation cycles until a quit answer
// other than 0, or the end of input.
#pragma once

#include <cstdint>

#include "console.hpp"

/// The answers and results of the run, kept from one cycle to the next.
struct CalculatorState {
  std::int32_t friend_count = 0;
  std::int32_t points_per_friend = 0;
  std::int32_t rate_percent = 0;
  /// The monthly points of the last calculation, then the quit answer.
  std::int64_t monthly_points = 0;
};

/// Holds the dialogue on `console` and returns the exit status, 0; all output is flushed.
int run_dialogue(Console& console);
