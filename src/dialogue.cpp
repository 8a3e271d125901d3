#include "dialogue.hpp"

#include <charconv>
#include <string_view>

#include "answer.hpp"
#include "reward.hpp"
#include "texts.hpp"

namespace {

/// Writes `prompt` and reads answers into `field` until one is taken; false at
/// end of input or once the reader of the output is gone.
bool ask(Console& console, std::string_view prompt, AnswerKind kind, std::int32_t& field) {
  console.write(prompt);
  for (;;) {
    const Answer answer = read_answer(console, kind);
    if (console.reader_gone()) return false;
    switch (answer.status) {
      case AnswerStatus::value:
        field = answer.value;
        return true;
      case AnswerStatus::end_of_input:
        return false;
      case AnswerStatus::out_of_range:
        console.write(out_of_range_notice);
        break;
      case AnswerStatus::not_a_number:
        console.write(not_a_number_notice);
        break;
    }
    console.write(prompt);
  }
}

/// Writes `value` in plain decimal: a "-" when negative, no other sign, no padding.
void write_number(Console& console, std::int64_t value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  console.write(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
}

/// Writes result_format with its two "%d" filled, monthly points first, then yen.
void write_result_line(Console& console, std::int64_t monthly_points, std::int64_t yen) {
  // No byte of the texts other than these conversions is a "%", not even the
  // second byte of a double-byte character, so a plain search is exact.
  std::string_view rest = result_format;
  for (const std::int64_t value : {monthly_points, yen}) {
    const std::size_t conversion = rest.find("%d");
    console.write(rest.substr(0, conversion));
    write_number(console, value);
    rest.remove_prefix(conversion + 2);
  }
  console.write(rest);
}

/// One calculation cycle after another; returns at a quit answer other than 0
/// (true) or when input ends or the reader goes (false).
bool converse(Console& console, CalculatorState& state) {
  for (;;) {
    console.write(banner_text);
    console.write(website_text);
    if (!ask(console, friend_count_prompt, AnswerKind::friend_count, state.friend_count))
      return false;
    if (!ask(console, points_prompt, AnswerKind::points, state.points_per_friend)) return false;
    state.rate_percent = reward_rate_percent(state.friend_count);
    state.monthly_points =
        compute_monthly_points(state.friend_count, state.points_per_friend, state.rate_percent);
    write_result_line(console, state.monthly_points, yen_estimate(state.monthly_points));
    console.write(newsletter_text);
    std::int32_t quit_answer = 0;
    if (!ask(console, quit_prompt, AnswerKind::quit, quit_answer)) return false;
    state.monthly_points = quit_answer;
    if (state.monthly_points != 0) return true;
  }
}

}  // namespace

int run_dialogue(Console& console) {
  CalculatorState state;
  if (!converse(console, state) && !console.reader_gone()) console.write(end_of_input_text);
  console.flush();
  return 0;
}
