// Real faults under a mux: a full disk, a file size limit, inputs removed or
// cut short between loading and muxing or while the mux runs (its pictures
// being read included), an output name taken by another process, and folders
// and files the user may not touch.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mux/Engine.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::MakePacks;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// A window through which the rest of the system acts while the mux runs: the
// hooks run at a given call of ProcessMessages and at each status text.
class WorldWindow : public testing::RecordingWindow {
 public:
  std::function<void(int)> on_messages;  // gets the number of the call, from 1
  std::function<void(std::string_view)> on_status;

  void ProcessMessages() override {
    RecordingWindow::ProcessMessages();
    if (on_messages) on_messages(process_messages_calls);
  }
  void SetStatusText(std::string_view text) override {
    RecordingWindow::SetStatusText(text);
    if (on_status) on_status(text);
  }
};

// What a mux showed, reduced to what the tests compare.
struct Outcome {
  std::string failure;      // the report, or empty
  std::string message;      // the last message shown, or empty
  std::string last_status;  // empty when no status was set
  std::string enabled;      // the enabled calls, e.g. "01"
  bool folder_unchanged = false;
};

std::string Encode(const Outcome& o) {
  return o.failure + '\n' + o.message + '\n' + o.last_status + '\n' + o.enabled + '\n' +
         (o.folder_unchanged ? "1" : "0");
}

Outcome Decode(const std::string& text) {
  Outcome o;
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == '\n') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  fields.resize(5);
  return {fields[0], fields[1], fields[2], fields[3], fields[4] == "1"};
}

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Muxes <folder>/A.idx and <folder>/B.idx, with `prepare` run between loading
// and the click. The folder is compared with what it held at the click, or with
// what the window's hooks last recorded in `expected_entries`.
Outcome Mux(
    const std::string& folder, WorldWindow& window, const std::function<void()>& prepare = [] {},
    std::vector<std::string>* expected_entries = nullptr) {
  Engine engine(window);
  engine.SetInputs({folder + "/A.idx", folder + "/B.idx"});
  prepare();
  std::vector<std::string> before = EntriesOf(folder);
  if (expected_entries == nullptr) expected_entries = &before;
  engine.ButtonMuxClick();
  Outcome o;
  const auto failures = window.Calls("failure:");
  const auto messages = window.Calls("message:");
  const auto statuses = window.Calls("status:");
  o.failure = failures.empty() ? "" : failures.back();
  o.message = messages.empty() ? "" : messages.back();
  o.last_status = statuses.empty() ? "" : statuses.back();
  for (const auto& e : window.Calls("enabled:")) o.enabled += e;
  o.folder_unchanged = EntriesOf(folder) == *expected_entries;
  return o;
}

// Runs `body` in a child process and returns what it wrote, or the reason it
// gave for not running ("skip:" prefix).
std::string InChild(const std::function<std::string()>& body) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "skip:no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    const std::string text = body();
    const ssize_t ignored = ::write(pipe_ends[1], text.data(), text.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "died:signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "skip:the child process failed";
  return text;
}

// Drops to the user nobody in this (child) process; returns an error text or "".
std::string BecomeNobody() {
  if (::geteuid() != 0) return "";  // already an ordinary user
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) {
    return std::string("cannot drop privileges: ") + std::strerror(errno);
  }
  return "";
}

void WriteTwoPairs(const std::string& folder, int packs_a = 2, int packs_b = 2) {
  WriteFile(folder + "/A.idx", testing::MakeIdx({{"en", {0}}}));
  WriteFile(folder + "/A.sub", MakePacks(packs_a, 0x20));
  WriteFile(folder + "/B.idx", testing::MakeIdx({{"it", {0}}}));
  WriteFile(folder + "/B.sub", MakePacks(packs_b, 0x20));
}

TEST(RealFaults, AFullDiskFailsWithDiskFullAndLeavesNoFile) {
  struct Case {
    const char* name;
    int free_pages;  // 4 KiB pages left after the inputs
    const char* last_status;
    int packs_a = 2;
    int packs_b = 1;
  };
  const Case cases[] = {
      {"full while the data is copied", 1, "Muxing *.SUB..."},
      // The index is written once the data is copied.
      {"full while the index is written", 2, "Subtitles muxed now wait for the idx generation"},
      // A large copy first asks for room for the whole file, which fails here;
      // the writes then fill the disk and report it as before.
      {"full during a large copy", 64, "Muxing *.SUB...", 4200, 4200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string mount_point = dir.File("small");
    ASSERT_EQ(::mkdir(mount_point.c_str(), 0755), 0);
    const std::string result = InChild([&]() -> std::string {
      // A private mount namespace keeps the small file system to this process.
      if (::unshare(CLONE_NEWNS) != 0) return std::string("skip:unshare: ") + std::strerror(errno);
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("skip:private mounts: ") + std::strerror(errno);
      }
      // Two index files of one page each, the .sub files, and the pages left free.
      const int sub_pages = (c.packs_a + 1) / 2 + (c.packs_b + 1) / 2;
      const std::string options =
          "size=" + std::to_string((2 + sub_pages + c.free_pages) * 4) + "k";
      if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return std::string("skip:mount tmpfs: ") + std::strerror(errno);
      }
      WriteTwoPairs(mount_point, c.packs_a, c.packs_b);
      WorldWindow window;
      return Encode(Mux(mount_point, window));
    });
    if (result.starts_with("skip:")) GTEST_SKIP() << "no small file system: " << result.substr(5);
    const Outcome o = Decode(result);
    EXPECT_EQ(o.failure, "Disk full.");
    EXPECT_EQ(o.last_status, c.last_status);
    EXPECT_EQ(o.enabled, "01");
    EXPECT_TRUE(o.folder_unchanged);
  }
}

TEST(RealFaults, AFileSizeLimitFailsAndLeavesNoFile) {
  // Packs in each input: a small copy, and a large one that first asks for
  // room for the whole file (the limit does not stop that, the writes do).
  for (const int packs : {3, 4200}) {
    SCOPED_TRACE(packs);
    TempDir dir;
    WriteTwoPairs(dir.path(), packs, packs);
    const std::string result = InChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{5000, 5000};  // the merged data needs 12288 bytes or more
      ::setrlimit(RLIMIT_FSIZE, &limit);
      WorldWindow window;
      return Encode(Mux(dir.path(), window));
    });
    ASSERT_FALSE(result.starts_with("skip:")) << result;
    const Outcome o = Decode(result);
    EXPECT_EQ(o.failure, "I/O error " + std::to_string(EFBIG) + ".");
    EXPECT_EQ(o.enabled, "01");
    EXPECT_TRUE(o.folder_unchanged);
  }
}

TEST(RealFaults, InputsRemovedOrCutShortAfterLoading) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> spoil;
    Outcome expected;
  };
  const auto cut = [](const TempDir& d, const char* name, off_t size) {
    ASSERT_EQ(::truncate(d.File(name).c_str(), size), 0);
  };
  const Case cases[] = {
      {"first .sub removed",
       [](const TempDir& d) { ::unlink(d.File("A.sub").c_str()); },
       {"File not found.", "", "Muxing *.SUB...", "01", true}},
      {"second .sub removed",
       [](const TempDir& d) { ::unlink(d.File("B.sub").c_str()); },
       {"File not found.", "", "Muxing *.SUB...", "01", true}},
      {"second .sub cut inside a pack",
       [&](const TempDir& d) { cut(d, "B.sub", 3000); },
       {"Read beyond end of file.", "", "Muxing *.SUB...", "01", true}},
      {"second index removed",
       [](const TempDir& d) { ::unlink(d.File("B.idx").c_str()); },
       {"File not found.", "", "", "", true}},
      {"second index emptied",
       [&](const TempDir& d) { cut(d, "B.idx", 0); },
       {"", "The number of total vobsubs is bigger than 99 !", "", "", true}},
      {"first index replaced by a folder",
       [](const TempDir& d) {
         ::unlink(d.File("A.idx").c_str());
         ::mkdir(d.File("A.idx").c_str(), 0755);
       },
       {"File access denied.", "", "", "", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteTwoPairs(dir.path());
    WorldWindow window;
    const Outcome o = Mux(dir.path(), window, [&] { c.spoil(dir); });
    EXPECT_EQ(o.failure, c.expected.failure);
    EXPECT_EQ(o.message, c.expected.message);
    EXPECT_EQ(o.last_status, c.expected.last_status);
    EXPECT_EQ(o.enabled, c.expected.enabled);
    EXPECT_TRUE(o.folder_unchanged);
    EXPECT_FALSE(std::filesystem::exists(dir.File("A.Muxed.sub")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("A.Muxed.idx")));
  }
}

TEST(RealFaults, InputsRemovedOrCutShortWhileTheMuxRuns) {
  struct Case {
    const char* name;
    const char* at_status;  // the spoiling runs at the first message call after this status
    std::function<void(const TempDir&)> spoil;
    // Nothing when the mux had read the spoiled file before: the one-pass mux
    // opens every .sub and reads every index before the copy, and then
    // succeeds with what it read.
    const char* failure;
  };
  const Case cases[] = {
      {"second .sub removed while the first is copied", "Muxing *.SUB...",
       [](const TempDir& d) { ::unlink(d.File("B.sub").c_str()); }, nullptr},
      // The plan and the index were made for the size it had.
      {"second .sub cut while the first is copied", "Muxing *.SUB...",
       [](const TempDir& d) { ::truncate(d.File("B.sub").c_str(), 2047); },
       "Changed while it was read."},
      {"first .sub cut after its size was taken", "Muxing *.SUB...",
       [](const TempDir& d) { ::truncate(d.File("A.sub").c_str(), 2048); },
       "Read beyond end of file."},
      {"second index removed before the stream blocks", "IDX Generated",
       [](const TempDir& d) { ::unlink(d.File("B.idx").c_str()); }, nullptr},
      {"second index given a bad filepos before the stream blocks", "IDX Generated",
       [](const TempDir& d) {
         WriteFile(d.File("B.idx"),
                   "id: it, index: 0\ntimestamp: 00:00:01:000, filepos: 00000100g\n");
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteTwoPairs(dir.path(), 300, 2);  // the first .sub is copied in several chunks
    std::vector<std::string> inputs = dir.Entries();
    WorldWindow window;
    bool armed = false;
    window.on_status = [&](std::string_view status) { armed = armed || status == c.at_status; };
    window.on_messages = [&](int) {
      if (!armed) return;
      armed = false;
      c.spoil(dir);
      // What the folder holds besides the mux's own temporary files.
      inputs.clear();
      for (const auto& name : dir.Entries()) {
        if (!name.starts_with(".")) inputs.push_back(name);
      }
    };
    const Outcome o = Mux(
        dir.path(), window, [] {}, &inputs);
    EXPECT_EQ(o.enabled, "01");
    if (c.failure == nullptr) {
      EXPECT_EQ(o.failure, "");
      EXPECT_EQ(o.last_status, "All Done");
      continue;
    }
    EXPECT_EQ(o.failure, c.failure);
    EXPECT_TRUE(o.folder_unchanged) << "a new file was left behind";
  }
}

// How many of this process's descriptors are open on the file `path`.
int DescriptorsOn(const std::string& path) {
  char wanted[PATH_MAX];
  if (::realpath(path.c_str(), wanted) == nullptr) return 0;
  int count = 0;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == wanted) ++count;
  }
  ::closedir(folder);
  return count;
}

TEST(RealFaults, AnInputCutShortWhileItsPicturesAreReadFailsWithItsName) {
  // The second input's palette differs, so every input's pictures are read
  // before the copy: each .sub is then open twice, once for its copy and once
  // for its pictures. Each is cut at the first picture read.
  struct Case {
    const char* name;
    const char* cut;  // the .sub cut short
    off_t size;       // what is left of it
  };
  const Case cases[] = {
      {"the first .sub cut to one pack", "Sample.en.sub", 2048},
      {"the second .sub cut to one pack", "Sample.de.sub", 2048},
      {"the second .sub cut inside a pack", "Sample.de.sub", 3000},
  };
  samples::SampleLook yellow = samples::DefaultLook();
  yellow.palette[1] = 0xffff00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string en = testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "en"));
    const std::string de =
        testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "de", yellow));
    const std::string cut = dir.File(c.cut);
    const std::vector<std::string> inputs = dir.Entries();
    // A reader of a mapped file that shrinks dies of SIGBUS: in a child.
    const std::string result = InChild([&] {
      WorldWindow window;
      bool done = false;
      window.on_messages = [&](int) {
        if (done || DescriptorsOn(cut) < 2) return;
        done = true;
        ::truncate(cut.c_str(), c.size);
      };
      Engine engine(window);
      engine.SetInputs({en, de});
      engine.ButtonMuxClick();
      const auto failures = window.Calls("failure:");
      return std::string(done ? "cut" : "not cut") + '\n' +
             (failures.empty() ? "" : failures.back()) + '\n' +
             (window.failure_paths.empty() ? "" : window.failure_paths.back());
    });
    ASSERT_FALSE(result.starts_with("died:")) << "the mux " << result.substr(5);
    ASSERT_FALSE(result.starts_with("skip:")) << result;
    EXPECT_EQ(result, "cut\nChanged while it was read.\n" + cut);
    EXPECT_EQ(dir.Entries(), inputs) << "a new file was left behind";
  }
}

// Another program writes `path`, as a separate process, and is waited for.
void OtherProcessWrites(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", "printf theirs > \"$1\"", "sh", path.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST(RealFaults, AnOutputNameTakenByAnotherProcessIsNeverOverwritten) {
  // How often a mux of these inputs lets the window handle messages.
  int message_calls = 0;
  {
    TempDir dir;
    WriteTwoPairs(dir.path());
    WorldWindow window;
    ASSERT_EQ(Mux(dir.path(), window).failure, "");
    message_calls = window.process_messages_calls;
  }
  for (const char* taken : {"A.Muxed.sub", "A.Muxed.idx"}) {
    for (int at = 1; at <= message_calls; ++at) {
      SCOPED_TRACE(std::string(taken) + " created at message call " + std::to_string(at));
      TempDir dir;
      WriteTwoPairs(dir.path());
      WorldWindow window;
      window.on_messages = [&](int call) {
        if (call == at) OtherProcessWrites(dir.File(taken));
      };
      const Outcome o = Mux(dir.path(), window);
      // Before the command looks for existing outputs or once it has begun:
      // the same refusal, the controls given back when they were taken.
      EXPECT_EQ(o.message, "The file " + dir.File("A.Muxed.idx/sub") + " already exists.");
      EXPECT_EQ(o.failure, "");
      EXPECT_EQ(o.enabled, at == 1 ? "" : "01");
      EXPECT_EQ(ReadFile(dir.File(taken)), "theirs");
      EXPECT_EQ(dir.Entries(),
                (std::vector<std::string>{taken, "A.idx", "A.sub", "B.idx", "B.sub"}));
    }
  }
}

TEST(RealFaults, FoldersAndFilesTheUserMayNotTouch) {
  struct Case {
    const char* name;
    mode_t folder_mode;
    const char* locked_file;  // made unreadable, or nullptr
    Outcome expected;
  };
  const Case cases[] = {
      {"read-only output folder",
       0555,
       nullptr,
       {"File access denied.", "", "Muxing *.SUB...", "01", true}},
      {"unreadable second .sub",
       0777,
       "B.sub",
       {"File access denied.", "", "Muxing *.SUB...", "01", true}},
      {"unreadable second index", 0777, "B.idx", {"File access denied.", "", "", "", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.File("inputs");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteTwoPairs(folder);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const char* name : {"A.idx", "A.sub", "B.idx", "B.sub"}) {
      const mode_t mode = c.locked_file && std::string(name) == c.locked_file ? 0 : 0644;
      ASSERT_EQ(::chmod((folder + "/" + name).c_str(), mode), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    const std::string result = InChild([&]() -> std::string {
      if (const std::string error = BecomeNobody(); !error.empty()) return "skip:" + error;
      WorldWindow window;
      return Encode(Mux(folder, window));
    });
    if (result.starts_with("skip:")) GTEST_SKIP() << result.substr(5);
    const Outcome o = Decode(result);
    EXPECT_EQ(o.failure, c.expected.failure);
    EXPECT_EQ(o.last_status, c.expected.last_status);
    EXPECT_EQ(o.enabled, c.expected.enabled);
    EXPECT_TRUE(o.folder_unchanged);
  }
}

// A named pipe where an input should be would make the mux wait for a writer
// that never comes; it must fail like any other file that cannot be read.
TEST(RealFaults, AnInputThatIsANamedPipeFailsInsteadOfWaiting) {
  for (const char* name : {"B.sub", "B.idx"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteTwoPairs(dir.path());
    ASSERT_EQ(::unlink(dir.File(name).c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0644), 0);
    const std::string result = InChild([&] {
      ::alarm(3);  // a mux of four small files takes milliseconds
      WorldWindow window;
      return Encode(Mux(dir.path(), window));
    });
    if (result.starts_with("died:")) {
      ADD_FAILURE() << "the mux waited on the pipe until it was killed";
      continue;
    }
    ASSERT_FALSE(result.starts_with("skip:")) << result;
    const Outcome o = Decode(result);
    EXPECT_EQ(o.failure, "File access denied.");
    EXPECT_TRUE(o.folder_unchanged);
  }
}

}  // namespace
}  // namespace braidwell
