// Printing the knock-out tree: a wxPrintout whose pages are the tiles of the bracket view's rules,
// each stretched over the printable area of the page and drawn through the tree's wx canvas in
// the print colours and font; and the print job and preview of the "Eliminatoria" tab.
#pragma once

#include <wx/print.h>

namespace qorn {

class CBracketViewRules;

class CBracketPrintout : public wxPrintout {
 public:
  explicit CBracketPrintout(CBracketViewRules& rules);

  void OnPreparePrinting() override;
  void OnBeginPrinting() override;
  void OnEndPrinting() override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;

 private:
  CBracketViewRules& m_rules;
  int m_pages = 1;
};

// The print dialog and the job (landscape by default); false when nothing was printed.
bool PrintBracket(wxWindow* parent, CBracketViewRules& rules);
// The preview window, modal over the application until it is closed.
void PreviewBracket(wxWindow* parent, CBracketViewRules& rules);

}  // namespace qorn
