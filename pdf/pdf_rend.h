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
class CTMatch;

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
  // The rows of a results table, in order: matches (borrowed) and separator rows.
  class CMatchRowList {
   public:
    struct CRow {
      CTMatch* match = nullptr;  // borrowed; null on a separator row
      std::string text;          // the separator's text
      int separator = 0;         // 1 for a separator row
    };
    CMatchRowList() = default;
    // One match row per match, in order.
    explicit CMatchRowList(std::vector<CTMatch>& matches);
    explicit CMatchRowList(const std::vector<CTMatch*>& matches);
    void AddMatch(CTMatch* match);
    void AddSeparator(const std::string& text);
    const std::vector<CRow>& Rows() const { return m_rows; }
    int GetCount() const { return static_cast<int>(m_rows.size()); }

   private:
    std::vector<CRow> m_rows;
  };

  // The results table of the rows: null when there is no row. The score columns show once a
  // match is decided or when forced; the widths of two optional columns depend on the board's
  // orientation. *decided (may be null) receives the number of decided matches.
  std::unique_ptr<CAbstractBoard::CMultiRowTable> BuildResultsTable(const CMatchRowList& rows,
                                                                    bool forceScore,
                                                                    int spaceBefore, int spaceAfter,
                                                                    int* decided,
                                                                    bool landscape) const;

  // The tables of group index (0-based) of a competition, added to the board with the space
  // before and after them; compact tables have a cell spacing of 4.
  // 1 every match of the group decided, 0 not, -1 no table.
  int AddGroupResults(CGara* gara, CGroupedMatches* group, int index, CMultiTable* board,
                      int spaceBefore, int spaceAfter, bool compact);
  // The group's play state (-1 no matches, 0 none played, 1 partly, 2 all played); 1 for a
  // Top AB column (no table); -1 no table.
  int AddGroupEntrants(CGara* gara, CGroupedMatches* group, int index, CMultiTable* board,
                       int spaceBefore, int spaceAfter, bool compact);
  // 1 table added, 0 no standings.
  int AddGroupStandings(CGara* gara, CGroupedMatches* group, int index, CMultiTable* board,
                        int spaceBefore, int spaceAfter, bool compact);
  // The final standings of a Top AB after its column (columnNumber = the column's number + 1):
  // 1 table added; 0 not the last column or no table; -1 not a Top X competition; -2 not a Top
  // AB play; -3 no play yet.
  int AddTopABStandings(CGara* gara, CGroupedMatches* column, int columnNumber, CMultiTable* board,
                        int spaceBefore, int spaceAfter);

  // The tables the Add... builders add, made on their own (null: none).
  std::unique_ptr<CAbstractBoard::CMultiRowTable> BuildGroupResultsTable(
      CGara* gara, CGroupedMatches* group, int index, bool landscape, int spaceBefore,
      int spaceAfter, bool compact, int* decided) const;
  std::unique_ptr<CAbstractBoard::CMultiRowTable> BuildGroupEntrantsTable(
      CGara* gara, CGroupedMatches* group, int index, int spaceBefore, int spaceAfter,
      bool compact) const;
  std::unique_ptr<CAbstractBoard::CMultiRowTable> BuildGroupStandingsTable(
      CGara* gara, CGroupedMatches* group, int index, int spaceBefore, int spaceAfter,
      bool compact) const;
  std::unique_ptr<CAbstractBoard::CMultiRowTable> BuildTopABStandingsTable(
      CGara* gara, CGroupedMatches* column, int columnNumber, int spaceBefore, int spaceAfter,
      int* code) const;

  // ---- Group phase, partial ranking and Top X (pdf_rend_groups.cpp) ----
  // 1 done or nothing to do; 0 the phase has groups but none is counted; -1 a table failed or
  // the formula has no groups.
  int RenderGroupPhase(CGara* gara, CPdfOutline* garaItem);
  // The groups of a groups-with-knock-out or Top X competition, board by board (1, 0, -1).
  int RenderCombinedGroups(CGara* gara, CPdfOutline* item);
  // The space around the group tables for the group size: 30 for 3, 20 for 4 or 6, else 10.
  static int GroupTableMargin(int groupSize);
  // A landscape, continuous board titled for the group phase of the competition.
  std::unique_ptr<CMultiTable> NewGroupBoard(CGara* gara, const std::string& meetingName) const;
  // 1 done or nothing to do, 0 failure.
  int RenderPartialRanking(const CGaraExportItem& record, CPdfOutline* item);
  // The players admitted straight to the knock-out; null when there are none.
  std::unique_ptr<CAbstractBoard::CMultiRowTable> BuildDirectQualifiersTable(CGara* gara) const;
  // 1 done; 0 no stages or no last stage; -1 failure or not a Top X competition.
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
