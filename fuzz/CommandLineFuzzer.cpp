// SplitCommandLine over arbitrary text: no argument is empty or holds a quote
// or a NUL; without quotes the split is the split at blanks; and quoting each
// argument and joining them gives the same arguments back.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "mux/CommandLine.h"

using namespace braidwell;

namespace {

bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// The words of a text without quotes, up to its first NUL.
std::vector<std::string> Words(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (IsBlank(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto arguments = SplitCommandLine(line);

  std::size_t characters = 0;
  for (const auto& argument : arguments) {
    fuzz::Check(!argument.empty(), "an empty argument");
    fuzz::Check(argument.find('"') == std::string::npos, "an argument keeps a quote");
    fuzz::Check(argument.find('\0') == std::string::npos, "an argument holds a NUL");
    characters += argument.size();
  }
  fuzz::Check(characters <= line.size(), "the arguments hold more characters than the line");

  if (line.find('"') == std::string_view::npos) {
    auto words = Words(line);
    if (!words.empty()) words.erase(words.begin());  // the program's own path
    fuzz::Check(arguments == words, "without quotes the split is not the split at blanks");
  }

  std::string joined = "program";
  for (const auto& argument : arguments) joined += " \"" + argument + "\"";
  fuzz::Check(SplitCommandLine(joined) == arguments, "quoted arguments do not split back");
  return 0;
}
