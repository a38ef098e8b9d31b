// The static page of the Top X phase of one competition. Top 4, Top 8 and Top 12 stages are
// written as groups; a Top AB stage, where every position is played out, becomes a grid of cell
// texts laid out as a full-placement table. In mode 2 the page shows the last Top AB column and
// its final ranking.
#pragma once

#include <string>
#include <vector>

#include "publish/html_tree.h"
#include "publish/st_phase_pages.h"

namespace qorn {

// The most round columns of a Top AB read from a file: a draw of 4,096 (the formats' draws hold
// at most 2,048 entrants, 11 columns). A larger count is refused (CStreamException).
inline constexpr int kMaxSiteTopABColumns = 12;
// The Top kind of a Top AB stage.
inline constexpr int kTopKindAB = 171;

class CSTHTMLTopXPage : public CSTHTMLGironiPage, public CFullHtmlTree {
 public:
  static constexpr int kModeTables = 1;
  static constexpr int kModeFinalRanking = 2;

  CSTHTMLTopXPage() = default;
  ~CSTHTMLTopXPage() override = default;

  // Finds the competition's round set of the Top X stage; true when found.
  bool SetCompetition(CStreamGara* competition) override;
  void SetMode(int mode) { m_mode = mode; }
  void SetTopKind(int kind) { m_topKind = kind; }
  void SetFlags(int flags) { m_flags = flags; }
  int GetMode() const { return m_mode; }
  int GetTopKind() const { return m_topKind; }
  // Kind 171: true when flags bit 0 is clear (the lower positions are played too); else true.
  bool HasSecondHalf() const;

  // The cell of the full-placement table at (x, y).
  std::string CellText(int x, int y) override;
  std::string EntrantText(int r);
  std::string GridText(int c, int r) const;
  // The grid of the n columns of the round set. Throws CStreamException "index out of bounds" for
  // a column with too few matches.
  void BuildGrid(int n);
  const std::vector<std::vector<std::string>>& GetGrid() const { return m_grid; }

  int WriteBody() override;
  std::string DetailSuffix() const override { return "X"; }
  std::string PhaseName() const override;
  int PhaseCode() const override { return 3; }

 private:
  // The list of column c's matches (the c-th child of the round set, a round).
  const CFlowMatchList& ColumnMatches(int c) const;

  int m_mode = kModeTables;
  int m_topKind = 8;
  int m_flags = 0;
  std::vector<std::vector<std::string>> m_grid;
  int m_gridRowOffset = 0;
};

}  // namespace qorn
