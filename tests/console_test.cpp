#include "console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "answer.hpp"
#include "memory_channel.hpp"
#include "texts.hpp"

namespace {

using Calls = std::vector<std::string>;

TEST(ConsoleTest, BufferedOutputWaitsUntilInputMustBeRead) {
  MemoryChannel channel("12");
  Console console(channel);
  console.write("prompt-->");
  EXPECT_TRUE(channel.calls().empty());
  EXPECT_EQ(console.peek(), '1');
  EXPECT_EQ(channel.calls(), (Calls{"write 9", "read 2"}));
}

TEST(ConsoleTest, NoWriteWhileReadInputLasts) {
  MemoryChannel channel("1 2 3");
  Console console(channel);
  for (const char expected : std::string("1 2 3")) {
    console.write("-->");
    EXPECT_EQ(console.peek(), expected);
    console.skip(1);
  }
  EXPECT_EQ(channel.calls(), (Calls{"write 3", "read 5"}));
  EXPECT_EQ(console.peek(), Console::end_of_input);
  EXPECT_EQ(channel.calls(), (Calls{"write 3", "read 5", "write 12", "read 0"}));
}

TEST(ConsoleTest, LongOutputGoesOutInFullBuffers) {
  MemoryChannel channel("");
  Console console(channel);
  const std::string text(1000, 'x');
  for (int i = 0; i < 200; ++i) console.write(text);
  console.flush();
  EXPECT_EQ(channel.calls(), (Calls{"write 65536", "write 65536", "write 65536", "write 3392"}));
  EXPECT_EQ(channel.output(), std::string(200'000, 'x'));
}

TEST(ConsoleTest, LookAheadAcrossReadsKeepsUnreadBytes) {
  MemoryChannel channel("abcdef", 1);
  Console console(channel);
  EXPECT_TRUE(console.starts_with("abc"));
  EXPECT_FALSE(console.starts_with("abd"));
  console.skip(2);
  EXPECT_EQ(console.peek(3), 'f');
  EXPECT_EQ(console.peek(4), Console::end_of_input);
  EXPECT_EQ(console.peek(0), 'c');
}

TEST(ConsoleTest, EndOfInputIsFinal) {
  MemoryChannel channel("");
  Console console(channel);
  EXPECT_EQ(console.peek(), Console::end_of_input);
  EXPECT_EQ(console.peek(), Console::end_of_input);
  EXPECT_EQ(channel.calls(), (Calls{"read 0"}));
}

/// Serves `filler_size` spaces, then `tail`, without holding the spaces in memory.
class FillerChannel final : public Channel {
 public:
  FillerChannel(std::uint64_t filler_size, std::string tail)
      : filler_left_(filler_size), tail_(std::move(tail)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    if (filler_left_ > 0) {
      const std::size_t count =
          static_cast<std::size_t>(std::min<std::uint64_t>(size, filler_left_));
      std::memset(buffer, ' ', count);
      filler_left_ -= count;
      return count;
    }
    const std::size_t count = std::min(size, tail_.size());
    std::memcpy(buffer, tail_.data(), count);
    tail_.erase(0, count);
    return count;
  }
  bool write(std::string_view) override { return true; }

 private:
  std::uint64_t filler_left_;
  std::string tail_;
};

TEST(ConsoleTest, TheStartIsBehindOnceAByteIsConsumed) {
  MemoryChannel channel("ab");
  Console console(channel);
  EXPECT_TRUE(console.at_start());
  console.skip(0);
  EXPECT_TRUE(console.at_start());
  EXPECT_EQ(console.peek(), 'a');
  console.skip(1);
  EXPECT_FALSE(console.at_start());
  EXPECT_EQ(console.consumed(), 1U);
}

TEST(ConsoleTest, NoCountOfInputBringsTheStartBack) {
  // 2^32 bytes, where a 32-bit count of them returns to 0: a byte order mark
  // there is stray bytes like anywhere after the start.
  constexpr std::uint64_t four_gibibytes = std::uint64_t{1} << 32;
  FillerChannel channel(four_gibibytes,
                        "\xEF\xBB\xBF"
                        "5\n");
  Console console(channel);
  // Skipped in steps of the look-ahead, which peek() guarantees to hold.
  constexpr std::size_t step = Console::max_look_ahead + 1;
  static_assert(four_gibibytes % step == 0);
  for (std::uint64_t left = four_gibibytes; left > 0; left -= step) {
    ASSERT_EQ(console.peek(step - 1), ' ');
    console.skip(step);
  }
  EXPECT_EQ(console.consumed(), four_gibibytes);
  EXPECT_FALSE(console.at_start());
  EXPECT_EQ(read_answer(console, utf8_texts, AnswerKind::friend_count).status,
            AnswerStatus::not_a_number);
}

}  // namespace
