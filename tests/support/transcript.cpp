#include "transcript.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "encoding.hpp"
#include "program.hpp"

void PrintTo(const Transcript& transcript, std::ostream* out) { *out << transcript.name; }

/// Reads the file format: "#" comments, an optional "encodings: " line with
/// the names of the encodings it holds for, "input: " lines, then "output:"
/// and the expected screen up to the end of the file, less its last line end.
Transcript load_transcript(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();
  Transcript transcript{path.stem().string(), {}, {}, {}};
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.rfind("encodings: ", 0) == 0) {
      std::istringstream names(line.substr(11));
      for (std::string name; names >> name;) transcript.encodings.push_back(name);
    } else if (line.rfind("input: ", 0) == 0) {
      transcript.inputs.push_back(line.substr(7));
    } else if (line == "input:") {
      transcript.inputs.emplace_back();
    } else if (line == "output:") {
      transcript.output = text.substr(at);
      if (!transcript.output.empty() && transcript.output.back() == '\n') {
        transcript.output.pop_back();
      }
      break;
    }
  }
  return transcript;
}

bool holds_in(const Transcript& transcript, const std::string& charset) {
  const std::vector<std::string>& names = transcript.encodings;
  return names.empty() || std::find(names.begin(), names.end(), charset) != names.end();
}

Transcript named_transcript(const std::string& name) {
  return load_transcript(std::filesystem::path(PORONEKO_TRANSCRIPTS_DIR) / (name + ".txt"));
}

std::vector<Transcript> load_transcripts() { return load_transcripts(PORONEKO_TRANSCRIPTS_DIR); }

std::vector<Transcript> load_transcripts(const std::filesystem::path& folder) {
  std::vector<Transcript> transcripts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".txt") transcripts.push_back(load_transcript(entry.path()));
  }
  std::sort(transcripts.begin(), transcripts.end(),
            [](const Transcript& a, const Transcript& b) { return a.name < b.name; });
  return transcripts;
}

namespace {

/// The UTF-8 bytes of the character `code` (below U+10000).
std::string utf8_character(unsigned long code) {
  std::string bytes;
  if (code < 0x80) {
    bytes += static_cast<char>(code);
  } else if (code < 0x800) {
    bytes += static_cast<char>(0xC0 | (code >> 6));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (code >> 12));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  }
  return bytes;
}

}  // namespace

std::string input_bytes(const std::string& written) {
  std::string bytes;
  std::string text;
  auto put_raw = [&](std::string raw) {
    bytes += encode(text, program_under_test.charset.c_str()) + raw;
    text.clear();
  };
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\' || i + 1 == written.size()) {
      text += written[i];
      continue;
    }
    const char escape = written[++i];
    switch (escape) {
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case 'v':
        text += '\v';
        break;
      case 'f':
        text += '\f';
        break;
      case '\\':
        text += '\\';
        break;
      case 'u':
        text += utf8_character(std::stoul(written.substr(i + 1, 4), nullptr, 16));
        i += 4;
        break;
      case 'x':
        put_raw(
            std::string(1, static_cast<char>(std::stoi(written.substr(i + 1, 2), nullptr, 16))));
        i += 2;
        break;
      default:
        throw std::runtime_error("unknown escape in transcript input: " + written);
    }
  }
  put_raw("");
  return bytes;
}
