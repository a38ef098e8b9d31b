#include "views/bracket_print.h"

#include <wx/dc.h>
#include <wx/printdlg.h>

#include "platform/prompter.h"
#include "views/bracket_view_rules.h"
#include "views/tree_canvas_wx.h"

namespace qorn {

namespace {

constexpr const char* kPrintTitle = "Eliminatoria";
constexpr const char* kPrintFailedText = "Errore durante la stampa";

wxPrintDialogData LandscapeData() {
  wxPrintData print;
  print.SetOrientation(wxLANDSCAPE);
  return wxPrintDialogData(print);
}

}  // namespace

CBracketPrintout::CBracketPrintout(CBracketViewRules& rules)
    : wxPrintout(kPrintTitle), m_rules(rules) {}

void CBracketPrintout::OnPreparePrinting() { m_pages = m_rules.PreparePrinting().Pages(); }

void CBracketPrintout::OnBeginPrinting() {
  wxPrintout::OnBeginPrinting();
  m_rules.BeginPrinting();
}

void CBracketPrintout::OnEndPrinting() {
  m_rules.EndPrinting();
  wxPrintout::OnEndPrinting();
}

void CBracketPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = 1;
  *maxPage = m_pages;
  *pageFrom = 1;
  *pageTo = m_pages;
}

bool CBracketPrintout::HasPage(int page) { return page >= 1 && page <= m_pages; }

bool CBracketPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (dc == nullptr || !HasPage(page)) return false;
  // The tile of the page stretched over the whole printable area, on the print background.
  const CBracketPrintTile tile = m_rules.GetPrintTile(page);
  wxCoord width = 0;
  wxCoord height = 0;
  dc->GetSize(&width, &height);
  dc->SetMapMode(wxMM_TEXT);
  dc->SetDeviceOrigin(0, 0);
  dc->SetLogicalOrigin(0, 0);
  dc->SetUserScale(1.0, 1.0);
  // The GTK print DC leaves out a colour equal to the last one it set, also when that was set on
  // the page before, while each new page starts in black: the first white of every page but the
  // first (the paper, a box) came out black. Of two different colours in turn the second always
  // reaches the page, so the DC and the page agree again.
  dc->SetPen(*wxWHITE_PEN);
  dc->SetPen(*wxBLACK_PEN);
  dc->SetBrush(*wxWHITE_BRUSH);
  dc->SetBrush(*wxBLACK_BRUSH);
  CWxTreeCanvas device(*dc, true);
  // The paper is filled as a rectangle, as the boxes are. The GTK print DC paints a background
  // (SetBackground) under what the page holds already, which a PDF cannot say: every page then
  // came out as one 300 dpi picture, without its texts.
  const CTreeColour paper = m_rules.BackgroundColour(device);
  device.SaveState();
  device.SetPen(paper, 1);
  device.SetBrush(paper);
  device.DrawRectangle(0, 0, width, height);
  device.RestoreState();
  // The stretch is the canvas': the DC's own scale would stretch the letters too.
  CScaledTreeCanvas canvas(device, static_cast<double>(width) / tile.extent.width,
                           static_cast<double>(height) / tile.extent.height);
  m_rules.PrintPage(canvas, page);
  return true;
}

bool PrintBracket(wxWindow* parent, CBracketViewRules& rules) {
  wxPrintDialogData data = LandscapeData();
  wxPrinter printer(&data);
  CBracketPrintout printout(rules);
  if (printer.Print(parent, &printout, true)) return true;
  if (wxPrinter::GetLastError() == wxPRINTER_ERROR) {
    ShowMessage(kPrintFailedText, MessageKind::Warning, MessageButtons::Ok);
  }
  return false;
}

void PreviewBracket(wxWindow* parent, CBracketViewRules& rules) {
  wxPrintDialogData data = LandscapeData();
  auto* preview =
      new wxPrintPreview(new CBracketPrintout(rules), new CBracketPrintout(rules), &data);
  if (!preview->IsOk()) {
    delete preview;
    ShowMessage(kPrintFailedText, MessageKind::Warning, MessageButtons::Ok);
    return;
  }
  auto* frame = new wxPreviewFrame(preview, parent, "Anteprima di stampa", wxDefaultPosition,
                                   wxSize(1000, 720));
  frame->InitializeWithModality(wxPreviewFrame_AppModal);
  frame->Show();
}

}  // namespace qorn
