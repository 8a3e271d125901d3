// Fuzzes the whole dialogue in memory: whatever the input, the program must
// end, write only its texts and result lines with the right numbers (the
// reference screen), and ask at most one question per input byte, plus one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogue.hpp"
#include "memory_channel.hpp"
#include "reference.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks how many bytes each read serves, and the texts table.
  const std::size_t chunk = data[0] & 0x40 ? SIZE_MAX : data[0] % 8 + 1;
  const Texts& texts = data[0] & 0x80 ? utf8_texts : cp932_texts;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  MemoryChannel channel(input, chunk);
  Console console(channel);
  run_dialogue(console, texts);
  const ReferenceScreen expected = reference_dialogue(texts, input);
  require(channel.output() == expected.output);
  require(expected.prompts <= input.size() + 1);
  return 0;
}
