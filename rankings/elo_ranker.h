// ELO statistics of the finished matches of a meeting: for every match with a winner between two
// members (a walkover and a retirement too, never a bye: a side left empty or held by a
// placeholder, so no placeholder is ever ranked), the expected score of each side from
// the two ranking-point values and each side's ELO change (fixed K factor 200, sigma 750); a text
// report ranks the players by the sum of their changes, with the detail per competition and per
// match.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CMember;
class CTMatch;

// The expected score of a side ahead by difference points: 1 / (1 + e^(-difference / sigma)),
// 1.0 and 0.0 beyond a hundred sigmas.
double EloExpectedScore(double difference, double sigma);
// The changes of the two sides of a match between points a and points b.
void EloRatingChanges(double pointsA, double pointsB, bool aWon, double kA, double kB, double sigma,
                      double* changeA, double* changeB);

class CEloRanker : public CDataExtractor {
 public:
  static constexpr double kFixedK = 200.0;
  static constexpr double kDefaultSigma = 750.0;

  struct CMatchRecord {
    CTMatch* match = nullptr;
    double change = 0;
    int side = 0;  // 0 first, 1 second
  };
  // The competitions of one player in the order they were first met, each with its matches.
  using CGaraRecords = std::vector<std::pair<CGara*, std::vector<CMatchRecord>>>;
  struct CRankingRow {
    double total = 0;
    CMember* player = nullptr;
  };

  CEloRanker() = default;

  // Only that competition is rated (null: every competition).
  void SetFilter(CGara* gara) { m_filter = gara; }
  double GetSigma() const { return m_sigma; }

  int FilterGara(CGara* gara) override;
  int VisitMatch(CTMatch* match) override;
  // Rates one finished match of gara with a winner and both sides held by members that are not
  // placeholders (a walkover and a retirement too): appends each side's change to its records.
  void RateMatch(CTMatch* match, CGara* gara);

  // The players by the sum of their changes, highest first.
  void BuildRanking();
  const std::vector<CRankingRow>& Ranking() const { return m_ranking; }
  const CGaraRecords* RecordsOf(CMember* player) const;

  // The report (CR LF lines).
  std::string ReportText() const;
  // Writes the report atomically: true when written.
  bool WriteReport(const std::string& path, std::string* error = nullptr) const;
  // "<points>, <card number>, <full display name>".
  static std::string FormatPlayer(const CMember* player);

 private:
  CGara* m_filter = nullptr;
  double m_sigma = kDefaultSigma;
  std::map<CMember*, CGaraRecords> m_records;
  std::vector<CRankingRow> m_ranking;
};

}  // namespace qorn
