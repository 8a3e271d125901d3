// Reading one answer: a signed decimal number in half-width or full-width
// digits, with digit groups and the unit that fits its prompt, or at the quit
// prompt a yes or no.
#pragma once

#include <cstdint>

#include "console.hpp"
#include "texts.hpp"

/// The prompt an answer is read for, which decides what it may hold besides a number.
enum class AnswerKind {
  friend_count,  ///< A number, with 人 or 名 after it or not.
  points,  ///< A number, with ポイント or pts, pt, p, and くらい, ぐらい or 程度 after it or not.
  quit,  ///< A number, or Y, N, yes, no, はい (1) or いいえ (0).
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

/// Reads the next answer for the prompt of `kind`, its non-ASCII forms in `texts`. A refused answer
/// has its input line discarded through the line end; an accepted one leaves the byte after it, and
/// after its unit, unread.
Answer read_answer(Console& console, const Texts& texts, AnswerKind kind);
