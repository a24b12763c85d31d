// A file layer that counts every system call of the engine and can make one of
// them fail: with an error number, or with a short or empty transfer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "io/Sys.h"

namespace braidwell::testing {

enum class SysCall {
  kOpen,
  kRead,
  kWrite,
  kPRead,
  kPWrite,
  kCopy,
  kTruncate,
  kReserve,
  kClose,
  kFileSize,
  kFileKind,
  kStat,
  kRename,
  kReplace,
  kUnlink,
  kListFolder,
};

[[nodiscard]] const char* SysCallName(SysCall call);

// One call as it was made.
struct SysCallRecord {
  SysCall call;
  std::string path;  // the file the call worked on (a copy's source, a rename's new name)
  bool writable;     // the file was opened for writing
};

enum class FaultKind {
  kError,    // the call fails with `error` and does nothing (a close still closes)
  kShort,    // a transfer moves half of the bytes asked for (at least one)
  kNothing,  // a transfer moves no byte: end of file for a read, nothing written
};

struct Fault {
  std::size_t call_number;  // counted from 0 since Arm()
  FaultKind kind;
  int error = 0;
  // When set, call_number counts only the calls of this kind on files whose
  // path ends with `path_ending`. Where the mux works on several threads at
  // once, the calls of one thread on one kind of file still come in a fixed order.
  std::optional<SysCall> only = std::nullopt;
  std::string path_ending = {};
  // When set (with `only`), call_number is not counted: the fault hits the
  // first positioned call of that kind on such a file whose bytes include this
  // offset, wherever it falls among the calls of the threads that copy at once.
  std::optional<std::int64_t> at_offset = std::nullopt;
};

// The bytes of a file a positioned call works on.
struct ByteRange {
  std::int64_t offset;
  std::size_t count;
};

// The seam's one switchboard. Tests arm it before a mux and read its log after
// (once the mux is over: the log is not guarded against the mux's threads).
class FaultInjector {
 public:
  static FaultInjector& Get();

  // Starts a fresh log; `fault` (if any) hits the call with that number, and
  // `also` (if any) a later one.
  void Arm(const Fault& fault, std::optional<Fault> also = std::nullopt);
  void ArmRecordOnly();
  void Disarm();
  [[nodiscard]] const std::vector<SysCallRecord>& Log() const { return log_; }
  // The calls logged so far; safe while the mux's threads make calls.
  [[nodiscard]] std::size_t CallsSoFar();
  // True once the armed fault has been applied.
  [[nodiscard]] bool Fired() const { return fired_; }

  // Used by the seam's system calls: logs the call and answers whether to
  // apply the fault to it, and how.
  [[nodiscard]] const Fault* Next(SysCall call, const std::string& path, bool writable,
                                  std::optional<ByteRange> bytes = std::nullopt);

 private:
  std::mutex mutex_;
  std::size_t fault_rank_ = 0;  // the calls counted so far for `fault_`, and for `also_`
  std::size_t also_rank_ = 0;
  bool active_ = false;
  bool has_fault_ = false;
  bool fired_ = false;
  bool also_fired_ = false;
  Fault fault_{};
  std::optional<Fault> also_;
  std::vector<SysCallRecord> log_;
};

// The path and write mode behind an open file of the seam.
struct OpenFile {
  std::string path;
  bool writable = false;
};
[[nodiscard]] OpenFile DescribeDescriptor(sys::NativeFile file);
void RememberDescriptor(sys::NativeFile file, OpenFile open_file);
void ForgetDescriptor(sys::NativeFile file);

}  // namespace braidwell::testing
