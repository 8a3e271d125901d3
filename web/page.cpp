// poroneko-points on a web page: the same dialogue as the console editions,
// over a channel whose input is the lines the member sends from the page.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "dialogue.hpp"
#include "texts.hpp"

namespace {

// The page's side of the channel; its functions are in page.js.

/// Waits until the member sends a line (or ends input) and copies up to
/// `size` of its bytes to `buffer`; 0 once input has ended.
EM_ASYNC_JS(std::size_t, page_read,
            (char* buffer, std::size_t size, const char* question, std::size_t question_size,
             int numeric),
            {
              const bytes = await Module["poronekoRead"](
                  size, UTF8ToString(question, question_size), numeric != 0);
              HEAPU8.set(bytes, buffer);
              return bytes.length;
            });

/// Shows `size` bytes of UTF-8 text from `bytes` on the screen.
EM_JS(void, page_write, (const char* bytes, std::size_t size),
      { Module["poronekoWrite"](HEAPU8.slice(bytes, bytes + size)); });

/// Makes every appearance of the `size` bytes at `address` on the screen a link to them.
EM_JS(void, page_link, (const char* address, std::size_t size),
      { Module["poronekoLink"](UTF8ToString(address, size)); });

/// Tells the page that the program has ended with `status`.
EM_JS(void, page_end, (int status), { Module["poronekoEnd"](status); });

/// A prompt and how the page asks for its answer.
struct Question {
  std::string_view prompt;
  bool numeric;
};

/// The prompts the dialogue waits at; the last one written is the one waiting.
constexpr std::size_t question_count = 3;

/// The three prompts, read at run time since the texts are defined elsewhere.
std::array<Question, question_count> questions() {
  return {{{utf8_texts.friend_count_prompt, true},
           {utf8_texts.points_prompt, true},
           {utf8_texts.quit_prompt, false}}};
}

/// The prompt text without its input marker and line ends: the question itself.
std::string_view question_text(std::string_view prompt) {
  constexpr std::string_view marker = "-->";
  if (prompt.ends_with(marker)) prompt.remove_suffix(marker.size());
  while (prompt.ends_with('\n')) prompt.remove_suffix(1);
  return prompt;
}

/// The page as a Channel: output to the screen, input from the answer field.
class PageChannel final : public Channel {
 public:
  /// Hands the member's next line to the dialogue, labelling the field with the waiting question.
  std::size_t read(char* buffer, std::size_t size) override {
    const std::string_view question = question_text(waiting_.prompt);
    return page_read(buffer, size, question.data(), question.size(), waiting_.numeric ? 1 : 0);
  }

  /// Shows `bytes` and notes which prompt, if any, they end with; the screen never goes away.
  bool write(std::string_view bytes) override {
    page_write(bytes.data(), bytes.size());
    remember_tail(bytes);
    for (const Question& question : questions()) {
      if (std::string_view(tail_, tail_size_).ends_with(question.prompt)) waiting_ = question;
    }
    return true;
  }

 private:
  /// Keeps the last bytes written, enough to hold the longest prompt.
  void remember_tail(std::string_view bytes) {
    if (bytes.size() >= sizeof tail_) bytes.remove_prefix(bytes.size() - sizeof tail_);
    const std::size_t kept = std::min(tail_size_, sizeof tail_ - bytes.size());
    std::memmove(tail_, tail_ + tail_size_ - kept, kept);
    std::memcpy(tail_ + kept, bytes.data(), bytes.size());
    tail_size_ = kept + bytes.size();
  }

  Question waiting_ = questions()[0];
  char tail_[256] = {};
  std::size_t tail_size_ = 0;
};

/// The publisher's web address: the first line of the website text.
std::string_view website_address() {
  const std::string_view text = utf8_texts.website_text;
  return std::string_view(text.data(), text.find('\n'));
}

PageChannel channel;
// The console writes out everything held before each wait for input.
Console console(channel);

}  // namespace

int main() {
  const std::string_view address = website_address();
  page_link(address.data(), address.size());
  run_dialogue(console, utf8_texts);
  page_end(0);
  return 0;
}
