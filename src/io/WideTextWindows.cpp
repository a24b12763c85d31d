// UTF-8 to and from UTF-16 through the Windows API.
#include <windows.h>

#include <climits>

#include "io/WideText.h"

namespace braidwell::sys {

std::wstring WideFromUtf8(std::string_view text) {
  // The API takes the length as an int and fails on zero, so an empty text and one beyond INT_MAX
  // both come out empty.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  // With no output buffer the call only measures; the explicit size leaves a terminator out of the
  // count.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  // Counts bytes, not characters: the single UTF-16 unit of é gives 2.
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace braidwell::sys
