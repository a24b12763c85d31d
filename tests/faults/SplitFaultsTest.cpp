// Walks every system call of a split of a three-stream pair and makes each
// fail in turn: the split fails with the call's message and leaves the folder
// as it found it, even when the last of its outputs cannot be moved into place
// after the first ones were; so does a split that keeps only the forced
// subtitles, which reads the .sub once more. Short transfers must not change
// the outputs.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "faults/FaultySys.h"
#include "io/IoError.h"
#include "split/SplitPair.h"
#include "support/PairFixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell {
namespace {

using testing::FaultInjector;
using testing::FaultKind;
using testing::SysCall;
using testing::TempDir;

int OpenDescriptors() {
  int count = 0;
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    while (::readdir(folder) != nullptr) ++count;
    ::closedir(folder);
  }
  return count;
}

struct SplitRun {
  TempDir dir;
  std::vector<std::string> before;
  std::string failure;       // empty when the split succeeded
  std::string failure_path;  // the file the failure names, when it names one
  bool refused = false;      // the failure is a refusal (exit status 1)
  bool forced_only = false;

  // With `forced_only`, of a pair whose three streams mix forced subtitles
  // with others, one of them in two packs.
  explicit SplitRun(bool forced_only_split = false) : forced_only(forced_only_split) {
    if (forced_only) {
      testing::PlainPicture forced;
      forced.forced = true;
      testing::PlainPicture forced_tall = forced;
      forced_tall.y2 = 1988;
      testing::WritePictureStreams(
          dir, "P", {{"en", {forced, {}, forced_tall}}, {"it", {{}, forced}}, {"el", {forced, {}}}},
          true);
    } else {
      testing::WriteStreamPair(dir, "P",
                               {{"en", 3, 2, 0x20}, {"it", 2, 3, 0x21}, {"el", 2, 1, 0x22}}, true);
    }
    before = dir.Entries();
  }

  void Run() {
    split::SplitRequest request;
    request.idx_path = dir.File("P.idx");
    request.sub_path = dir.File("P.sub");
    request.forced_only = forced_only;
    try {
      (void)split::SplitPair(request);
    } catch (const split::SplitRefusal& refusal) {
      failure = refusal.what();
      refused = true;
    } catch (const IoError& error) {
      failure = error.what();
      failure_path = error.path();
    } catch (const std::exception& error) {
      failure = error.what();
    }
    FaultInjector::Get().Disarm();
  }

  [[nodiscard]] std::map<std::string, std::string> Outputs() const {
    std::map<std::string, std::string> files;
    for (const auto& name : dir.Entries()) {
      if (name != "P.idx" && name != "P.sub") files[name] = testing::ReadFile(dir.File(name));
    }
    return files;
  }
};

struct ErrorCase {
  int error;
  // nullptr: the split finds another way and must give the usual outputs;
  // "": "The file <name> already exists".
  const char* message;
};

std::vector<ErrorCase> ErrorsFor(SysCall call) {
  switch (call) {
    case SysCall::kOpen:
      return {{ENOENT, "File not found"}, {EMFILE, "Too many open files"}};
    case SysCall::kRead:
    case SysCall::kPRead:
      return {{EIO, "I/O error 5"}};
    case SysCall::kWrite:
    case SysCall::kPWrite:
      return {{ENOSPC, "Disk full"}};
    case SysCall::kRename:
      return {{EEXIST, ""}, {EACCES, "File access denied"}};
    case SysCall::kFileKind:
      return {{EIO, "File access denied"}};
    case SysCall::kStat:
      // A name that cannot be looked at counts as free: the split goes on, and
      // its renames still never replace a file.
      return {{EIO, nullptr}};
    case SysCall::kReserve:
      // Room set aside is only a help: the writes go on without it.
      return {{EIO, nullptr}};
    default:
      return {{EIO, "I/O error 5"}};
  }
}

class SplitFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    SplitRun baseline(ForcedOnly());
    FaultInjector::Get().ArmRecordOnly();
    baseline.Run();
    ASSERT_EQ(baseline.failure, "");
    log_ = FaultInjector::Get().Log();
    expected_ = baseline.Outputs();
    ASSERT_EQ(expected_.size(), 6u);
  }

  // True when the file closed by call `at` was written to since it was opened.
  [[nodiscard]] bool WrittenBeforeClose(std::size_t at) const {
    for (std::size_t i = at; i-- > 0;) {
      if (log_[i].path != log_[at].path) continue;
      if (log_[i].call == SysCall::kOpen) return false;
      if (log_[i].call == SysCall::kWrite || log_[i].call == SysCall::kPWrite) return true;
    }
    return false;
  }

  // Every failing call in turn: the split fails with its message and leaves
  // the folder as it was.
  void FailEveryCall() const;

  [[nodiscard]] virtual bool ForcedOnly() const { return false; }

  std::vector<testing::SysCallRecord> log_;
  std::map<std::string, std::string> expected_;
};

class SplitForcedOnlyFaults : public SplitFaults {
 protected:
  [[nodiscard]] bool ForcedOnly() const override { return true; }
};

void SplitFaults::FailEveryCall() const {
  int renames = 0;
  for (const auto& record : log_) renames += record.call == SysCall::kRename;
  EXPECT_EQ(renames, 6);
  const int descriptors = OpenDescriptors();
  for (std::size_t at = 0; at < log_.size(); ++at) {
    const auto& record = log_[at];
    for (const ErrorCase& error : ErrorsFor(record.call)) {
      SCOPED_TRACE("call " + std::to_string(at) + " (" + testing::SysCallName(record.call) + " " +
                   record.path + ") fails with errno " + std::to_string(error.error));
      SplitRun run(ForcedOnly());
      FaultInjector::Get().Arm({at, FaultKind::kError, error.error});
      run.Run();
      ASSERT_TRUE(FaultInjector::Get().Fired());
      // Closing a file that was only read, or not written since it was
      // opened, cannot lose data: the split may let that pass.
      if (error.message == nullptr ||
          (record.call == SysCall::kClose && !WrittenBeforeClose(at) && run.failure.empty())) {
        EXPECT_EQ(run.failure, "");
        EXPECT_EQ(run.Outputs(), expected_);
        continue;
      }
      const std::string message =
          *error.message ? error.message
                         : "The file " + FaultInjector::Get().Log()[at].path + " already exists";
      EXPECT_EQ(run.failure, message);
      // It names a file the user knows: an output that could not be made by
      // its own name (.sub or .idx), never a temporary of the split.
      EXPECT_EQ(run.failure_path.find(".braidwell-"), std::string::npos) << run.failure_path;
      if (record.call == SysCall::kOpen && record.path.find(".braidwell-") != std::string::npos) {
        EXPECT_TRUE(run.failure_path.ends_with(record.path.substr(record.path.size() - 4)))
            << run.failure_path;
      }
      EXPECT_EQ(run.dir.Entries(), run.before);
      EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
    }
  }
}

TEST_F(SplitFaults, EveryFailingCallLeavesTheFolderAsItWas) { FailEveryCall(); }

TEST_F(SplitForcedOnlyFaults, EveryFailingCallLeavesTheFolderAsItWas) { FailEveryCall(); }

TEST_F(SplitFaults, ANameTakenAtTheRenameIsRefusedAsOneTakenBefore) {
  for (std::size_t at = 0; at < log_.size(); ++at) {
    if (log_[at].call != SysCall::kRename) continue;
    const std::string& moved_to = log_[at].path;
    const std::string name = moved_to.substr(moved_to.rfind('/') + 1);
    SCOPED_TRACE("call " + std::to_string(at) + " finds " + name + " taken");
    // Found when the outputs are named: another program was quicker.
    SplitRun late;
    FaultInjector::Get().Arm({at, FaultKind::kError, EEXIST});
    late.Run();
    ASSERT_TRUE(FaultInjector::Get().Fired());
    // Found before anything is written.
    SplitRun early;
    testing::WriteFile(early.dir.File(name), "theirs");
    early.Run();

    for (const SplitRun* run : {&late, &early}) {
      EXPECT_TRUE(run->refused);
      EXPECT_EQ(run->failure, "The file " + run->dir.File(name) + " already exists");
    }
    EXPECT_EQ(late.dir.Entries(), late.before);
  }
}

TEST_F(SplitFaults, ShortTransfersGiveTheSameOutputs) {
  for (std::size_t at = 0; at < log_.size(); ++at) {
    const auto call = log_[at].call;
    if (call != SysCall::kRead && call != SysCall::kWrite && call != SysCall::kPRead &&
        call != SysCall::kPWrite && call != SysCall::kCopy) {
      continue;
    }
    SCOPED_TRACE("call " + std::to_string(at) + " moves half of its bytes");
    SplitRun run;
    FaultInjector::Get().Arm({at, FaultKind::kShort});
    run.Run();
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.Outputs(), expected_);
  }
}

// A large split shares its copy and its indexes between two threads: a
// failure anywhere is reported on the file the user named, and nothing is
// left behind.
TEST(SplitFaultsOnTwoThreads, AFailureInEitherPartLeavesNothing) {
  constexpr std::int64_t kPacks = 3000 * 2 + 2500;
  struct Case {
    const char* name;
    testing::Fault fault;
    const char* message;
    const char* names;  // the end of the path the failure names
  };
  const Case cases[] = {
      {"a read of the first pack",
       {0, FaultKind::kError, EIO, SysCall::kPRead, "P.sub", 0},
       "I/O error 5",
       "P.sub"},
      {"a read of the last pack",
       {0, FaultKind::kError, EIO, SysCall::kPRead, "P.sub", (kPacks - 1) * 2048},
       "I/O error 5",
       "P.sub"},
      // Only the first stream's .sub (6,000 packs) is that long.
      {"a write of the first stream's last pack",
       {0, FaultKind::kError, ENOSPC, SysCall::kPWrite, ".sub", 5999 * 2048},
       "Disk full",
       "P.en.sub"},
      {"a write of an index",
       {0, FaultKind::kError, ENOSPC, SysCall::kWrite, ".idx"},
       "Disk full",
       ".idx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteStreamPair(dir, "P", {{"en", 3000, 2, 0x20}, {"it", 2500, 1, 0x21}});
    const auto before = dir.Entries();
    split::SplitRequest request;
    request.idx_path = dir.File("P.idx");
    request.sub_path = dir.File("P.sub");
    FaultInjector::Get().Arm(c.fault);
    std::string failure;
    std::string path;
    try {
      (void)split::SplitPair(request);
    } catch (const IoError& error) {
      failure = error.what();
      path = error.path();
    }
    EXPECT_TRUE(FaultInjector::Get().Fired());
    FaultInjector::Get().Disarm();
    EXPECT_EQ(failure, c.message);
    EXPECT_TRUE(path.ends_with(c.names)) << path;
    EXPECT_EQ(dir.Entries(), before);
  }
}

}  // namespace
}  // namespace braidwell
