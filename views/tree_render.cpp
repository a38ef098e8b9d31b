/*
 * Turns a sheet of a knock-out draw into positioned boxes and paints them through a CTreeCanvas.
 * Build copies the visible rounds into caption records, Layout gives the records their places, and
 * Draw, HitTest and the node queries then work from those records. Positions are relative to the
 * tree, and Draw adds the margins. Zooming and resizing change settings only, so a Build or a
 * Layout has to follow. The records hold plain node pointers, so Build must also run again
 * whenever the sheet's nodes are replaced.
 */
#include "views/tree_render.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "foundation/log_sink.h"
#include "foundation/text_fit.h"
#include "foundation/text_helpers.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/member.h"

namespace qorn {
namespace {

// Entries of a colour scheme:
//  0 background, box outline, normal box fill     7, 8 not drawn by the tree
//  1 lines, normal text                           9 box fill, hover state 2
//  2 box fill, hover state 1                     10 box fill, hover state 3
//  3 text of the selected box and hover state 1  11 box fill, hover state 4
//  4 text, hover state 2                         12 box fill of a playable match
//  5 text, hover state 3                         13 box fill of the selected box
//  6 text, hover state 4
std::unique_ptr<std::vector<CTreeColourScheme>>& SchemeList() {
  static std::unique_ptr<std::vector<CTreeColourScheme>> list;
  return list;
}

std::vector<CTreeColourScheme> MakeSchemes() {
  const CTreeColourScheme print = {{{255, 255, 255},
                                    {0, 0, 0},
                                    {0, 0, 0},
                                    {255, 255, 255},
                                    {0, 0, 0},
                                    {0, 0, 0},
                                    {0, 0, 0},
                                    {0, 0, 0},
                                    {0, 0, 0},
                                    {255, 255, 255},
                                    {255, 255, 255},
                                    {255, 255, 255},
                                    {255, 255, 255},
                                    {255, 255, 255}}};
  const CTreeColourScheme main = {{{0, 144, 0},
                                   {255, 255, 0},
                                   {0, 144, 255},
                                   {255, 255, 255},
                                   {255, 255, 0},
                                   {208, 208, 0},
                                   {0, 0, 0},
                                   {255, 255, 0},
                                   {255, 255, 0},
                                   {0, 96, 192},
                                   {160, 160, 160},
                                   {0, 192, 192},
                                   {0, 168, 0},
                                   {192, 112, 0}}};
  CTreeColourScheme consolation = main;
  consolation[0] = {0, 16, 133};
  consolation[12] = {0, 96, 224};
  // The order is the index that GetColourScheme returns: 0 print, 1 main, 2 consolation.
  return {print, main, consolation};
}

// The winner of a decided match as CTMatch::GetWinner gives it, without storing the side that
// the match would force when one participant is missing.
CMember* PeekWinner(const CTMatch& m) {
  if (m.GetStatus() <= kMatchCancelled) return nullptr;
  CMember* p0 = m.GetParticipant(0);
  CMember* p1 = m.GetParticipant(1);
  int side = m.GetWinnerSide();
  // With exactly one participant present the stored side is ignored: p0 missing and p1 present
  // gives side 2. With both missing the result is null whatever side is stored.
  if ((p0 == nullptr) != (p1 == nullptr)) side = p0 != nullptr ? 1 : 2;
  if (side == 1) return p0;
  if (side == 2) return p1;
  return nullptr;
}

// Maps 0 to 0 and any other value to 1, so the captions can index two-element data with whatever
// side they are given.
int SideOf(int side) { return side == 0 ? 0 : 1; }

// The club under an entrant's name in the first round: a player's club, the clubs of a pair's or
// team's players (each once, in component order).
std::string ClubTextOf(const CMember& entrant) {
  if (!entrant.IsLeader()) return entrant.GetIdOrNoteText(false);
  std::vector<std::string> clubs;
  for (int i = 0; i < entrant.ComponentCount(); ++i) {
    const CMember* component = entrant.ComponentAt(i);
    if (component == nullptr) continue;
    std::string club = component->GetIdOrNoteText(false);
    if (!club.empty() && std::find(clubs.begin(), clubs.end(), club) == clubs.end()) {
      clubs.push_back(std::move(club));
    }
  }
  std::string text;
  // Testing text for the separator works because empty club names were not collected: A, A, B ends
  // as "A; B".
  for (const std::string& club : clubs) text += (text.empty() ? "" : "; ") + club;
  return text;
}

}  // namespace

// Builds the list on demand, also after FreeTreeColourSchemes. References handed out earlier
// dangle once the list is freed, so none may be kept across that call.
const std::vector<CTreeColourScheme>& GetTreeColourSchemes() {
  auto& list = SchemeList();
  if (!list) list = std::make_unique<std::vector<CTreeColourScheme>>(MakeSchemes());
  return *list;
}

void FreeTreeColourSchemes() { SchemeList().reset(); }

// ---------------------------------------------------------------------------------------------
// Captions

CTMatch* CTreeNodeCaption::Match() const { return node != nullptr ? node->GetMatch() : nullptr; }

// Falls through four cases: the participant's name, the side label of a deepest box whose match
// has status 0, "< X >" for a slot that is settled without a participant, and empty text for a
// side still open.
std::string CTreeNodeCaption::GetPlayerText(int side) const {
  side = SideOf(side);
  const CTMatch* m = Match();
  if (m == nullptr) return {};
  if (const CMember* p = m->GetParticipant(side)) return p->GetDisplayName(true);
  if (deepest && m->GetStatus() == 0) return node->GetSideLabel(side, seedCount, expectedCount);
  return IsSlotFilled(side) ? "< X >" : "";
}

// Sets won need a raw status of 3 or more and are tested before the live game count, which follows
// the effective status. The leading blank in the results becomes the gap to the name, because
// DrawTextLine reserves the score's full width.
std::string CTreeNodeCaption::GetScoreText(int side) const {
  side = SideOf(side);
  const CTMatch* m = Match();
  if (m == nullptr) return "??";
  const int effective = m->GetEffectiveStatus();
  if (effective == 0) return "  ";
  if (m->CountParticipants() != 2) return {};
  if (m->GetStatus() >= 3) return StringFormat(" %d", m->GetSetsWon(side));
  if (effective == 2) {
    CLiveScoreState state;
    if (m->Replay(state) < 0) return "?";
    return StringFormat(" %d", static_cast<int>(state.gamesWon[side]));
  }
  if (effective == 1) return " -";
  return {};
}

// Outside the club case the detail describes the match that feeds this side, so it is read from
// the child node, not from the record's own match. Without a participant only a child with
// effective status 2 gives text. In the third-place box the score is told from the loser's side.
std::string CTreeNodeCaption::GetSideDetail(int side) const {
  side = SideOf(side);
  const CTMatch* m = Match();
  if (m == nullptr) return {};
  const CMember* participant = m->GetParticipant(side);
  if (participant != nullptr && deepest) return ClubTextOf(*participant);
  const CGTree* child = node->GetChild(side);
  const CTMatch* c = child != nullptr ? child->GetMatch() : nullptr;
  if (c == nullptr) return {};
  const int effective = c->GetEffectiveStatus();
  if (effective == 2) {
    if (c->IsTeamTie()) return "LS: { " + c->GetResultText(1) + " }";
    CLiveScoreState state;
    if (c->Replay(state) < 0) return "??? LS ???";
    return state.GetScoreText();
  }
  if (effective <= 3 || participant == nullptr) return {};
  return thirdPlace ? c->GetLoserScoreText() : c->GetWinnerScoreText();
}

// text is emptied first, so it holds no old name when the result is false. A true result also
// guarantees that the node and its match are not null, which DrawWinnerCaption relies on.
bool CTreeNodeCaption::GetWinnerText(std::string& text) const {
  text.clear();
  const CTMatch* m = Match();
  if (m == nullptr || m->GetStatus() <= 3) return false;
  const CMember* winner = PeekWinner(*m);
  if (winner == nullptr) return false;
  text = StringFormat("%s", winner->GetDisplayName(true).c_str());
  return true;
}

// A side without a child node counts as filled, since no match feeds it; otherwise the child has
// to be decided. The third-place box goes by the participant itself.
bool CTreeNodeCaption::IsSlotFilled(int side) const {
  side = SideOf(side);
  const CTMatch* m = Match();
  if (m == nullptr) return false;
  if (node->IsThirdPlace()) return m->GetParticipant(side) != nullptr;
  const CGTree* child = node->GetChild(side);
  return child == nullptr || child->IsDecided();
}

bool CTreeNodeCaption::IsMatchPlayable() const {
  const CTMatch* m = Match();
  return m != nullptr && m->GetStatus() == 1;
}

// ---------------------------------------------------------------------------------------------
// Layout

void CTreeRender::Clear() {
  m_rounds.clear();
  m_thirdPlace.reset();
  m_winnerPoints.clear();
  m_thirdCaption = {-1, -1};
  m_bound = 0;
  m_width = 0;
  m_height = 0;
  m_selection = nullptr;
  m_previousSelection = nullptr;
}

// m_rounds[0] is the stop round, so an index into m_rounds is the sheet's round minus the stop
// round. Pointers obtained from HitTest or FindNodeRecord point into these vectors and are invalid
// after the next Build.
int CTreeRender::Build(const CTreeTable& sheet) {
  m_rounds.clear();
  m_thirdPlace.reset();
  m_stopRound = sheet.GetStopRound();
  m_sheetCode = sheet.GetSheetIndex();
  CGTree* third = sheet.GetThirdPlaceNode();
  const int expected = sheet.GetRequestedSize();
  const int seeds = sheet.GetSeedCount();
  const auto& rounds = sheet.GetRounds();
  const int roundCount = static_cast<int>(rounds.size());
  // A depth of 0 means no limit. With 5 rounds, depth 3 and stop round 1, rounds 1 and 2 are
  // shown; a stop round at or beyond the bound leaves m_rounds empty, which BuildHeadingLines
  // reports.
  m_bound = m_depth > 0 ? std::min(roundCount, m_depth) : roundCount;
  for (int r = std::max(m_stopRound, 0); r < m_bound; ++r) {
    std::vector<CTreeNodeCaption>& records = m_rounds.emplace_back();
    records.resize(rounds[static_cast<size_t>(r)].size());
    for (size_t k = 0; k < records.size(); ++k) {
      CTreeNodeCaption& rec = records[k];
      rec.node = rounds[static_cast<size_t>(r)][k];
      // Boxes pair up by index: an even one (2) gets its connector downwards, an odd one (1)
      // upwards, and the stop round has no shown parent to join.
      rec.sideMark = r == m_stopRound ? 0 : (k % 2 == 0 ? 2 : 1);
      rec.deepest = r == m_bound - 1;
      rec.expectedCount = expected;
      rec.seedCount = seeds;
    }
  }
  if (third != nullptr) {
    m_thirdPlace = std::make_unique<CTreeNodeCaption>();
    m_thirdPlace->node = third;
    m_thirdPlace->thirdPlace = true;
    m_thirdPlace->expectedCount = expected;
    m_thirdPlace->seedCount = seeds;
  }
  // A selection that is not a node of this sheet (another competition, a draw made again, a
  // reset) would leave the commands working on a node that is gone.
  auto inSheet = [&](const CGTree* node) {
    int round = 0;
    int index = 0;
    return node != nullptr && (node == third || sheet.FindNode(node, &round, &index));
  };
  if (!inSheet(m_selection)) m_selection = nullptr;
  if (!inSheet(m_previousSelection)) m_previousSelection = nullptr;
  return Layout();
}

// Works from the deepest round in the leftmost column towards the stop round, doubling the slot
// height s each time so that a box is centred between its two feeders. Compact, with a box height
// of 40 and 4 deepest boxes, the slots are 40, 80 and 160 high and the first boxes start at 0, 20
// and 60. It reads no sheet, so it can be repeated after a change of size.
int CTreeRender::Layout() {
  const int h = m_boxHeight;
  const int w = m_columnWidth;
  m_winnerPoints.clear();
  m_thirdCaption = {-1, -1};
  int s = m_extended ? 2 * h : h;
  int columnX = 0;
  const int n = static_cast<int>(m_rounds.size());
  for (int v = n - 1; v >= 0; --v) {
    std::vector<CTreeNodeCaption>& records = m_rounds[static_cast<size_t>(v)];
    for (size_t k = 0; k < records.size(); ++k) {
      CTreeNodeCaption& rec = records[k];
      const int t = static_cast<int>(k) * s;
      rec.index = static_cast<int>(k) + 1;
      rec.slotTop = t;
      rec.slotBottom = t + s;
      rec.x = columnX;
      rec.width = w;
      if (m_extended) {
        // An extended box reaches half a box height beyond its two player lines, which lie at a
        // quarter and three quarters of the slot. For s = 160 and h = 40 it runs from 20 to 140
        // with lines at 40 and 120, the centres of the two 80-high child slots.
        rec.y = t + s / 4 - h / 2;
        rec.height = h + s / 2;
        if (v == 0) m_winnerPoints.push_back({columnX + w, (2 * t + s) / 2});
      } else {
        rec.y = t + (s - h) / 2;
        rec.height = h;
      }
    }
    s *= 2;
    columnX += w;
  }
  // The extended form needs one more column, for the winner captions right of the top round.
  m_width = columnX + (m_extended ? w : 0);
  // s is now twice the top round's slot height. A single final needs s / 2, two boxes at stop
  // round 1 need s, four at stop round 2 need 2 * s; the cap of 20 limits the shift.
  m_height = m_stopRound == 0 ? s / 2 : s * (1 << std::min(m_stopRound - 1, 20));
  if (n > 0) {
    const size_t deepest = m_rounds.back().size();
    // Small trees get extra height so that the third-place box, at the bottom of the final's
    // column, stays clear of the final. Compact with h = 40 and two deepest boxes, the final ends
    // at 60; the height grows from 80 to 100, so the third-place box starts at 60.
    if (deepest == 2) m_height += h / 2;
    if (deepest == 1) m_height += h;
  }
  if (m_extended) m_height += h;
  if (m_thirdPlace) {
    CTreeNodeCaption& rec = *m_thirdPlace;
    rec.width = w;
    rec.height = m_extended ? 2 * h : h;
    // Both cases give the column of the top round, because the extended width includes the caption
    // column.
    rec.x = m_width - (m_extended ? 2 * w : w);
    rec.y = m_height - rec.height;
    rec.slotTop = rec.y;
    rec.slotBottom = m_height;
    rec.index = n > 0 ? static_cast<int>(m_rounds[0].size()) : 0;
    if (m_extended) {
      m_thirdCaption = {m_winnerPoints.empty() ? -1 : m_winnerPoints[0].x, rec.y + rec.height / 2};
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing

int CTreeRender::GetColourScheme(const CTreeCanvas& canvas) const {
  if (canvas.IsPrinting()) return 0;
  return m_sheetCode == 1 ? 2 : 1;
}

const CTreeColourScheme& CTreeRender::Scheme(const CTreeCanvas& canvas) const {
  return GetTreeColourSchemes()[static_cast<size_t>(GetColourScheme(canvas))];
}

std::vector<std::string> CTreeRender::BuildHeadingLines() const {
  if (m_rounds.empty()) {
    return {"Nessun incontro da disputare, passare alla fase successiva (se disponibile)"};
  }
  if (m_sheetCode != 0 && m_sheetCode != 1) {
    return {StringFormat("Stato tabellone sconosciuto, codice: %d", m_sheetCode)};
  }
  const CTreeHeading& hd = m_heading;
  const bool consolation = m_sheetCode == 1;
  const int expected = consolation ? hd.consolationExpected : hd.mainExpected;
  const int present = consolation ? hd.consolationPresent : hd.mainPresent;
  // A consolation sheet shows the main draw's seed count only if consolationTreeSlots is set; 0
  // drops the TdS part below.
  const int seeds = !consolation || hd.consolationTreeSlots ? hd.mainSeedCount : 0;
  std::string line = StringFormat("Gara: \"%s\"", hd.competitionName.c_str());
  if (expected == present) {
    line += StringFormat(", giocatori: %d", expected);
  } else {
    line += StringFormat(", giocatori presenti: %d (attesi: %d)", present, expected);
  }
  if (seeds > 0) line += StringFormat(", TdS: %d", seeds);
  if (consolation) line += ", tabellone di consolazione";
  return {line};
}

void CTreeRender::DrawHeading(CTreeCanvas& canvas, int x, int y) {
  const CTreeColourScheme& s = Scheme(canvas);
  canvas.SetTextColour(s[1]);
  canvas.SetTextBackground(s[0]);
  for (const std::string& line : BuildHeadingLines()) {
    canvas.DrawText(line, x, y);
    y += canvas.GetTextExtent(line).height + 2;
  }
}

// Expects the origin without margins, unlike DrawNode, and adds kLeftMargin itself. Round 0 stands
// in the rightmost column: with 3 rounds, vector 0 is shifted by two column widths and vector 2 by
// none.
void CTreeRender::DrawRoundTitle(CTreeCanvas& canvas, int originX, int originY, int vector) {
  const CTreeColourScheme& s = Scheme(canvas);
  const int n = static_cast<int>(m_rounds.size());
  const std::string name = GetEliminationRoundName(m_stopRound + vector, m_thirdPlace ? 2 : 1);
  const CTreeSize size = canvas.GetTextExtent(name);
  const int x = originX + m_columnWidth * (n - 1 - vector) + kLeftMargin;
  const int y = originY + m_height + 75;
  canvas.SetTextColour(s[1]);
  canvas.SetTextBackground(s[0]);
  canvas.DrawText(name, x + (m_columnWidth - size.width) / 2, y - size.height / 2);
}

// ox and oy add the margins once for the boxes and captions, so a point given to HitTest needs the
// same shift removed. Both ways out call RestoreState to match the SaveState at the top.
int CTreeRender::Draw(int originX, int originY, CTreeCanvas& canvas) {
  canvas.SaveState();
  DrawHeading(canvas, originX, originY);
  const int ox = originX + kLeftMargin;
  const int oy = originY + kTopMargin;
  const int n = static_cast<int>(m_rounds.size());
  for (int v = 0; v < n; ++v) {
    CTreeNodeState state;
    if (v == n - 1) {
      state.continuation = m_cut;
      state.positionNumber = !m_cut;
    }
    for (const CTreeNodeCaption& rec : m_rounds[static_cast<size_t>(v)]) {
      DrawNode(canvas, ox, oy, rec, state);
    }
    DrawRoundTitle(canvas, originX, originY, v);
  }
  int result = 1;
  if (m_extended && n > 0) {
    const std::vector<CTreeNodeCaption>& top = m_rounds[0];
    // Winner points come from an extended Layout only. Turning m_extended on without a new layout
    // leaves them empty, and drawing stops here with 0 instead of indexing past them.
    if (m_winnerPoints.size() != top.size()) {
      LogMessage(kLogError, "knock-out tree: %d winner points for %d final boxes",
                 static_cast<int>(m_winnerPoints.size()), static_cast<int>(top.size()));
      canvas.RestoreState();
      return 0;
    }
    for (size_t i = 0; i < top.size(); ++i) {
      DrawWinnerCaption(canvas, ox + m_winnerPoints[i].x, oy + m_winnerPoints[i].y, top[i]);
    }
  }
  if (m_thirdPlace) {
    DrawNode(canvas, ox, oy, *m_thirdPlace, CTreeNodeState{});
    if (m_extended) {
      DrawWinnerCaption(canvas, ox + m_thirdCaption.x, oy + m_thirdCaption.y, *m_thirdPlace);
    }
  }
  canvas.RestoreState();
  return result;
}

// Selection beats hover, and hover beats the colours derived from the match. The fill is handed
// back for the caller's brush and also set as text background, so that what the canvas paints
// behind a text matches the box.
void CTreeRender::ChooseNodeColours(CTreeCanvas& canvas, const CTreeColourScheme& s,
                                    const CTreeNodeCaption& record, int hover,
                                    CTreeColour& fill) const {
  CTreeColour text = s[1];
  // On paper the selection is not marked: the print scheme would write its texts white on
  // white.
  if (record.node != nullptr && record.node == m_selection && !canvas.IsPrinting()) {
    fill = s[13];
    text = s[3];
  } else if (hover == 1) {
    fill = s[2];
    text = s[3];
  } else if (hover >= 2 && hover <= 4) {
    // Hover 3, for example, takes fill 10 and text 5.
    fill = s[static_cast<size_t>(7 + hover)];
    text = s[static_cast<size_t>(2 + hover)];
  } else {
    const CTMatch* m = record.node != nullptr ? record.node->GetMatch() : nullptr;
    if (m != nullptr) {
      if (m_conflictColouring) {
        switch (m->GetSeparationLevel()) {
          case 2:
            text = kTreeSameRegionColour;
            break;
          case 3:
            text = kTreeSameProvinceColour;
            break;
          case 4:
            text = kTreeSameClubColour;
            break;
          default:
            break;
        }
      }
      // Comes after the separation colours, so an upset overrides them. It needs a winner who is
      // not a leader.
      if (m_upsetColouring && m->GetRankingGap(m_upsetThreshold) != CTMatch::kNoRankingGap) {
        const CMember* winner = PeekWinner(*m);
        if (winner != nullptr && !winner->IsLeader()) text = kTreeUpsetColour;
      }
    }
    fill = record.IsMatchPlayable() ? s[12] : s[0];
  }
  canvas.SetTextColour(text);
  canvas.SetTextBackground(fill);
}

void CTreeRender::DrawNode(CTreeCanvas& canvas, int originX, int originY,
                           const CTreeNodeCaption& record, const CTreeNodeState& state) {
  if (m_extended) {
    DrawNodeExtended(canvas, originX, originY, record, state);
  } else {
    DrawNodeCompact(canvas, originX, originY, record, state);
  }
}

// Has to come last for a node, because it switches the text colours to those of the page, where
// the marks stand left of the box. The triangle uses the pen the caller has set.
void CTreeRender::DrawMarks(CTreeCanvas& canvas, const CTreeColourScheme& s,
                            const CTreeNodeCaption& record, const CTreeNodeState& state, int left,
                            int top, int middle, int bottom) {
  canvas.SetTextColour(s[1]);
  canvas.SetTextBackground(s[0]);
  if (state.continuation) {
    const int upper = (middle + top) / 2;
    const int lower = (middle + bottom) / 2;
    // The first point is repeated to close the outline. With left 100, top 0, middle 20 and bottom
    // 40 it runs (82,10), (100,20), (82,30), (82,10), its tip touching the box.
    canvas.DrawPolyline(
        {{left - 18, upper}, {left, (upper + lower) / 2}, {left - 18, lower}, {left - 18, upper}});
  }
  if (state.positionNumber) {
    const std::string number = StringFormat("%d", record.index);
    const CTreeSize size = canvas.GetTextExtent(number);
    canvas.DrawText(number, left - size.width - 2, middle - size.height / 2);
  }
}

// Player 0 is written above the middle line and player 1 below it. A deepest box writes both sides
// even when a slot is not filled, because GetPlayerText may have a side label for it.
void CTreeRender::DrawNodeCompact(CTreeCanvas& canvas, int ox, int oy,
                                  const CTreeNodeCaption& record, const CTreeNodeState& state) {
  const CTreeColourScheme& s = Scheme(canvas);
  const int left = ox + record.x;
  const int top = oy + record.y;
  const int right = left + record.width;
  const int bottom = top + record.height;
  const int middle = (top + bottom) / 2;
  CTreeColour fill;
  ChooseNodeColours(canvas, s, record, state.hover, fill);
  canvas.SetBrush(fill);
  canvas.SetPen(s[0], 1);
  canvas.DrawRectangle(left, top, right, bottom);
  canvas.SetPen(s[1], 2);
  const int width = right - left - 2 * kTextOffsetX;
  if (record.IsSlotFilled(0) || record.deepest) {
    const std::string name = record.GetPlayerText(0);
    const int th = canvas.GetTextExtent(name).height;
    DrawTextLine(canvas, left + kTextOffsetX, middle - kTextOffsetY - th, width, name,
                 record.GetScoreText(0));
  }
  if (record.IsSlotFilled(1) || record.deepest) {
    DrawTextLine(canvas, left + kTextOffsetX, middle + kTextOffsetY + 1, width,
                 record.GetPlayerText(1), record.GetScoreText(1));
  }
  canvas.DrawLine(left, middle, right - 1, middle);
  // The connector runs to the edge of the slot, which is the parent's middle line. The slots of
  // boxes 0 and 1 of height 40 meet at 40, and the parent, from 20 to 60, has its middle there.
  if (record.sideMark == 2) {
    canvas.DrawLine(right - 1, middle, right - 1, oy + record.slotBottom);
  } else if (record.sideMark == 1) {
    canvas.DrawLine(right - 1, middle, right - 1, oy + record.slotTop);
  }
  DrawMarks(canvas, s, record, state, left, top, middle, bottom);
}

// Negative values are markers, not seeds: -1 without a node, -2 without a child on that side.
// DrawNodeExtended prints them in brackets like the others.
int CTreeRender::GetBranchNumber(const CTreeNodeCaption& record, int side) const {
  if (!m_extended) return 0;
  if (record.node == nullptr) return -1;
  const CGTree* child = record.node->GetChild(SideOf(side));
  return child != nullptr ? child->GetSeed() : -2;
}

// Each side has its own line, with the name above and the detail below. y0 and y1 take off the
// half box height that Layout added, so each line starts at the centre of a child's slot, on the
// child's right-hand stroke; sideMark is therefore not needed here.
void CTreeRender::DrawNodeExtended(CTreeCanvas& canvas, int ox, int oy,
                                   const CTreeNodeCaption& record, const CTreeNodeState& state) {
  const CTreeColourScheme& s = Scheme(canvas);
  const int h = m_boxHeight;
  const int left = ox + record.x;
  const int top = oy + record.y;
  const int right = left + record.width;
  const int bottom = top + record.height;
  const int y0 = top + h / 2;
  const int y1 = bottom - h / 2;
  CTreeColour fill;
  ChooseNodeColours(canvas, s, record, state.hover, fill);
  canvas.SetBrush(fill);
  canvas.SetPen(s[0], 1);
  canvas.DrawRectangle(left, top, right, bottom);
  canvas.SetPen(s[1], 2);
  const int width = right - left - 2 * kTextOffsetX;
  const int lines[2] = {y0, y1};
  for (int side = 0; side < 2; ++side) {
    const std::string detail = record.GetSideDetail(side);
    if (!(record.IsSlotFilled(side) || record.deepest || !detail.empty())) continue;
    const std::string name = record.GetPlayerText(side);
    const int th = canvas.GetTextExtent(name).height;
    DrawTextLine(canvas, left + kTextOffsetX, lines[side] - th - kTextOffsetY, width, name, {});
    DrawTextLine(canvas, left + kTextOffsetX, lines[side] + kTextOffsetY + 1, width, detail, {});
  }
  if (const CTMatch* m = record.node != nullptr ? record.node->GetMatch() : nullptr) {
    const std::string logistics = m->GetLogisticsText(false, false);
    const std::string number = StringFormat("#%d%s", static_cast<int>(m->GetNumber()),
                                            logistics.empty() ? "" : (", " + logistics).c_str());
    const CTreeSize size = canvas.GetTextExtent(number);
    canvas.DrawText(number, right - size.width - 4, (y0 + y1) / 2 - size.height / 2);
  }
  canvas.DrawLine(left, y0, right - 1, y0);
  canvas.DrawLine(left, y1, right - 1, y1);
  canvas.DrawLine(right - 1, y0, right - 1, y1);
  if (m_branchNumbering > 0) {
    for (int side = 0; side < 2; ++side) {
      const std::string text = StringFormat("[%d]", GetBranchNumber(record, side));
      const CTreeSize size = canvas.GetTextExtent(text);
      canvas.DrawText(text, (right + left - size.width) / 2, lines[side] - size.height / 2);
    }
  }
  DrawMarks(canvas, s, record, state, left, y0, (y0 + y1) / 2, y1);
}

// x and y are the left end of the winner's line, which is drawn even while nobody has won; name
// and score join it once GetWinnerText succeeds.
void CTreeRender::DrawWinnerCaption(CTreeCanvas& canvas, int x, int y,
                                    const CTreeNodeCaption& record) {
  const CTreeColourScheme& s = Scheme(canvas);
  canvas.SetTextColour(s[1]);
  canvas.SetTextBackground(s[0]);
  canvas.SetBrush(s[0]);
  canvas.SetPen(s[1], 2);
  std::string winner;
  if (record.GetWinnerText(winner)) {
    const int width = m_columnWidth - 2 * kTextOffsetX;
    const int th = canvas.GetTextExtent(winner).height;
    DrawTextLine(canvas, x + kTextOffsetX, y - kTextOffsetY - th, width, winner, {});
    const CTMatch* m = record.node->GetMatch();
    const std::string score = m->GetStatus() > 3 ? m->GetWinnerScoreText() : std::string();
    DrawTextLine(canvas, x + kTextOffsetX, y + kTextOffsetY + 1, width, score, {});
  }
  canvas.DrawLine(x, y, x + m_columnWidth, y);
}

// The right text has priority: with width 100 and a score 20 wide, the score starts at x + 80 and
// the left text is fitted into 80. If the right text alone fills the width, nothing is drawn.
void CTreeRender::DrawTextLine(CTreeCanvas& canvas, int x, int y, int width,
                               const std::string& left, const std::string& right) {
  const int rightWidth = canvas.GetTextExtent(right).width;
  if (rightWidth >= width) return;
  if (!right.empty()) canvas.DrawText(right, x + width - rightWidth, y);
  const std::string text =
      FitTextToWidth(left, width - rightWidth, [&canvas](const std::string& t) {
        return static_cast<double>(canvas.GetTextExtent(t).width);
      });
  if (!text.empty()) canvas.DrawText(text, x, y);
}

// ---------------------------------------------------------------------------------------------
// Questions of the view

int CTreeRender::FindRowInRound(const std::vector<CTreeNodeCaption>& round, int y) const {
  // The binary search needs the boxes in rising, non-overlapping y order, as Layout places them. A
  // y in the gap between two boxes ends at -1.
  int lo = 0;
  int hi = static_cast<int>(round.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const CTreeNodeCaption& rec = round[static_cast<size_t>(mid)];
    if (y < rec.y) {
      hi = mid - 1;
    } else if (y >= rec.y + rec.height) {
      lo = mid + 1;
    } else {
      return mid;
    }
  }
  return -1;
}

const CTreeNodeCaption* CTreeRender::HitTest(int x, int y) const {
  // Tested before the columns, since this box lies in the top round's column below the final.
  if (m_thirdPlace) {
    const CTreeNodeCaption& t = *m_thirdPlace;
    if (x >= t.x && x < t.x + m_columnWidth && y >= t.slotTop && y < t.slotBottom) return &t;
  }
  // Points left of the tree (its margin) are outside every column: floor, not truncation.
  if (x < 0 || m_columnWidth <= 0) return nullptr;
  // Column 0 is the deepest round, hence the reversed index below. With 3 rounds and columns 100
  // wide, x = 250 is column 2 and so m_rounds[0]; the extended caption column gives 3 and no hit.
  const int c = x / m_columnWidth;
  const int n = static_cast<int>(m_rounds.size());
  if (c >= n) return nullptr;
  const std::vector<CTreeNodeCaption>& round = m_rounds[static_cast<size_t>(n - 1 - c)];
  const int row = FindRowInRound(round, y);
  return row < 0 ? nullptr : &round[static_cast<size_t>(row)];
}

const CTreeNodeCaption* CTreeRender::FindNodeRecord(const CGTree* node) const {
  if (node == nullptr) return nullptr;
  if (m_thirdPlace && m_thirdPlace->node == node) return m_thirdPlace.get();
  for (const auto& round : m_rounds) {
    for (const CTreeNodeCaption& rec : round) {
      if (rec.node == node) return &rec;
    }
  }
  return nullptr;
}

CGTree* CTreeRender::GetFinalNode() const {
  if (m_rounds.empty() || m_rounds[0].empty()) return nullptr;
  return m_rounds[0][0].node;
}

CGTree* CTreeRender::GetThirdPlaceNode() const {
  return m_thirdPlace ? m_thirdPlace->node : nullptr;
}

// vector counts from the stop round. It is checked against both the depth, which zooming changes
// at once, and the records, which follow at the next Build.
CGTree* CTreeRender::GetRoundEndNode(int vector, bool last) const {
  const int depth = m_depth > 0 ? m_depth : m_bound;
  if (vector < 0 || vector >= depth || vector >= static_cast<int>(m_rounds.size())) {
    return nullptr;
  }
  const std::vector<CTreeNodeCaption>& round = m_rounds[static_cast<size_t>(vector)];
  if (round.empty()) return nullptr;
  return last ? round.back().node : round.front().node;
}

// ---------------------------------------------------------------------------------------------
// Zoom and columns

int CTreeRender::ZoomIn() {
  // A depth of 1 or less is refused here; CanZoom also takes the stop round into account.
  if (m_depth <= 1) return 0;
  --m_depth;
  m_cut = true;
  return 1;
}

int CTreeRender::ZoomOut(const CTreeTable& sheet) {
  const int rounds = static_cast<int>(sheet.GetRounds().size());
  // Raised first and clamped after: with 5 rounds, depth 4 becomes 5 and the cut mark goes;
  // another call reaches 6, is set back to 5 and returns 0.
  ++m_depth;
  if (m_depth > rounds) {
    m_depth = rounds;
    m_cut = false;
    return 0;
  }
  if (m_depth == rounds) m_cut = false;
  return 1;
}

void CTreeRender::ZoomReset(const CTreeTable& sheet) {
  m_depth = static_cast<int>(sheet.GetRounds().size());
  m_cut = false;
}

bool CTreeRender::CanZoom(bool in, const CTreeTable& sheet) const {
  // One round has to remain: with stop round 0, depth 2 can still shrink to 1, but depth 1 cannot
  // shrink.
  if (in) return sheet.GetStopRound() + 1 < m_depth;
  return m_depth < static_cast<int>(sheet.GetRounds().size());
}

bool CTreeRender::CanResizeColumns(bool grow) const {
  return grow ? m_columnWidth + kColumnStep <= kMaxColumnWidth
              : m_columnWidth - kColumnStep >= kMinColumnWidth;
}

int CTreeRender::ResizeColumns(bool grow) {
  if (!CanResizeColumns(grow)) return 0;
  // The records keep their old positions until Layout runs, while HitTest already divides by the
  // new width, so a layout must come before the next hit test.
  m_columnWidth += grow ? kColumnStep : -kColumnStep;
  return 1;
}

}  // namespace qorn
