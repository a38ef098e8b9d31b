// The knock-out sections of the meeting PDF: every draw sheet as a tree over a grid of pages, the
// results of each round once the competition is concluded, and the two sections of a Top AB play
// as tables of trees. Each tree and each board is built, drawn and freed before the next one, so
// a meeting of many large brackets never holds more than one of them.
#include <memory>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "formats/topab_play.h"
#include "formats/topx_interface.h"
#include "foundation/labels.h"
#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/tournament.h"
#include "pdf/board.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_rend.h"
#include "pdf/tree_box.h"
#include "pdf/tree_fillers.h"
#include "pdf/virtual_sheet.h"

namespace qorn {

namespace {

// " (primario)" / " (consolazione)" when the knock-out has more than one sheet, else empty.
std::string KoSheetSuffix(int sheet, int sheetCount) {
  if (sheetCount <= 1) return "";
  return std::string(" (") + GetLabel(sheet == 0 ? 63 : 64) + ")";
}

// The right text of a tree's top caption: the meeting name and the competition's date.
std::string KoCaptionRight(const CManifestazione* meeting, const CGara& gara) {
  const std::string name = meeting != nullptr ? meeting->GetName() : std::string();
  return name + " - " + gara.GetDateText();
}

// The turn of a round counted from the first round (1) to the final: "1º turno" / "1st stage".
// The ordinal mark is the WinAnsi masculine ordinal, the encoding of every font of the document.
std::string KoTurnText(int turn) {
  if (GetLanguage() == kLanguageEnglish) {
    const char* suffix = turn == 1 ? "st" : turn == 2 ? "nd" : turn == 3 ? "rd" : "th";
    return StringFormat("%d%s stage", turn, suffix);
  }
  return StringFormat("%dº turno", turn);
}

std::string KoThirdPlaceText() {
  return GetLanguage() == kLanguageEnglish ? "3rd/4th place final" : "Finale 3º e 4º posto";
}

// "Finale", "Semifinali", ... by the round's depth (0 the final).
std::string KoRoundName(int round) {
  return CapitalizeFirst(GetLabel(round <= 10 ? 91 + round : 102));
}

// The matches of a round whose two participants are known, in bracket order.
std::vector<CTMatch*> KoPairedMatches(const CTreeTable& sheet, int round) {
  std::vector<CTMatch*> matches;
  const int size = sheet.GetRoundSize(round);
  for (int i = 0; i < size; ++i) {
    const CGTree* node = sheet.GetNode(round, i);
    CTMatch* match = node != nullptr ? node->GetMatch() : nullptr;
    // A match not yet playable answers "paired" whatever its sides: both must be there.
    if (match != nullptr && match->GetPairingState() == 0 && match->GetParticipant(0) != nullptr &&
        match->GetParticipant(1) != nullptr)
      matches.push_back(match);
  }
  return matches;
}

}  // namespace

void CPdfRend::AddTreeCaption(std::vector<CTreeCaptionRow>& rows, const std::string& left,
                              const std::string& centre, const std::string& right,
                              const CTreeRgb& colour, int fontSize) {
  CTreeCaptionRow row;
  row.left = left;
  row.centre = centre;
  row.right = right;
  row.leftColour = colour;
  row.centreColour = colour;
  row.rightColour = colour;
  row.fontSize = fontSize;
  rows.push_back(row);
}

int CPdfRend::RenderKnockOutTrees(const CGaraExportItem& record, CPdfOutline* garaItem) {
  CGara* gara = record.GetGara();
  CTournament* tournament = gara != nullptr ? gara->GetTournament() : nullptr;
  if (tournament == nullptr || !tournament->HasKnockoutPhase()) return 1;
  const int sheets = tournament->GetSheetCount();
  const bool thirdPlace = tournament->IsThirdPlaceMatchEnabled() != 0;
  const CTreeRgb black;
  // The print job's sheet is cleared however the tree section is left.
  const ScopeExit sheetBack([]() noexcept { SetCurrentTreeSheet(nullptr); });
  for (int i = 0; i < sheets; ++i) {
    CTreeTable* sheet = tournament->GetSheet(i);
    SetCurrentTreeSheet(sheet);
    if (sheet == nullptr || !sheet->HasRounds()) return 1;
    SetTreeEntrantLevel(true);

    auto tree = std::make_unique<CUserGTree>();
    tree->SetShortClubNames(m_options != nullptr && m_options->treeLowerCaption);
    SetTreeSeededNumbering(m_options == nullptr || m_options->useETTU);
    // A sheet without its own third-place match (the consolation) prints no third-place box.
    tree->SetThirdPlace(thirdPlace && sheet->GetThirdPlaceNode() != nullptr);
    tree->SetClubs(m_clubs);
    if (tree->SetPrintDepth(record.GetTreeLevel()) <= 0) return -1;

    if (sheets > 1) {
      AddTreeCaption(tree->BottomCaptions(), "", "", CapitalizeFirst(GetLabel(i == 0 ? 61 : 62)),
                     black, 10);
    }
    std::string left = PdfString(gara->GetName()) + " - " + GetLabel(59);
    if (tree->IsTruncated()) left += std::string(" (") + GetLabel(60) + ")";
    AddTreeCaption(tree->TopCaptions(), left, "", KoCaptionRight(m_meeting, *gara), black, 12);
    tree->SetTopCaptionOffset(3);

    CPdfOutline* item =
        m_document->CreateOutline(garaItem, GetLabelIn(59, 0) + KoSheetSuffix(i, sheets));
    tree->SetPageLocator(m_options == nullptr || !m_options->noPageOffsetter);
    const int drawn = tree->RenderPdf(m_document.get(), item);
    tree.reset();
    SetCurrentTreeSheet(nullptr);
    if (drawn <= 0) return -1;
  }
  return 1;
}

int CPdfRend::RenderKnockOutResults(const CGaraExportItem& record, CPdfOutline* garaItem) {
  CGara* gara = record.GetGara();
  CTournament* tournament = gara != nullptr ? gara->GetTournament() : nullptr;
  if (tournament == nullptr || !gara->IsConcluded() || !tournament->HasKnockoutPhase()) return 1;
  const bool topX = tournament->GetFormatCode() == kFormulaTopX;
  const int sheets = tournament->GetSheetCount();
  // The print job's sheet is cleared however the tree section is left.
  const ScopeExit sheetBack([]() noexcept { SetCurrentTreeSheet(nullptr); });
  for (int i = 0; i < sheets; ++i) {
    CTreeTable* sheet = tournament->GetSheet(i);
    if (sheet == nullptr || !sheet->HasRounds()) break;
    SetCurrentTreeSheet(sheet);
    const std::string suffix = KoSheetSuffix(i, sheets);
    auto board = std::make_unique<CMultiTable>();
    board->SetTitles(PdfString(gara->GetName()), topX ? GetLabelIn(36, 0) : GetLabel(34));
    board->SetContinuous(true, -1);
    const int rounds = sheet->GetRoundCount();
    for (int r = sheet->GetStopRound(); r < rounds; ++r) {
      const std::vector<CTMatch*> matches = KoPairedMatches(*sheet, r);
      if (matches.empty()) continue;
      const std::string turn = KoTurnText(rounds - r);
      auto table = BuildResultsTable(CMatchRowList(matches), false, 10, 10, nullptr, false);
      if (!table) return -1;
      table->SetCaptions(PdfString(KoRoundName(r) + suffix), PdfString(turn));
      board->AddTable(std::move(table));
      const CGTree* third = r == 0 ? sheet->GetThirdPlaceNode() : nullptr;
      if (third != nullptr && third->GetMatch() != nullptr) {
        auto thirdTable = BuildResultsTable(CMatchRowList(std::vector<CTMatch*>{third->GetMatch()}),
                                            false, 10, 10, nullptr, false);
        if (!thirdTable) return -1;
        thirdTable->SetCaptions(PdfString(KoThirdPlaceText() + suffix), PdfString(turn));
        board->AddTable(std::move(thirdTable));
      }
    }
    if (board->GetTableCount() > 0) {
      CPdfOutline* item =
          m_document->CreateOutline(garaItem, GetLabelIn(topX ? 36 : 34, 0) + suffix);
      if (board->Render(m_document.get(), item) <= 0) return -1;
    }
    board.reset();
    SetCurrentTreeSheet(nullptr);
  }
  return 1;
}

int CPdfRend::RenderTopABTrees(CGara* gara, CPdfOutline* garaItem) {
  CTournament* tournament = gara != nullptr ? gara->GetTournament() : nullptr;
  if (tournament == nullptr || tournament->GetFormatCode() != kFormulaTopX) return -1;
  CTopXInterface* play = tournament->GetTopXPlay();
  if (play == nullptr) return -1;
  if (tournament->GetTopKind() != kTopKindAB) return 1;
  const auto* ab = dynamic_cast<const CTopABPlay*>(play);
  if (ab == nullptr) return -1;
  const int maxDepth = m_options != nullptr ? m_options->topABPrintableTreeMaxDepth : 4;
  if (play->GetStageCount() > maxDepth) return 1;

  // A one-draw play (Top A) has only section A.
  const int sections = ab->IsSingleDraw() ? 1 : 2;
  const CTreeRgb black;
  for (int i = 0; i < sections; ++i) {
    auto table = std::make_unique<CUserABPlay>();
    table->SetMirrored(i == 1);
    table->SetPageLocator(m_options == nullptr || !m_options->noPageOffsetter);
    AddTreeCaption(table->TopCaptions(), PdfString(gara->GetName()) + " - TopAB", "",
                   KoCaptionRight(m_meeting, *gara), black, 12);
    const int filled = table->Fill(*ab, i);
    if (filled < 1) return filled;
    CPdfOutline* item = m_document->CreateOutline(garaItem, GetLabelIn(i == 0 ? 109 : 110, 0));
    CPdfVirtualSheet sheet;
    sheet.SetTarget(m_document.get(), item);
    sheet.SetTableSet(table.get());
    if (sheet.Render() <= 0) return 0;
  }
  return 1;
}

}  // namespace qorn
