#include "transcript.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "encoding.hpp"
#include "program.hpp"
#include "settings.hpp"

void PrintTo(const Transcript& transcript, std::ostream* out) { *out << transcript.name; }

namespace {

/// The transcript that spells the whole screen out and names its parts.
const std::filesystem::path reference_path =
    std::filesystem::path(PORONEKO_TRANSCRIPTS_DIR) / "one_cycle.txt";

/// The lines `first` to `last` (from 1) of a screen: a part of it.
struct PartLines {
  std::size_t first;
  std::size_t last;
};

/// A transcript file as written, its placeholders not yet filled in.
struct WrittenTranscript {
  std::vector<std::string> inputs;
  std::vector<std::string> encodings;
  std::map<std::string, PartLines> parts;
  std::string output;
};

/// Throws the error `what` about the file `path`.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
  throw std::runtime_error(path.string() + ": " + what);
}

/// Reads "NAME FIRST-LAST", the value of a "part: " line.
std::pair<std::string, PartLines> read_part(const std::filesystem::path& path,
                                            const std::string& value) {
  std::istringstream words(value);
  std::string name;
  PartLines lines{0, 0};
  char dash = 0;
  if (!(words >> name >> lines.first >> dash >> lines.last) || dash != '-' ||
      !(words >> std::ws).eof()) {
    fail(path, "a part is written \"part: NAME FIRST-LAST\", not \"part: " + value + "\"");
  }
  return {name, lines};
}

/// Reads the file format: "#" comments and blank lines, an optional
/// "encodings: " line with the names of the encodings it holds for, "part: "
/// lines in the reference, "input: " lines, then "output:" and the expected
/// screen up to the end of the file, less its last line end.
WrittenTranscript read_written(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) fail(path, "cannot be opened");
  std::stringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();
  WrittenTranscript written;
  std::size_t at = 0;
  for (int number = 1; at < text.size(); ++number) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("encodings: ", 0) == 0) {
      std::istringstream names(line.substr(11));
      for (std::string name; names >> name;) written.encodings.push_back(name);
    } else if (line.rfind("input: ", 0) == 0) {
      written.inputs.push_back(line.substr(7));
    } else if (line == "input:") {
      written.inputs.emplace_back();
    } else if (line.rfind("part: ", 0) == 0) {
      written.parts.insert(read_part(path, line.substr(6)));
    } else if (line == "output:") {
      if (written.inputs.empty()) fail(path, "no \"input:\" line before \"output:\"");
      written.output = text.substr(at);
      if (!written.output.empty() && written.output.back() == '\n') written.output.pop_back();
      return written;
    } else {
      const std::string known = "a comment, \"encodings:\", \"input:\", \"part:\" or \"output:\"";
      fail(path, "line " + std::to_string(number) + " is not " + known + ": " + line);
    }
  }
  fail(path, "no \"output:\" line");
}

/// The lines `part` of `screen`, joined by their line ends.
std::string part_of(const std::filesystem::path& path, const std::string& screen,
                    const std::string& name, PartLines part) {
  std::vector<std::string> lines;
  std::istringstream stream(screen);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  if (part.first < 1 || part.first > part.last || part.last > lines.size()) {
    fail(path, "the part " + name + " is lines " + std::to_string(part.first) + " to " +
                   std::to_string(part.last) + " of a screen of " + std::to_string(lines.size()) +
                   " lines");
  }
  std::string text;
  for (std::size_t i = part.first; i <= part.last; ++i) {
    text += lines[i - 1];
    if (i < part.last) text += '\n';
  }
  return text;
}

/// The placeholders and what each stands for, the reference's parts still
/// holding {version} and {website}.
std::map<std::string, std::string> placeholder_values() {
  std::map<std::string, std::string> values{{"version", PORONEKO_VERSION},
                                            {"website", PORONEKO_WEBSITE_URL}};
  const WrittenTranscript reference = read_written(reference_path);
  for (const auto& [name, lines] : reference.parts) {
    values.emplace(name, part_of(reference_path, reference.output, name, lines));
  }
  return values;
}

/// `text` with every placeholder replaced by its value from `values`, then
/// the values' own placeholders; throws on an unknown placeholder.
std::string expand(const std::string& text, const std::map<std::string, std::string>& values,
                   int depth) {
  std::string expanded;
  std::size_t at = 0;
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', at)) {
    const std::size_t close = text.find('}', open);
    const std::string name =
        close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
    const bool word = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || c == '_';
    });
    expanded += text.substr(at, open - at);
    if (!word) {
      expanded += '{';
      at = open + 1;
      continue;
    }
    const auto value = values.find(name);
    if (value == values.end()) throw std::runtime_error("unknown placeholder {" + name + "}");
    if (depth > 0 && name != "version" && name != "website") {
      throw std::runtime_error("the placeholder {" + name + "} stands inside a part");
    }
    expanded += expand(value->second, values, depth + 1);
    at = close + 1;
  }
  return expanded + text.substr(at);
}

}  // namespace

std::string expand_placeholders(const std::string& text) {
  static const std::map<std::string, std::string> values = placeholder_values();
  return expand(text, values, 0);
}

Transcript load_transcript(const std::filesystem::path& path) {
  const WrittenTranscript written = read_written(path);
  if (!written.parts.empty() && !std::filesystem::equivalent(path, reference_path)) {
    fail(path, "only " + reference_path.string() + " names the parts of the screen");
  }
  Transcript transcript{path.stem().string(), written.inputs, {}, written.encodings, {}};
  try {
    transcript.output = expand_placeholders(written.output);
  } catch (const std::runtime_error& error) {
    fail(path, error.what());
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
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".txt") continue;
    try {
      transcripts.push_back(load_transcript(entry.path()));
    } catch (const std::runtime_error& failure) {
      transcripts.push_back({entry.path().stem().string(), {}, {}, {}, failure.what()});
    }
  }
  // A test per file: one that fails stands for a folder that has none.
  if (error || transcripts.empty()) {
    const std::string why = error ? error.message() : "no .txt file";
    transcripts.push_back({"no_transcripts", {}, {}, {}, folder.string() + ": " + why});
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
