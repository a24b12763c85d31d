// The check over the catalogue of pairs judged in ffmpeg, mplayer and VLC
// (tests/data/players/catalogue.tsv): each fault found at its place and
// naming the players that showed it wrong, and no problem where all three
// showed the pair right.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "check/CheckPair.h"
#include "check/CheckReportFormats.h"
#include "players/CatalogueJudgements.h"
#include "players/PlayerCatalogue.h"
#include "support/Fixtures.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::check {
namespace {

using vobsub::Effect;
using vobsub::Player;

struct Judgement {
  std::string name;
  std::string where;
  std::map<Player, std::set<Effect>> wrong;  // the players that showed it wrong, and how
};

std::set<Effect> EffectsOf(const std::string& verdict) {
  static const std::map<std::string, Effect> kWords = {{"lost", Effect::kLost},
                                                       {"time", Effect::kWrongTime},
                                                       {"colours", Effect::kWrongColours},
                                                       {"place", Effect::kWrongPlace},
                                                       {"not-offered", Effect::kNotOffered}};
  // Nothing shown at all: the subtitles lost, or the stream not offered.
  if (verdict == "nothing") return {Effect::kLost, Effect::kNotOffered};
  std::set<Effect> effects;
  std::istringstream words(verdict);
  for (std::string word; std::getline(words, word, ',');) {
    if (word == "shown") continue;
    const auto found = kWords.find(word);
    EXPECT_NE(found, kWords.end()) << word;
    if (found != kWords.end()) effects.insert(found->second);
  }
  return effects;
}

std::vector<Judgement> ReadJudgements() {
  std::vector<Judgement> judgements;
  std::istringstream lines{std::string(players::kCatalogueJudgements)};
  std::string line;
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    EXPECT_EQ(fields.size(), 6u) << line;
    if (fields.size() != 6) continue;
    Judgement judgement{fields[0], fields[2] == "-" ? "" : fields[2], {}};
    const Player order[] = {Player::kFfmpeg, Player::kMplayer, Player::kVlc};
    for (int p = 0; p < 3; ++p) {
      const std::set<Effect> effects = EffectsOf(fields[3 + static_cast<std::size_t>(p)]);
      if (!effects.empty()) judgement.wrong[order[p]] = effects;
    }
    judgements.push_back(std::move(judgement));
  }
  return judgements;
}

// Whether the problem lies where the catalogue says the fault is.
bool FoundAtPlace(const Problem& problem, const std::string& where) {
  if (where == "header" || where == "names") return !problem.line && !problem.offset;
  if (where.starts_with("line ")) return problem.line == std::stoi(where.substr(5));
  if (where.starts_with("offset ")) {
    return !problem.line && problem.offset == std::stoll(where.substr(7), nullptr, 16);
  }
  return false;
}

// The places of a pair with more than one fault, joined by "+".
std::vector<std::string> PlacesOf(const std::string& where) {
  std::vector<std::string> places;
  std::istringstream parts(where);
  for (std::string place; std::getline(parts, place, '+');) places.push_back(place);
  return places;
}

bool FoundAt(const Problem& problem, const std::string& where) {
  const std::vector<std::string> places = PlacesOf(where);
  return std::any_of(places.begin(), places.end(),
                     [&](const std::string& place) { return FoundAtPlace(problem, place); });
}

TEST(PlayerCatalogue, TheCheckSaysWhatThePlayersShowed) {
  const std::vector<players::CatalogueCase> cases = players::PlayerCatalogue();
  const std::vector<Judgement> judgements = ReadJudgements();
  ASSERT_GE(judgements.size(), 30u);
  int faults = 0;
  int found = 0;
  for (const Judgement& judgement : judgements) {
    SCOPED_TRACE(judgement.name);
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const auto& candidate) {
      return candidate.name == judgement.name;
    });
    ASSERT_NE(c, cases.end()) << "no such case";
    testing::TempDir dir;
    testing::WriteFile(dir.File(c->idx_name), c->idx);
    testing::WriteFile(dir.File(c->sub_name), c->sub);
    const std::string idx = dir.File(c->idx_name);
    const PairReport report = CheckPair(idx, vobsub::FindSubPath(idx));
    std::vector<const Problem*> problems;
    for (const Problem& problem : report.problems) {
      if (!problem.IsNote()) problems.push_back(&problem);
    }
    // Where names do not differ by case, the players find such a .sub too.
    const bool sound =
        judgement.wrong.empty() || (judgement.where == "names" && !testing::kNamesDifferByCase);
    if (sound) {
      // All three players showed it right: no false alarm.
      EXPECT_TRUE(problems.empty()) << ReportAsText(report);
      continue;
    }
    ++faults;
    // Every problem lies at the fault, and together they name exactly the
    // players that showed it wrong, each with at least one effect it showed.
    std::map<Player, std::set<Effect>> named;
    bool here = !problems.empty();
    for (const Problem* problem : problems) {
      here = here && FoundAt(*problem, judgement.where);
      for (const vobsub::PlayerHit& hit : problem->hits) named[hit.player].insert(hit.effect);
    }
    // And every place of the fault is told.
    for (const std::string& place : PlacesOf(judgement.where)) {
      here = here && std::any_of(problems.begin(), problems.end(), [&](const Problem* problem) {
               return FoundAtPlace(*problem, place);
             });
    }
    EXPECT_TRUE(here) << "expected at " << judgement.where << "\n" << ReportAsText(report);
    std::set<Player> expected_players, named_players;
    for (const auto& [player, effects] : judgement.wrong) expected_players.insert(player);
    for (const auto& [player, effects] : named) {
      named_players.insert(player);
      const auto judged = judgement.wrong.find(player);
      if (judged == judgement.wrong.end()) continue;
      EXPECT_TRUE(std::any_of(effects.begin(), effects.end(),
                              [&](Effect effect) { return judged->second.contains(effect); }))
          << vobsub::PlayerName(player) << " " << vobsub::EffectName(*effects.begin());
    }
    EXPECT_EQ(named_players, expected_players) << ReportAsText(report);
    if (here && named_players == expected_players) ++found;
  }
  // Every case of the catalogue has been judged.
  EXPECT_EQ(judgements.size(), cases.size());
  EXPECT_EQ(found, faults);
}

}  // namespace
}  // namespace braidwell::check
