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
  // Every draw sheet of the knock-out as a tree over pages (the whole tree, or its last rounds
  // by the record's tree level), one outline item per sheet: 1 (also without a knock-out part),
  // -1 when a tree cannot be built or drawn.
  int RenderKnockOutTrees(const CGaraExportItem& record, CPdfOutline* garaItem);
  // The results of every round of each draw sheet of a concluded competition: 1 done or nothing
  // to do, -1 when a results table or its board cannot be made.
  int RenderKnockOutResults(const CGaraExportItem& record, CPdfOutline* garaItem);
  // Sections A and B of a Top AB play as tables of trees (only section A for a one-draw play):
  // 1 done or not applicable, -1 not a Top X competition or no play, the fill result when a
  // section cannot be filled, 0 when a filled section cannot be drawn.
  int RenderTopABTrees(CGara* gara, CPdfOutline* garaItem);
  // Appends one caption row (the same colour for its three texts) to rows.
  static void AddTreeCaption(std::vector<struct CTreeCaptionRow>& rows, const std::string& left,
                             const std::string& centre, const std::string& right,
                             const struct CTreeRgb& colour, int fontSize);

  // ---- Entry lists of a competition (pdf_rend_entries.cpp) ----
  int RenderGaraEntries(CGara* gara, CPdfOutline* garaItem);

 protected:
  std::string m_title;
  std::unique_ptr<CPdfDocument> m_document;
};

}  // namespace qorn
