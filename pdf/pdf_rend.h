// The whole-meeting PDF: a cover, the optional meeting-wide lists (clubs and players tables,
// absent and retired players) and, for every selected competition, a summary page followed by the
// sections its selection asks for (entries, groups, partial ranking, knock-out trees and results,
// Top X). One outline item per section; the document opens on the cover with the outline shown.
//
// The sections are implemented in their own sources: pdf_rend.cpp (document, cover, summary,
// dispatch, saving), pdf_rend_group_tables.cpp (the tables of one group), pdf_rend_groups.cpp
// (group phase, partial ranking, Top X), pdf_rend_knockout.cpp (knock-out and Top AB trees and
// results), pdf_rend_entries.cpp (entry lists of a competition), pdf_tab_iscritti.cpp (global
// clubs and players tables).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/board.h"
#include "pdf/doc_rend.h"

namespace qorn {

class CAbstractBoard;
class CGroupedMatches;
class CMultiTable;
class CPdfDocument;
class CPdfOutline;

class CPdfRend : public CDocRend {
 public:
  // The renderer draws into document (the tests' recording); without one it makes a libharu
  // document. Both standard fonts (Helvetica, then Helvetica-Oblique) are added.
  CPdfRend(CManifestazione* meeting, CSocieta* clubs, CPdfGlobalAttributes* options,
           std::unique_ptr<CPdfDocument> document = nullptr);
  ~CPdfRend() override;

  void SetTitle(const std::string& title) { m_title = title; }
  const std::string& GetTitle() const { return m_title; }
  // Null when no document could be made.
  CPdfDocument* GetDocument() const { return m_document.get(); }

  // 1 when the whole document was built; 0 otherwise (the failure has been shown).
  int Render() override;
  // 1 written; 0 not written (the reason has been shown).
  int Save(const std::string& path) override;

  // ---- Document, cover, summary and the details by formula (pdf_rend.cpp) ----
  bool RenderCover(CPdfOutline* item);
  int RenderGaraSummary(CGara* gara, CPdfOutline* item);
  int RenderSingleGroupGara(const CGaraExportItem& record, CPdfOutline* garaItem);
  int RenderKnockOutGara(const CGaraExportItem& record, CPdfOutline* garaItem);
  int RenderCombinedGara(const CGaraExportItem& record, CPdfOutline* garaItem);

  // ---- Tables of one group (pdf_rend_group_tables.cpp) ----

  // ---- Group phase, partial ranking and Top X (pdf_rend_groups.cpp) ----
  int RenderGroupPhase(CGara* gara, CPdfOutline* garaItem);
  int RenderPartialRanking(const CGaraExportItem& record, CPdfOutline* item);
  int RenderTopX(CGara* gara, CPdfOutline* item);

  // ---- Knock-out and Top AB trees and results (pdf_rend_knockout.cpp) ----
  int RenderKnockOutTrees(const CGaraExportItem& record, CPdfOutline* garaItem);
  int RenderKnockOutResults(const CGaraExportItem& record, CPdfOutline* garaItem);
  int RenderTopABTrees(CGara* gara, CPdfOutline* garaItem);

  // ---- Entry lists of a competition (pdf_rend_entries.cpp) ----
  // The entries table, the team compositions (option), the seeds (option; never for a single
  // group) and, once the first stage is complete, the competition's absent/retired list, each
  // under its own item below garaItem: the last list's result; 0 when a list fails.
  int RenderGaraEntries(CGara* gara, CPdfOutline* garaItem);
  // The entries table ("Iscritti"): 1 (also without entries: no board, no item), 0 when the
  // table cannot be made.
  int RenderSinglesEntries(CGara* gara, CPdfOutline* item);
  int RenderTeamEntries(CGara* gara, CPdfOutline* item);
  // One table per pair or team ("Composizione squadre"): 1 (nothing for a singles competition or
  // one without entries), 0 when an entry is not a pair or team, -1 without a clubs registry.
  int RenderTeamCompositions(CGara* gara, CPdfOutline* item);
  // The components of a pair or team with their points; null for a single player.
  std::unique_ptr<CAbstractBoard::CMultiRowTable> BuildTeamTable(CMember* member);
  // The best entrants by ranking up to the competition's seed places ("Teste di serie"): 1 (also
  // when there is nothing to list), 0 when the table cannot be made.
  int RenderSeeds(CGara* gara, CPdfOutline* item);

 private:
  // The entries table of singles (singles true) or of pairs and teams.
  int RenderEntrantsBoard(CGara* gara, CPdfOutline* item, bool singles);

 public:
 protected:
  std::string m_title;
  std::unique_ptr<CPdfDocument> m_document;
};

}  // namespace qorn
