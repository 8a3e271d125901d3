#include "console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_channel.hpp"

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

}  // namespace
