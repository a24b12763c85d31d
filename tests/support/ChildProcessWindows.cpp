// A child process on Windows: CreateProcessW on a command line quoted so that
// CommandLineToArgvW gives the arguments back, with a pipe for its output.
#include <windows.h>

#include "io/WideText.h"
#include "support/ChildProcess.h"

namespace braidwell::testing {
namespace {

// One argument quoted by the rules the C runtime and CommandLineToArgvW split by.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  quoted += L'"';
  return quoted;
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& arguments) {
  std::wstring command_line;
  for (const auto& argument : arguments) {
    if (!command_line.empty()) command_line += L' ';
    command_line += Quoted(sys::WideFromUtf8(argument));
  }
  return RunChildCommandLine(sys::Utf8FromWide(command_line));
}

ChildRun RunChildCommandLine(const std::string& command_line_utf8) {
  std::wstring command_line = sys::WideFromUtf8(command_line_utf8);
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (::CreatePipe(&read_end, &write_end, &inherited, 0) == 0) return {};
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE no_input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = no_input;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
  ::CloseHandle(write_end);
  if (no_input != INVALID_HANDLE_VALUE) ::CloseHandle(no_input);
  ChildRun run;
  if (started == 0) {
    ::CloseHandle(read_end);
    return run;
  }
  char chunk[4096];
  DWORD n = 0;
  while (::ReadFile(read_end, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) {
    run.output.append(chunk, n);
  }
  ::CloseHandle(read_end);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  if (::GetExitCodeProcess(process.hProcess, &exit_code) != 0) {
    run.status = static_cast<int>(exit_code);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return run;
}

}  // namespace braidwell::testing
