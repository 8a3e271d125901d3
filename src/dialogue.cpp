#include "dialogue.hpp"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "answer.hpp"
#include "reward.hpp"

namespace {

/// Writes `prompt` and reads answers for it until one is taken, which goes to
/// `value`; false at the end of input or once the reader of the output is gone.
bool ask(Console& console, const Texts& texts, std::string_view prompt, AnswerKind kind,
         std::int32_t& value) {
  console.write(prompt);
  for (;;) {
    const Answer answer = read_answer(console, texts, kind);
    if (console.reader_gone()) return false;
    switch (answer.status) {
      case AnswerStatus::value:
        value = answer.value;
        return true;
      case AnswerStatus::end_of_input:
        return false;
      case AnswerStatus::out_of_range:
        console.write(texts.out_of_range_notice);
        break;
      case AnswerStatus::not_a_number:
        console.write(texts.not_a_number_notice);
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
void write_result_line(Console& console, std::string_view result_format,
                       std::int64_t monthly_points) {
  // No byte of the texts other than these conversions is a "%", not even the
  // second byte of a double-byte character, so a plain search is exact.
  std::string_view rest = result_format;
  for (const std::int64_t value : {monthly_points, yen_estimate(monthly_points)}) {
    const std::size_t conversion = rest.find("%d");
    console.write(std::string_view(rest.data(), conversion));
    write_number(console, value);
    rest.remove_prefix(conversion + 2);
  }
  console.write(rest);
}

/// One calculation cycle after another; returns at a quit answer other than 0
/// (true) or when input ends or the reader goes (false).
bool converse(Console& console, const Texts& texts) {
  for (;;) {
    console.write(texts.banner_text);
    console.write(texts.website_text);
    std::int32_t friend_count = 0;
    if (!ask(console, texts, texts.friend_count_prompt, AnswerKind::friend_count, friend_count)) {
      return false;
    }
    std::int32_t points_per_friend = 0;
    if (!ask(console, texts, texts.points_prompt, AnswerKind::points, points_per_friend)) {
      return false;
    }
    const std::int32_t rate_percent = reward_rate_percent(friend_count);
    write_result_line(console, texts.result_format,
                      compute_monthly_points(friend_count, points_per_friend, rate_percent));
    console.write(texts.newsletter_text);
    std::int32_t quit_answer = 0;
    if (!ask(console, texts, texts.quit_prompt, AnswerKind::quit, quit_answer)) return false;
    if (quit_answer != 0) return true;
  }
}

}  // namespace

void run_dialogue(Console& console, const Texts& texts) {
  if (!converse(console, texts) && !console.reader_gone()) console.write(texts.end_of_input_text);
  console.flush();
}
