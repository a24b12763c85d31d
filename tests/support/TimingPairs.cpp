// The alignment tests' timings: a film's dialogue and another subtitler's copy.
#include "support/TimingPairs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace braidwell::testing {
namespace {

// One subtitle on its way into the copy, in milliseconds kept as fractions until the end. `truth`
// is its start on the reference's clock, empty for a line that the reference does not have.
struct Line {
  double start;
  double end;
  std::optional<double> truth;
};

double Uniform(std::mt19937& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// Draws once from the generator whatever `p` is. A `p` of 0 never comes true, since no draw lies
// below 0.
bool Chance(std::mt19937& random, double p) { return Uniform(random, 0, 1) < p; }

}  // namespace

// Lengths gather around 2.2 s and are held between 0.7 and 7 s. About 15 in 100 subtitles are
// followed by a pause of 4 to 30 s, the others by 80 ms plus 1.5 s on average, so the subtitles
// come out in order and do not overlap.
std::vector<edits::TimedSubtitle> MakeFilm(std::mt19937& random, int count) {
  std::lognormal_distribution<double> shown(std::log(2200.0), 0.45);
  std::exponential_distribution<double> apart(1 / 1500.0);
  std::vector<edits::TimedSubtitle> film;
  double at = Uniform(random, 20'000, 60'000);
  for (int i = 0; i < count; ++i) {
    const double length = std::clamp(shown(random), 700.0, 7000.0);
    film.push_back({std::llround(at), std::llround(at + length)});
    at += length + (Chance(random, 0.15) ? Uniform(random, 4000, 30'000) : 80 + apart(random));
  }
  return film;
}

RetimedCopy Retime(const std::vector<edits::TimedSubtitle>& film, const Retiming& retiming,
                   std::mt19937& random) {
  std::vector<Line> lines;
  for (std::size_t i = 0; i < film.size(); ++i) {
    // A line must pass both draws: with `kept` at 0.9 and `dropped` at 0.1, about 81 in 100 stay.
    if (!Chance(random, retiming.kept) || Chance(random, retiming.dropped)) continue;
    auto start = static_cast<double>(film[i].start_ms);
    auto end = static_cast<double>(film[i].end_ms);
    // Joins the line with the next one if less than 1.5 s lies between them. Moving `i` on uses
    // the next line up, so it is neither dropped nor added a second time.
    if (i + 1 < film.size() && film[i + 1].start_ms - film[i].end_ms < 1500 &&
        Chance(random, retiming.merged)) {
      end = static_cast<double>(film[++i].end_ms);
    }
    // Cuts a line of 2 s or more near its middle, leaving 80 ms between the parts: 1000 to 4000
    // cut at 2500 becomes 1000 to 2420 and 2500 to 4000.
    if (end - start >= 2000 && Chance(random, retiming.split)) {
      const double middle = start + (end - start) * Uniform(random, 0.4, 0.6);
      lines.push_back({start, middle - 80, start});
      start = middle;
    }
    lines.push_back({start, end, start});
  }
  const double jitter = retiming.jitter_ms;
  // Both ends move independently, and the end is held at least 300 ms after the start. The truth
  // is set after the shift, so the jitter counts as part of the right place and not as an error.
  for (Line& line : lines) {
    line.start += Uniform(random, -jitter, jitter);
    line.end = std::max(line.start + 300, line.end + Uniform(random, -jitter, jitter));
    line.truth = line.start;
  }
  const auto added =
      static_cast<int>(std::lround(retiming.added * static_cast<double>(film.size())));
  // The extra lines fall anywhere between the film's first start and last end, so the film must
  // not be empty.
  const auto first = static_cast<double>(film.front().start_ms);
  const auto last = static_cast<double>(film.back().end_ms);
  for (int i = 0; i < added; ++i) {
    const double start = Uniform(random, first, last);
    lines.push_back({start, start + Uniform(random, 1000, 3000), std::nullopt});
  }

  // The releases' scenes, then their clocks. A line is lost when its start
  // falls in a scene only the reference has; later ones move.
  std::vector<SceneChange> scenes = retiming.scenes;
  std::sort(scenes.begin(), scenes.end(),
            [](const SceneChange& a, const SceneChange& b) { return a.at_ms < b.at_ms; });
  // Takes a reference time to the copy's clock. With one scene of 10000 ms at 60000 that the input
  // has, an offset of 500 and a speed of 1.25, 90000 becomes (90000 + 10000 - 500) / 1.25 = 79600.
  const auto moved = [&](double t) {
    double by = 0;
    for (const SceneChange& scene : scenes) {
      if (t >= scene.at_ms) by += scene.input_has ? scene.length_ms : -scene.length_ms;
    }
    return (t + by - retiming.offset_ms) / retiming.speed;
  };
  const auto lost = [&](double t) {
    return std::any_of(scenes.begin(), scenes.end(), [t](const SceneChange& scene) {
      return !scene.input_has && t >= scene.at_ms && t < scene.at_ms + scene.length_ms;
    });
  };
  RetimedCopy copy;
  std::vector<Line> kept;
  for (const Line& line : lines) {
    if (!lost(line.start)) kept.push_back({moved(line.start), moved(line.end), line.truth});
  }
  // The added lines stand at the end until now. The truth travels inside each line, so sorting
  // cannot part it from its subtitle, and the two lists filled below match index by index.
  std::sort(kept.begin(), kept.end(),
            [](const Line& a, const Line& b) { return a.start < b.start; });
  for (const Line& line : kept) {
    copy.subtitles.push_back({std::llround(line.start), std::llround(line.end)});
    copy.truth_ms.push_back(line.truth);
  }
  return copy;
}

// Compares by position, so `times` must follow the order of the copy's subtitles, and whatever one
// list has beyond the other is ignored. Lines without a truth count neither as belonging nor as
// placed, and a distance of exactly 40 ms still counts as placed.
WithinFrame PlacedWithinFrame(const std::vector<std::int64_t>& times, const RetimedCopy& copy) {
  WithinFrame within;
  for (std::size_t i = 0; i < times.size() && i < copy.truth_ms.size(); ++i) {
    if (!copy.truth_ms[i]) continue;
    ++within.belonging;
    within.placed += std::abs(static_cast<double>(times[i]) - *copy.truth_ms[i]) <= 40 ? 1 : 0;
  }
  return within;
}

}  // namespace braidwell::testing
