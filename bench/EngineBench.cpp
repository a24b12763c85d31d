// In-process benchmarks of the engine stages that dominate a mux, beside a plain
// read/write copy of the same bytes as the yardstick.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Workload.h"
#include "core/MuxTables.h"
#include "core/Window.h"
#include "edits/Alignment.h"
#include "edits/InputAlignment.h"
#include "edits/TimeMap.h"
#include "index/AppendStreamBlocks.h"
#include "index/CountStreams.h"
#include "index/WriteIndexHeader.h"
#include "subdata/MuxSubData.h"
#include "support/RecordingWindow.h"
#include "support/TimingPairs.h"
#include "vobsub/PairIndex.h"

namespace braidwell::bench {
namespace {

namespace fs = std::filesystem;

struct Sizes {
  int sub_mib;      // per input of the data benchmarks
  int index_lines;  // timestamp lines per input of the index benchmark
};

fs::path g_folder;  // the benchmark's scratch folder, made in main()

std::string SubOf(const std::string& idx) { return idx.substr(0, idx.size() - 4) + ".sub"; }

std::int64_t SizeOf(const std::vector<std::string>& idx_paths) {
  std::int64_t total = 0;
  for (const auto& idx : idx_paths) total += static_cast<std::int64_t>(fs::file_size(SubOf(idx)));
  return total;
}

// Outputs are removed before each run, as the mux and cat find no output in a
// real run: emptying a file instead makes ext4 flush it to disk on close.
void RemoveUntimed(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  fs::remove(path);
  state.ResumeTiming();
}

// What cat does: read and write through one 128 KiB buffer.
void CatCopy(benchmark::State& state, std::vector<std::string> idx_paths) {
  const std::string out_path = (g_folder / "cat.out").string();
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    RemoveUntimed(state, out_path);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot create " + out_path);
    for (const auto& idx : idx_paths) {
      const int in = ::open(SubOf(idx).c_str(), O_RDONLY | O_CLOEXEC);
      if (in < 0) throw std::runtime_error("cannot open " + SubOf(idx));
      ssize_t n;
      while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
        if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n) {
          throw std::runtime_error("short write");
        }
      }
      ::close(in);
    }
    ::close(out);
  }
  fs::remove(out_path);
  state.SetBytesProcessed(state.iterations() * SizeOf(idx_paths));
}

// The mux's copy of the inputs' .sub files with `changes_of` the changes.
void Copy(const std::vector<std::string>& sub_paths, const std::string& merged,
          const subdata::ChangesOf& changes_of, testing::RecordingWindow& window) {
  std::vector<subdata::OpenedSub> subs;
  for (const auto& path : sub_paths) subs.push_back(subdata::OpenSub(path));
  OffsetTable offsets{};
  subdata::MuxSubData(subs, merged, changes_of, offsets, window);
}

void MuxSubDataStage(benchmark::State& state, std::vector<std::string> idx_paths) {
  std::vector<std::string> sub_paths;
  for (const auto& idx : idx_paths) sub_paths.push_back(SubOf(idx));
  const std::string merged = (g_folder / "merged.sub").string();
  testing::RecordingWindow window;
  for (auto _ : state) {
    RemoveUntimed(state, merged);
    window.calls.clear();  // a handful of progress calls a run
    Copy(
        sub_paths, merged, [](int) { return subdata::InputChanges{}; }, window);
  }
  fs::remove(merged);
  state.SetBytesProcessed(state.iterations() * SizeOf(idx_paths));
}

// Copies one input's data giving every pack a new number, as the copy does
// for a one-stream input that is not the first.
void RenumberStage(benchmark::State& state, std::string idx_path) {
  const std::string sub = SubOf(idx_path);
  const std::string merged = (g_folder / "renumbered.sub").string();
  const auto size = static_cast<std::int64_t>(fs::file_size(sub));
  testing::RecordingWindow window;
  const subdata::ChangesOf changes_of = [size](int) {
    return subdata::InputChanges{{{0, size, vobsub::SubstreamNumber(1), {}}}, {}, {}, nullptr};
  };
  for (auto _ : state) {
    RemoveUntimed(state, merged);
    window.calls.clear();
    Copy({sub}, merged, changes_of, window);
  }
  fs::remove(merged);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["packs/s"] = benchmark::Counter(static_cast<double>(size / 2048),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The index side of a mux as the mux command runs it: counting every input's
// streams, then each input read once and its stream blocks merged, and the header.
void IndexPipeline(benchmark::State& state, std::vector<std::string> idx_paths) {
  testing::RecordingWindow window;
  std::int64_t input_lines = 0;
  for (const auto& idx : idx_paths) {
    std::ifstream in(idx, std::ios::binary);
    for (std::string line; std::getline(in, line);) ++input_lines;
  }
  for (auto _ : state) {
    int streams = 0;
    for (const auto& idx : idx_paths) streams += index::CountStreams(idx, window);
    benchmark::DoNotOptimize(streams);
    std::string merged;
    std::vector<vobsub::IndexText> texts;
    int before = 0;
    for (std::size_t i = 0; i < idx_paths.size(); ++i) {
      texts.push_back(vobsub::ReadIndexText(idx_paths[i]));
      const auto streams = index::AppendStreamBlocks(texts.back(), merged, before,
                                                     static_cast<std::int32_t>(i) << 20, window);
      before += static_cast<int>(streams.size());
    }
    std::string header;
    index::WriteIndexHeader(texts.front(), header, std::nullopt, window);
    benchmark::DoNotOptimize(header);
  }
  state.counters["input_lines/s"] = benchmark::Counter(
      static_cast<double>(input_lines), benchmark::Counter::kIsIterationInvariantRate);
  // Every line each stage reads: each input counted once and appended once.
  state.counters["stage_lines/s"] = benchmark::Counter(
      static_cast<double>(2 * input_lines), benchmark::Counter::kIsIterationInvariantRate);
}

// Aligning a stream of `lines` subtitles with a reference of as many: another
// subtitler's copy at another frame rate with two scenes cut.
// `density` times as many subtitles a minute as a film has (3: as the
// align benchmark's mux, whose 1,000 lines come 1 to 3 s apart).
void AlignStreams(benchmark::State& state, int lines, int density) {
  std::mt19937 random(7);
  auto film = testing::MakeFilm(random, lines);
  for (edits::TimedSubtitle& line : film) {
    line.start_ms /= density;
    line.end_ms /= density;
  }
  testing::Retiming retiming;
  retiming.speed = 24000.0 / 1001 / 25;
  retiming.offset_ms = 1200;
  retiming.scenes = {{2'000'000, 1500, false}, {2'400'000, 1300, true}};
  retiming.dropped = retiming.added = 0;  // as many lines as the reference
  const auto copy = testing::Retime(film, retiming, random);
  for (auto _ : state) {
    benchmark::DoNotOptimize(edits::AlignSubtitles(film, copy.subtitles));
  }
  state.counters["input_lines"] = static_cast<double>(copy.subtitles.size());
}

// Reading the times an alignment is found from: the index lines of a pair's
// first stream and each of its pictures' stop delays, read from the .sub.
void ReadTimes(benchmark::State& state, std::string idx_path) {
  const vobsub::PairIndex index = vobsub::ReadPairIndex(idx_path);
  const edits::TimeMap map;
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto times = edits::ReadStreamTimes(SubOf(idx_path), index, 0, map);
    lines = times.size();
    benchmark::DoNotOptimize(times.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void Register(const Sizes& sizes) {
  WorkloadSpec data{2, sizes.sub_mib, 0};
  const auto pairs = WriteWorkload(g_folder / "data", data);
  WorkloadSpec lines{2, 1, sizes.index_lines};
  const auto index_pairs = WriteWorkload(g_folder / "index", lines);

  const std::string data_name = "/2x" + std::to_string(sizes.sub_mib) + "MiB";
  benchmark::RegisterBenchmark(("CatCopy" + data_name).c_str(), CatCopy, pairs)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(("MuxSubData" + data_name).c_str(), MuxSubDataStage, pairs)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(
      ("RenumberSubstream/" + std::to_string(sizes.sub_mib) + "MiB").c_str(), RenumberStage,
      pairs[0])
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(
      ("IndexPipeline/2x" + std::to_string(sizes.index_lines) + "lines").c_str(), IndexPipeline,
      index_pairs)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("AlignSubtitles/1000x1000", AlignStreams, 1000, 1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AlignSubtitles/1000x1000/dense", AlignStreams, 1000, 3)
      ->Unit(benchmark::kMillisecond);
  // A .sub as the align benchmark's: 1,000 subtitles named among its packs.
  WorkloadSpec named{1, sizes.sub_mib, 1000};
  const auto named_pair = WriteWorkload(g_folder / "named", named);
  benchmark::RegisterBenchmark(
      ("ReadStreamTimes/" + std::to_string(sizes.sub_mib) + "MiB/1000").c_str(), ReadTimes,
      named_pair[0])
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace
}  // namespace braidwell::bench

int main(int argc, char** argv) {
  namespace bench = braidwell::bench;
  // --tiny: a workload small enough for CI, where only "it still runs" counts.
  bench::Sizes sizes{50, 200'000};
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--tiny") {
      sizes = {1, 1000};
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  const char* tmp = std::getenv("TMPDIR");
  bench::g_folder = bench::fs::path(tmp && *tmp ? tmp : "/tmp") /
                    ("braidwell-engine-bench-" + std::to_string(::getpid()));
  int status = EXIT_SUCCESS;
  try {
    bench::Register(sizes);
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& failure) {
    std::cerr << "braidwell-engine-bench: " << failure.what() << '\n';
    status = EXIT_FAILURE;
  }
  benchmark::Shutdown();
  bench::fs::remove_all(bench::g_folder);
  return status;
}
