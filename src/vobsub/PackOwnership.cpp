/*
 * Turns what an index says about its streams into runs of packs to renumber, and from those runs
 * derives the owner of each pack of a single pair. For each input the planner takes the whole span
 * for a lone stream, otherwise tries the numbers the packs already carry, and falls back on
 * fileposes when those do not qualify. The pair function builds one artificial input and goes
 * through the same planner, so both answers follow one rule. Inputs must come in file order, since
 * runs are only appended or joined to the last one.
 */
#include "vobsub/PackOwnership.h"

#include <algorithm>
#include <array>

#include "vobsub/PackLayout.h"

namespace braidwell::vobsub {
namespace {

constexpr auto kPack = static_cast<std::int64_t>(kPackSize);

void AddRun(SubstreamPlan& plan, PackRun run) {
  // Empty runs are dropped, so each run in the plan covers at least one byte.
  if (run.begin >= run.end) return;
  // Neighbours that write the same number are one run.
  if (!plan.empty() && run.number && plan.back().number == run.number &&
      plan.back().end == run.begin) {
    // Only runs with a fixed number get here; [0, 4096) and [4096, 6144) both writing 0x21 become
    // [0, 6144). Rename runs stay separate, as their lists may differ.
    plan.back().end = run.end;
    return;
  }
  plan.push_back(std::move(run));
}

// Tagged packs: a pack carrying 0x20 + d goes to the first stream that declares
// index d. The numbers that change, or nothing when the input is not tagged
// (fewer than two such numbers present).
std::optional<std::vector<std::pair<std::uint8_t, std::uint8_t>>> TagRenames(
    const InputSpan& input) {
  std::array<std::optional<std::uint8_t>, 256> to{};
  for (const StreamMarks& stream : input.streams) {
    if (!stream.declared_index) continue;
    const std::uint32_t tag = kFirstSubstream + *stream.declared_index;
    // The range test must precede the array access: the largest index that fits is 0xDF, giving
    // tag 0xFF. An occupied slot means an earlier stream declared this index, and that one keeps
    // it.
    if (*stream.declared_index > 0xFF - kFirstSubstream || to[tag]) continue;
    to[tag] = SubstreamNumber(stream.number);
  }
  std::vector<std::pair<std::uint8_t, std::uint8_t>> renamed;
  int tags_present = 0;
  for (std::size_t tag = 0; tag < to.size(); ++tag) {
    if (!to[tag]) continue;
    if (input.numbers_present[tag]) ++tags_present;
    // Streams declaring 0 and 1 but numbered 2 and 3 give 0x20 to 0x22 and 0x21 to 0x23. An empty
    // list still means tagged, with nothing to change.
    if (*to[tag] != tag) renamed.emplace_back(static_cast<std::uint8_t>(tag), *to[tag]);
  }
  if (tags_present < 2) return std::nullopt;
  return renamed;
}

// Untagged packs: the fileposes inside the span mark where each stream's packs begin.
void PlanByFileposes(const InputSpan& input, SubstreamPlan& plan) {
  struct Mark {
    std::int64_t filepos;
    std::size_t stream;
  };
  std::vector<Mark> marks;
  for (std::size_t s = 0; s < input.streams.size(); ++s) {
    for (const std::uint32_t filepos : input.streams[s].fileposes) {
      if (filepos >= input.begin && filepos < input.end) marks.push_back({filepos, s});
    }
  }
  if (marks.empty()) return;
  std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
    return a.filepos != b.filepos ? a.filepos < b.filepos : a.stream < b.stream;
  });
  const std::int64_t packs = (input.end - input.begin) / kPack;
  // The packs before the smallest filepos go to the stream that owns it.
  std::size_t head = 0;
  while (head + 1 < marks.size() && marks[head + 1].filepos == marks[0].filepos) ++head;
  // (first pack, owning stream), first packs ascending.
  std::vector<std::pair<std::int64_t, std::size_t>> owners{{0, marks[head].stream}};
  for (const Mark& mark : marks) {
    // A filepos inside a pack leaves that pack to the stream before.
    const std::int64_t first = (mark.filepos - input.begin + kPack - 1) / kPack;
    // Rounding up can pass the last pack: in a span of 3 packs starting at 0, filepos 5000 gives
    // 3. The marks ascend, so no later one can fit either.
    if (first >= packs) break;
    if (owners.back().first == first) {
      // The later mark wins: fileposes 100 and 2048 both round to pack 1, and the second is the
      // nearer one below its start.
      owners.back().second = mark.stream;
    } else {
      owners.emplace_back(first, mark.stream);
    }
  }
  for (std::size_t i = 0; i < owners.size(); ++i) {
    const std::int64_t last = i + 1 < owners.size() ? owners[i + 1].first : packs;
    AddRun(plan, {input.begin + owners[i].first * kPack,
                  input.begin + last * kPack,
                  SubstreamNumber(input.streams[owners[i].second].number),
                  {}});
  }
}

}  // namespace

std::uint8_t SubstreamNumber(int number) {
  return static_cast<std::uint8_t>(kFirstSubstream + number);
}

SubstreamPlan PlanSubstreams(std::span<const InputSpan> inputs) {
  SubstreamPlan plan;
  for (const InputSpan& input : inputs) {
    if (input.streams.empty()) continue;
    if (input.streams.size() == 1) {
      AddRun(plan, {input.begin, input.end, SubstreamNumber(input.streams[0].number), {}});
      continue;
    }
    if (auto renamed = TagRenames(input)) {
      // With nothing to rename no run is added, but the input is still settled and must not reach
      // the filepos rule.
      if (!renamed->empty())
        AddRun(plan, {input.begin, input.end, std::nullopt, *std::move(renamed)});
      continue;
    }
    PlanByFileposes(input, plan);
  }
  return plan;
}

std::optional<std::uint8_t> NumberUnder(const PackRun& run, std::uint8_t current) {
  if (run.number) return run.number;
  // The first match ends the search, so renames do not chain: with 0x20 to 0x21 and 0x21 to 0x22,
  // a pack carrying 0x20 ends as 0x21.
  for (const auto& [from, to] : run.renamed) {
    if (from == current) return to;
  }
  return std::nullopt;
}

PairOwnership OwnPairPacks(std::span<const std::optional<std::uint32_t>> declared,
                           std::span<const TimestampRef> timestamps,
                           std::span<const std::int16_t> numbers) {
  InputSpan span;
  span.end = static_cast<std::int64_t>(numbers.size()) * kPack;
  for (std::size_t s = 0; s < declared.size(); ++s) {
    // Numbering streams by position lets a final pack number be turned back into a stream by
    // subtracting 0x20.
    span.streams.push_back({static_cast<int>(s), declared[s], {}});
  }
  for (const TimestampRef& ref : timestamps) {
    // Each reference must name a stream within declared, as the index is not checked here.
    span.streams[static_cast<std::size_t>(ref.stream)].fileposes.push_back(ref.filepos);
  }
  for (const std::int16_t number : numbers) {
    // The marker -1 has to be skipped, since as an unsigned position it lies outside the bitset
    // and set() would throw.
    if (number != kNotSubtitle) span.numbers_present.set(static_cast<std::size_t>(number));
  }
  PairOwnership ownership;
  ownership.tagged = span.streams.size() >= 2 && TagRenames(span).has_value();
  const SubstreamPlan plan = PlanSubstreams({&span, 1});
  ownership.owners.assign(numbers.size(), kNoStream);
  // Packs and runs both ascend, so this index only moves forward and one pass serves all packs.
  std::size_t next_run = 0;
  for (std::size_t p = 0; p < numbers.size(); ++p) {
    if (numbers[p] == kNotSubtitle) continue;
    const auto offset = static_cast<std::int64_t>(p) * kPack;
    while (next_run < plan.size() && plan[next_run].end <= offset) ++next_run;
    auto number = static_cast<std::uint8_t>(numbers[p]);
    if (next_run < plan.size() && plan[next_run].begin <= offset) {
      number = NumberUnder(plan[next_run], number).value_or(number);
    }
    const int stream = number - kFirstSubstream;
    // A number below 0x20 or beyond the declared streams leaves the pack with kNoStream.
    if (stream >= 0 && static_cast<std::size_t>(stream) < declared.size()) {
      ownership.owners[p] = stream;
    }
  }
  return ownership;
}

}  // namespace braidwell::vobsub
