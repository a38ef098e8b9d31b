// The static pages of one phase of one competition, read from the publication tree: the groups
// of the group phase (matches and standings), the knock-out draw sheets as bracket tables, each
// with the detail page of the team ties that it links to (st_html_page.h). Participants are the
// 16-bit publication indices of the tree's database node.
#pragma once

#include <string>

#include "publish/html_tree.h"
#include "publish/st_html_page.h"

namespace qorn {

// The groups of the group phase: each group's matches and standings.
class CSTHTMLGironiPage : public CSTHTMLPage {
 public:
  CSTHTMLGironiPage();
  ~CSTHTMLGironiPage() override = default;

  // Finds the competition's first round set of the group phase; true when found.
  virtual bool SetCompetition(CStreamGara* competition);
  // One group (rr: a round robin) or one stage of a Top 12.
  void WriteRound(int index, CStreamRound* round, bool rr);
  int WriteMatchTable(const CFlowMatchList& list, const std::string& caption, bool rr);
  void WriteStandingsRow(int position, const CFlowRankRow& row);

  int WriteBody() override;
  std::string DetailSuffix() const override { return "G"; }
  std::string PhaseName() const override { return "fase gironi"; }
  int PhaseCode() const override { return 1; }

 protected:
  // The competition's first round set whose Top X byte is topX.
  bool FindRoundSet(CStreamGara* competition, int topX);

  // The column widths stand in the literals of the rows: match tables name 1 and name 2 310,
  // result 30, note 220; standings position 20, name 340, the four numbers 30 each; the position
  // column of stage tables 80.
  CStreamRoundSet* m_roundSet = nullptr;
};

// The knock-out draw sheets as bracket tables.
class CSTHTMLTreePage : public CSTHTMLPage {
 public:
  CSTHTMLTreePage();
  ~CSTHTMLTreePage() override = default;

  // Finds the competition's knock-out node; true when found.
  bool SetCompetition(CStreamGara* competition);
  // One draw sheet (levels: level 0 the first round, the last the final) and its third-place
  // match (null: none). Throws CStreamException for a sheet too deep for the table.
  int WriteSheet(const std::vector<CFlowMatchList>& levels, const CFlowMatch* thirdPlace);

  int WriteBody() override;
  std::string DetailSuffix() const override { return "T"; }
  std::string PhaseName() const override { return "fase eliminatoria"; }
  int PhaseCode() const override { return 2; }

 private:
  // The pieces of a bracket table, written straight into the page text.
  class SheetOutput;
  // The cell texts of a sheet, taken in place from the matches and the site's names.
  class SheetCells;

  int m_cellWidth = kBracketCellWidth;
  CStreamElimin* m_knockout = nullptr;
};

}  // namespace qorn
