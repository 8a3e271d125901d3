// poroneko-points on a web page: the same dialogue as the console program,
// over a channel whose input is the lines the member sends from the page,
// and with its steps reported to the page for the result card and the field.
#include <emscripten.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dialogue.hpp"
#include "dialogue_events.hpp"
#include "reward.hpp"
#include "texts.hpp"

namespace {

// The page's side; its functions are in page.js.

/// Waits until the member sends a line and copies up to `size` of its bytes to `buffer`.
EM_ASYNC_JS(std::size_t, page_read, (char* buffer, std::size_t size), {
  const bytes = await Module["poronekoRead"](size);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

/// Shows `size` bytes of UTF-8 text from `bytes` on the screen.
EM_JS(void, page_write, (const char* bytes, std::size_t size),
      { Module["poronekoWrite"](HEAPU8.slice(bytes, bytes + size)); });

/// Makes every appearance of the `size` bytes at `address` on the screen a link to them.
EM_JS(void, page_link, (const char* address, std::size_t size),
      { Module["poronekoLink"](UTF8ToString(address, size)); });

/// Tells the page which question waits (0 friends, 1 points, 2 quit) and its text.
EM_JS(void, page_asked, (int question, const char* text, std::size_t size),
      { Module["poronekoAsked"](question, UTF8ToString(text, size)); });

/// Tells the page that an answer was taken (`taken`) or refused, its notice written next.
EM_JS(void, page_answered, (int taken), { Module["poronekoAnswered"](taken != 0); });

/// Hands the page the tier table, as space-separated decimal numbers.
EM_JS(void, page_tiers, (const char* numbers, std::size_t size),
      { Module["poronekoTiers"](UTF8ToString(numbers, size).split(" ")); });

/// Hands the page one cycle's result, as space-separated decimal numbers.
EM_JS(void, page_result, (const char* numbers, std::size_t size),
      { Module["poronekoResult"](UTF8ToString(numbers, size).split(" ")); });

/// Tells the page that the program has ended.
EM_JS(void, page_end, (), { Module["poronekoEnd"](); });

/// Decimal numbers joined by spaces, in a buffer big enough for a cycle's result.
class NumberList {
 public:
  /// Appends `value` in plain decimal.
  void add(std::int64_t value) {
    if (size_ > 0) text_[size_++] = ' ';
    size_ = static_cast<std::size_t>(std::to_chars(text_ + size_, text_ + sizeof text_, value).ptr -
                                     text_);
  }
  /// The numbers so far, joined by spaces.
  const char* data() const { return text_; }
  /// The length of data().
  std::size_t size() const { return size_; }

 private:
  // Ten numbers of at most 20 characters each, and the spaces between them.
  char text_[10 * 21] = {};
  std::size_t size_ = 0;
};

/// The page as a Channel: output to the screen, input from the answer field.
class PageChannel final : public Channel {
 public:
  /// Hands the member's next line to the dialogue.
  std::size_t read(char* buffer, std::size_t size) override { return page_read(buffer, size); }

  /// Shows `bytes`; the screen never goes away.
  bool write(std::string_view bytes) override {
    page_write(bytes.data(), bytes.size());
    return true;
  }
};

PageChannel channel;
// The console writes out everything held before each wait for input.
Console console(channel);

/// The prompt text without its input marker and line ends: the question itself.
std::string_view question_text(std::string_view prompt) {
  constexpr std::string_view marker = "-->";
  if (prompt.ends_with(marker)) prompt.remove_suffix(marker.size());
  while (prompt.ends_with('\n')) prompt.remove_suffix(1);
  return prompt;
}

/// The dialogue's steps, passed on to the page.
class PageEvents final : public DialogueEvents {
 public:
  void asked(AnswerKind question) override {
    const std::string_view text = question_text(prompt(question));
    page_asked(static_cast<int>(question), text.data(), text.size());
  }

  void accepted(AnswerKind /*question*/, std::int32_t /*value*/) override { page_answered(1); }

  void refused(AnswerKind /*question*/) override {
    // What stands before the notice goes out first, so that the page knows
    // the notice's line as the next output.
    console.flush();
    page_answered(0);
  }

  /// Friends, points, rate, monthly points, yen and the tier's index; then,
  /// below the top tier, the friends still needed, the next rate, and the
  /// monthly points and yen that the next tier's threshold would give.
  void result(const CycleResult& result) override {
    NumberList numbers;
    for (const std::int64_t value :
         {std::int64_t{result.friend_count}, std::int64_t{result.points_per_friend},
          std::int64_t{result.rate_percent}, result.monthly_points, result.yen}) {
      numbers.add(value);
    }
    numbers.add(static_cast<std::int64_t>(reward_tier_index(result.friend_count)));
    if (const std::optional<NextTier> next = next_reward_tier(result.friend_count)) {
      const std::int64_t monthly =
          compute_monthly_points(next->min_friends, result.points_per_friend, next->rate_percent);
      numbers.add(next->friends_needed);
      numbers.add(next->rate_percent);
      numbers.add(monthly);
      numbers.add(yen_estimate(monthly));
    }
    page_result(numbers.data(), numbers.size());
  }

 private:
  /// The prompt the dialogue writes for `question`.
  static std::string_view prompt(AnswerKind question) {
    switch (question) {
      case AnswerKind::friend_count:
        return utf8_texts.friend_count_prompt;
      case AnswerKind::points:
        return utf8_texts.points_prompt;
      case AnswerKind::quit:
        return utf8_texts.quit_prompt;
      case AnswerKind::goal:  // (never asked in the dialogue)
        break;
    }
    return {};
  }
};

/// The publisher's web address: the first line of the website text.
std::string_view website_address() {
  const std::string_view text = utf8_texts.website_text;
  return std::string_view(text.data(), text.find('\n'));
}

/// Hands the page the tier table: each tier's fewest friends and its rate, highest first.
void send_tiers() {
  NumberList numbers;
  for (const RewardTier& tier : reward_tiers) {
    numbers.add(tier.min_friends);
    numbers.add(tier.rate_percent);
  }
  page_tiers(numbers.data(), numbers.size());
}

PageEvents events;

}  // namespace

int main() {
  const std::string_view address = website_address();
  page_link(address.data(), address.size());
  send_tiers();
  run_dialogue(console, utf8_texts, events);
  page_end();
  return 0;
}
