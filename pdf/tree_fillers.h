// The fillers that connect the printed bracket boxes (tree_box.h) to the tournament model.
// CUserGTree prints one knock-out draw sheet: it fills each box from the sheet's nodes as the box
// is listed, gives the third-place box's children the semifinal losers, can print only the last
// rounds of a large sheet, and renders itself over a page grid. CUserABPlay prints one section
// of a Top AB play (the full-placement knock-out in which every position is played out): the
// table of trees for the play's rounds with players, match tags, scores and final positions.
//
// Printing only reads the model: a winner or loser is taken as the match shows it, never forced.
//
// The print job's values: while a CUserGTree is built and rendered, the current knock-out sheet
// (set by the caller before the tree is made, cleared after rendering), the entrant-level flag
// (the entrants below the first round are printed) and the seeded-numbering flag (entrants are
// numbered by seed; on at start) describe the source. They live here, with the count of live
// CUserGTree objects, and ResetTreeFillerState() (part of ResetPdfState()) restores them.
#pragma once

#include <string>

#include "pdf/tree_box.h"

namespace qorn {

class CPdfDocument;
class CPdfOutline;
class CSocieta;
class CTMatch;
class CTopABPlay;
class CTreeTable;

// The print job's values.
void SetCurrentTreeSheet(CTreeTable* sheet);
CTreeTable* GetCurrentTreeSheet();
void SetTreeEntrantLevel(bool on);
bool GetTreeEntrantLevel();
void SetTreeSeededNumbering(bool on);
bool GetTreeSeededNumbering();
// CUserGTree objects alive.
int GetUserGTreeCount();
// No sheet, no entrant level, seeded numbering on (the count is not touched: it follows the
// objects).
void ResetTreeFillerState();

// The caption of the third-place box in the current language ("3º e 4º posto" in Italian).
std::string ThirdPlaceCaption();

class CUserGTree : public CTreeBox {
 public:
  CUserGTree();
  ~CUserGTree() override;

  // Builds the box tree for the current sheet: rounds <= 0 all of it, else the last rounds (plus
  // the entrant level when it is printed) and the tree is truncated. The result of
  // CTreeBox::Build (0 without a current sheet that has rounds).
  int SetPrintDepth(int rounds);
  bool IsTruncated() const { return m_truncated; }
  int GetPrintedLevels() const { return m_printedLevels; }

  // Draws the tree over a page grid of document, the outline item pointing at it, from the
  // sheet's stop round: 1, or 0 when nothing could be drawn.
  int RenderPdf(CPdfDocument* document, CPdfOutline* outlineItem);

  // Null prints "???" in place of club texts.
  void SetClubs(const CSocieta* clubs) { m_clubs = clubs; }
  void SetShortClubNames(bool on) { m_shortClubNames = on; }
  void SetThirdPlace(bool on) { m_thirdPlace = on; }
  void SetTagWithLogistics(bool on) { m_tagWithLogistics = on; }

 protected:
  void OnThirdPlaceChild(CTreeBoxNode* box) override;
  void OnNodeAdded(CTreeBoxNode* box) override;

 private:
  std::string ClubText(const class CMember& member) const;

  const CSocieta* m_clubs = nullptr;
  int m_printedLevels = 0;
  bool m_shortClubNames = false;
  bool m_thirdPlace = true;
  bool m_tagWithLogistics = true;
  bool m_truncated = false;
};

// Results of CUserABPlay::Fill.
inline constexpr int kABFillDone = 1;
inline constexpr int kABFillTooFewRounds = -1;
inline constexpr int kABFillColumns = -2;
inline constexpr int kABFillSlots = -3;
inline constexpr int kABFillNoColumn = -4;
inline constexpr int kABFillMatches = -5;

class CUserABPlay : public CTreeBoxSet {
 public:
  // Builds and fills the table of section 0 (A) or 1 (B) of a Top AB play. A one-draw play
  // (Top A) has only section 0. kABFillDone; kABFillTooFewRounds (fewer than 2 rounds); 0 or
  // less from CTreeBoxSet::Build; kABFillColumns (the placement engine or the table has not
  // rounds + 1 columns); kABFillSlots (a column with the wrong number of slots, a target slot
  // missing); kABFillNoColumn (a round's column missing); kABFillMatches (a round's column
  // without this section's matches). The set is then partly filled and is not to be drawn.
  int Fill(const CTopABPlay& play, int section);
};

}  // namespace qorn
