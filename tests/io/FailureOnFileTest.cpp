// The file a failure names: the one the user knows, whatever the work met.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "io/IoError.h"

namespace braidwell {
namespace {

// Runs `work` through OnFile on `path` and returns what leaves it.
IoError Caught(const std::string& path, const std::function<void()>& work) {
  try {
    OnFile(path, work);
  } catch (const IoError& failure) {
    return failure;
  }
  ADD_FAILURE() << "nothing was thrown";
  return IoError("");
}

TEST(FailureOnFile, NamesTheFileTheUserKnows) {
  const TemporaryName temporaries[] = {{"/o/.braidwell-1.sub", "/o/A.Muxed.sub"},
                                       {"/o/.braidwell-1.idx", "/o/A.Muxed.idx"}};
  struct Case {
    const char* name;
    std::exception_ptr failure;
    const char* path;     // the file the work was on
    const char* message;  // what the failure leaves with
    const char* named;    // the file it names
  };
  const Case cases[] = {
      {"on the file", std::make_exception_ptr(IoError("File not found", "/i/B.idx")), "/i/B.idx",
       "File not found", "/i/B.idx"},
      {"on no file", std::make_exception_ptr(IoError("Disk full")), "/i/B.idx", "Disk full",
       "/i/B.idx"},
      {"on the path it was opened by", std::make_exception_ptr(IoError("Disk full", "/proc/3")),
       "/o/B.en.sub", "Disk full", "/o/B.en.sub"},
      {"named already", std::make_exception_ptr(IoError::Named("Disk full", "/o/B.en.idx")),
       "/o/B.en.sub", "Disk full", "/o/B.en.idx"},
      {"on a temporary name",
       std::make_exception_ptr(IoError("Disk full", std::string(temporaries[1].temporary))),
       "/o/.braidwell-1.idx", "Disk full", "/o/A.Muxed.idx"},
      {"memory ran out", std::make_exception_ptr(std::bad_alloc()), "/i/B.idx", "Out of memory",
       "/i/B.idx"},
      {"any other failure", std::make_exception_ptr(std::runtime_error("Stopped")), "/i/B.idx",
       "Stopped", "/i/B.idx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      std::rethrow_exception(c.failure);
    } catch (const std::exception& thrown) {
      const IoError failure = FailureOnFile(thrown, c.path, temporaries);
      EXPECT_STREQ(failure.what(), c.message);
      EXPECT_EQ(failure.path(), c.named);
      EXPECT_TRUE(failure.named());
    }
  }
}

TEST(FailureOnFile, TheInnermostOnFileNamesTheFile) {
  const IoError failure = Caught(
      "/i/B.sub", [] { OnFile("/i/B.idx", [] { throw IoError::ReadBeyondEnd("/proc/3"); }); });
  EXPECT_STREQ(failure.what(), "Read beyond end of file");
  EXPECT_EQ(failure.path(), "/i/B.idx");

  // A result passes through, and work that does not throw is run once.
  int runs = 0;
  EXPECT_EQ(OnFile("/i/B.idx", [&] { return ++runs; }), 1);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace braidwell
