#include "memory_channel.hpp"

#include <algorithm>
#include <cstring>

std::size_t MemoryChannel::read(char* buffer, std::size_t size) {
  const std::size_t served = std::min({size, chunk_, input_.size() - position_});
  std::memcpy(buffer, input_.data() + position_, served);
  position_ += served;
  calls_.push_back("read " + std::to_string(served));
  return served;
}

bool MemoryChannel::write(std::string_view bytes) {
  calls_.push_back("write " + std::to_string(bytes.size()));
  const std::size_t room = reader_capacity_ - std::min(reader_capacity_, output_.size());
  output_.append(bytes.substr(0, room));
  return bytes.size() <= room;
}
