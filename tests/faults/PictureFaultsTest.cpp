// The pictures of a check written into a folder that already holds entries of
// their names, and over failing system calls: each picture is whole under its
// name or not there at all, links and named pipes are never written through,
// and nothing temporary is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check/PairPictures.h"
#include "faults/FaultySys.h"
#include "io/IoError.h"
#include "support/PictureFixtures.h"

namespace braidwell {
namespace {

using testing::Fault;
using testing::FaultInjector;
using testing::FaultKind;
using testing::ReadFile;
using testing::SysCall;
using testing::TempDir;

// Writes the pictures of `idx` into `dir`: the failure's text and the file it
// names, or "" when it succeeded.
std::string WritePictures(const std::string& idx, const std::string& dir) {
  try {
    (void)check::WritePairPictures(idx, dir);
    return "";
  } catch (const IoError& failure) {
    return std::string(failure.what()) + " " + failure.path();
  }
}

// Runs `body` in a child process that is killed after 10 s (a picture opened
// on a named pipe would wait for a reader forever); what it returned, or
// "killed" when it did not end by itself.
std::string InChild(const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    ::alarm(10);
    const std::string text = body();
    const ssize_t ignored = ::write(ends[1], text.data(), text.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "killed";
}

// Every file under `folder`, by its path below it, hidden ones included.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(folder).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsWholePng(const std::string& bytes) {
  static const std::string kEnd("IEND\xAE\x42\x60\x82", 8);
  return bytes.starts_with("\x89PNG") && bytes.ends_with(kEnd);
}

struct PicturesRun {
  TempDir dir;
  std::string idx = testing::WritePicturePair(dir, "P", {{}, {}});
  std::string pictures = dir.File("pictures");
};

TEST(PictureFaults, EntriesOfThePicturesNamesAreNeverWrittenThrough) {
  struct Case {
    const char* name;
    // Plants the entry in the pictures' folder `p`, beside the outside folder `o`.
    std::function<void(const std::string& p, const std::string& o)> plant;
    const char* failure;  // the entry the check fails on, below the pictures' folder; "" for none
  };
  const auto link = [](const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  };
  const Case cases[] = {
      {"a link where a picture goes",
       [&](const std::string& p, const std::string& o) {
         link(o + "/target", p + "/0-en/0001.png");
       },
       "0-en/0001.png"},
      {"a link to nothing where a picture goes",
       [&](const std::string& p, const std::string& o) { link(o + "/none", p + "/0-en/0002.png"); },
       "0-en/0002.png"},
      {"a named pipe where a picture goes",
       [](const std::string& p, const std::string&) {
         ASSERT_EQ(::mkfifo((p + "/0-en/0002.png").c_str(), 0644), 0);
       },
       "0-en/0002.png"},
      {"a link where the sheet goes",
       [&](const std::string& p, const std::string& o) { link(o + "/target", p + "/0-en.png"); },
       "0-en.png"},
      {"a link where a stream's folder goes",
       [&](const std::string& p, const std::string& o) {
         ::rmdir((p + "/0-en").c_str());
         link(o, p + "/0-en");
       },
       "0-en"},
      // An earlier run's picture is replaced whole, never written into: a
      // second link to it keeps its bytes.
      {"a regular file where a picture goes",
       [](const std::string& p, const std::string& o) {
         testing::WriteFile(p + "/0-en/0001.png", "mine");
         ASSERT_EQ(::link((p + "/0-en/0001.png").c_str(), (o + "/second-link").c_str()), 0);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicturesRun run;
    const std::string outside = run.dir.File("outside");
    ASSERT_TRUE(testing::MakeFolder(outside));
    testing::WriteFile(outside + "/target", "mine");
    ASSERT_TRUE(testing::MakeFolder(run.pictures));
    ASSERT_TRUE(testing::MakeFolder(run.pictures + "/0-en"));
    c.plant(run.pictures, outside);
    const std::vector<std::string> outside_before = FilesUnder(outside);
    const std::string result = InChild([&] { return WritePictures(run.idx, run.pictures); });
    if (*c.failure == '\0') {
      EXPECT_EQ(result, "");
      EXPECT_TRUE(IsWholePng(ReadFile(run.pictures + "/0-en/0001.png")));
    } else {
      EXPECT_EQ(result, "File access denied " + run.pictures + "/" + c.failure);
    }
    EXPECT_EQ(FilesUnder(outside), outside_before);
    for (const std::string& file : FilesUnder(outside)) {
      EXPECT_EQ(ReadFile(outside + "/" + file), "mine") << file;
    }
    for (const std::string& file : FilesUnder(run.pictures)) {
      EXPECT_EQ(file.find(".braidwell-"), std::string::npos) << file << " was left behind";
    }
  }
}

// The folder a user names may be a link to where the pictures should go; a
// folder the check names inside it (one per pair of several) may not.
TEST(PictureFaults, OnlyTheUsersOwnFolderMayBeALink) {
  for (const check::PicturesFolder folder :
       {check::PicturesFolder::kNamedByUser, check::PicturesFolder::kNamedHere}) {
    const bool named_here = folder == check::PicturesFolder::kNamedHere;
    SCOPED_TRACE(named_here ? "named here" : "named by the user");
    PicturesRun run;
    const std::string outside = run.dir.File("outside");
    ASSERT_TRUE(testing::MakeFolder(outside));
    ASSERT_EQ(::symlink(outside.c_str(), run.pictures.c_str()), 0);

    std::string result;
    try {
      (void)check::WritePairPictures(run.idx, run.pictures, folder);
    } catch (const IoError& failure) {
      result = std::string(failure.what()) + " " + failure.path();
    }

    EXPECT_EQ(result, named_here ? "File access denied " + run.pictures : "");
    EXPECT_EQ(FilesUnder(outside).empty(), named_here);
  }
}

TEST(PictureFaults, EveryFailingCallOfAPictureLeavesOnlyWholePictures) {
  std::vector<testing::SysCallRecord> log;
  std::vector<std::string> all;
  {
    PicturesRun baseline;
    FaultInjector::Get().ArmRecordOnly();
    ASSERT_EQ(WritePictures(baseline.idx, baseline.pictures), "");
    FaultInjector::Get().Disarm();
    log = FaultInjector::Get().Log();
    all = FilesUnder(baseline.pictures);
  }
  ASSERT_EQ(all, (std::vector<std::string>{"0-en.png", "0-en/0001.png", "0-en/0002.png"}));
  struct Trial {
    FaultKind kind;
    int error;
    const char* failure;  // nullptr: the pictures are written all the same
  };
  int tried = 0;
  for (std::size_t at = 0; at < log.size(); ++at) {
    const testing::SysCallRecord& record = log[at];
    if (!record.path.ends_with(".png")) continue;
    std::vector<Trial> trials;
    switch (record.call) {
      case SysCall::kWrite:
        trials = {{FaultKind::kError, ENOSPC, "Disk full"},
                  {FaultKind::kNothing, 0, "Disk full"},
                  {FaultKind::kError, EIO, "I/O error 5"}};
        break;
      case SysCall::kOpen:
      case SysCall::kClose:
      case SysCall::kReplace:
        trials = {{FaultKind::kError, EIO, "I/O error 5"}};
        break;
      case SysCall::kStat:
        // A name that cannot be looked at counts as free: the move never
        // follows what may be there.
        trials = {{FaultKind::kError, EIO, nullptr}};
        break;
      default:
        break;
    }
    for (const Trial& trial : trials) {
      SCOPED_TRACE("call " + std::to_string(at) + " (" + testing::SysCallName(record.call) + " " +
                   record.path + ") fails with errno " + std::to_string(trial.error));
      ++tried;
      PicturesRun run;
      FaultInjector::Get().Arm({at, trial.kind, trial.error});
      const std::string result = WritePictures(run.idx, run.pictures);
      FaultInjector::Get().Disarm();
      ASSERT_TRUE(FaultInjector::Get().Fired());
      if (trial.failure == nullptr) {
        EXPECT_EQ(result, "");
      } else {
        // The failure names the picture the user knows, never a temporary.
        EXPECT_TRUE(result.starts_with(std::string(trial.failure) + " " + run.pictures + "/"))
            << result;
        EXPECT_TRUE(result.ends_with(".png")) << result;
        EXPECT_EQ(result.find(".braidwell-"), std::string::npos) << result;
      }
      for (const std::string& file : FilesUnder(run.pictures)) {
        EXPECT_TRUE(IsWholePng(ReadFile(run.pictures + "/" + file))) << file << " is not whole";
      }
    }
  }
  EXPECT_GE(tried, 12);
}

}  // namespace
}  // namespace braidwell
