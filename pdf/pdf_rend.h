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
  // The cover: meeting name, organiser, place and date, code and up to ten lines of notes; the
  // item gets the cover page as its destination.
  bool RenderCover(CPdfOutline* item);
  // Opens the competition's item and draws the table of its properties: 1, 0 when the table
  // cannot be made.
  int RenderGaraSummary(CGara* gara, CPdfOutline* item);
  // The details of a competition of that formula as its record asks: 1 when every section was
  // drawn; 0 when the phase object is missing or of another formula; else the first failing
  // section's result. Render marks the document failed (-20) on any result below 1.
  virtual int RenderSingleGroupGara(const CGaraExportItem& record, CPdfOutline* garaItem);
  virtual int RenderKnockOutGara(const CGaraExportItem& record, CPdfOutline* garaItem);
  virtual int RenderCombinedGara(const CGaraExportItem& record, CPdfOutline* garaItem);

  // The result Render gives when the details of a competition failed.
  static constexpr int kDetailsFailed = -20;
  static constexpr const char* kInitErrorText =
      "Errore interno di inizializzazione del motore di rendering PDF";
  static constexpr const char* kFileInUseText =
      "Impossibile salvare il file (per caso si sta tentando di sovrascrivere un file in uso?)";
  static constexpr const char* kRenderFailedFormat =
      "Problemi durante il salvataggio del file (codice: %d)";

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
  int RenderGaraEntries(CGara* gara, CPdfOutline* garaItem);

 protected:
  std::string m_title;
  std::unique_ptr<CPdfDocument> m_document;
};

}  // namespace qorn
