// Aligning a stream with a reference: stretches' votes for speed and offsets,
// a best path with a price per cut, then a fit to the times it matches.
#include "edits/Alignment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <system_error>
#include <thread>

#include "edits/TimeMap.h"

namespace braidwell::edits {
namespace {

constexpr int kMinSubtitles = 20;
constexpr int kMaxCuts = 4;
constexpr double kMaxOffsetMs = 600'000;
constexpr double kMaxDrift = 0.006;
// The votes: differences fall into bins of 200 ms, counted over 1.2 s, which
// holds a careless subtitler's spread, from stretches of 24 lines, half
// overlapping, short enough for a clock drift to stay inside 1.2 s.
constexpr double kBinMs = 200;
constexpr int kVoteBins = 6;
constexpr int kWindowLines = 24;
constexpr int kWindowStep = 12;
static_assert(kWindowLines == 2 * kWindowStep, "a stretch is two halves");
constexpr int kMaxCandidates = 64;
// The frame rate is chosen on about ten stretches spread over the stream
// (all of a short one), the rest voting for the chosen rate only.
constexpr int kCoarseStretches = 10;
// The path: each start or end costs its distance to the nearest reference
// one, up to 1 s (then 1); a cut costs as much as four unmatched times.
constexpr double kCostCapMs = 1000;
constexpr double kCutPrice = 4;
// Matched times: within three spreads of the fit, no closer than 120 ms and
// no further than 700 ms.
// One frame of a film: the nearness the alignment is asked for.
constexpr double kFrameMs = 40;
constexpr double kMinMatchMs = 120;
constexpr double kMaxMatchMs = 700;
// A speed that moves no subtitle of the stream by 20 ms more than a frame
// rate change does is that change; cuts that move times by less are none.
constexpr double kSnapMs = 20;
constexpr double kMinShiftMs = 30;
// A cut must move times by eight standard errors of its two segments'
// offsets: the path picks the stretch where chance leans furthest, so the
// usual three would let a careless subtitler's lean of a minute or two stand.
constexpr double kCutDeviations = 8;
constexpr std::int64_t kDriftDenominator = 10'000'000;
// The votes and the path's costs are shared among this many threads: a mux
// copies on up to four, and leaves the rest of a machine's processors free.
constexpr int kThreads = 4;

// Runs part(0) to part(parts - 1), all but the last on threads of their own,
// the last on this one, and waits for them all. A part whose thread cannot be
// started runs here too. Throws what a part throws (std::bad_alloc at most).
template <typename Part>
void InParallel(int parts, const Part& part) {
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
  const auto run = [&](int p) {
    try {
      part(p);
    } catch (...) {
      failures[static_cast<std::size_t>(p)] = std::current_exception();
    }
  };
  std::vector<int> here;
  {
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(parts));
    for (int p = 0; p + 1 < parts; ++p) {
      try {
        threads.emplace_back([&run, p] { run(p); });
      } catch (const std::system_error&) {
        here.push_back(p);
      }
    }
    run(parts - 1);
    for (const int p : here) run(p);
  }  // the threads are joined here
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

struct Rate {
  std::int64_t num;  // reference time = input time * num / den
  std::int64_t den;
  double from;  // as FrameRateChange writes it; 0 for none
  double to;
  [[nodiscard]] double Factor() const { return static_cast<double>(num) / den; }
};

constexpr double kFilm = 24000.0 / 1001;
// None first, so that it wins a tie.
constexpr Rate kRates[] = {
    {1, 1, 0, 0},
    {1001, 960, 25, kFilm},
    {960, 1001, kFilm, 25},
    {1001, 1000, 24, kFilm},
    {1000, 1001, kFilm, 24},
    {25, 24, 25, 24},
    {24, 25, 24, 25},
};

// A subtitle stream's times in milliseconds: its lines in order of start, and
// its starts and its ends, each sorted.
struct Times {
  std::vector<TimedSubtitle> lines;
  std::vector<double> starts;
  std::vector<double> ends;
};

Times TimesOf(std::span<const TimedSubtitle> subtitles) {
  Times times{{subtitles.begin(), subtitles.end()}, {}, {}};
  std::sort(times.lines.begin(), times.lines.end(),
            [](const TimedSubtitle& a, const TimedSubtitle& b) { return a.start_ms < b.start_ms; });
  for (const TimedSubtitle& line : times.lines) {
    times.starts.push_back(static_cast<double>(line.start_ms));
    times.ends.push_back(static_cast<double>(std::max(line.end_ms, line.start_ms)));
  }
  std::sort(times.starts.begin(), times.starts.end());
  std::sort(times.ends.begin(), times.ends.end());
  return times;
}

// The signed distance from `x` to the nearest of `sorted` (not empty).
double ToNearest(const std::vector<double>& sorted, double x) {
  const auto after = std::lower_bound(sorted.begin(), sorted.end(), x);
  double best = std::numeric_limits<double>::infinity();
  if (after != sorted.end()) best = *after - x;
  if (after != sorted.begin() && x - *(after - 1) < std::abs(best)) best = *(after - 1) - x;
  return best;
}

// ToNearest() for times that mostly grow from one call to the next, as a
// stream's lines in order give: its place in `sorted` moves from the last.
class NearestCursor {
 public:
  explicit NearestCursor(const std::vector<double>& sorted) : sorted_(&sorted) {}

  // The signed distance from `x` to the nearest of the times (not empty).
  double operator()(double x) {
    const std::vector<double>& s = *sorted_;
    while (at_ < s.size() && s[at_] < x) ++at_;
    while (at_ > 0 && s[at_ - 1] >= x) --at_;
    double best = std::numeric_limits<double>::infinity();
    if (at_ < s.size()) best = s[at_] - x;
    if (at_ > 0 && x - s[at_ - 1] < std::abs(best)) best = s[at_ - 1] - x;
    return best;
  }

 private:
  const std::vector<double>* sorted_;
  std::size_t at_ = 0;  // the first time not below the last x
};

// The input time of a line's start (kind 0) or end (kind 1).
double TimeOf(const TimedSubtitle& line, int kind) {
  return static_cast<double>(kind == 0 ? line.start_ms : std::max(line.end_ms, line.start_ms));
}

const std::vector<double>& ReferenceOf(const Times& reference, int kind) {
  return kind == 0 ? reference.starts : reference.ends;
}

// The strongest offset of one stretch of input lines.
struct Peak {
  int line;          // the stretch's middle line
  double at_ms;      // its time scaled, as a reference time
  double offset_ms;  // reference time minus scaled input time
  int votes;
};

struct Votes {
  int stretches = 0;
  double score = 0;          // the votes of the stretches' best offsets
  std::vector<Peak> best;    // a stretch's best offset, where it stands out
  std::vector<Peak> second;  // its next best apart from it, where that does
};

// How many stretches of 24 lines, half overlapping, `lines` lines make (the
// last may be as short as a half, the first shorter still).
int StretchCount(int lines) { return std::max(1, lines / kWindowStep); }

// Counts, for each `every`-th stretch of input lines scaled by `factor` from
// stretch `from` to before `to`, how many of their starts and ends each
// offset takes near a reference one, and keeps the offsets that stand out of
// what chance gives.
Votes Vote(const Times& reference, const Times& input, double factor, int every, int from, int to) {
  const int bins = static_cast<int>(2 * kMaxOffsetMs / kBinMs) + 1;
  // A stretch is two halves, and each half belongs to two stretches: each
  // half's votes are counted once, with their sums over kVoteBins bins from
  // each bin on, and a stretch's are its halves' sums.
  struct Half {
    std::vector<int> counts;
    std::vector<int> sums;
    int entries = 0;
    double times = 0;  // the sum of its scaled times
  };
  const int n = static_cast<int>(input.lines.size());
  const std::size_t window_count = static_cast<std::size_t>(bins - kVoteBins + 1);
  const auto count_half = [&](int from, Half& half) {
    half.counts.assign(static_cast<std::size_t>(bins), 0);
    half.entries = 0;
    half.times = 0;
    for (int j = from; j < std::min(n, from + kWindowStep); ++j) {
      for (int kind = 0; kind < 2; ++kind) {
        const double x = factor * TimeOf(input.lines[static_cast<std::size_t>(j)], kind);
        const std::vector<double>& refs = ReferenceOf(reference, kind);
        auto it = std::lower_bound(refs.begin(), refs.end(), x - kMaxOffsetMs);
        for (; it != refs.end() && *it <= x + kMaxOffsetMs; ++it) {
          ++half.counts[static_cast<std::size_t>((*it - x + kMaxOffsetMs) / kBinMs)];
          ++half.entries;
        }
        half.times += x;
      }
    }
    half.sums.resize(window_count);
    int sum = std::accumulate(half.counts.begin(), half.counts.begin() + kVoteBins, 0);
    for (std::size_t b = 0; b < window_count; ++b) {
      half.sums[b] = sum;
      if (b + kVoteBins < half.counts.size()) sum += half.counts[b + kVoteBins] - half.counts[b];
    }
  };
  std::vector<int> sums(window_count);
  Votes votes;
  Half early;
  Half late;
  count_half(from * kWindowStep, early);
  for (int stretch = from, first = from * kWindowStep; stretch < to;
       first += kWindowStep, ++stretch) {
    const int last = std::min(n, first + kWindowLines);
    if (stretch % every != 0) continue;
    ++votes.stretches;
    // Sampled stretches share no half: the early one is counted afresh.
    if (every > 1 && first > 0) count_half(first, early);
    count_half(first + kWindowStep, late);
    const int entries = early.entries + late.entries;
    const double middle = (early.times + late.times) / (2 * (last - first));
    // The stretch's sums of kVoteBins bins from each bin on; the first best.
    for (std::size_t b = 0; b < window_count; ++b) sums[b] = early.sums[b] + late.sums[b];
    const int best = static_cast<int>(std::max_element(sums.begin(), sums.end()) - sums.begin());
    // The first highest at least kVoteBins from the best, on either side: two
    // plain searches, which the bins' count makes worth keeping simple.
    int second = -1;
    const auto search = [&](int from, int to) {
      if (from >= to) return;
      const auto at = std::max_element(sums.begin() + from, sums.begin() + to) - sums.begin();
      if (second < 0 ||
          sums[static_cast<std::size_t>(at)] > sums[static_cast<std::size_t>(second)]) {
        second = static_cast<int>(at);
      }
    };
    search(0, best - kVoteBins + 1);
    search(best + kVoteBins, static_cast<int>(sums.size()));
    // Chance spreads the entries evenly: a peak must stand four deviations
    // above that.
    const double chance = static_cast<double>(entries) * kVoteBins / bins;
    const double needed = chance + 4 * std::sqrt(chance) + 4;
    const auto peak_at = [&](int b) {
      double weighted = 0;
      int total = 0;
      for (int i = b; i < b + kVoteBins; ++i) {
        const auto bin = static_cast<std::size_t>(i);
        const int count = early.counts[bin] + late.counts[bin];
        weighted += count * ((i + 0.5) * kBinMs - kMaxOffsetMs);
        total += count;
      }
      return Peak{(first + last) / 2, middle, total > 0 ? weighted / total : 0, total};
    };
    if (sums[static_cast<std::size_t>(best)] >= needed) {
      votes.best.push_back(peak_at(best));
      votes.score += sums[static_cast<std::size_t>(best)];
      if (second >= 0 && sums[static_cast<std::size_t>(second)] >= needed) {
        votes.second.push_back(peak_at(second));
      }
    }
    std::swap(early, late);
  }
  return votes;
}

// Vote() over all of the stream's stretches, `every`-th, shared among the
// threads: the same votes in the same order.
Votes VoteAll(const Times& reference, const Times& input, double factor, int every) {
  const int stretches = StretchCount(static_cast<int>(input.lines.size()));
  const int parts = std::min(kThreads, std::max(1, stretches / every / 8));
  std::vector<Votes> shares(static_cast<std::size_t>(parts));
  InParallel(parts, [&](int p) {
    // Whole multiples of `every` per part, so that each samples the same ones.
    const int per = (stretches / every + parts - 1) / parts * every;
    shares[static_cast<std::size_t>(p)] =
        Vote(reference, input, factor, every, std::min(stretches, p * per),
             std::min(stretches, (p + 1) * per));
  });
  Votes votes;
  for (Votes& share : shares) {
    votes.stretches += share.stretches;
    votes.score += share.score;
    votes.best.insert(votes.best.end(), share.best.begin(), share.best.end());
    votes.second.insert(votes.second.end(), share.second.begin(), share.second.end());
  }
  return votes;
}

// The change of offset per millisecond along the stream, from the best
// offsets of stretches a few apart (median, so that cuts do not count).
double SlopeOf(const std::vector<Peak>& peaks) {
  std::vector<double> slopes;
  for (std::size_t a = 0; a < peaks.size(); ++a) {
    for (std::size_t b = a + 2; b < peaks.size() && b <= a + 8; ++b) {
      const double span = peaks[b].at_ms - peaks[a].at_ms;
      if (span > 0) slopes.push_back((peaks[b].offset_ms - peaks[a].offset_ms) / span);
    }
  }
  if (slopes.empty()) return 0;
  const auto middle = slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2);
  std::nth_element(slopes.begin(), middle, slopes.end());
  return *middle;
}

// The offsets the path may take: every peak's, with the drift taken out,
// those closer than 150 ms joined, the best supported first.
std::vector<double> Candidates(const Votes& votes, double slope, std::vector<double> extra) {
  struct Weighted {
    double offset;
    double weight;
  };
  std::vector<Weighted> all;
  for (const auto* list : {&votes.best, &votes.second}) {
    for (const Peak& peak : *list) {
      all.push_back({peak.offset_ms - slope * peak.at_ms, static_cast<double>(peak.votes)});
    }
  }
  std::sort(all.begin(), all.end(),
            [](const Weighted& a, const Weighted& b) { return a.offset < b.offset; });
  std::vector<Weighted> joined;
  for (const Weighted& w : all) {
    if (!joined.empty() && w.offset - joined.back().offset < 150) {
      Weighted& last = joined.back();
      last.offset = (last.offset * last.weight + w.offset * w.weight) / (last.weight + w.weight);
      last.weight += w.weight;
    } else {
      joined.push_back(w);
    }
  }
  std::sort(joined.begin(), joined.end(),
            [](const Weighted& a, const Weighted& b) { return a.weight > b.weight; });
  for (const Weighted& w : joined) {
    if (extra.size() >= kMaxCandidates) break;
    extra.push_back(w.offset);
  }
  return extra;
}

// Consecutive input lines [first, last) under one offset.
struct Segment {
  int first;
  int last;
  double offset_ms;
};

// The path through the candidate offsets, line by line, with the least cost
// of distances and cuts; as segments in order.
std::vector<Segment> BestPath(const Times& reference, const Times& input, double speed,
                              const std::vector<double>& offsets) {
  const int n = static_cast<int>(input.lines.size());
  const int k_count = static_cast<int>(offsets.size());
  constexpr int kLayers = kMaxCuts + 1;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const auto state = [&](int k, int cuts) { return static_cast<std::size_t>(k * kLayers + cuts); };
  std::vector<double> previous(static_cast<std::size_t>(k_count * kLayers), kInf);
  std::vector<double> current(previous.size());
  // came_from[j][state]: the offset line j - 1 had (the same one, or a cut).
  std::vector<std::int16_t> came_from(static_cast<std::size_t>(n) * previous.size());
  // Each line's cost under each offset, the offsets shared among the
  // threads: one cursor per offset and kind, as the lines' times only grow
  // under each.
  std::vector<double> costs(static_cast<std::size_t>(n) * static_cast<std::size_t>(k_count));
  const int parts = std::min(kThreads, k_count);
  InParallel(parts, [&](int p) {
    for (int k = p; k < k_count; k += parts) {
      NearestCursor starts(reference.starts);
      NearestCursor ends(reference.ends);
      const double offset = offsets[static_cast<std::size_t>(k)];
      for (int j = 0; j < n; ++j) {
        const TimedSubtitle& line = input.lines[static_cast<std::size_t>(j)];
        const double to_start = std::abs(starts(speed * TimeOf(line, 0) + offset));
        const double to_end = std::abs(ends(speed * TimeOf(line, 1) + offset));
        costs[static_cast<std::size_t>(j) * static_cast<std::size_t>(k_count) +
              static_cast<std::size_t>(k)] =
            std::min(to_start, kCostCapMs) / kCostCapMs + std::min(to_end, kCostCapMs) / kCostCapMs;
      }
    }
  });
  // The previous line's best and second best offset per cut count, so that
  // "any other offset" is found without a loop.
  std::array<int, kLayers> best;
  std::array<int, kLayers> second;
  best.fill(-1);
  second.fill(-1);
  for (int j = 0; j < n; ++j) {
    // This line's best and second best offset per cut count, found as its
    // costs are written, for the next line's "any other offset".
    std::array<int, kLayers> next_best;
    std::array<int, kLayers> next_second;
    next_best.fill(-1);
    next_second.fill(-1);
    for (int k = 0; k < k_count; ++k) {
      const double cost = costs[static_cast<std::size_t>(j) * static_cast<std::size_t>(k_count) +
                                static_cast<std::size_t>(k)];
      for (int c = 0; c < kLayers; ++c) {
        double total = j == 0 && c == 0 ? 0 : kInf;
        auto from = static_cast<std::int16_t>(k);
        if (j > 0) {
          total = previous[state(k, c)];
          if (c > 0) {
            const int other = best[c - 1] != k ? best[c - 1] : second[c - 1];
            if (other >= 0 && previous[state(other, c - 1)] + kCutPrice < total) {
              total = previous[state(other, c - 1)] + kCutPrice;
              from = static_cast<std::int16_t>(other * kLayers + c - 1);
            } else {
              from = static_cast<std::int16_t>(k * kLayers + c);
            }
          } else {
            from = static_cast<std::int16_t>(k * kLayers + c);
          }
        }
        const double v = total + cost;
        current[state(k, c)] = v;
        came_from[static_cast<std::size_t>(j) * previous.size() + state(k, c)] = from;
        if (next_best[c] < 0 || v < current[state(next_best[c], c)]) {
          next_second[c] = next_best[c];
          next_best[c] = k;
        } else if (next_second[c] < 0 || v < current[state(next_second[c], c)]) {
          next_second[c] = k;
        }
      }
    }
    std::swap(previous, current);
    best = next_best;
    second = next_second;
  }
  auto at = static_cast<std::size_t>(std::min_element(previous.begin(), previous.end()) -
                                     previous.begin());
  std::vector<int> offset_of(static_cast<std::size_t>(n));
  for (int j = n - 1; j >= 0; --j) {
    offset_of[static_cast<std::size_t>(j)] = static_cast<int>(at) / kLayers;
    at = static_cast<std::size_t>(came_from[static_cast<std::size_t>(j) * previous.size() + at]);
  }
  std::vector<Segment> segments;
  for (int j = 0; j < n; ++j) {
    const double offset = offsets[static_cast<std::size_t>(offset_of[static_cast<std::size_t>(j)])];
    if (segments.empty() || segments.back().offset_ms != offset) {
      segments.push_back({j, j + 1, offset});
    } else {
      segments.back().last = j + 1;
    }
  }
  return segments;
}

// A speed and offsets fitted to the times matched under them.
struct Fit {
  double speed;
  std::vector<Segment> segments;
  double match_ms = kMaxMatchMs;  // how near a matched time lies
  double speed_error = 0;         // one standard error of the speed
  int matched_lines = 0;
  // Whether the ends moved with the starts. A tool that re-times only the
  // index and the stamps (ffmpeg's -itsscale with the pictures copied) leaves
  // each display time as it was; the ends then say nothing of the offset.
  bool ends_keep_pace = true;
};

// Counts and collects the input times that lie within `fit.match_ms` of a
// reference time of their kind; `pairs[g]` holds segment g's (input, reference).
int Match(const Times& reference, const Times& input, const Fit& fit,
          std::vector<std::vector<std::pair<double, double>>>* pairs) {
  int lines = 0;
  // The lines come in order of start, so their times mostly grow.
  std::array<NearestCursor, 2> nearest{NearestCursor(reference.starts),
                                       NearestCursor(reference.ends)};
  for (std::size_t g = 0; g < fit.segments.size(); ++g) {
    const Segment& segment = fit.segments[g];
    for (int j = segment.first; j < segment.last; ++j) {
      bool matched = false;
      for (int kind = 0; kind < 2; ++kind) {
        const double t = TimeOf(input.lines[static_cast<std::size_t>(j)], kind);
        const double at = fit.speed * t + segment.offset_ms;
        const double off = nearest[static_cast<std::size_t>(kind)](at);
        if (std::abs(off) <= fit.match_ms) {
          matched = true;
          if (pairs && (kind == 0 || fit.ends_keep_pace)) (*pairs)[g].emplace_back(t, at + off);
        }
      }
      lines += matched ? 1 : 0;
    }
  }
  return lines;
}

// The mean of sorted values from the `low`-th to the `high`-th (one past).
double MeanOf(const std::vector<double>& sorted, std::size_t low, std::size_t high) {
  double sum = 0;
  for (std::size_t i = low; i < high; ++i) sum += sorted[i];
  return sum / static_cast<double>(high - low);
}

// The centre of `values` (not empty; sorted here), chosen by how heavy their
// tails are (Hogg's adaptive estimate): light tails, as a subtitler's evenly
// spread timing gives, are best centred between their far ends (the 3rd and
// 97th percentiles); normal ones by the mean; heavier ones by trimmed means,
// down to the median. Each is far nearer than the others on its own kind.
double AdaptiveCentre(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const std::size_t tail = std::max<std::size_t>(1, n / 20);
  const std::size_t half = std::max<std::size_t>(1, n / 2);
  const double spread = MeanOf(values, n - half, n) - MeanOf(values, 0, half);
  const double weight =
      spread > 0 ? (MeanOf(values, n - tail, n) - MeanOf(values, 0, tail)) / spread : 0;
  if (n < 20 || weight <= 0) return MeanOf(values, 0, n);
  if (weight < 2.2) {
    const std::size_t low = n * 3 / 100;
    return (values[low] + values[n - 1 - low]) / 2;
  }
  if (weight <= 2.9) return MeanOf(values, 0, n);
  const std::size_t trim = weight <= 3.4 ? n / 4 : (n - 1) / 2;
  return MeanOf(values, trim, n - trim);
}

// Whether the matched ends lie where the matched starts put them, each end
// at its start's place plus its display time, times the speed when
// `durations_scaled`: their distances to the reference differ by less than a
// frame, or by less than their medians' own uncertainty.
bool EndsMeetStarts(const Times& reference, const Times& input, const Fit& fit,
                    bool durations_scaled) {
  std::vector<double> off[2];
  for (const Segment& segment : fit.segments) {
    for (int j = segment.first; j < segment.last; ++j) {
      const TimedSubtitle& line = input.lines[static_cast<std::size_t>(j)];
      const double start = fit.speed * TimeOf(line, 0) + segment.offset_ms;
      const double shown = TimeOf(line, 1) - TimeOf(line, 0);
      for (int kind = 0; kind < 2; ++kind) {
        const double at =
            kind == 0 ? start : start + (durations_scaled ? fit.speed * shown : shown);
        const double to = ToNearest(ReferenceOf(reference, kind), at);
        if (std::abs(to) <= fit.match_ms) off[kind].push_back(to);
      }
    }
  }
  if (off[0].size() < 20 || off[1].size() < 20) return true;
  double median[2], spread = 0;
  for (int kind = 0; kind < 2; ++kind) {
    std::vector<double>& d = off[kind];
    const auto middle = d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2);
    std::nth_element(d.begin(), middle, d.end());
    median[kind] = *middle;
    for (double& x : d) x = std::abs(x - median[kind]);
    std::nth_element(d.begin(), middle, d.end());
    spread = std::max(spread, 1.4826 * *middle);
  }
  // A median's standard error is about 1.25 sigma / sqrt(n).
  const double error = 1.25 * spread *
                       std::sqrt(1.0 / static_cast<double>(off[0].size()) +
                                 1.0 / static_cast<double>(off[1].size()));
  return std::abs(median[1] - median[0]) <= std::max(kFrameMs, 4 * error);
}

bool EndsKeepPace(const Times& reference, const Times& input, const Fit& fit) {
  return EndsMeetStarts(reference, input, fit, true);
}

// Whether the ends meet the starts with the display times as written.
bool DurationsKept(const Times& reference, const Times& input, const Fit& fit) {
  return EndsMeetStarts(reference, input, fit, false);
}

// Least squares on the matched times: one speed (unless `fixed_speed`), an
// offset per segment; then how near a matched time lies, from their spread.
void Refine(const Times& reference, const Times& input, Fit& fit, bool fixed_speed) {
  fit.ends_keep_pace = true;
  fit.ends_keep_pace = EndsKeepPace(reference, input, fit);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::vector<std::pair<double, double>>> pairs(fit.segments.size());
    Match(reference, input, fit, &pairs);
    double sxy = 0, sxx = 0;
    std::vector<double> mean_t(pairs.size()), mean_r(pairs.size());
    for (std::size_t g = 0; g < pairs.size(); ++g) {
      if (pairs[g].empty()) continue;
      for (const auto& [t, r] : pairs[g]) {
        mean_t[g] += t;
        mean_r[g] += r;
      }
      mean_t[g] /= static_cast<double>(pairs[g].size());
      mean_r[g] /= static_cast<double>(pairs[g].size());
      for (const auto& [t, r] : pairs[g]) {
        sxy += (t - mean_t[g]) * (r - mean_r[g]);
        sxx += (t - mean_t[g]) * (t - mean_t[g]);
      }
    }
    if (!fixed_speed && sxx > 0) fit.speed = sxy / sxx;
    // Each segment's offset is the median of its matched differences: a
    // careless subtitler's wrong matches pull a mean tens of ms aside.
    std::vector<double> differences;
    for (std::size_t g = 0; g < pairs.size(); ++g) {
      if (pairs[g].empty()) continue;
      differences.clear();
      for (const auto& [t, r] : pairs[g]) differences.push_back(r - fit.speed * t);
      fit.segments[g].offset_ms = AdaptiveCentre(differences);
    }
    std::vector<double> residuals;
    for (std::size_t g = 0; g < pairs.size(); ++g) {
      for (const auto& [t, r] : pairs[g]) {
        residuals.push_back(std::abs(r - fit.speed * t - fit.segments[g].offset_ms));
      }
    }
    if (residuals.empty()) break;
    const auto middle = residuals.begin() + static_cast<std::ptrdiff_t>(residuals.size() / 2);
    std::nth_element(residuals.begin(), middle, residuals.end());
    const double spread = 1.4826 * *middle;
    fit.match_ms = std::clamp(3 * spread, kMinMatchMs, kMaxMatchMs);
    fit.speed_error = sxx > 0 ? spread / std::sqrt(sxx) : 0;
  }
  fit.matched_lines = Match(reference, input, fit, nullptr);
}

// How far input line `j`'s start and end lie from their nearest reference
// times under the fit's speed and `offset`, each up to the match distance.
double LineCost(const Times& reference, const Times& input, const Fit& fit, int j, double offset) {
  double sum = 0;
  for (int kind = 0; kind < 2; ++kind) {
    const double at = fit.speed * TimeOf(input.lines[static_cast<std::size_t>(j)], kind) + offset;
    sum += std::min(std::abs(ToNearest(ReferenceOf(reference, kind), at)), fit.match_ms);
  }
  return sum;
}

// Joins a segment to a neighbour while one gains less by its own offset than
// a cut costs (kCutPrice unmatched times): a careless subtitler's timing lets
// chance give a short stretch an offset a little aside, which a cut there
// and another back would follow.
void PruneCuts(const Times& reference, const Times& input, Fit& fit) {
  const double price = kCutPrice * fit.match_ms;
  while (fit.segments.size() > 1) {
    double least = price;
    std::size_t worst = 0;
    std::size_t into = 0;
    for (std::size_t g = 0; g < fit.segments.size(); ++g) {
      const Segment& segment = fit.segments[g];
      double own = 0;
      for (int j = segment.first; j < segment.last; ++j) {
        own += LineCost(reference, input, fit, j, segment.offset_ms);
      }
      for (const std::size_t n : {g - 1, g + 1}) {
        if (n >= fit.segments.size()) continue;  // g - 1 wraps round for g = 0
        double theirs = 0;
        for (int j = segment.first; j < segment.last; ++j) {
          theirs += LineCost(reference, input, fit, j, fit.segments[n].offset_ms);
        }
        if (theirs - own < least) {
          least = theirs - own;
          worst = g;
          into = n;
        }
      }
    }
    if (least >= price) return;
    Segment& neighbour = fit.segments[into];
    neighbour.first = std::min(neighbour.first, fit.segments[worst].first);
    neighbour.last = std::max(neighbour.last, fit.segments[worst].last);
    fit.segments.erase(fit.segments.begin() + static_cast<std::ptrdiff_t>(worst));
  }
}

// The mean and variance of the differences between segment `segment`'s
// times and their nearest reference times, of those within the match distance.
struct Spread {
  int count = 0;
  double mean = 0;
  double variance = 0;
};

Spread SpreadOf(const Times& reference, const Times& input, const Fit& fit,
                const Segment& segment) {
  Spread spread;
  double sum = 0;
  double squares = 0;
  for (int j = segment.first; j < segment.last; ++j) {
    for (int kind = 0; kind < 2; ++kind) {
      const double at =
          fit.speed * TimeOf(input.lines[static_cast<std::size_t>(j)], kind) + segment.offset_ms;
      const double off = ToNearest(ReferenceOf(reference, kind), at);
      if (std::abs(off) > fit.match_ms) continue;
      ++spread.count;
      sum += off;
      squares += off * off;
    }
  }
  if (spread.count == 0) return spread;
  spread.mean = sum / spread.count;
  spread.variance = std::max(0.0, squares / spread.count - spread.mean * spread.mean);
  return spread;
}

// Joins the two segments around a cut whose shift stands less than
// kCutDeviations standard errors out of their times' spread, the least
// certain first: a careless subtitler who happens to be early for a few
// minutes after a real cut is not a second cut.
void JoinUncertain(const Times& reference, const Times& input, Fit& fit) {
  while (fit.segments.size() > 1) {
    double least = kCutDeviations;
    std::size_t at = 0;
    for (std::size_t g = 1; g < fit.segments.size(); ++g) {
      const Spread before = SpreadOf(reference, input, fit, fit.segments[g - 1]);
      const Spread after = SpreadOf(reference, input, fit, fit.segments[g]);
      if (before.count < 2 || after.count < 2) continue;  // PruneCuts weighs those
      const double error = std::sqrt(before.variance / before.count + after.variance / after.count);
      const double shift = std::abs(fit.segments[g].offset_ms - fit.segments[g - 1].offset_ms);
      const double deviations = error > 0 ? shift / error : std::numeric_limits<double>::infinity();
      if (deviations < least) {
        least = deviations;
        at = g;
      }
    }
    if (at == 0) return;
    Segment& before = fit.segments[at - 1];
    const Segment& after = fit.segments[at];
    const double a = before.last - before.first;
    const double b = after.last - after.first;
    before.offset_ms = (before.offset_ms * a + after.offset_ms * b) / (a + b);
    before.last = after.last;
    fit.segments.erase(fit.segments.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

// Moves each cut to where it leaves its two neighbouring segments' times
// nearest their reference times under the fit, each time costing its
// squared distance up to the match distance (scaled back to milliseconds):
// the path's cost, capped at a second, may let a careless subtitler's chance
// matches start a segment early, and near a cut a line meets the other
// segment's lines by chance at any distance, its own mostly nearer.
void PlaceCuts(const Times& reference, const Times& input, Fit& fit) {
  const auto cost = [&](int j, double offset) {
    double sum = 0;
    for (int kind = 0; kind < 2; ++kind) {
      const double at = fit.speed * TimeOf(input.lines[static_cast<std::size_t>(j)], kind) + offset;
      const double off =
          std::min(std::abs(ToNearest(ReferenceOf(reference, kind), at)), fit.match_ms);
      sum += off * off / fit.match_ms;
    }
    return sum;
  };
  for (std::size_t g = 1; g < fit.segments.size(); ++g) {
    Segment& before = fit.segments[g - 1];
    Segment& after = fit.segments[g];
    // Every line from the earlier one's second to the later one's last: the
    // lines from the cut on take the later offset.
    // A cut that moves times earlier holds the lines before it that would
    // come out after its first (TimeMap): each held one costs as an
    // unmatched line does, so that one chance match does not hold many.
    const auto held = [&](int at) {
      if (after.offset_ms >= before.offset_ms) return 0.0;
      const double begins =
          fit.speed * input.lines[static_cast<std::size_t>(at)].start_ms + after.offset_ms;
      int count = 0;
      for (int j = at - 1; j >= before.first; --j) {
        const double t = static_cast<double>(input.lines[static_cast<std::size_t>(j)].start_ms);
        if (fit.speed * t + before.offset_ms <= begins) break;
        ++count;
      }
      return 2 * fit.match_ms * count;
    };
    double total = 0;
    for (int j = before.first + 1; j < after.last; ++j) total += cost(j, after.offset_ms);
    double best = total + held(before.first + 1);
    int best_at = before.first + 1;
    for (int at = before.first + 1; at + 1 < after.last; ++at) {
      total += cost(at, before.offset_ms) - cost(at, after.offset_ms);
      const double with_held = total + held(at + 1);
      if (with_held < best) {
        best = with_held;
        best_at = at + 1;
      }
    }
    before.last = best_at;
    after.first = best_at;
  }
}

// Joins neighbouring segments whose offsets differ by less than a cut shows.
void JoinClose(std::vector<Segment>& segments) {
  std::vector<Segment> joined;
  for (const Segment& segment : segments) {
    if (!joined.empty() && std::abs(segment.offset_ms - joined.back().offset_ms) < kMinShiftMs) {
      const double a = joined.back().last - joined.back().first;
      const double b = segment.last - segment.first;
      joined.back().offset_ms = (joined.back().offset_ms * a + segment.offset_ms * b) / (a + b);
      joined.back().last = segment.last;
    } else {
      joined.push_back(segment);
    }
  }
  segments = std::move(joined);
}

// How many stretches' best offsets the fit agrees with within 400 ms. Two
// streams of one film agree nearly everywhere; unrelated ones, whose best
// offsets fall anywhere, only where a segment was fitted to one.
int Agreeing(const std::vector<Peak>& peaks, const Fit& fit, double factor) {
  int agreeing = 0;
  for (const Peak& peak : peaks) {
    const auto segment =
        std::find_if(fit.segments.begin(), fit.segments.end(),
                     [&](const Segment& s) { return peak.line >= s.first && peak.line < s.last; });
    if (segment == fit.segments.end()) continue;
    const double t = peak.at_ms / factor;
    const double offset = fit.speed * t + segment->offset_ms - peak.at_ms;
    agreeing += std::abs(offset - peak.offset_ms) <= 400 ? 1 : 0;
  }
  return agreeing;
}

// `share` (0 to 1) in percent with `decimals` places, as "52 %".
std::string Percent(double share, int decimals = 0) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f %%", decimals, 100 * share);
  return text;
}

Alignment NotConfident(std::string why, int matched, int total) {
  Alignment none;
  none.why_not = std::move(why);
  none.matched = matched;
  none.total = total;
  return none;
}

}  // namespace

Alignment AlignSubtitles(std::span<const TimedSubtitle> reference,
                         std::span<const TimedSubtitle> input) {
  const int total = static_cast<int>(input.size());
  if (static_cast<int>(reference.size()) < kMinSubtitles || total < kMinSubtitles) {
    return NotConfident("Too few subtitles to align: " + std::to_string(reference.size()) +
                            " in the reference stream and " + std::to_string(total) +
                            " in this one, at least " + std::to_string(kMinSubtitles) +
                            " needed in each",
                        0, total);
  }
  const Times ref = TimesOf(reference);
  const Times in = TimesOf(input);

  // The frame rate whose stretches agree best on their offsets, chosen on
  // about kCoarseStretches stretches spread over the stream: a wrong rate scatters
  // every stretch's votes alike, and rates too near to tell apart there are
  // told apart by the fitted speed. Then the chosen rate's votes in full.
  const int every = std::max(1, total / kWindowStep / kCoarseStretches);
  // The rates are voted on side by side, each on a thread.
  constexpr int kRateCount = static_cast<int>(std::size(kRates));
  std::array<Votes, kRateCount> by_rate;
  const int rate_parts = std::min(kThreads, kRateCount);
  InParallel(rate_parts, [&](int p) {
    for (int r = p; r < kRateCount; r += rate_parts) {
      by_rate[static_cast<std::size_t>(r)] =
          Vote(ref, in, kRates[r].Factor(), every, 0, StretchCount(total));
    }
  });
  const Rate* rate = &kRates[0];
  Votes votes;
  for (int r = 0; r < kRateCount; ++r) {
    if (by_rate[static_cast<std::size_t>(r)].score > votes.score) {
      votes = std::move(by_rate[static_cast<std::size_t>(r)]);
      rate = &kRates[r];
    }
  }
  if (every > 1) votes = VoteAll(ref, in, rate->Factor(), 1);
  const auto no_match = [&](const std::string& why, int matched) {
    return NotConfident("The subtitles do not line up with the reference stream's: " + why, matched,
                        total);
  };
  if (votes.best.empty()) {
    return no_match("no offset brings more of their times near the reference's than chance does",
                    0);
  }

  // Two rounds: the path under the votes' drift, then under the fitted one.
  const double slope = SlopeOf(votes.best);
  Fit fit{rate->Factor() + slope, {}};
  std::vector<double> offsets = Candidates(votes, slope, {});
  for (int round = 0; round < 2; ++round) {
    fit.segments = BestPath(ref, in, fit.speed, offsets);
    fit.match_ms = kMaxMatchMs;
    Refine(ref, in, fit, false);
    JoinClose(fit.segments);
    std::vector<double> fitted;
    for (const Segment& segment : fit.segments) fitted.push_back(segment.offset_ms);
    offsets = Candidates(votes, fit.speed - rate->Factor(), std::move(fitted));
  }

  // The usual frame rate nearest the fitted speed, taken exactly when it moves
  // no subtitle noticeably (or not beyond the fit's own error) from the fit.
  const double span = std::max(1.0, in.starts.back() - in.starts.front());
  const Rate* nearest = &kRates[0];
  for (const Rate& candidate : kRates) {
    if (std::abs(fit.speed / candidate.Factor() - 1) <
        std::abs(fit.speed / nearest->Factor() - 1)) {
      nearest = &candidate;
    }
  }
  const double from_rate = std::abs(fit.speed - nearest->Factor());
  const bool exact = from_rate * span < kSnapMs || from_rate < 4 * fit.speed_error;
  if (exact) {
    fit.speed = nearest->Factor();
    Refine(ref, in, fit, true);
    JoinClose(fit.segments);
  }
  if (fit.segments.size() > 1) {
    PruneCuts(ref, in, fit);
    JoinUncertain(ref, in, fit);
    PlaceCuts(ref, in, fit);
    Refine(ref, in, fit, exact);
  }

  // Chance: the share of lines a time of either kind meets within the match
  // distance at the reference's density. A confident match is more than
  // halfway from that to all of them.
  const double density =
      static_cast<double>(ref.starts.size()) /
      std::max(1.0, std::max(ref.starts.back(), ref.ends.back()) - ref.starts.front());
  const double per_time = std::min(1.0, 2 * fit.match_ms * density);
  const double chance = 1 - (1 - per_time) * (1 - per_time);
  const double share = static_cast<double>(fit.matched_lines) / total;
  // And most stretches of lines must have agreed on their own with the fit.
  const int agreeing = Agreeing(votes.best, fit, rate->Factor());
  // Each refusal names what fell short, and by how much.
  const double needed = chance + (1 - chance) / 2;
  const std::string meeting =
      std::to_string(fit.matched_lines) + " of " + std::to_string(total) + " meet one";
  if (fit.matched_lines < kMinSubtitles || share < needed) {
    return no_match(meeting + " (" + Percent(share) + "), where chance alone gives about " +
                        Percent(chance) + " and " + Percent(needed) + " are needed",
                    fit.matched_lines);
  }
  // Evenly timed streams (a subtitle each second, say) meet as well under
  // other offsets; moves too far for a matched time to still meet its own.
  for (const double moved_ms : {1000.0, 1500.0, 2000.0, 3000.0, 5000.0}) {
    if (moved_ms <= 2 * fit.match_ms) continue;
    for (const double by : {moved_ms, -moved_ms}) {
      Fit moved = fit;
      for (Segment& segment : moved.segments) segment.offset_ms += by;
      const int also = Match(ref, in, moved, nullptr);
      if (also >= needed * total) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f s %s", moved_ms / 1000,
                      by > 0 ? "later" : "earlier");
        return no_match(meeting + ", but " + std::to_string(also) +
                            " also meet one with every time " + seconds +
                            ", so no one offset stands out",
                        fit.matched_lines);
      }
    }
  }
  if (2 * agreeing < votes.stretches) {
    return no_match(meeting + ", but only " + std::to_string(agreeing) + " of " +
                        std::to_string(votes.stretches) +
                        " stretches of this stream agree with that offset on their own, and at "
                        "least half must",
                    fit.matched_lines);
  }
  if (static_cast<int>(fit.segments.size()) > kMaxCuts + 1) {
    return no_match(meeting + ", but only with " + std::to_string(fit.segments.size() - 1) +
                        " cuts, more than the " + std::to_string(kMaxCuts) + " an alignment finds",
                    fit.matched_lines);
  }
  if (!exact && std::abs(fit.speed / nearest->Factor() - 1) > kMaxDrift) {
    return no_match(meeting + ", but only with times " +
                        Percent(std::abs(fit.speed / nearest->Factor() - 1), 2) +
                        " apart from any frame rate change, more than a clock drifts (" +
                        Percent(kMaxDrift, 1) + ")",
                    fit.matched_lines);
  }

  Alignment alignment;
  alignment.confident = true;
  alignment.matched = fit.matched_lines;
  alignment.total = total;
  if (exact) {
    alignment.speed_num = nearest->num;
    alignment.speed_den = nearest->den;
    if (nearest->from != 0) alignment.frame_rate = FrameRateChange{nearest->from, nearest->to};
  } else {
    const std::int64_t num = std::llround(fit.speed * kDriftDenominator);
    const std::int64_t divisor = std::gcd(num, kDriftDenominator);
    alignment.speed_num = num / divisor;
    alignment.speed_den = kDriftDenominator / divisor;
  }
  alignment.durations_kept = !fit.ends_keep_pace && alignment.speed_num != alignment.speed_den &&
                             DurationsKept(ref, in, fit);
  alignment.offset_ms = std::llround(fit.segments.front().offset_ms);
  std::int64_t so_far = alignment.offset_ms;
  for (std::size_t g = 1; g < fit.segments.size(); ++g) {
    // The cut lies at the segment's first matched line: lines before it that
    // meet nothing keep the earlier offset, which keeps them in order when
    // the input has a stretch the reference lacks.
    Fit one{fit.speed, {fit.segments[g]}, fit.match_ms};
    int first = fit.segments[g].first;
    for (; first + 1 < fit.segments[g].last; ++first) {
      one.segments[0].first = first;
      one.segments[0].last = first + 1;
      if (Match(ref, in, one, nullptr) > 0) break;
    }
    const std::int64_t offset = std::llround(fit.segments[g].offset_ms);
    alignment.cuts.push_back({in.lines[static_cast<std::size_t>(first)].start_ms, offset - so_far});
    so_far = offset;
  }
  return alignment;
}

TimeEdits AlignedTimeEdits(const Alignment& alignment) {
  TimeEdits edits;
  edits.speed = Speed{alignment.speed_num, alignment.speed_den};
  edits.shift_ms = alignment.offset_ms;
  edits.cuts = alignment.cuts;
  edits.durations_kept = alignment.durations_kept;
  return edits;
}

std::int64_t MapAlignedMs(const Alignment& alignment, std::int64_t ms) {
  return TimeMap(AlignedTimeEdits(alignment)).MapMs(ms);
}

}  // namespace braidwell::edits
