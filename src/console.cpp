#include "console.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

Console::Console(Channel& channel, bool unbuffered) : channel_(channel), unbuffered_(unbuffered) {}

void Console::write(std::string_view bytes) {
  if (unbuffered_) {
    channel_.write(bytes);
    return;
  }
  // Fill the buffer to the brim before each write, so that long output goes
  // out in writes of the buffer's full size.
  while (!bytes.empty()) {
    const std::size_t room = output_.size() - output_size_;
    const std::size_t taken = std::min(room, bytes.size());
    std::memcpy(output_.data() + output_size_, bytes.data(), taken);
    output_size_ += taken;
    bytes.remove_prefix(taken);
    if (output_size_ == output_.size()) flush();
  }
}

void Console::flush() {
  if (output_size_ == 0) return;
  channel_.write(std::string_view(output_.data(), output_size_));
  output_size_ = 0;
}

int Console::peek_after_refill(std::size_t offset) {
  assert(offset < input_.size());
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

void Console::skip(std::size_t count) {
  assert(count <= input_end_ - input_begin_);
  input_begin_ += count;
  consumed_ += count;
}

void Console::refill() {
  flush();
  // Keep the unread bytes, which look-ahead needs, at the front.
  const std::size_t unread = input_end_ - input_begin_;
  std::memmove(input_.data(), input_.data() + input_begin_, unread);
  input_begin_ = 0;
  input_end_ = unread;
  const std::size_t got = channel_.read(input_.data() + input_end_, input_.size() - input_end_);
  if (got == 0) {
    input_ended_ = true;
    return;
  }
  input_end_ += got;
}
