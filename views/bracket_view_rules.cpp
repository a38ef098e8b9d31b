/*
 * Keeps the layout, hover and selection of a knock-out tree, and turns pointer positions, keys,
 * update hints and command ids into renderer calls and requests to the host window. RebuildLayout
 * is the centre: it lays out the current sheet and sets m_layoutValid, which drawing, hit testing
 * and the mouse and key handlers check before they act. The selection is held by the renderer,
 * while m_hovered points to one of its layout records and must be dropped whenever these are
 * rebuilt. Printing borrows the same renderer, so BeginPrinting has to be followed by EndPrinting
 * to give the screen its layout back.
 */
#include "views/bracket_view_rules.h"

#include <algorithm>
#include <new>

#include "document/document_settings.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "ui/command_ids.h"
#include "views/bracket_commands.h"

namespace qorn {

// Also shown when a key without a function is pressed. The text is separate from the switch in
// OnKeyDown, so a change of keys has to be made in both.
const char* const kBracketKeyListText =
    "Lista comandi da tastiera\n"
    "\n"
    "C: centra nella finestra l'incontro selezionato\n"
    "A: sposta selezione in alto\n"
    "Z: sposta selezione in basso\n"
    "P: sposta selezione sull'altro ramo dell'albero\n"
    "R: simula l'incontro selezionato (prima chiede conferma)\n"
    "Freccia su: sposta selezione al nodo figlio superiore\n"
    "Freccia giu': sposta selezione al nodo figlio inferiore\n"
    "Freccia destra: sposta selezione al nodo padre\n"
    "1: sposta selezione alla finale\n"
    "2: sposta selezione alla finale 3' e 4' posto\n"
    "Tasti 3,4,5,...: sposta selezione alle semifinali, quarti, ottavi, ecc...\n";

namespace {

constexpr const char* kSettings = "Settings";
// The names are the link to the stored settings: renaming one makes the next start fall back to
// the default given in the constructor.
constexpr const char* kExtendedKey = "ExtendedView";
constexpr const char* kColouringKey = "TreeColorHighlight";
constexpr const char* kNumberingKey = "ShowEttu";
// The offsets from a client point to tree coordinates.
constexpr int kTreeOffsetX = kBracketMarginX + CTreeRender::kLeftMargin;
constexpr int kTreeOffsetY = kBracketMarginY + CTreeRender::kTopMargin;

void Tell(const std::string& text, MessageKind kind = MessageKind::Plain) {
  ShowMessage(text, kind, MessageButtons::Ok);
}

// The hover state of a node action (0..4); -1 leaves the box as drawn.
int HoverStateOf(int action) {
  switch (action) {
    case 0:
      return 3;
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
    case 4:
      return 4;
    default:
      // OnMouseMove takes a negative state as no redraw; 0 could not say that, since it draws the
      // plain box.
      return -1;
  }
}

}  // namespace

// The commands get this object as their context and are owned by it; the host is only referenced
// and has to outlive it.
CBracketViewRules::CBracketViewRules(CQornDoc* doc, CBracketViewHost& host)
    : m_doc(doc), m_host(host), m_commands(std::make_unique<CBracketCommands>(*this)) {
  // Without a stored value the extended view and the colouring start on and the numbering off; any
  // value other than 0 counts as on.
  m_extended = GetProfileInt(kSettings, kExtendedKey, 1) != 0;
  m_conflictColouring = GetProfileInt(kSettings, kColouringKey, 1) != 0;
  m_branchNumbering = GetProfileInt(kSettings, kNumberingKey, 0) != 0;
}

CBracketViewRules::~CBracketViewRules() {
  // Stores the flags as they stand at the end, so the next view starts with them.
  WriteProfileInt(kSettings, kExtendedKey, m_extended ? 1 : 0);
  WriteProfileInt(kSettings, kColouringKey, m_conflictColouring ? 1 : 0);
  WriteProfileInt(kSettings, kNumberingKey, m_branchNumbering ? 1 : 0);
  FreeTreeColourSchemes();
}

// ---------------------------------------------------------------------------------------------
// Context

Prompter& CBracketViewRules::GetPrompter() { return CurrentPrompter(); }

// Null travels down this chain: without a document there is no competition, hence no tournament
// and no sheet, so callers need to test only the object they use.
CGara* CBracketViewRules::GetCurrentGara() {
  return m_doc != nullptr ? m_doc->GetSelectedGara() : nullptr;
}

CTournament* CBracketViewRules::GetTournament() {
  CGara* gara = GetCurrentGara();
  return gara != nullptr ? gara->GetTournament() : nullptr;
}

CTreeTable* CBracketViewRules::GetCurrentSheet() {
  CTournament* t = GetTournament();
  return t != nullptr ? t->GetSheet(-1) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Updates and layout

void CBracketViewRules::OnInitialUpdate() {
  // No layout is built here; Draw stays blank until RebuildLayout has succeeded.
  const CTreeSize extent = GetCurrentGara() != nullptr ? GetScrollExtent() : CTreeSize{0, 0};
  m_host.SetScrollExtent(extent.width, extent.height);
  // Twice: the previous selection goes too.
  m_render.SetSelection(nullptr);
  m_render.SetSelection(nullptr);
  m_initialised = true;
}

void CBracketViewRules::OnUpdate(int hint) {
  if (!m_initialised) return;
  // A rebuild wins: when both bits are set, or the document is refreshing, the pending command is
  // not looked at.
  if ((m_doc != nullptr && m_doc->IsRefreshing()) || (hint & kBracketHintRebuild) != 0) {
    // Must come before the rebuild, which keeps the current zoom unless the depth is 0.
    ResetZoom();
    RebuildLayout();
  } else if ((hint & kBracketHintPendingCommand) != 0) {
    HandlePendingCommand();
  }
}

void CBracketViewRules::ResetZoom() {
  if (CTreeTable* sheet = GetCurrentSheet()) m_render.ZoomReset(*sheet);
}

void CBracketViewRules::ApplyExtendedView() {
  // The depth limit holds for the screen only. m_extended itself stays as the user set it, so the
  // extended form returns once the depth is small enough again.
  m_render.SetExtended(m_extended &&
                       (m_printing || m_render.GetDepth() <= kBracketMaxExtendedDepth));
}

void CBracketViewRules::OnFocus() {
  // Only hands the settings to the renderer; nothing is laid out anew or repainted.
  ApplyExtendedView();
  m_render.SetConflictColouring(m_conflictColouring);
  m_render.SetBranchNumbering(m_branchNumbering ? 1 : 0);
}

bool CBracketViewRules::RebuildLayout() {
  // Cleared first, so that each early return below leaves drawing, mouse and keys switched off;
  // only a complete build sets it again.
  m_layoutValid = false;
  // The record pointed to belongs to the layout about to be replaced.
  m_hovered = nullptr;
  CTreeTable* sheet = GetCurrentSheet();
  if (sheet == nullptr) {
    // Nothing to show: the layout and the selection of the sheet shown before go, so no record
    // or selected node outlives the competition (or the sheet) it belonged to.
    m_render.Clear();
    m_host.SetScrollExtent(0, 0);
    return false;
  }
  // Depth 0 means that no zoom has been set yet. This has to precede ApplyExtendedView, which
  // reads the depth.
  if (m_render.GetDepth() == 0) m_render.ZoomReset(*sheet);
  ApplyExtendedView();
  m_render.SetBranchNumbering(m_branchNumbering ? 1 : 0);
  m_render.SetConflictColouring(m_conflictColouring);
  int built = 0;
  // On false, RunTreeWork has already cleared the renderer and the scroll extent.
  if (!RunTreeWork([&] { built = m_render.Build(*sheet); })) return false;
  // Anything but 1 counts as a failed build, and the tab is emptied as if there were no sheet.
  if (built != 1) {
    m_render.Clear();
    m_host.SetScrollExtent(0, 0);
    return false;
  }
  m_layoutValid = true;
  const CTreeSize extent = GetScrollExtent();
  m_host.SetScrollExtent(extent.width, extent.height);
  return true;
}

CTreeSize CBracketViewRules::GetScrollExtent() const {
  const CTreeSize size = m_render.GetDrawingSize();
  return {size.width + 2 * kBracketMarginX, size.height + 2 * kBracketMarginY};
}

void CBracketViewRules::FillHeading() {
  CTreeHeading& h = m_render.Heading();
  // Reset ahead of the early returns, so nothing of the competition shown before stays in the
  // heading.
  h = CTreeHeading();
  if (m_doc == nullptr) return;
  h.meetingTexts[0] = m_doc->Meeting().GetName();
  CGara* gara = GetCurrentGara();
  if (gara == nullptr) return;
  h.hasCompetition = true;
  h.competitionName = gara->GetName();
  CTournament* t = gara->GetTournament();
  if (t == nullptr) return;
  h.currentPhase = t->GetCurrentPhase();
  // The players of a sheet: those placed on its first round.
  auto placed = [](const CTreeTable& sheet) {
    std::vector<CMember*> members;
    // A negative count is taken as no players.
    return std::max(0, sheet.CollectEntrants(members));
  };
  if (CTreeTable* main = t->GetSheet(0)) {
    h.mainSeedCount = main->GetSeedCount();
    // Both figures come from the same count of placed players, so they are equal here.
    h.mainExpected = h.mainPresent = placed(*main);
  }
  if (t->GetSheetCount() > 1) {
    if (CTreeTable* consolation = t->GetSheet(1)) {
      h.consolationExpected = h.consolationPresent = placed(*consolation);
    }
  }
}

void CBracketViewRules::Draw(CTreeCanvas& canvas) {
  if (!m_layoutValid) return;
  // The heading is filled on each drawing, so a changed name or phase shows without a rebuild, and
  // it must be filled before the phase is tested.
  FillHeading();
  if (m_render.Heading().currentPhase == 0) return;
  // Read anew each time, so a changed warning setting takes effect at the next repaint.
  m_render.SetUpsetWarning(GetScoreWarnCheck(), GetScoreWarn());
  RunTreeWork([&] { m_render.Draw(kBracketMarginX, kBracketMarginY, canvas); });
}

// Runs layout or drawing work and turns running out of memory into an empty tab and a false
// result. Other exceptions pass through to the caller.
bool CBracketViewRules::RunTreeWork(const std::function<void()>& work) {
  try {
    // Called inside the try, so a bad_alloc thrown by the probe takes the same path as one from
    // the work itself.
    if (m_treeWorkProbe) m_treeWorkProbe();
    work();
    return true;
  } catch (const std::bad_alloc&) {
    // Whatever was half laid out goes; the view stays usable and shows the tree again on the
    // next rebuild. The message waits for the paint under way to end.
    m_layoutValid = false;
    // Has to go together with the records, or the next mouse move would redraw a box that no
    // longer exists.
    m_hovered = nullptr;
    m_render.Clear();
    m_host.SetScrollExtent(0, 0);
    m_host.CallLater([] { Say(kBracketMemoryFailureText, MessageKind::Error); });
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Printing

CTreeFont BracketPrintFont() { return CTreeFont{18, 400, "Times New Roman"}; }

// Splits the tree into a grid of pages. Up to five rounds fit one page; beyond that each further
// round doubles the rows, and every sixth adds a column. Five rounds give 1 column and 1 row, six
// give 2 and 2, seven give 2 and 4. A negative count is treated as 0.
CBracketPrintTiling CBracketViewRules::TilingFor(int laidOutRounds) {
  CBracketPrintTiling tiling;
  const int n = std::max(0, laidOutRounds);
  tiling.columns = n / 6 + 1;
  // A sheet has at most 11 rounds; the shift stays well inside an int whatever it is given.
  tiling.rows = n <= 5 ? 1 : 1 << std::min(n - 5, 20);
  return tiling;
}

// Counts the rounds laid out at the moment of the call and keeps the grid, which GetPrintTile and
// PrintPage rely on afterwards.
CBracketPrintTiling CBracketViewRules::PreparePrinting() {
  m_tiling = TilingFor(m_render.GetLaidOutRounds());
  return m_tiling;
}

void CBracketViewRules::BeginPrinting() {
  // Set before the rebuild, since ApplyExtendedView reads it to lift the depth limit.
  m_printing = true;
  RebuildLayout();
}

void CBracketViewRules::EndPrinting() {
  m_printing = false;
  // The print layout may be in the extended form the screen drops above depth 9.
  RebuildLayout();
}

// Pages run along a row first, then down. With 2 columns, page 4 has index 3, so column 1 and row
// 1. If the whole extent is 1000 by 800 in 2 rows, the tile is 500 by 400 and the tree's origin
// moves by -500 and -400, which brings that quarter to the top left of the page. A page below 1 is
// treated as page 1.
CBracketPrintTile CBracketViewRules::GetPrintTile(int page) const {
  CBracketPrintTile tile;
  const int index = std::max(0, page - 1);
  tile.column = index % m_tiling.columns;
  tile.row = index / m_tiling.columns;
  const CTreeSize extent = GetScrollExtent();
  // Kept at 1 or more because the printout divides the page size by it.
  tile.extent = {std::max(1, extent.width / m_tiling.columns),
                 std::max(1, extent.height / m_tiling.rows)};
  tile.origin = {kBracketMarginX - tile.column * tile.extent.width,
                 kBracketMarginY - tile.row * tile.extent.height};
  return tile;
}

bool CBracketViewRules::PrintPage(CTreeCanvas& canvas, int page) {
  // Pages are counted from 1. A layout lost during the job also ends here, so the remaining pages
  // get no tree.
  if (page < 1 || page > m_tiling.Pages() || !m_layoutValid) return false;
  FillHeading();
  if (m_render.Heading().currentPhase == 0) return false;
  const CBracketPrintTile tile = GetPrintTile(page);
  canvas.SaveState();
  canvas.SetFont(BracketPrintFont());
  m_render.SetUpsetWarning(GetScoreWarnCheck(), GetScoreWarn());
  // RunTreeWork catches a memory failure, so RestoreState still runs after it and the print font
  // does not stay set on the canvas.
  const bool drawn = RunTreeWork([&] { m_render.Draw(tile.origin.x, tile.origin.y, canvas); });
  canvas.RestoreState();
  return drawn;
}

CTreeColour CBracketViewRules::BackgroundColour(const CTreeCanvas& canvas) const {
  const auto& schemes = GetTreeColourSchemes();
  const auto index = static_cast<size_t>(m_render.GetColourScheme(canvas));
  // The first colour of a scheme is the background. An index past the end takes the last scheme,
  // and so does a negative one, which the cast turns into a huge number. The table must hold at
  // least one scheme.
  return schemes[std::min(index, schemes.size() - 1)][0];
}

// ---------------------------------------------------------------------------------------------
// Mouse

CTreePoint CBracketViewRules::ClientToTree(int x, int y) {
  const CTreePoint scroll = m_host.GetScrollPosition();
  // A client x of 100 in a view scrolled by 300 is 400 on the drawing; taking off the margins
  // gives the coordinates in which the renderer keeps its records.
  return {x + scroll.x - kTreeOffsetX, y + scroll.y - kTreeOffsetY};
}

const CTreeNodeCaption* CBracketViewRules::HitTestClient(int x, int y) {
  if (!m_layoutValid) return nullptr;
  const CTreePoint p = ClientToTree(x, y);
  return m_render.HitTest(p.x, p.y);
}

void CBracketViewRules::OnMouseMove(int x, int y) {
  CTournament* t = GetTournament();
  if (t == nullptr || !m_layoutValid) return;
  const CTreeNodeCaption* hit = HitTestClient(x, y);
  // The box left behind is redrawn plain before the new one is lit. While the pointer stays on the
  // same record nothing is redrawn.
  if (m_hovered != nullptr && m_hovered != hit) m_host.DrawNode(*m_hovered, 0);
  if (hit != nullptr && hit != m_hovered) {
    const int hover = HoverStateOf(t->GetNodeEditMode(hit->node));
    if (hover >= 0) m_host.DrawNode(*hit, hover);
  }
  // Remembered even when the action gave no highlight, so the edit mode is asked once on entering
  // a box and not on each move.
  m_hovered = hit;
}

void CBracketViewRules::OnMouseWheel(int x, int y) {
  // Forgetting the hover first makes OnMouseMove light the box again even if the pointer is still
  // over the same one after the scroll.
  ClearHover();
  OnMouseMove(x, y);
}

void CBracketViewRules::ClearHover() {
  if (m_hovered != nullptr) m_host.DrawNode(*m_hovered, 0);
  m_hovered = nullptr;
}

void CBracketViewRules::OnLeftDown(int x, int y) {
  if (!m_layoutValid) return;
  // A click beside the boxes gives a null record, which clears the selection.
  SelectRecord(HitTestClient(x, y));
}

void CBracketViewRules::OnRightDown(int x, int y) {
  if (!m_layoutValid) return;
  const CTreeNodeCaption* hit = HitTestClient(x, y);
  SelectRecord(hit);
  if (hit != nullptr) ShowContextMenu();
}

void CBracketViewRules::ShowContextMenu() {
  // The menu is built for the selected node, not for the pointer position, which is why
  // OnRightDown selects before it calls this.
  CGTree* node = GetSelectedNode();
  if (GetTournament() == nullptr || node == nullptr || node->GetMatch() == nullptr) return;
  const std::vector<std::pair<int, std::string>> items = m_commands->GetContextMenu();
  if (items.empty()) return;
  // 0 means that the menu was closed without a choice.
  const int chosen = m_host.ShowContextMenu(items);
  if (chosen != 0) RunCommand(chosen);
}

// ---------------------------------------------------------------------------------------------
// Selection and keys

void CBracketViewRules::SelectRecord(const CTreeNodeCaption* record) {
  // Looked up before the selection changes; both boxes are redrawn after it, so that they show the
  // new state.
  const CTreeNodeCaption* previous = m_render.FindNodeRecord(m_render.GetSelection());
  m_render.SetSelection(record != nullptr ? record->node : nullptr);
  if (previous != nullptr) m_host.DrawNode(*previous, 0);
  if (record != nullptr) m_host.DrawNode(*record, 0);
}

void CBracketViewRules::SelectNode(CGTree* node) {
  if (node == nullptr) {
    SelectRecord(nullptr);
    return;
  }
  // The node may lie outside the layout, since the zoom can show fewer rounds than the sheet has.
  if (const CTreeNodeCaption* record = m_render.FindNodeRecord(node)) {
    SelectRecord(record);
  } else {
    // A node outside the shown rounds: selected all the same (nothing to redraw).
    const CTreeNodeCaption* previous = m_render.FindNodeRecord(m_render.GetSelection());
    m_render.SetSelection(node);
    if (previous != nullptr) m_host.DrawNode(*previous, 0);
  }
}

bool CBracketViewRules::CenterOn(CGTree* node) {
  // Null is accepted, so callers can pass a child, parent or neighbour without testing it.
  if (!m_layoutValid || node == nullptr) return false;
  const CTreeNodeCaption* record = m_render.FindNodeRecord(node);
  if (record == nullptr) return false;
  const CTreeSize window = m_host.GetWindowSize();
  // Puts the middle of the box in the middle of the window: a box at x 400, 100 wide, in a window
  // of 300 gives 400 + 50 - 150 = 300 plus the margin offset. Near the edges the result can be
  // negative, which the host has to clamp.
  m_host.ScrollTo(record->x + record->width / 2 + kTreeOffsetX - window.width / 2,
                  record->y + record->height / 2 + kTreeOffsetY - window.height / 2);
  // The scroll has moved another part of the tree under the pointer, so the old highlight no
  // longer fits.
  ClearHover();
  SelectRecord(record);
  return true;
}

void CBracketViewRules::OnKeyDown(int key) {
  if (!m_layoutValid || GetTournament() == nullptr) return;
  CGTree* selected = GetSelectedNode();
  switch (key) {
    case kBracketKeyEnter:
      OpenSelectedResult();
      return;
    case kBracketKeyUp:
    case kBracketKeyDown:
      // Child 0 is the upper one and child 1 the lower.
      if (selected != nullptr) CenterOn(selected->GetChild(key == kBracketKeyUp ? 0 : 1));
      return;
    case kBracketKeyRight:
      if (selected != nullptr) CenterOn(selected->GetParent());
      return;
    // Listed so that pressing Ctrl, as for a shortcut, does not bring up the key list.
    case kBracketKeyControl:
      return;
    case 'A':
    case 'Z':
      MoveSelection(key == 'A');
      return;
    case 'H':
      if (CTreeTable* sheet = GetCurrentSheet()) CenterOn(sheet->GetFirstOpeningNode());
      return;
    case 'C':
      if (selected != nullptr) CenterOn(selected);
      return;
    case 'I':
      ShowMatchInfo(m_render.FindNodeRecord(selected));
      return;
    case 'P':
      SelectOtherBranch();
      return;
    case 'R': {
      if (selected == nullptr || selected->GetMatch() == nullptr) return;
      // Only a match of status 1 raises the question; for others the && skips the message box and
      // the command runs at once.
      if (selected->GetMatch()->GetStatus() == 1 &&
          ShowMessage(kBracketSimulateQuestion, MessageKind::Question, MessageButtons::YesNo) !=
              Answer::Yes) {
        return;
      }
      RunCommand(kCmdBracketSimulateMatch);
      return;
    }
    default:
      break;
  }
  if (key >= '1' && key <= '9') {
    JumpToRound(key - '0');
  } else if (key == '0') {
    // Key 0 continues the row after 9 and stands for 10.
    JumpToRound(10);
  } else {
    // Other keys end here too, among them the 0 the view passes for a key it does not know.
    ShowKeyList();
  }
}

// Keys 1 and 2 stand for the final and the third-place match; from 3 on, k - 2 is the number of
// rounds before the final, so 3 goes to the semi-finals and 4 to the quarter-finals. With a depth
// of 4 the last valid key is 5, and 6 ends in the not-found message.
void CBracketViewRules::JumpToRound(int k) {
  if (m_render.GetDepth() <= 1) return;
  CGTree* node = nullptr;
  if (k == 2) {
    node = m_render.GetThirdPlaceNode();
  } else if (k == 1) {
    node = m_render.GetFinalNode();
  } else if (k >= 3 && k - 2 < m_render.GetDepth() &&
             k - 2 < static_cast<int>(m_render.Rounds().size())) {
    node = m_render.GetRoundEndNode(k - 2, true);
  }
  // A node that exists but is not in the layout makes CenterOn fail, and the user gets the same
  // message as for a missing one.
  if (node != nullptr && CenterOn(node)) return;
  Tell(k == 2 ? kBracketNoThirdPlaceText : k == 1 ? kBracketNoFinalText : kBracketNodeNotFoundText);
}

void CBracketViewRules::SelectOtherBranch() {
  CGTree* selected = GetSelectedNode();
  if (selected == nullptr) return;
  CGTree* target = nullptr;
  // Below a parent the other branch is the sibling. A node without a parent has none, so there the
  // key switches between the final and the third-place match.
  if (CGTree* parent = selected->GetParent()) {
    target = parent->GetLeft() == selected ? parent->GetRight() : parent->GetLeft();
  } else if (selected == m_render.GetFinalNode()) {
    target = m_render.GetThirdPlaceNode();
  } else {
    target = m_render.GetFinalNode();
  }
  CenterOn(target);
}

void CBracketViewRules::MoveSelection(bool up) {
  CGTree* selected = GetSelectedNode();
  CTreeTable* sheet = GetCurrentSheet();
  if (selected == nullptr || sheet == nullptr) return;
  CenterOn(up ? sheet->GetPreviousInRound(selected) : sheet->GetNextInRound(selected));
}

void CBracketViewRules::ShowKeyList() { Tell(kBracketKeyListText, MessageKind::Information); }

void CBracketViewRules::ShowMatchInfo(CGTree* node) {
  ShowMatchInfo(m_render.FindNodeRecord(node));
}

void CBracketViewRules::ShowMatchInfo(const CTreeNodeCaption* record) {
  if (record == nullptr || record->node == nullptr || record->node->GetMatch() == nullptr) return;
  m_host.ShowMatchInfo(*record->node->GetMatch(), kBracketMatchInfoTitle);
}

void CBracketViewRules::OpenSelectedResult() {
  // Uses the same command as the menu, so key, double click and menu all lead to one entry path.
  if (GetSelectedNode() != nullptr) RunCommand(kCmdBracketSetResult);
}

void CBracketViewRules::ShowMemberInBracket(CMember* member) {
  CTreeTable* sheet = GetCurrentSheet();
  if (member == nullptr || sheet == nullptr || sheet->GetRoundCount() <= 0) return;
  // Rounds are numbered from the final backwards, so the first round played has the highest index:
  // 4 in a sheet of 5 rounds. Its matches hold the players placed in the draw, which makes
  // searching this round enough.
  const int first = sheet->GetRoundCount() - 1;
  for (int i = 0; i < sheet->GetRoundSize(first); ++i) {
    CGTree* node = sheet->GetNode(first, i);
    CTMatch* match = node != nullptr ? node->GetMatch() : nullptr;
    if (match == nullptr) continue;
    // Compares addresses, so the member must be the very object that the match refers to, not an
    // equal copy.
    if (match->GetParticipant(0) == member || match->GetParticipant(1) == member) {
      CenterOn(node);
      // Returns even if the node is outside the shown rounds; the message below is only for a
      // member who is not in the draw.
      return;
    }
  }
  Tell(StringFormat(kBracketMemberNotFoundFormat, member->GetDisplayName(true).c_str()));
}

void CBracketViewRules::HandlePendingCommand() {
  if (m_doc == nullptr) return;
  CCommand* command = m_doc->GetCommand();
  // Commands meant for other views are left alone.
  if (command == nullptr || (command->targetFlags & kBracketCommandTarget) == 0) return;
  switch (command->kind) {
    case 0:
      Tell(kBracketTestCommandText, MessageKind::Information);
      // Kind 0 shows its message and then does the same as kind 1.
      [[fallthrough]];
    case 1:
      ShowMemberInBracket(command->GetMember(0));
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CBracketViewRules::HandlesCommand(int id) const {
  return id == kCmdFilePrint || id == kCmdFilePrintPreview || m_commands->Handles(id);
}

bool CBracketViewRules::IsCommandEnabled(int id) {
  // Printing is always offered; an empty tab prints an empty page.
  if (id == kCmdFilePrint || id == kCmdFilePrintPreview) return true;
  // Handles is tested first, so ids of other windows do not reach the command object;
  // IsCommandChecked does the same.
  return m_commands->Handles(id) && m_commands->IsEnabled(id);
}

bool CBracketViewRules::IsCommandChecked(int id) {
  return m_commands->Handles(id) && m_commands->IsChecked(id);
}

bool CBracketViewRules::RunCommand(int id) {
  if (id == kCmdFilePrint || id == kCmdFilePrintPreview) {
    m_host.Print(id == kCmdFilePrintPreview);
    // True means that the command was dealt with here, not that something was printed; a cancelled
    // dialog gives true as well.
    return true;
  }
  if (!m_commands->Handles(id)) return false;
  return m_commands->Run(id);
}

}  // namespace qorn
