// A second floor of the start-up benchmark, shown beside the first: a plain wx program that shows
// a frame with the kinds and numbers of widgets of the program's main window (a menu bar of eight
// menus and 174 entries, a toolbar of the same theme icons, a status bar of four fields, a
// splitter with the entries pane's controls on the left and the database pane's on the right
// under a tab strip, the hidden pages) and nothing else: no settings, no document, no database.
// It writes the idle report the program writes (bench/ui/idle_report_app.h). It tells how much of
// the program's start-up is what wxWidgets and GTK take for the window itself.
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "bench/ui/idle_report_app.h"

namespace {

// The entries of each menu of the main window, separators included.
constexpr int kMenuEntries[] = {14, 4, 22, 18, 40, 41, 31, 4};

void AddMenus(wxFrame* frame) {
  auto* bar = new wxMenuBar;
  int id = 1000;
  int menuNumber = 0;
  for (int entries : kMenuEntries) {
    auto* menu = new wxMenu;
    for (int k = 0; k < entries; ++k) {
      if (k % 6 == 5) {
        menu->AppendSeparator();
      } else {
        menu->Append(id++, wxString::Format("Voce %d del menu\tCtrl+Shift+%c", k, 'A' + k % 26));
      }
    }
    bar->Append(menu, wxString::Format("Menu &%d", ++menuNumber));
  }
  frame->SetMenuBar(bar);
}

void AddToolBar(wxFrame* frame) {
  wxToolBar* toolbar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP);
  toolbar->SetToolBitmapSize(wxSize(16, 16));
  const char* const arts[] = {wxART_NEW,        wxART_FILE_OPEN, wxART_FILE_SAVE, wxART_CUT,
                              wxART_COPY,       wxART_PASTE,     wxART_PRINT,     wxART_FIND,
                              wxART_FIND,       wxART_FIND,      wxART_FIND,      wxART_GO_HOME,
                              wxART_PLUS,       wxART_MINUS,     wxART_REDO,      wxART_GO_BACK,
                              wxART_GO_FORWARD, wxART_REFRESH};
  int id = 5000;
  for (const char* art : arts) {
    if (id % 5 == 4) toolbar->AddSeparator();
    toolbar->AddTool(id++, "Strumento",
                     wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16)), "Strumento");
  }
  toolbar->Realize();
}

void AddStatusBar(wxFrame* frame) {
  wxStatusBar* status = frame->CreateStatusBar(4);
  const int widths[4] = {-1, 40, 40, 40};
  status->SetStatusWidths(4, widths);
  status->SetStatusText("Pronto", 0);
}

wxListCtrl* AddList(wxWindow* parent, int columns, long style) {
  auto* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_VIRTUAL | style);
  for (int c = 0; c < columns; ++c) list->AppendColumn(wxString::Format("Colonna %d", c));
  return list;
}

void AddClient(wxFrame* frame) {
  auto* splitter = new wxSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxSP_LIVE_UPDATE | wxSP_3D);
  // The entries pane.
  auto* left = new wxPanel(splitter);
  auto* leftSizer = new wxBoxSizer(wxVERTICAL);
  leftSizer->Add(new wxButton(left, wxID_ANY, "Manifestazione"));
  leftSizer->Add(new wxChoice(left, wxID_ANY), 0, wxEXPAND);
  leftSizer->Add(
      new wxTextCtrl(left, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 0,
      wxEXPAND);
  leftSizer->Add(AddList(left, 9, wxLC_HRULES | wxLC_VRULES), 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (const char* text : {"Controlla", "Dettagli", "Elimina"})
    buttons->Add(new wxButton(left, wxID_ANY, text));
  leftSizer->Add(buttons);
  (new wxPanel(left))->Hide();
  left->SetSizer(leftSizer);
  // The tab strip over the database pane and three empty pages.
  auto* right = new wxPanel(splitter);
  auto* rightSizer = new wxBoxSizer(wxVERTICAL);
  rightSizer->Add(new wxPanel(right, wxID_ANY, wxDefaultPosition, wxSize(-1, 24)), 0, wxEXPAND);
  auto* page = new wxPanel(right);
  auto* pageSizer = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (int b = 0; b < 8; ++b)
    row->Add(new wxButton(page, wxID_ANY, wxString::Format("Tasto %d", b)));
  pageSizer->Add(row);
  auto* kind = new wxBoxSizer(wxHORIZONTAL);
  kind->Add(new wxStaticBitmap(page, wxID_ANY, wxBitmap(16, 16)));
  kind->Add(new wxStaticText(page, wxID_ANY, "Test"));
  pageSizer->Add(kind);
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  lists->Add(AddList(page, 2, 0), 1, wxEXPAND);
  lists->Add(AddList(page, 8, 0), 2, wxEXPAND);
  pageSizer->Add(lists, 1, wxEXPAND);
  page->SetSizer(pageSizer);
  rightSizer->Add(page, 1, wxEXPAND);
  for (int p = 0; p < 3; ++p) (new wxPanel(right))->Hide();
  right->SetSizer(rightSizer);
  splitter->SplitVertically(left, right, 330);
}

class CWidgetFrameApp : public qorn::bench::CIdleReportApp {
 protected:
  wxFrame* MakeFrame() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Quorvane", wxDefaultPosition, wxSize(1024, 720));
    AddMenus(frame);
    AddToolBar(frame);
    AddStatusBar(frame);
    AddClient(frame);
    return frame;
  }
};

}  // namespace

wxIMPLEMENT_APP(CWidgetFrameApp);
