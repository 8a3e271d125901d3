// Buffered reading of answers and writing of texts over a byte channel.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

/// The two ends the program talks to: standard input and output, or memory in tests.
class Channel {
 public:
  virtual ~Channel() = default;
  /// Reads at most `size` bytes into `buffer`; 0 means input has ended (or cannot be read).
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  /// Writes `bytes` as far as the destination takes them; what it refuses is lost.
  /// False when the reader has gone away for good, so nothing written can arrive.
  virtual bool write(std::string_view bytes) = 0;
};

/// Input with a few bytes of look-ahead and output that is either written at
/// once or held until a buffer fills, input must be waited for, or flush().
/// Once the reader of the output has gone, it neither reads nor writes again.
class Console {
 public:
  /// What peek() returns where input has ended.
  static constexpr int end_of_input = -1;
  /// The size of each of the input and output buffers, which are on the heap.
  static constexpr std::size_t buffer_size = 64 * 1024;

  /// Reads and writes through `channel`; `unbuffered` writes every text at once.
  Console(Channel& channel, bool unbuffered);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// Appends `bytes` to the output, or writes them now when unbuffered.
  void write(std::string_view bytes);
  /// Writes out all output held so far.
  void flush();

  /// The unread byte `offset` places ahead (0 to 255), or end_of_input.
  int peek(std::size_t offset = 0) {
    if (offset < input_end_ - input_begin_) {
      return static_cast<unsigned char>(input_[input_begin_ + offset]);
    }
    return peek_after_refill(offset);
  }
  /// True when the unread input holds `bytes` from `offset` bytes ahead (0 to 255) on.
  bool starts_with(std::string_view bytes, std::size_t offset = 0);
  /// Consumes `count` unread bytes, which peek() has already seen.
  void skip(std::size_t count);
  /// How many input bytes have been consumed since the start.
  std::size_t consumed() const { return consumed_; }
  /// True once the channel has said that the output's reader is gone for good.
  bool reader_gone() const { return reader_gone_; }

 private:
  /// peek() for a byte that is not read yet.
  int peek_after_refill(std::size_t offset);
  /// Reads more input, writing out pending output first, since the read may wait.
  void refill();
  /// Hands `bytes` to the channel unless the reader is gone, and notes if it goes.
  void send(std::string_view bytes);

  Channel& channel_;
  bool unbuffered_;
  bool reader_gone_ = false;
  bool input_ended_ = false;
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  std::size_t consumed_ = 0;
  std::size_t output_size_ = 0;
  // On the heap, so that the program runs on a small stack, and left
  // uninitialised: only bytes read or written are ever looked at.
  std::unique_ptr<char[]> input_;
  std::unique_ptr<char[]> output_;
};
