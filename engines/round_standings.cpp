// The standings of a round-robin group: the rows of its entrants, ordered by points and the
// tie-break chain of standings.h.
#include <algorithm>
#include <charconv>

#include "engines/round.h"
#include "engines/standings.h"
#include "model/member.h"

namespace qorn {

// Works out tie-break keys for the rows it is given. ComputeRatios fills in the figures,
// ResolveTies turns them into keys, and SubStandings calls both again for a smaller set of tied
// players. It only refers to the group, so it must not outlive it, and error holds the reason when
// a step returns false.
struct CStandingsBuilder {
  const CRound& group;
  std::string error;

  static CRational KeyValue(const CStandingsRow& r, int kind) {
    switch (kind) {
      case kTieKeyPoints:
        // Points become a fraction over 1, so that they compare with the same code as the ratios.
        return CRational(r.points, 1);
      case kTieKeyMatches:
        return r.matchesRatio;
      case kTieKeySets:
        return r.setsRatio;
      default:
        return r.pointsRatio;
    }
  }

  // Sets and points of one match seen from side s (team ties: over their individual matches).
  void AddSetsAndPoints(const CTMatch& m, int s, int64_t& setsWon, int64_t& setsLost,
                        int64_t& pointsWon, int64_t& pointsLost) const {
    // Scores are mirrored for side 1: a set of 11-8 adds 8 won and 11 lost. countSets is off where
    // the sets were already taken from the match, which would otherwise count them twice; a level
    // set counts for neither side.
    auto addSets = [&](const std::vector<CSetScore>& sets, bool countSets) {
      for (const CSetScore& set : sets) {
        const int64_t mine = s == 0 ? set.pointsA : set.pointsB;
        const int64_t theirs = s == 0 ? set.pointsB : set.pointsA;
        pointsWon += mine;
        pointsLost += theirs;
        if (countSets && mine > theirs) ++setsWon;
        if (countSets && mine < theirs) ++setsLost;
      }
    };
    if (group.GetTeamFormat() == 0 || !m.IsTeamTie()) {
      // A single match: its sets won, and the points of its sets.
      setsWon += m.GetSetsWon(s);
      setsLost += m.GetSetsWon(1 - s);
      addSets(m.GetSetScores(), false);
      return;
    }
    for (int i = 0; i < m.GetSubMatchCount(); ++i) {
      if (const CTMatch* sub = m.GetSubMatch(i); sub != nullptr) {
        addSets(sub->GetSetScores(), true);
      }
    }
  }

  static int32_t Clamp(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  }

  // Differences and ratios of every row over the counted matches against rows of equal points.
  void ComputeRatios(std::vector<CStandingsRow>& rows, const std::vector<const CTMatch*>& matches) {
    for (CStandingsRow& r : rows) {
      int64_t mw = 0, ml = 0, sw = 0, sl = 0, pw = 0, pl = 0;
      // Marks a row that shares its points with at least one other row in the set.
      r.tieFlag = 0;
      for (const CStandingsRow& o : rows) {
        if (&o != &r && o.points == r.points) r.tieFlag = 1;
      }
      for (const CTMatch* m : matches) {
        const int status = m->GetStatus();
        const int outcome = m->GetOutcomeCode();
        // Only matches actually played out count here. A win by default earns points in the
        // tallies but has no influence on the ratios.
        if ((status != kMatchFinished && status != kMatchCompleted) ||
            (outcome != kOutcomeFirstWon && outcome != kOutcomeSecondWon)) {
          continue;
        }
        const CMember* a = m->GetParticipant(0);
        const CMember* b = m->GetParticipant(1);
        if (a == nullptr || b == nullptr) continue;
        int s = -1;
        const CMember* other = nullptr;
        if (a == r.member) {
          s = 0;
          other = b;
        } else if (b == r.member) {
          s = 1;
          other = a;
        } else {
          continue;
        }
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [other](const CStandingsRow& x) { return x.member == other; });
        // Results against opponents on other points are ignored: for a player on 4 points, only
        // matches against others on 4 count.
        if (it == rows.end() || it->points != r.points) continue;
        if (group.GetTeamFormat() != 0 && m->IsTeamTie()) {
          // For a team tie the result of the tie itself feeds the match figures, while sets and
          // points come from its individual matches. In a single match the win or loss counts as
          // one.
          mw += m->GetSetsWon(s);
          ml += m->GetSetsWon(1 - s);
        } else if (outcome == (s == 0 ? kOutcomeFirstWon : kOutcomeSecondWon)) {
          ++mw;
        } else {
          ++ml;
        }
        AddSetsAndPoints(*m, s, sw, sl, pw, pl);
      }
      r.matchDifference = Clamp(mw - ml);
      r.setDifference = Clamp(sw - sl);
      r.pointDifference = Clamp(pw - pl);
      // A player unbeaten in the counted matches has 0 as the second figure, so CRational receives
      // zero denominators in normal use. The tie-break keys use these fractions, not the doubles
      // set below.
      r.matchesRatio = CRational(Clamp(mw), Clamp(ml));
      r.setsRatio = CRational(Clamp(sw), Clamp(sl));
      r.pointsRatio = CRational(Clamp(pw), Clamp(pl));
      r.matchesRatioValue = r.matchesRatio.ToDouble(10000);
      r.setsRatioValue = r.setsRatio.ToDouble(10000);
      r.pointsRatioValue = r.pointsRatio.ToDouble(10000);
    }
  }

  // Adds one criterion at a time to every row until it splits the set. Groups still level then get
  // a table of their own, whose keys are appended, and later criteria are left to that table. If
  // no criterion splits the set, the rows stay level and true is returned. Points of 6, 4, 4, 4
  // split at once, and the three on 4 are compared among themselves.
  bool ResolveTies(std::vector<CStandingsRow*>& set) {
    for (int kind = kTieKeyPoints; kind <= kTieKeyGamePoints; ++kind) {
      for (CStandingsRow* r : set) r->keys.emplace_back(kind, KeyValue(*r, kind));
      std::vector<std::vector<CStandingsRow*>> classes;
      for (CStandingsRow* r : set) {
        // Comparing with the first row is enough, as all rows in a class have equal keys.
        auto it = std::find_if(classes.begin(), classes.end(), [r](const auto& c) {
          return CompareTieBreakKeys(c.front()->keys, r->keys) == 0;
        });
        if (it == classes.end())
          classes.push_back({r});
        else
          it->push_back(r);
      }
      if (classes.size() <= 1) continue;
      for (auto& c : classes) {
        if (c.size() < 2) continue;
        std::vector<std::vector<CTieBreakKey>> keys;
        // Recursion ends because a class is smaller than the set it was split from.
        if (!SubStandings(c, keys)) return false;
        for (size_t i = 0; i < c.size(); ++i) {
          // keys[i] belongs to c[i], since SubStandings returns its keys in the order of the
          // class.
          c[i]->keys.insert(c[i]->keys.end(), keys[i].begin(), keys[i].end());
        }
      }
      return true;
    }
    return true;
  }

  // Ranks the tied players as if they had formed a group of their own, using only the matches
  // between them. The class rows are only read; the new keys come back through keys.
  bool SubStandings(const std::vector<CStandingsRow*>& cls,
                    std::vector<std::vector<CTieBreakKey>>& keys) {
    auto inClass = [&cls](const CMember* m) {
      return m != nullptr && std::any_of(cls.begin(), cls.end(),
                                         [m](const CStandingsRow* r) { return r->member == m; });
    };
    std::vector<const CTMatch*> among;
    for (const CTMatch& m : group.GetMatchVector()) {
      if (inClass(m.GetParticipant(0)) && inClass(m.GetParticipant(1))) among.push_back(&m);
    }
    const size_t k = cls.size();
    // Each pair must have exactly one match, so 3 tied players need 3 and 4 need 6. Undecided
    // matches count towards this total and are skipped further down.
    if (among.size() != k * (k - 1) / 2) {
      error = "unexpected number of matches/players";
      return false;
    }
    std::vector<CStandingsRow> sub(k);
    for (size_t i = 0; i < k; ++i) {
      sub[i].member = cls[i]->member;
      sub[i].position = cls[i]->position;
    }
    for (const CTMatch* m : among) {
      if (m->GetWinnerSide() == 0) continue;
      CStandingsRow* rows[2] = {nullptr, nullptr};
      for (int s = 0; s < 2; ++s) {
        for (CStandingsRow& r : sub) {
          // Both entries get filled, because inClass has already confirmed that the two sides
          // belong to the class.
          if (r.member == m->GetParticipant(s)) rows[s] = &r;
        }
      }
      // Has to score outcomes as TallyResults does, or the small table would award points
      // differently from the main one.
      switch (m->GetOutcomeCode()) {
        case kOutcomeFirstWon:
          ++rows[0]->wins;
          break;
        case kOutcomeFirstWonByDefault:
          ++rows[0]->wins;
          ++rows[1]->forfeits;
          break;
        case kOutcomeSecondWon:
          ++rows[1]->wins;
          break;
        case kOutcomeSecondWonByDefault:
          ++rows[1]->wins;
          ++rows[0]->forfeits;
          break;
        default:
          break;
      }
      ++rows[0]->played;
      ++rows[1]->played;
    }
    for (CStandingsRow& r : sub) {
      r.points = CRound::ComputePoints(r.wins, r.played - r.wins, r.forfeits);
    }
    ComputeRatios(sub, among);
    // The pointers stay valid because sub was given its full size at the start and doesn't grow.
    std::vector<CStandingsRow*> ptrs;
    for (CStandingsRow& r : sub) ptrs.push_back(&r);
    if (!ResolveTies(ptrs)) return false;
    keys.clear();
    for (CStandingsRow& r : sub) keys.push_back(r.keys);
    return true;
  }
};

// Reads the tallies as they stand, so TallyResults has to run first when results have changed.
// Returns -1 if a place is free or the ties cannot be worked out; m_rows is replaced only at the
// very end, so the former rows survive a failure.
int CRound::ComputeStandings() {
  if (CountPlacedPlayers() != GetPlayerCount() || GetPlayerCount() < 2) return -1;
  std::vector<CStandingsRow> rows;
  rows.reserve(static_cast<size_t>(GetPlayerCount()));
  for (int i = 0; i < GetPlayerCount(); ++i) {
    const CRoundPosition& p = m_positions[static_cast<size_t>(i)];
    CStandingsRow r;
    r.member = p.member;
    r.position = i;
    r.wins = p.wins;
    r.played = p.played;
    r.forfeits = p.forfeits;
    r.points = ComputePoints(p.wins, p.played - p.wins, p.forfeits);
    r.randomKey = StandingsRandomKey(p.member->GetTieBreakKey(), m_seed);
    GetExclusionFlags(p.member, &r.exclusionFlags);
    if (p.member->GetReservedFlag3() != 0) r.wins = -1;
    rows.push_back(std::move(r));
  }
  CStandingsBuilder builder{*this, std::string()};
  std::vector<const CTMatch*> all;
  all.reserve(m_matches.size());
  for (const CTMatch& m : m_matches) all.push_back(&m);
  builder.ComputeRatios(rows, all);
  std::vector<CStandingsRow*> ptrs;
  ptrs.reserve(rows.size());
  // rows must not grow or be reordered between here and the end of ResolveTies, which writes keys
  // through these pointers; sorting therefore comes afterwards.
  for (CStandingsRow& r : rows) {
    r.keys.clear();
    r.drawFlag = 0;
    ptrs.push_back(&r);
  }
  if (!builder.ResolveTies(ptrs)) {
    m_lastError = builder.error;
    return -1;
  }
  // A positive comparison puts a ahead. Rows that compare equal keep the order of their places.
  std::stable_sort(rows.begin(), rows.end(), [](const CStandingsRow& a, const CStandingsRow& b) {
    return CompareStandingsRows(a, b, nullptr) > 0;
  });
  for (size_t i = 1; i < rows.size(); ++i) {
    int stage = -1;
    CompareStandingsRows(rows[i - 1], rows[i], &stage);
    // Both neighbours are flagged, so with three rows level in this way the middle one is caught
    // twice and all three carry the flag. The flag makes FormatTieBreakText show the random key.
    if (stage == 2) rows[i - 1].drawFlag = rows[i].drawFlag = 1;
  }
  m_rows = std::move(rows);
  return 1;
}

// Reads the rows from the last ComputeStandings, so it is false before the first one.
bool CRound::HasDrawnTie() const {
  return std::any_of(m_rows.begin(), m_rows.end(),
                     [](const CStandingsRow& r) { return r.drawFlag != 0; });
}

namespace {

// The decimal digits of value (with its sign), as "%d" and "%u" print them.
template <typename Int>
void AppendDecimal(std::string& text, Int value) {
  // Room for the longest 64-bit value, 20 characters including its sign. to_chars writes no
  // terminator, hence the append with a length.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace

// Lists the keys in the order they were applied, for example "P=4; I=1/1; S=3/2". Keys from a
// table among tied players follow the first ones, so the same label can occur more than once.
std::string CRound::FormatTieBreakText(const CStandingsRow& row) const {
  // Built by appending (a group's row is formatted for every publication of the meeting).
  std::string text = FormatExclusionMark(row.exclusionFlags, true);
  // Before a first match the keys say nothing, so only the exclusion mark, if there is one, is
  // shown.
  if (row.played <= 0) return text;
  for (const CTieBreakKey& key : row.keys) {
    if (!text.empty()) text += "; ";
    const CRational& v = key.second;
    const char* ratioName = nullptr;
    switch (key.first) {
      case kTieKeyPoints:
        text += "P=";
        // Points were stored over 1, so the numerator is enough. The game-point ratio also prints
        // "P=", but with a slash and a second figure.
        AppendDecimal(text, v.Numerator());
        break;
      case kTieKeyMatches:
        ratioName = "I=";
        break;
      case kTieKeySets:
        ratioName = "S=";
        break;
      case kTieKeyGamePoints:
        ratioName = "P=";
        break;
      default:
        text += "?";
        break;
    }
    if (ratioName != nullptr) {
      text += ratioName;
      AppendDecimal(text, v.Numerator());
      text += '/';
      AppendDecimal(text, v.Denominator());
    }
  }
  if (row.drawFlag != 0) {
    if (!text.empty()) text += "; ";
    text += "RND=";
    AppendDecimal(text, row.randomKey);
  }
  return text;
}

// With a null out it only tests whether the row exists. The rows are read as last computed, with
// no recount.
int CRound::GetStandingsRow(int index, CStandingsRowOut* out) const {
  if (index < 0 || index >= GetRowCount()) return 0;
  if (out == nullptr) return 1;
  const CStandingsRow& r = m_rows[static_cast<size_t>(index)];
  out->member = r.member;
  out->position = r.position;
  out->played = r.played;
  out->wins = r.wins;
  out->losses = r.played - r.wins;
  out->forfeits = r.forfeits;
  out->tieFlag = r.tieFlag;
  out->exclusionFlags = r.exclusionFlags;
  out->setDifference = r.setDifference;
  out->pointDifference = r.pointDifference;
  out->setsRatioValue = r.setsRatioValue;
  out->pointsRatioValue = r.pointsRatioValue;
  out->points = ComputePoints(r.wins, r.played - r.wins, r.forfeits);
  out->matchDifference = r.matchDifference;
  out->matchesRatioValue = r.matchesRatioValue;
  out->tieBreakText = FormatTieBreakText(r);
  return 1;
}

}  // namespace qorn
