/*
 * Turns finished matches into rating changes and prints them as a ranking. RateMatch appends one
 * record per side to m_records, BuildRanking sums those into m_ranking, and ReportText prints
 * m_ranking with the details looked up in m_records. BuildRanking has to run after the last match
 * and before the report, which otherwise shows the previous ranking or none.
 */
#include "rankings/elo_ranker.h"

#include <algorithm>
#include <cmath>

#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "platform/atomic_file.h"

namespace qorn {

// With sigma 750, a lead of 750 gives c = -1 and a score of 1 / (1 + e^-1) = 0.731. The cut-offs
// also keep std::exp from overflowing on huge ratios.
double EloExpectedScore(double difference, double sigma) {
  double c = -(difference / sigma);
  if (c < -100) return 1.0;
  if (c > 100) return 0.0;
  return 1.0 / (1.0 + std::exp(c));
}

// With equal K factors the two changes cancel out. At K 200 and sigma 750, a side 750 points ahead
// gains 200 x (1 - 0.731) = 53.8 by winning and drops 146.2 by losing.
void EloRatingChanges(double pointsA, double pointsB, bool aWon, double kA, double kB, double sigma,
                      double* changeA, double* changeB) {
  double e = EloExpectedScore(pointsA - pointsB, sigma);
  double s = aWon ? 1.0 : 0.0;
  *changeA = kA * (s - e);
  *changeB = kB * ((1.0 - s) - (1.0 - e));
}

int CEloRanker::FilterGara(CGara* gara) { return m_filter == nullptr || gara == m_filter ? 1 : 0; }

int CEloRanker::VisitMatch(CTMatch* match) {
  RateMatch(match, GetGara());
  return 1;
}

void CEloRanker::RateMatch(CTMatch* match, CGara* gara) {
  if (match == nullptr) return;
  if (match->GetStatus() != 4 && match->GetStatus() != 5) return;
  // The winner is numbered 1 or 2, while the sides below are indexed 0 and 1.
  int winner = match->GetWinnerSide();
  if (winner != 1 && winner != 2) return;
  // A walkover (a side absent or disqualified) and a retirement with a declared winner are rated
  // like any other finished match; a bye is not, whether its side is left empty (a knock-out) or
  // held by a placeholder that loses by walkover (a Top AB or Top A, an entered placeholder not
  // yet replaced by its qualifier): a placeholder is nobody, to be rated or ranked.
  CMember* sides[2] = {match->GetParticipant(0), match->GetParticipant(1)};
  for (const CMember* side : sides) {
    if (side == nullptr || side->IsPlaceholder()) return;
  }
  double changes[2] = {};
  EloRatingChanges(sides[0]->GetPoints(), sides[1]->GetPoints(), winner == 1, kFixedK, kFixedK,
                   m_sigma, &changes[0], &changes[1]);
  for (int side = 0; side < 2; ++side) {
    CGaraRecords& records = m_records[sides[side]];
    // Searching a vector keeps the competitions in the order met, which a map keyed by pointer
    // would not.
    auto it = std::find_if(records.begin(), records.end(),
                           [gara](const auto& entry) { return entry.first == gara; });
    if (it == records.end()) it = records.insert(records.end(), {gara, {}});
    it->second.push_back({match, changes[side], side});
  }
}

// Rebuilds the ranking from all the records, so it can be called again after more matches are
// rated.
void CEloRanker::BuildRanking() {
  m_ranking.clear();
  for (const auto& [player, records] : m_records) {
    double total = 0;
    for (const auto& entry : records) {
      for (const CMatchRecord& r : entry.second) total += r.change;
    }
    m_ranking.push_back({total, player});
  }
  // Players with equal totals stay in the order of m_records.
  std::stable_sort(m_ranking.begin(), m_ranking.end(),
                   [](const CRankingRow& a, const CRankingRow& b) { return a.total > b.total; });
}

const CEloRanker::CGaraRecords* CEloRanker::RecordsOf(CMember* player) const {
  auto it = m_records.find(player);
  return it == m_records.end() ? nullptr : &it->second;
}

std::string CEloRanker::FormatPlayer(const CMember* player) {
  return StringFormat("%d, %d, %s", player->GetPoints(), player->GetCardNumber(),
                      player->GetFullDisplayName().c_str());
}

std::string CEloRanker::ReportText() const {
  std::string text;
  int rank = 0;
  for (const CRankingRow& row : m_ranking) {
    text +=
        StringFormat("%2d, %6.2lf, %s\r\n", ++rank, row.total, FormatPlayer(row.player).c_str());
  }
  text += "\r\n\r\n; details\r\n";
  // The numbering restarts so that a player has the same rank here as in the list above; equal
  // totals still get successive ranks.
  rank = 0;
  for (const CRankingRow& row : m_ranking) {
    text +=
        StringFormat("%2d, %6.2lf, %s\r\n", ++rank, row.total, FormatPlayer(row.player).c_str());
    const CGaraRecords* records = RecordsOf(row.player);
    if (records == nullptr) continue;
    for (const auto& [gara, matches] : *records) {
      double sum = 0;
      for (const CMatchRecord& r : matches) sum += r.change;
      text +=
          StringFormat("\t%6.2lf, %s, %s\r\n", sum, gara != nullptr ? gara->GetSigla().c_str() : "",
                       gara != nullptr ? gara->GetName().c_str() : "");
      for (const CMatchRecord& r : matches) {
        // r.side is 0 or 1, so 1 - r.side is the other side.
        const CMember* opponent = r.match->GetParticipant(1 - r.side);
        text += StringFormat("\t\t%6.2lf, %3d, %s\r\n", r.change, r.match->GetNumber(),
                             opponent != nullptr ? FormatPlayer(opponent).c_str() : "");
      }
    }
  }
  return text;
}

bool CEloRanker::WriteReport(const std::string& path, std::string* error) const {
  return WriteFileAtomic(path, ReportText(), error);
}

}  // namespace qorn
