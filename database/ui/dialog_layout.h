// Layout helpers shared by the entry dialogs: labelled rows, button rows and the final fit.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <initializer_list>
#include <utility>

#include "ui/wx_text.h"

namespace qorn::entry_layout {

// A row of buttons (id, label), the first the default unless defaultId says otherwise.
inline wxBoxSizer* ButtonRow(wxWindow* parent,
                             std::initializer_list<std::pair<int, const char*>> buttons,
                             int defaultId = wxID_ANY) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  bool first = true;
  for (const auto& [id, label] : buttons) {
    auto* button = new wxButton(parent, id, ToWx(label));
    if ((defaultId == wxID_ANY && first) || id == defaultId) button->SetDefault();
    first = false;
    row->Add(button, 0, wxALL, 4);
  }
  return row;
}

// A label and its control on one row of a two-column grid.
inline void AddLabelled(wxFlexGridSizer* grid, wxWindow* parent, const char* label,
                        wxWindow* control, int id = wxID_ANY) {
  grid->Add(new wxStaticText(parent, id, ToWx(label)), 0, wxALIGN_CENTRE_VERTICAL | wxALL, 3);
  grid->Add(control, 1, wxEXPAND | wxALL, 3);
}

// The club row of a card or pair dialog: a titled box with the club list ("<nessuna>" first)
// and its "Cerca" button, added to content.
inline void AddClubBox(wxWindow* parent, wxSizer* content, const char* title, int listWidth,
                       int clubId, int findId, wxChoice** club, wxButton** find) {
  auto* box = new wxStaticBoxSizer(wxHORIZONTAL, parent, ToWx(title));
  *club = new wxChoice(box->GetStaticBox(), clubId, wxDefaultPosition, wxSize(listWidth, -1));
  (*club)->Append(ToWx("<nessuna>"));
  *find = new wxButton(box->GetStaticBox(), findId, ToWx("Cerca"));
  box->Add(*club, 1, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
  box->Add(*find, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
  content->Add(box, 0, wxEXPAND | wxBOTTOM, 6);
}

inline void FinishLayout(wxDialog* dialog, wxSizer* content, wxSizer* buttons) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(content, 1, wxEXPAND | wxALL, 8);
  top->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  dialog->SetSizerAndFit(top);
  dialog->CentreOnParent();
}

}  // namespace qorn::entry_layout
