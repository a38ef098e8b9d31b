// The live phase pages: one phase of the selected competition written straight from the
// document as an HTML page (CHTMLPage, html_page.h).
//   CHTMLGironiPage   every round-robin group: its matches and its standings (groups view)
//   CHTMLTopXPage     every stage of the Top X phase (Top X view)
//   CHTMLTreePage     the main draw sheet of the knock-out as a bracket table (bracket view)
// Each of them lists the finished team encounters it met on its detail page (CHTMLTeamMatches,
// html_page.h), written beside it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engines/grouped_matches.h"
#include "publish/html_page.h"
#include "publish/html_tree.h"

namespace qorn {

class CMember;
class CTMatch;
class CTournament;
class CTreeTable;
struct CStandingsRowOut;

class CHTMLGironiPage : public CHTMLPage {
 public:
  CHTMLGironiPage();

  int PhaseCode() const override { return 1; }
  std::string PhaseName() const override { return "fase gironi"; }
  // The base check, then a phase object with groups: the group list is rebuilt.
  int HasContent() override;
  // WriteGroup for each listed group; 1.
  int WriteBody() override;
  std::string DetailSuffix() const override { return "G"; }
  // A round-robin group: its matches and standings; any other group writes nothing (-1).
  virtual int WriteGroup(int index, CGroupedMatches* group);

  const std::vector<CGroupedMatches*>& GetGroups() const { return m_groups; }

  // Column widths.
  static constexpr int kNameWidth = 310;
  static constexpr int kResultWidth = 30;
  static constexpr int kNoteWidth = 220;
  static constexpr int kPositionWidth = 20;
  static constexpr int kStandingsNameWidth = 320;
  static constexpr int kStandingsValueWidth = 30;
  static constexpr int kStagePositionWidth = 80;

 protected:
  // "Incontri girone n" and "Classifica girone n" of group index (n = index + 1); 1.
  int WriteRoundRobinGroup(int index, CGroupedMatches* group);
  // The group's matches that have both sides; a group that is not a round robin shows the
  // positions each match is played for. 1.
  int WriteMatchTable(CGroupedMatches* group, const std::string& caption);
  void WriteStandingsRow(int position, const CStandingsRowOut& row);
  // The cells of one match row after its first cell: names, linked result, live-score text.
  void WriteMatchCells(CTMatch& match);
  // The phase object of the competition, null without one.
  CTournament* GetTournament() const;

  std::vector<CGroupedMatches*> m_groups;
};

class CHTMLTopXPage : public CHTMLGironiPage {
 public:
  CHTMLTopXPage();

  int PhaseCode() const override { return 3; }
  // "Top n, parte alta" (the play's name for a Top AB), "<non definito>" without a Top X format.
  std::string PhaseName() const override;
  // The base check, then a Top X format with its play: the stages are listed.
  int HasContent() override;
  std::string DetailSuffix() const override { return "X"; }
  // A stage: Top AB columns, round robins, or stages of pairs played for positions with their
  // final ranking. 1 without a Top X format.
  int WriteGroup(int index, CGroupedMatches* stage) override;

 protected:
  int WriteTopABStage(int index, CGroupedMatches* column);
  int WriteTopABMatchTable(CGroupedMatches* column, const std::string& caption);
  // The final ranking of the last Top AB column; 0 (nothing written) while it is not complete.
  int WriteTopABFinalRanking(CGroupedMatches* column);
  void WriteFinalRankingHeader();
};

class CHTMLTreePage : public CHTMLPage, private CKnockoutHtmlTable {
 public:
  CHTMLTreePage();

  int PhaseCode() const override { return 2; }
  std::string PhaseName() const override { return "fase eliminatoria"; }
  // The base check, then a knock-out whose main draw sheet exists.
  int HasContent() override;
  // The bracket table of the main sheet, or "Questa pagina non contiene dati" when its first
  // round is not played.
  int WriteBody() override;
  std::string DetailSuffix() const override { return "T"; }

  CTreeTable* GetSheet() const { return m_sheet; }

 private:
  bool EntrantCellText(int slot, std::string* text) override;
  bool MatchCellTexts(int round, int index, BracketCell* cell) override;
  std::string ThirdPlaceEntrantText(int participant) override;
  void ThirdPlaceCellTexts(BracketCell* cell) override;
  // The texts of a match's cell: the winner and the score once under way, the detail link of a
  // finished team encounter around the score.
  void FillMatchCell(CTMatch* match, BracketCell* cell);

  CTreeTable* m_sheet = nullptr;
  int m_cellWidth = kBracketCellWidth;
};

// The final ranking of the last column of a Top AB: winner and loser of each match in order,
// the position counting every side (a placeholder's too); null members where nobody stands.
// Empty while the column is not the last one or a match is still open.
std::vector<std::pair<int, CMember*>> TopABFinalRanking(CGroupedMatches& column);

}  // namespace qorn
