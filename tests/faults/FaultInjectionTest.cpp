// Walks every system call of a whole mux and makes each fail in turn: the mux
// reports the exact message, gives the controls back, and leaves the folder as
// it found it. Short transfers must not change the result at all.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "edits/InputEdits.h"
#include "faults/FaultySys.h"
#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::Fault;
using testing::FaultInjector;
using testing::FaultKind;
using testing::ReadFile;
using testing::SysCall;
using testing::TempDir;

// A window that notes at which system call the controls were disabled.
class CountingWindow : public testing::RecordingWindow {
 public:
  std::size_t calls_at_disable = SIZE_MAX;

  void SetControlsEnabled(bool enabled) override {
    RecordingWindow::SetControlsEnabled(enabled);
    if (!enabled) calls_at_disable = FaultInjector::Get().CallsSoFar();
  }
};

int OpenDescriptors() {
  int count = 0;
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    while (::readdir(folder) != nullptr) ++count;
    ::closedir(folder);
  }
  return count;
}

// One mux of A (one stream, two packs) and B (two streams, one pack each), so
// that every stage runs and the renumbering runs twice. With more packs per
// stream, the merged .sub is large enough to be copied on two threads.
struct MuxRun {
  TempDir dir;
  CountingWindow window;
  std::vector<std::string> before;

  explicit MuxRun(int packs_per_stream = 1, bool palettes_differ = false) {
    testing::WritePair(dir, "A", {"en"}, packs_per_stream * 2);
    testing::WritePair(dir, "B", {"it", "el"}, packs_per_stream);
    if (palettes_differ) {
      // B's colours are kept: its pictures are read, though none can be shown.
      std::string idx = ReadFile(dir.File("B.idx"));
      idx.replace(idx.find("palette: 000000"), 15, "palette: 102030");
      testing::WriteFile(dir.File("B.idx"), idx);
    }
    before = dir.Entries();
  }

  void Run(std::vector<edits::InputEdits> edits = {}) {
    Engine engine(window);
    engine.SetInputs({dir.File("A.idx"), dir.File("B.idx")});
    engine.SetInputEdits(std::move(edits));
    engine.ButtonMuxClick();
    FaultInjector::Get().Disarm();
  }
};

struct Outputs {
  std::string sub;
  std::string idx;
};

Outputs ReadOutputs(const TempDir& dir) {
  return {ReadFile(dir.File("A.Muxed.sub")), ReadFile(dir.File("A.Muxed.idx"))};
}

// The error numbers tried on each kind of call, with the report they must give.
struct ErrorCase {
  int error;
  // empty: the name is taken, refused as an output that exists before the mux
  // ("The file A.Muxed.idx/sub already exists."); nullptr: the mux finds
  // another way and must give the usual outputs.
  const char* report;
};

std::vector<ErrorCase> ErrorsFor(SysCall call) {
  switch (call) {
    case SysCall::kOpen:
      return {{ENOENT, "File not found."},
              {ENOTDIR, "Invalid filename."},
              {EMFILE, "Too many open files."},
              {EACCES, "File access denied."},
              {EBUSY, "I/O error 16."}};
    case SysCall::kRead:
    case SysCall::kPRead:
      return {{EIO, "I/O error 5."}, {EISDIR, "File access denied."}};
    case SysCall::kWrite:
    case SysCall::kPWrite:
      return {{ENOSPC, "Disk full."}, {EDQUOT, "Disk full."}, {EIO, "I/O error 5."}};
    case SysCall::kCopy:
      return {{ENOSPC, "Disk full."},
              {EFBIG, "I/O error 27."},
              {EIO, "I/O error 5."},
              {EXDEV, nullptr},
              {EOPNOTSUPP, nullptr}};
    case SysCall::kTruncate:
      return {{EIO, "I/O error 5."}};
    case SysCall::kReserve:
      // Room not set aside ahead only costs time: the writes find their own.
      return {{ENOSPC, nullptr}, {EOPNOTSUPP, nullptr}};
    case SysCall::kClose:
      return {{EIO, "I/O error 5."}, {ENOSPC, "Disk full."}};
    case SysCall::kFileSize:
      return {{EIO, "I/O error 5."}};
    case SysCall::kFileKind:
      // Whatever kept the engine from seeing a regular file, it will not read it.
      return {{EIO, "File access denied."}};
    case SysCall::kStat:
      // A name that cannot be looked at counts as free and as empty: the mux
      // goes on and its renames still never replace a file.
      return {{EIO, nullptr}};
    case SysCall::kRename:
      return {{EEXIST, ""}, {EACCES, "File access denied."}, {EXDEV, "I/O error 18."}};
    case SysCall::kReplace:
      return {{EIO, "I/O error 5."}};
    case SysCall::kUnlink:
      return {{EIO, "I/O error 5."}};
    case SysCall::kListFolder:
      // A .sub looked for in vain is looked for under its usual name.
      return {{EIO, nullptr}};
  }
  return {};
}

bool IsTransfer(SysCall call) {
  return call == SysCall::kRead || call == SysCall::kWrite || call == SysCall::kPRead ||
         call == SysCall::kPWrite || call == SysCall::kCopy;
}

std::string Describe(std::size_t at, const testing::SysCallRecord& record,
                     const std::string& fault) {
  return "call " + std::to_string(at) + " (" + testing::SysCallName(record.call) + " " +
         record.path + ") " + fault;
}

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    MuxRun baseline = MakeRun();
    FaultInjector::Get().ArmRecordOnly();
    baseline.Run();
    ASSERT_TRUE(baseline.window.Calls("failure:").empty()) << baseline.window.Calls("failure:")[0];
    log_ = FaultInjector::Get().Log();
    // The mux's plan: from the first opening of a .sub to the disabling of
    // the controls, after which the copy begins.
    plan_begin_ = log_.size();
    for (std::size_t at = 0; at < log_.size(); ++at) {
      if (log_[at].call == SysCall::kOpen && log_[at].path.ends_with(".sub")) {
        plan_begin_ = at;
        break;
      }
    }
    ASSERT_LT(plan_begin_, baseline.window.calls_at_disable) << "the mux made no plan";
    expected_ = ReadOutputs(baseline.dir);
  }

  // Checks a mux that must have failed with `report` after the fault at `at`.
  void ExpectCleanFailure(const MuxRun& run, std::size_t at, const std::string& report) {
    EXPECT_EQ(run.window.Calls("failure:"), std::vector<std::string>{report});
    EXPECT_TRUE(run.window.Calls("message:").empty());
    // What the plan meets is reported once the .sub files are copied, as a
    // mux that read its indexes only after the copy would meet it.
    if (at >= plan_begin_) {
      EXPECT_EQ(run.window.Calls("enabled:"), (std::vector<std::string>{"0", "1"}));
      ASSERT_GE(run.window.calls.size(), 2u);
      EXPECT_EQ(run.window.calls[run.window.calls.size() - 2], "enabled:1");
    } else {
      EXPECT_TRUE(run.window.Calls("enabled:").empty());
    }
    EXPECT_EQ(run.dir.Entries(), run.before);
    // A failure names a file the user knows, never a temporary of the mux.
    for (const std::string& path : run.window.failure_paths) {
      EXPECT_EQ(path.find(".braidwell-"), std::string::npos) << path;
    }
  }

  // Checks a mux that found an output's name taken as it named its outputs:
  // refused as one whose name is taken before it starts, leaving no file.
  static void ExpectNameTakenRefusal(const MuxRun& run) {
    EXPECT_TRUE(run.window.Calls("failure:").empty());
    EXPECT_EQ(run.window.Calls("message:"),
              std::vector<std::string>{"The file " + run.dir.File("A.Muxed.idx/sub") +
                                       " already exists."});
    EXPECT_EQ(run.window.Calls("enabled:"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(run.dir.Entries(), run.before);
  }

  void ExpectSameOutputs(const MuxRun& run) {
    ASSERT_TRUE(run.window.Calls("failure:").empty()) << run.window.Calls("failure:")[0];
    const Outputs got = ReadOutputs(run.dir);
    EXPECT_EQ(got.sub, expected_.sub);
    EXPECT_EQ(got.idx, expected_.idx);
  }

  [[nodiscard]] MuxRun MakeRun() const { return MuxRun(1, palettes_differ_); }

  // Makes every call of the baseline fail in turn with each of its errors.
  void EveryFailingCallGivesItsMessageAndLeavesNoFile() {
    const int descriptors = OpenDescriptors();
    for (std::size_t at = 0; at < log_.size(); ++at) {
      const auto& record = log_[at];
      for (const ErrorCase& error : ErrorsFor(record.call)) {
        SCOPED_TRACE(Describe(at, record, "fails with errno " + std::to_string(error.error)));
        MuxRun run = MakeRun();
        FaultInjector::Get().Arm({at, FaultKind::kError, error.error});
        run.Run();
        ASSERT_TRUE(FaultInjector::Get().Fired());
        ASSERT_EQ(FaultInjector::Get().Log()[at].call, record.call)
            << "the calls came in another order";

        if (error.report == nullptr) {
          ExpectSameOutputs(run);
          continue;
        }
        if (*error.report == '\0') {
          ExpectNameTakenRefusal(run);
          EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
          continue;
        }
        const std::string report = error.report;
        // Closing a file that was only read cannot lose data; the engine may let
        // that failure pass, but then the result must be the usual one.
        if (record.call == SysCall::kClose && !record.writable &&
            run.window.Calls("failure:").empty()) {
          ExpectSameOutputs(run);
        } else {
          ExpectCleanFailure(run, at, report);
        }
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
      }
    }
  }

  bool palettes_differ_ = false;
  std::vector<testing::SysCallRecord> log_;
  std::size_t plan_begin_ = 0;
  Outputs expected_;
};

// The same mux with B's palette changed, so that the colours are kept.
class ColourFaultInjection : public FaultInjection {
 protected:
  ColourFaultInjection() { palettes_differ_ = true; }
};

TEST_F(FaultInjection, TheMuxUsesEveryKindOfCall) {
  std::map<SysCall, int> seen;
  for (const auto& record : log_) ++seen[record.call];
  // The one-pass mux writes each renumbered pack once, through write(): the
  // positioned writes of the staged renumbering and the kernel's copy of
  // packs that keep their numbers do not occur with these inputs.
  for (const SysCall call :
       {SysCall::kOpen, SysCall::kRead, SysCall::kWrite, SysCall::kPRead, SysCall::kClose,
        SysCall::kFileSize, SysCall::kFileKind, SysCall::kStat, SysCall::kRename}) {
    EXPECT_GT(seen[call], 0) << testing::SysCallName(call);
  }
  // A mux that succeeds removes nothing.
  EXPECT_EQ(seen[SysCall::kUnlink], 0);
}

TEST_F(FaultInjection, EveryFailingCallGivesItsMessageAndLeavesNoFile) {
  EveryFailingCallGivesItsMessageAndLeavesNoFile();
}

TEST_F(ColourFaultInjection, EveryFailingCallGivesItsMessageAndLeavesNoFile) {
  // B.sub is opened once for its copy and once more for its pictures.
  ASSERT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const testing::SysCallRecord& record) {
                            return record.call == SysCall::kOpen && !record.writable &&
                                   record.path.ends_with("B.sub");
                          }),
            2)
      << "the pictures were not read";
  EveryFailingCallGivesItsMessageAndLeavesNoFile();
}

TEST_F(FaultInjection, AHiddenOutputThatCannotBeMadeNamesTheOutput) {
  // The hidden .sub cannot be created, or closed once created, both when the
  // one-pass mux makes it and when the staged mux tries again. A failed close
  // removes the file (one call) before the staged mux opens it anew.
  std::size_t hidden_open = 0;
  while (hidden_open < log_.size() &&
         !(log_[hidden_open].call == SysCall::kOpen &&
           log_[hidden_open].path.find(".braidwell-") != std::string::npos)) {
    ++hidden_open;
  }
  ASSERT_LT(hidden_open + 1, log_.size());
  ASSERT_EQ(log_[hidden_open + 1].call, SysCall::kClose);
  struct Case {
    const char* name;
    std::size_t first;
    std::size_t again;
    int error;
    const char* report;
  };
  const Case cases[] = {
      {"the create fails", hidden_open, hidden_open + 1, EACCES, "File access denied."},
      {"the close fails", hidden_open + 1, hidden_open + 4, EIO, "I/O error 5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuxRun run;
    FaultInjector::Get().Arm({c.first, FaultKind::kError, c.error},
                             Fault{c.again, FaultKind::kError, c.error});
    run.Run();
    ExpectCleanFailure(run, c.again, c.report);
    EXPECT_EQ(run.window.failure_paths, std::vector<std::string>{run.dir.File("A.Muxed.sub")});
  }
}

TEST_F(FaultInjection, AFailedRollbackOfTheSubStillLeavesNoOutput) {
  // The .idx cannot be moved into place; the .sub, already there, cannot be
  // moved back either.
  std::size_t idx_rename = 0;
  for (std::size_t at = 0; at < log_.size(); ++at) {
    if (log_[at].call == SysCall::kRename) idx_rename = at;
  }
  ASSERT_GT(idx_rename, 0u);
  for (const bool rollback_fails : {false, true}) {
    SCOPED_TRACE(rollback_fails ? "the rollback fails" : "the rollback works");
    MuxRun run;
    std::optional<Fault> rollback_fault;
    if (rollback_fails) rollback_fault = Fault{idx_rename + 1, FaultKind::kError, EIO};
    FaultInjector::Get().Arm({idx_rename, FaultKind::kError, EACCES}, rollback_fault);
    run.Run();
    const auto& log = FaultInjector::Get().Log();
    ASSERT_GT(log.size(), idx_rename + 1);
    EXPECT_EQ(log[idx_rename + 1].call, SysCall::kReplace);
    ExpectCleanFailure(run, idx_rename, "File access denied.");
  }
}

TEST_F(FaultInjection, ShortTransfersGiveTheSameOutputs) {
  for (std::size_t at = 0; at < log_.size(); ++at) {
    const auto& record = log_[at];
    if (!IsTransfer(record.call)) continue;
    SCOPED_TRACE(Describe(at, record, "moves half of its bytes"));
    MuxRun run;
    FaultInjector::Get().Arm({at, FaultKind::kShort});
    run.Run();
    ExpectSameOutputs(run);
  }
}

TEST_F(FaultInjection, EmptyTransfersFailOrReadAsTheEnd) {
  for (std::size_t at = 0; at < log_.size(); ++at) {
    const auto& record = log_[at];
    if (!IsTransfer(record.call)) continue;
    SCOPED_TRACE(Describe(at, record, "moves no byte"));
    MuxRun run;
    FaultInjector::Get().Arm({at, FaultKind::kNothing});
    run.Run();
    const bool sub_input = record.path.ends_with(".sub") && !record.writable;
    switch (record.call) {
      case SysCall::kWrite:
      case SysCall::kPWrite:
        ExpectCleanFailure(run, at, "Disk full.");
        break;
      case SysCall::kPRead:
      case SysCall::kCopy:
        ExpectCleanFailure(run, at, "Read beyond end of file.");
        break;
      case SysCall::kRead:
        if (sub_input) {
          // A block that is not there is a short block.
          ExpectCleanFailure(run, at, "Read beyond end of file.");
        } else if (!run.window.Calls("failure:").empty()) {
          // An index that seems to end early is read as a shorter index:
          // whatever that gives, a mux that fails leaves nothing.
          EXPECT_EQ(run.dir.Entries(), run.before);
        }
        break;
      default:
        break;
    }
  }
}

TEST_F(FaultInjection, FailuresOfTwoThreadsCopyingAtOnceAreReportedInTheirOrder) {
  // 2100 packs per stream: 16.4 MiB of merged .sub. The first part of each
  // input is copied on the mux's thread while its other parts (one to three,
  // as the processors allow) are copied on others. Faults are placed by
  // the bytes a call works on, which stay the same whichever thread gets there
  // first, and the failure reported is the one in the bytes that come first.
  constexpr int kPacks = 2100;
  MuxRun baseline(kPacks);
  FaultInjector::Get().ArmRecordOnly();
  baseline.Run();
  ASSERT_TRUE(baseline.window.Calls("failure:").empty());
  const Outputs expected = ReadOutputs(baseline.dir);
  const auto merged_size = static_cast<std::int64_t>(expected.sub.size());
  // A, one stream, comes first: its first eighth is the mux thread's, its
  // last eighth another thread's, in the input and in the merged .sub alike.
  const auto a_size = static_cast<std::int64_t>(ReadFile(baseline.dir.File("A.sub")).size());
  const std::int64_t in_first_part = a_size / 8;
  const std::int64_t in_last_part = a_size * 7 / 8;
  const auto write_at = [](std::int64_t offset, FaultKind kind, int error) {
    return Fault{0, kind, error, SysCall::kPWrite, ".sub", offset};
  };
  const auto read_of_a_at = [](std::int64_t offset, FaultKind kind, int error) {
    return Fault{0, kind, error, SysCall::kPRead, "A.sub", offset};
  };

  struct Case {
    const char* name;
    Fault fault;
    std::optional<Fault> also;
    const char* report;
  };
  const Case cases[] = {
      {"a write of the mux thread fails", write_at(in_first_part, FaultKind::kError, ENOSPC),
       std::nullopt, "Disk full."},
      {"a write of the second thread fails", write_at(in_last_part, FaultKind::kError, ENOSPC),
       std::nullopt, "Disk full."},
      {"the last write fails", write_at(merged_size - 1, FaultKind::kError, EIO), std::nullopt,
       "I/O error 5."},
      {"a read of the second thread fails", read_of_a_at(in_last_part, FaultKind::kError, EIO),
       std::nullopt, "I/O error 5."},
      {"a write of the second thread writes nothing",
       write_at(in_last_part, FaultKind::kNothing, 0), std::nullopt, "Disk full."},
      // Both threads fail, each at its own time: the first half's failure wins.
      {"a write of the first half and a read of the second",
       write_at(in_first_part, FaultKind::kError, ENOSPC),
       read_of_a_at(in_last_part, FaultKind::kError, EIO), "Disk full."},
      {"a read of the first half and a write of the second",
       read_of_a_at(in_first_part, FaultKind::kError, EIO),
       write_at(in_last_part, FaultKind::kError, ENOSPC), "I/O error 5."},
      // Two parts after the first fail: the earlier one in the file wins
      // (with two parts only, the first of them is the mux thread's).
      {"a read of a middle part and a write of the last",
       read_of_a_at(a_size * 3 / 8, FaultKind::kError, EIO),
       write_at(in_last_part, FaultKind::kError, ENOSPC), "I/O error 5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuxRun run(kPacks);
    FaultInjector::Get().Arm(c.fault, c.also);
    run.Run();
    EXPECT_TRUE(FaultInjector::Get().Fired());
    ExpectCleanFailure(run, run.window.calls_at_disable, c.report);
  }
  // A plan that cannot read an index (the last read of B.idx) is reported
  // once the copy is done, naming the index, and leaves nothing.
  std::size_t index_reads = 0;
  for (const auto& record : FaultInjector::Get().Log()) {
    if (record.call == SysCall::kRead && record.path.ends_with("B.idx")) ++index_reads;
  }
  {
    MuxRun run(kPacks);
    FaultInjector::Get().Arm({index_reads - 1, FaultKind::kError, EIO, SysCall::kRead, "B.idx"});
    run.Run();
    EXPECT_TRUE(FaultInjector::Get().Fired());
    ExpectCleanFailure(run, run.window.calls_at_disable, "I/O error 5.");
    EXPECT_EQ(run.window.failure_paths, std::vector<std::string>{run.dir.File("B.idx")});
    EXPECT_EQ(run.window.Calls("status:").back(), "IDX Generated");
  }
  // Half a write, half a read, or no room set aside ahead changes nothing.
  const Fault no_room{0, FaultKind::kError, ENOSPC, SysCall::kReserve, ".sub"};
  for (const Fault& harmless : {write_at(in_last_part, FaultKind::kShort, 0),
                                read_of_a_at(in_last_part, FaultKind::kShort, 0), no_room}) {
    MuxRun run(kPacks);
    FaultInjector::Get().Arm(harmless);
    run.Run();
    EXPECT_TRUE(FaultInjector::Get().Fired());
    ASSERT_TRUE(run.window.Calls("failure:").empty()) << run.window.Calls("failure:")[0];
    const Outputs got = ReadOutputs(run.dir);
    EXPECT_TRUE(got.sub == expected.sub) << "the merged .sub files differ";
    EXPECT_EQ(got.idx, expected.idx);
  }
}

TEST_F(FaultInjection, AnIndexEditedAheadFailsWhereItWouldHaveBeenRead) {
  // B's times are edited on another thread while A is planned; a failure to
  // read B's index there is met, and reported, as the plan would meet it: once
  // the copy is done, naming the index, leaving nothing.
  edits::InputEdits shifted;
  shifted.time.shift_ms = 500;
  MuxRun baseline;
  FaultInjector::Get().ArmRecordOnly();
  baseline.Run({{}, shifted});
  ASSERT_TRUE(baseline.window.Calls("failure:").empty()) << baseline.window.Calls("failure:")[0];
  std::size_t index_reads = 0;
  for (const auto& record : FaultInjector::Get().Log()) {
    if (record.call == SysCall::kRead && record.path.ends_with("B.idx")) ++index_reads;
  }
  ASSERT_GT(index_reads, 0U);
  MuxRun run;
  FaultInjector::Get().Arm({index_reads - 1, FaultKind::kError, EIO, SysCall::kRead, "B.idx"});
  run.Run({{}, shifted});
  EXPECT_TRUE(FaultInjector::Get().Fired());
  ExpectCleanFailure(run, run.window.calls_at_disable, "I/O error 5.");
  EXPECT_EQ(run.window.failure_paths, std::vector<std::string>{run.dir.File("B.idx")});
  EXPECT_EQ(run.window.Calls("status:").back(), "IDX Generated");
}

// A mux that replaces the pair it would write, the old pair in place first.
struct ReplacingRun : MuxRun {
  static constexpr const char* kOldIdx = "the old index\n";
  static constexpr const char* kOldSub = "the old pictures";

  ReplacingRun() {
    testing::WriteFile(dir.File("A.Muxed.idx"), kOldIdx);
    testing::WriteFile(dir.File("A.Muxed.sub"), kOldSub);
    before = dir.Entries();
  }

  void Replace() {
    Engine engine(window);
    engine.SetInputs({dir.File("A.idx"), dir.File("B.idx")});
    engine.ReplaceOutputs(true);
    engine.ButtonMuxClick();
    FaultInjector::Get().Disarm();
  }
};

TEST(ReplacingOutputs, ARenameThatFailsLeavesTheOldPairAsItWas) {
  // Each rename on the way from the old pair to the new one fails in turn:
  // the old .idx and .sub stay, as they were, under their names, and nothing
  // of the mux is left behind.
  ReplacingRun baseline;
  FaultInjector::Get().ArmRecordOnly();
  baseline.Replace();
  ASSERT_TRUE(baseline.window.Calls("failure:").empty());
  ASSERT_NE(ReadFile(baseline.dir.File("A.Muxed.sub")), ReplacingRun::kOldSub);
  const std::vector<testing::SysCallRecord> log = FaultInjector::Get().Log();
  int renames = 0;
  for (std::size_t at = 0; at < log.size(); ++at) {
    if (log[at].call != SysCall::kRename && log[at].call != SysCall::kReplace) continue;
    ++renames;
    SCOPED_TRACE(std::string(testing::SysCallName(log[at].call)) + " of " + log[at].path +
                 " fails");
    ReplacingRun run;
    FaultInjector::Get().Arm({at, FaultKind::kError, EACCES});
    run.Replace();
    EXPECT_EQ(run.window.Calls("failure:").size(), 1u);
    EXPECT_EQ(ReadFile(run.dir.File("A.Muxed.idx")), ReplacingRun::kOldIdx);
    EXPECT_EQ(ReadFile(run.dir.File("A.Muxed.sub")), ReplacingRun::kOldSub);
    EXPECT_EQ(run.dir.Entries(), run.before);
  }
  // The old .sub set aside, the new .sub and the new .idx moved into place.
  EXPECT_GE(renames, 3);
}

}  // namespace
}  // namespace braidwell
