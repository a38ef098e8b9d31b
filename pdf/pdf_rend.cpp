/*
 * Builds the meeting-wide PDF in a document held by the renderer and then writes it out. Render
 * goes from the cover to the optional global lists and then to the selected competitions, hanging
 * the outline items below one root; the formula of a competition's phase picks the method that
 * draws its details. The section methods return an int where anything below 1 means failure, and
 * they pass it upwards unchanged. Failures in the cover's neighbours (lists, summary, entries) end
 * the run at once, while a failure in the details is remembered and the next competition is still
 * drawn. Save is a separate step that works on whatever the document holds at that moment.
 */
#include "pdf/pdf_rend.h"

#include <algorithm>
#include <exception>

#include "document/meeting.h"
#include "foundation/labels.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/info_obj.h"
#include "model/tournament.h"
#include "pdf/board.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_haru.h"
#include "pdf/pdf_tab_iscritti.h"
#include "pdf/retired_logic.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr int kLogLevel = 10;
// Walk the competitions in dependency order.
constexpr int kWalkByDependencies = 1;

// The cover's notes: at most ten lines of ninety characters, then "...".
constexpr int kNotesWidth = 90;
constexpr int kNotesMaxLines = 10;
constexpr int kCoverTextX = 90;

void ShowError(const std::string& text) { ShowMessage(text, MessageKind::Error); }

// Gives -1 both for a null competition and for one without a phase object, so callers can compare
// with a formula constant without checking either pointer first.
int FormulaOf(CGara* gara) {
  CTournament* phase = gara != nullptr ? gara->GetTournament() : nullptr;
  return phase != nullptr ? phase->GetFormatCode() : -1;
}

}  // namespace

CPdfRend::CPdfRend(CManifestazione* meeting, CSocieta* clubs, CPdfGlobalAttributes* options,
                   std::unique_ptr<CPdfDocument> document)
    : CDocRend(meeting, clubs, options), m_document(std::move(document)) {
  // A CPdfError while creating the document or adding the fonts does not leave the constructor.
  // The document is dropped instead, and the null pointer is what Render and Save test before
  // showing kInitErrorText.
  try {
    if (!m_document) m_document = std::make_unique<CHaruPdfDocument>();
    m_document->AddFont(kPdfFontHelvetica);
    m_document->AddFont(kPdfFontHelveticaOblique);
  } catch (const CPdfError&) {
    m_document.reset();
  }
}

CPdfRend::~CPdfRend() {
  try {
    m_document.reset();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

// Once drawing has begun, an early return or an exception leaves the document as far as it got;
// nothing already drawn is removed.
int CPdfRend::Render() {
  LogMessage(kLogLevel, "rendering delle gare in pdf");
  if (!m_document || m_meeting == nullptr) {
    ShowError(kInitErrorText);
    return 0;
  }
  int result = 1;
  try {
    m_document->SetPageModeUseOutlines();
    // Without a title the root item falls back to a label in square brackets, so its text is not
    // empty.
    const std::string rootTitle =
        m_title.empty() ? "[" + std::string(GetLabelIn(1, kLanguageItalian)) + "]" : m_title;
    CPdfOutline* root = m_document->CreateOutline(nullptr, rootTitle);
    root->SetOpened(true);
    m_outlineRoot = root;

    LogMessage(kLogLevel, "creazione cover manifestazione");
    RenderCover(root);
    // The cover has to be picked up here, while its page is still the current one; the sections
    // below add pages of their own.
    CPdfPage* cover = m_document->GetCurrentPage();

    // Null options mean that both global lists are included, and the players' sort setting falls
    // back to 0.
    if (m_options == nullptr || m_options->includeGlobalMemberList) {
      LogMessage(kLogLevel, "creazione lista iscritti");
      CPdfTabIscritti players(m_options != nullptr ? m_options->globalSortSubscribersBy : 0,
                              m_clubs);
      // Extract collects the rows that Render then draws, so it must come first; a result of 0 or
      // less abandons the whole document.
      if (players.Extract(m_meeting, kWalkByDependencies) <= 0) {
        ShowError("Errore interno nell'export della tabella globale degli iscritti");
        return 0;
      }
      players.Render(m_document.get(), root);
    }

    if (m_options == nullptr || m_options->includeGlobalAbsentMembersList) {
      LogMessage(kLogLevel, "creazione lista assenti/ritirati");
      CRetiredLogicPdf absent(nullptr);
      if (absent.Extract(m_meeting, kWalkByDependencies) <= 0) {
        ShowError("Errore interno nell'export della tabella globale degli assenti/ritirati");
        return 0;
      }
      absent.RenderPdf(m_document.get(), root);
    }

    for (const CGaraExportItem& record : m_selection) {
      CGara* gara = record.GetGara();
      // A record with no flags gets neither an outline item nor a summary. With at least one flag
      // the summary is drawn, whichever flag it is.
      if (gara == nullptr || record.GetFlags() == 0) continue;
      CPdfOutline* item = m_document->CreateOutline(root, gara->GetFullName());
      LogMessage(kLogLevel, "creazione riepilogo gara: %s", gara->GetName().c_str());
      if (RenderGaraSummary(gara, item) <= 0) {
        ShowError("Problema durante il rendering del riepilogo gara");
        return 0;
      }
      if (record.Has(kExportEntries) && RenderGaraEntries(gara, item) <= 0) {
        ShowError("Problema durante il rendering delle iscrizioni");
        return 0;
      }
      // Without a phase there are no details to draw; the competition keeps its summary and any
      // entries, and this is not a failure.
      if (gara->GetTournament() == nullptr) continue;
      LogMessage(kLogLevel, "creazione dettagli gara");
      int details = 1;
      switch (FormulaOf(gara)) {
        case kFormulaSingleGroup:
          details = RenderSingleGroupGara(record, item);
          break;
        case kFormulaKnockOut:
          details = RenderKnockOutGara(record, item);
          break;
        case kFormulaCombined:
        case kFormulaTopX:
          details = RenderCombinedGara(record, item);
          break;
        // A formula with no case here leaves details at 1, so the competition ends after its
        // summary and entries without an error.
        default:
          break;
      }
      // For example, if RenderGroupPhase gives -1, RenderCombinedGara returns -1 and result
      // becomes -20. The loop carries on, a later success does not set it back to 1, and at the
      // end the message shows code -20 and Render returns 0.
      if (details <= 0) result = kDetailsFailed;
    }

    LogMessage(kLogLevel, "ultimo blocco comandi rendering");
    if (cover != nullptr) {
      LogMessage(kLogLevel, "SetXYZ");
      // PDF y coordinates grow upwards from the bottom of the page, so the page height is its top
      // edge: on a page 842 points high the view starts at y = 842, at zoom 1 (100%).
      const double top = cover->GetHeight();
      LogMessage(kLogLevel, "outline_man");
      root->SetDestination(cover, 0, top, 1);
      LogMessage(kLogLevel, "doc->Catalog()");
      m_document->SetOpenAction(cover, 0, top, 1);
    }
  } catch (const std::exception& e) {
    LogMessage(kLogLevel, "eccezione: %s", e.what());
    ShowError(e.what());
    return 0;
  }

  LogMessage(kLogLevel, "rendering terminato, valore di ritorno: %d", result);
  if (result != 1) ShowError(StringFormat(kRenderFailedFormat, result));
  return result == 1 ? 1 : 0;
}

// Fills one text box from top to bottom, so the order of the calls is the order on the page. Needs
// a meeting and a document, which Render has checked before calling.
bool CPdfRend::RenderCover(CPdfOutline* item) {
  using CTextBox = CAbstractBoard::CTextBox;
  const CAbstractBoard::CRgb black = CAbstractBoard::kBlack;
  auto box = std::make_unique<CTextBox>();
  box->m_textX = kCoverTextX;

  // Skips empty texts, so a missing organiser, for instance, leaves no blank row. It uses box by
  // reference and must not be called after box has been moved into the board.
  auto addLine = [&](const std::string& text, int size) {
    if (!text.empty()) box->AddLine(PdfString(text), black, size, 3, kBoardAlignCentre);
  };
  addLine(m_meeting->GetName(), 16);
  addLine(m_meeting->GetOrganiser(), 12);
  std::string place = m_meeting->GetPlace();
  if (!m_meeting->GetDate().empty()) place += ", " + m_meeting->GetDate();
  addLine(place, 10);
  addLine(std::string(GetLabelIn(0, kLanguageItalian)) + ": " + m_meeting->GetCode(), 10);

  const std::string& notes = m_meeting->GetNotes();
  if (!notes.empty() && !IsBlankText(notes.c_str())) {
    // The heading is wrapped together with the notes, so its lines count towards the limit of ten.
    // With 14 wrapped lines, ten are shown and "..." follows as an eleventh row; with exactly ten
    // there are no dots.
    const std::vector<std::string> lines = WrapText("Note libere:\n\n" + notes, kNotesWidth);
    // Three rows holding a single space separate the notes from the meeting's details.
    for (int i = 0; i < 3; ++i) box->AddLine(" ", black, 12, 3, kBoardAlignCentre);
    const CAbstractBoard::CRgb grey{0.5, 0.5, 0.5};
    const int shown = std::min<int>(kNotesMaxLines, static_cast<int>(lines.size()));
    for (int i = 0; i < shown; ++i) box->AddLine(PdfString(lines[i]), grey, 8, 3, kBoardAlignLeft);
    if (static_cast<int>(lines.size()) > kNotesMaxLines) {
      box->AddLine("...", grey, 8, 3, kBoardAlignLeft);
    }
  }

  CStackedGraph board;
  board.AddEntity(std::move(box));
  return board.Render(m_document.get(), 1, item) == 1;
}

int CPdfRend::RenderGaraSummary(CGara* gara, CPdfOutline* item) {
  item->SetOpened(true);
  CPropertyList properties;
  gara->GetInfo(&properties, 0);

  CMultiTable board;
  board.SetTitles(PdfString(m_title), "");
  auto table =
      CAbstractBoard::CMultiRowTable::Create(2, static_cast<int>(properties.size()), false);
  // The 0 returned here makes Render give up the whole document, not only this competition.
  if (!table) return 0;
  table->SetCaptions(PdfString(gara->GetFullName()), "");
  table->m_showRowRange = false;
  table->SetColumnAlign(0, kBoardAlignLeft);
  table->SetColumnWidth(0, 5.0);
  table->SetColumnAlign(1, kBoardAlignRight);
  table->SetColumnWidth(1, 5.0);
  for (size_t i = 0; i < properties.size(); ++i) {
    // Properties are stored from row 1, so three properties fill rows 1 to 3 and row 0 is not
    // written here. SetCell takes the column first, then the row.
    const int row = static_cast<int>(i) + 1;
    CAbstractBoard::CCell cell;
    cell.text = properties[i].label;
    table->SetCell(0, row, cell);
    cell.text = PdfString(properties[i].value);
    table->SetCell(1, row, cell);
  }
  board.AddTable(std::move(table));
  board.Render(m_document.get(), item);
  return 1;
}

int CPdfRend::RenderSingleGroupGara(const CGaraExportItem& record, CPdfOutline* garaItem) {
  CGara* gara = record.GetGara();
  // Repeats the check made by Render's switch, because the method is public and virtual and can be
  // called directly.
  if (FormulaOf(gara) != kFormulaSingleGroup) return 0;
  if (record.Has(kExportGroups)) {
    const int result = RenderGroupPhase(gara, garaItem);
    if (result <= 0) return result;
  }
  return 1;
}

int CPdfRend::RenderKnockOutGara(const CGaraExportItem& record, CPdfOutline* garaItem) {
  if (FormulaOf(record.GetGara()) != kFormulaKnockOut) return 0;
  if (record.Has(kExportKnockout)) {
    // The results follow the trees and are skipped when the trees fail.
    int result = RenderKnockOutTrees(record, garaItem);
    if (result <= 0) return result;
    result = RenderKnockOutResults(record, garaItem);
    if (result <= 0) return result;
  }
  return 1;
}

// Serves both formulas that start with groups. Sections are drawn in the order of play, each only
// when its flag is set, and the first failure skips the rest of this competition.
int CPdfRend::RenderCombinedGara(const CGaraExportItem& record, CPdfOutline* garaItem) {
  CGara* gara = record.GetGara();
  const int formula = FormulaOf(gara);
  if (formula != kFormulaCombined && formula != kFormulaTopX) return 0;
  LogMessage(kLogLevel, "rendering torneo gironi+eliminatoria");
  int result = 1;
  if (record.Has(kExportGroups)) {
    result = RenderGroupPhase(gara, garaItem);
    if (result <= 0) return result;
  }
  if (record.Has(kExportPartialRanking)) {
    result = RenderPartialRanking(record, garaItem);
    if (result <= 0) return result;
  }
  if (record.Has(kExportKnockout)) {
    result = RenderKnockOutTrees(record, garaItem);
    if (result <= 0) return result;
    result = RenderKnockOutResults(record, garaItem);
    if (result <= 0) return result;
  }
  if (formula == kFormulaTopX && record.Has(kExportTopX)) {
    result = RenderTopX(gara, garaItem);
    if (result <= 0) return result;
    // The phase pointer cannot be null here, since FormulaOf read the Top X formula from it. The
    // trees are added only for the Top AB kind, after RenderTopX has succeeded.
    if (gara->GetTournament()->GetTopKind() == kGaraTopAB) {
      result = RenderTopABTrees(gara, garaItem);
      if (result <= 0) return result;
    }
  }
  return 1;
}

// Needs only a meeting and a document, not a successful Render, so the caller has to look at
// Render's result before saving.
int CPdfRend::Save(const std::string& path) {
  if (m_meeting == nullptr || !m_document) {
    ShowError(kInitErrorText);
    return 0;
  }
  std::string error;
  const int result = m_document->SaveToFile(path, &error);
  if (result == 1) return 1;
  // A file that cannot be written gets its own message; other failures show the text SaveToFile
  // left in error.
  if (result == CPdfDocument::kPdfNotWritable) {
    ShowError(kFileInUseText);
  } else {
    ShowError(error);
  }
  return 0;
}

}  // namespace qorn
