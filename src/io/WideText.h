// UTF-8, as paths and arguments are held inside, to and from the UTF-16 of the
// Windows API (Windows builds only).
#pragma once

#include <string>
#include <string_view>

namespace braidwell::sys {

[[nodiscard]] std::wstring WideFromUtf8(std::string_view text);
[[nodiscard]] std::string Utf8FromWide(std::wstring_view text);

}  // namespace braidwell::sys
