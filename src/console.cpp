#include "console.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

Console::Console(Channel& channel) : channel_(channel) {}

void Console::write_filling(std::string_view bytes) {
  if (reader_gone_) return;
  // Fill the buffer to the brim before each write, so that long output goes
  // out in writes of the buffer's full size.
  while (!bytes.empty()) {
    const std::size_t room = buffer_size - output_size_;
    const std::size_t taken = std::min(room, bytes.size());
    std::memcpy(output_ + output_size_, bytes.data(), taken);
    output_size_ += taken;
    bytes.remove_prefix(taken);
    if (output_size_ == buffer_size) flush();
  }
}

void Console::flush() {
  if (output_size_ == 0) return;
  send(std::string_view(output_, output_size_));
  output_size_ = 0;
}

void Console::send(std::string_view bytes) {
  if (!reader_gone_ && !channel_.write(bytes)) reader_gone_ = true;
}

int Console::peek_after_refill(std::size_t offset) {
  assert(offset <= max_look_ahead);
  while (input_end_ - input_begin_ <= offset) {
    if (input_ended_) return end_of_input;
    refill();
  }
  return static_cast<unsigned char>(input_[input_begin_ + offset]);
}

bool Console::starts_with(std::string_view bytes, std::size_t offset) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (peek(offset + i) != static_cast<unsigned char>(bytes[i])) return false;
  }
  return true;
}

void Console::refill() {
  flush();
  // Nobody would ever see what the answers bring about.
  if (reader_gone_) {
    input_ended_ = true;
    return;
  }
  // Keep the unread bytes, which look-ahead needs, at the front.
  const std::size_t unread = input_end_ - input_begin_;
  std::memmove(input_, input_ + input_begin_, unread);
  input_begin_ = 0;
  input_end_ = unread;
  const std::size_t got = channel_.read(input_ + input_end_, buffer_size - input_end_);
  if (got == 0) {
    input_ended_ = true;
    return;
  }
  input_end_ += got;
}
