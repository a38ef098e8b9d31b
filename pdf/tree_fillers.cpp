/*
 * Fills the boxes of printed brackets with names, clubs, scores and numbers taken from the played
 * matches. The knock-out filler writes its texts from hooks that run while Build makes and lists
 * the boxes, so the current sheet and the two flags must be set before SetPrintDepth. The sheet is
 * read again when the tree is rendered. The full-placement filler needs no such state: it builds
 * its table first, then walks the columns of the play and writes into the finished boxes. Both
 * read results through the same helpers, which leave the match unchanged.
 */
#include "pdf/tree_fillers.h"

#include <cstdio>

#include "database/societa.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "formats/topab_play.h"
#include "foundation/labels.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "model/member.h"
#include "pdf/virtual_sheet.h"

namespace qorn {

namespace {

struct CTreeFillerState {
  CTreeTable* sheet = nullptr;
  bool entrantLevel = false;
  bool seededNumbering = true;
  // Follows the constructor and destructor of CUserGTree, so ResetTreeFillerState leaves it alone:
  // clearing it while trees exist would drive it below zero.
  int liveTrees = 0;
};

CTreeFillerState& State() {
  static CTreeFillerState state;
  return state;
}

bool IsDecided(const CTMatch& match) {
  return match.GetStatus() == kMatchFinished || match.GetStatus() == kMatchCompleted;
}

// The winner and the loser as the match shows them: a decided match with one participant missing
// is won by the one present (and has no loser), as the match itself would decide, without
// storing anything.
int WinnerSide(const CTMatch& match) {
  // Relies on the order of the status constants: every status up to and including kMatchCancelled
  // gives no side.
  if (match.GetStatus() <= kMatchCancelled) return 0;
  CMember* p0 = match.GetParticipant(0);
  CMember* p1 = match.GetParticipant(1);
  // True when exactly one participant is present: with p0 null and p1 set the result is 2. With
  // both or neither present the match's own winner side counts.
  if ((p0 == nullptr) != (p1 == nullptr)) return p0 != nullptr ? 1 : 2;
  return match.GetWinnerSide();
}

CMember* PeekWinner(const CTMatch& match) {
  const int side = WinnerSide(match);
  if (side == 1) return match.GetParticipant(0);
  if (side == 2) return match.GetParticipant(1);
  return nullptr;
}

// Also null when the match was won for lack of an opponent, because the losing side is then the
// empty one, so callers must test the result.
CMember* PeekLoser(const CTMatch& match) {
  const int side = WinnerSide(match);
  if (side == 1) return match.GetParticipant(1);
  if (side == 2) return match.GetParticipant(0);
  return nullptr;
}

}  // namespace

void SetCurrentTreeSheet(CTreeTable* sheet) { State().sheet = sheet; }
CTreeTable* GetCurrentTreeSheet() { return State().sheet; }
void SetTreeEntrantLevel(bool on) { State().entrantLevel = on; }
bool GetTreeEntrantLevel() { return State().entrantLevel; }
void SetTreeSeededNumbering(bool on) { State().seededNumbering = on; }
bool GetTreeSeededNumbering() { return State().seededNumbering; }
int GetUserGTreeCount() { return State().liveTrees; }

void ResetTreeFillerState() {
  CTreeFillerState& state = State();
  state.sheet = nullptr;
  state.entrantLevel = false;
  state.seededNumbering = true;
}

std::string ThirdPlaceCaption() {
  if (GetLanguage() != 0) return "3rd/4th position";
  return "3º e 4º posto";
}

// ---------------------------------------------------------------------------------------------
// CUserGTree

CUserGTree::CUserGTree() { ++State().liveTrees; }

CUserGTree::~CUserGTree() { --State().liveTrees; }

// Turns a number of rounds into tree levels, the entrant column counting as one more; zero or less
// means the whole sheet. With 4 rounds and entrants on, total is 5: asking for 2 prints 3 levels
// and marks the tree truncated, asking for 4 gives 5 and does not. m_printedLevels must be final
// before Build, since OnNodeAdded compares against it.
int CUserGTree::SetPrintDepth(int rounds) {
  m_printedLevels = 0;
  m_truncated = false;
  const CTreeTable* sheet = GetCurrentTreeSheet();
  if (sheet == nullptr || !sheet->HasRounds()) {
    Reset();
    return 0;
  }
  const bool entrants = GetTreeEntrantLevel();
  const int r = sheet->GetRoundCount();
  const int total = entrants ? r + 1 : r;
  if (rounds <= 0) {
    m_printedLevels = total;
  } else {
    m_printedLevels = entrants ? rounds + 1 : rounds;
    m_truncated = true;
    if (m_printedLevels >= total) {
      m_printedLevels = total;
      m_truncated = false;
    }
  }
  return Build(m_printedLevels, m_thirdPlace);
}

// The order of the tests matters: a leader shows the club code even when short names are on, and
// short names win over the Italian or foreign distinction.
std::string CUserGTree::ClubText(const CMember& member) const {
  if (m_clubs == nullptr) return "???";
  if (member.IsLeader()) return "SOCID: " + member.GetClubCodeText();
  if (m_shortClubNames) {
    return CapitalizeWords(AbbreviateClubName(m_clubs->GetClubName(member.GetClubId())));
  }
  if (member.IsItalian()) return StringFormat("SOCID: %d", member.GetClubId());
  return member.GetNationalityText();
}

// Level k and index e of the box pick the node of the sheet: k below the round count is a match, k
// equal to it an entrant. The texts are cleared first, so an early return leaves an empty box and
// not the constructor's placeholders.
void CUserGTree::OnNodeAdded(CTreeBoxNode* box) {
  box->ClearTexts();
  const CTreeTable* sheet = GetCurrentTreeSheet();
  if (sheet == nullptr) return;
  const int k = box->GetLevel();
  const int e = box->GetIndex();
  const int r = sheet->GetRoundCount();
  if (r < 1 || k < 0 || e < 0) return;

  if (k == r) {
    // Entrant level: side e mod 2 of first-round match e / 2.
    const auto& rounds = sheet->GetRounds();
    const int n = 2 * static_cast<int>(rounds[static_cast<size_t>(r - 1)].size());
    if (e >= n) return;
    const CGTree* node = sheet->GetNode(r - 1, e / 2);
    if (node == nullptr) return;
    int number = e + 1;
    if (GetTreeSeededNumbering()) {
      const int p = node->GetSeed();
      // The two numbers of a match add up to n + 1, and the node's seed goes to the outer box of
      // each group of four. With n = 8 and seed 3 on the second match, e = 2 gets 8 - 3 + 1 = 6
      // and e = 3 gets 3.
      number = e % 4 == 0 || e % 4 == 3 ? p : n - p + 1;
    }
    box->SetTagText(StringFormat("%d", number));
    const CTMatch* match = node->GetMatch();
    const CMember* participant = match != nullptr ? match->GetParticipant(e % 2) : nullptr;
    if (participant != nullptr) {
      box->SetUpperLeftText(participant->GetFullDisplayName());
      box->SetLowerLeftText(ClubText(*participant));
    } else {
      box->SetUpperLeftText(
          node->GetSideLabel(e % 2, sheet->GetSeedCount(), sheet->GetRequestedSize()));
    }
    return;
  }
  if (k > r) return;
  const CGTree* node = nullptr;
  // Level 0 lists the root at index 0 and the third-place box at index 1, whose match is held
  // apart from the rounds.
  if (k == 0 && e == 1) {
    node = sheet->GetThirdPlaceNode();
  } else {
    node = sheet->GetNode(k, e);
  }
  const CTMatch* match = node != nullptr ? node->GetMatch() : nullptr;
  if (match == nullptr) return;
  box->SetTagText(m_tagWithLogistics ? match->GetNumberAndLogisticsText(false, false)
                                     : match->GetNumberText());
  if (IsDecided(*match)) {
    const CMember* winner = PeekWinner(*match);
    box->SetUpperLeftText(winner != nullptr ? winner->GetFullDisplayName() : "< X >");
    box->SetLowerLeftText(match->GetWinnerScoreText());
  } else {
    box->SetUpperLeftText("< X >");
  }
  // Blanks the tag of the leftmost printed column when it holds matches. Entrant boxes have
  // returned above and keep their numbers.
  if (k == m_printedLevels - 1) box->SetTagText("");
}

// Shows the loser of one semifinal, the first for the upper box and the second for the lower. The
// box's side must therefore be set before this hook runs.
void CUserGTree::OnThirdPlaceChild(CTreeBoxNode* box) {
  if (box == nullptr) return;
  box->ClearTexts();
  const CTreeTable* sheet = GetCurrentTreeSheet();
  if (sheet == nullptr || sheet->GetRoundCount() < 2) return;
  const auto& rounds = sheet->GetRounds();
  if (rounds.size() < 2 || rounds[1].size() < 2) return;
  const bool lower = box->GetSide() == CTreeBoxNode::kLowerSide;
  // Written before the semifinal is looked at, so the caption appears even while that match is
  // undecided.
  if (lower) box->SetMatchTagText(ThirdPlaceCaption());
  const CGTree* semifinal = sheet->GetNode(1, lower ? 1 : 0);
  const CTMatch* match = semifinal != nullptr ? semifinal->GetMatch() : nullptr;
  if (match == nullptr || !IsDecided(*match)) return;
  if (const CMember* loser = PeekLoser(*match); loser != nullptr) {
    box->SetUpperLeftText(loser->GetFullDisplayName());
  }
}

int CUserGTree::RenderPdf(CPdfDocument* document, CPdfOutline* outlineItem) {
  CPdfVirtualSheet sheet;
  sheet.SetTarget(document, outlineItem);
  sheet.SetTree(this);
  const CTreeTable* source = GetCurrentTreeSheet();
  sheet.SetMinimumLevel(source != nullptr ? source->GetStopRound() : 0);
  return sheet.Render();
}

// ---------------------------------------------------------------------------------------------
// CUserABPlay

int CUserABPlay::Fill(const CTopABPlay& play, int section) {
  // Writes one section of the play into a freshly built table. A failed check returns at once with
  // its code, or with Build's own result, and boxes filled by then keep their texts.
  const int b = play.GetColumnCount();
  if (b < 2) return kABFillTooFewRounds;
  const int built = Build(b + 1);
  if (built <= 0) return built;
  const CTopABRoundEngineAdapter* adapter = play.GetAdapter();
  if (adapter == nullptr || adapter->GetLevelCount() != b + 1 || GetColumnCount() != b + 1)
    return kABFillColumns;
  // Matches per column in one section; base is the section's first match. With b = 3, c is 4, each
  // column has 8 slots, and section 1 starts at match 4.
  const int c = 1 << (b - 1);
  const int sections = play.IsSingleDraw() ? 1 : 2;
  const int base = section * c;
  for (int d = 0; d < b; ++d) {
    if (GetColumnSlotCount(d) != 2 * c) return kABFillSlots;
    CTopABMatchesColumn* column = play.GetColumn(d);
    if (column == nullptr) return kABFillNoColumn;
    const auto& links = column->Slots();
    // Must come before base is used as an index: it rejects a section outside the play and columns
    // whose size does not fit.
    if (section < 0 || section >= sections || static_cast<int>(links.size()) != sections * c ||
        column->GetMatchCount() != sections * c)
      return kABFillMatches;
    for (int j = 0; j < c; ++j) {
      const CTopABSlot& link = links[static_cast<size_t>(base + j)];
      const CTMatch* match = column->GetMatch(base + j);
      if (match == nullptr) return kABFillMatches;
      const int i = 2 * j;
      for (int side = 0; side < 2; ++side) {
        const CMember* participant = match->GetParticipant(side);
        // With no participant the box keeps the upper text Build left in it.
        if (participant != nullptr) {
          GetSlot(d, i + side)->box->SetUpperLeftText(participant->GetFullDisplayName());
        }
      }
      const int s = link.side;
      // Links count matches across all sections, so base is subtracted to get a slot of this
      // table. With base 4, side 1 and winnerNext 6 the target is 1 + 2 * (6 - 4) = 5. A negative
      // link means no further match: the winner then stays level with slot i and the loser with i
      // + 1.
      const int winnerTarget = link.winnerNext >= 0 ? s + 2 * (link.winnerNext - base) : i;
      const int loserTarget = link.loserNext >= 0 ? s + 2 * (link.loserNext - base) : i + 1;
      CTreeBoxSlot* winner = GetSlot(d + 1, winnerTarget);
      CTreeBoxSlot* loser = GetSlot(d + 1, loserTarget);
      if (winner == nullptr || loser == nullptr) return kABFillSlots;
      winner->box->SetTagText(StringFormat("M%d", match->GetNumber()));
      loser->box->SetTagText(StringFormat("P%d", match->GetNumber()));
      if (IsDecided(*match)) {
        winner->box->SetLowerLeftText(match->GetWinnerScoreText());
        loser->box->SetLowerLeftText(match->GetLoserScoreText());
        // After the last round no later match supplies the names, so they come from the result
        // here; in earlier columns the next pass writes them as participants.
        if (d == b - 1) {
          const CMember* w = PeekWinner(*match);
          const CMember* l = PeekLoser(*match);
          if (w != nullptr) winner->box->SetUpperLeftText(w->GetFullDisplayName());
          if (l != nullptr) loser->box->SetUpperLeftText(l->GetFullDisplayName());
          // Final places run on across sections: with base 4 and j = 1 the winner is #11 and the
          // loser #12.
          winner->box->SetUpperRightText(StringFormat("#%d", 2 * (base + j) + 1));
          loser->box->SetUpperRightText(StringFormat("#%d", 2 * (base + j) + 2));
        }
      } else {
        winner->box->SetLowerLeftText("");
        loser->box->SetLowerLeftText("");
      }
    }
  }
  return kABFillDone;
}

}  // namespace qorn
