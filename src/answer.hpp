// Reading one answer: a signed decimal number in half-width or full-width
// digits, or at the quit prompt a Y or N.
#pragma once

#include <cstdint>

#include "console.hpp"

/// Which answers a prompt takes besides numbers.
enum class AnswerKind {
  number,  ///< A number only.
  yes_no,  ///< A number, or a Y (1) or N (0).
};

/// How a read of one answer ended.
enum class AnswerStatus {
  value,         ///< A number in the 32-bit range was read.
  out_of_range,  ///< A number outside the 32-bit range was read and refused.
  not_a_number,  ///< Something other than a number stood where the answer should be.
  end_of_input,  ///< Input ended before a digit.
};

/// The outcome of one read; `value` counts only when `status` is value.
struct Answer {
  AnswerStatus status;
  std::int32_t value;
};

/// Reads the next answer. A refused answer has its input line discarded
/// through the line end; an accepted one leaves the byte after it unread.
Answer read_answer(Console& console, AnswerKind kind);
