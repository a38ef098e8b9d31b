/*
 * Builds the dialog that chooses the database for a new document and runs it on a copy of the
 * caller's rules. The constructor only creates and lays out the controls. wxWidgets fills them
 * through TransferDataToWindow when the dialog is shown and reads them through
 * TransferDataFromWindow when OK is pressed. A radio click goes into the rules at once, because
 * the rules decide whether the region list is enabled.
 */
#include "shell/new_document_dlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/wx_text.h"

namespace qorn {

namespace {

using R = CNewDocumentRules;

wxStaticText* Paragraph(wxWindow* parent, const char* text, int width) {
  auto* label = new wxStaticText(parent, wxID_ANY, ToWx(text));
  label->Wrap(width);
  return label;
}

}  // namespace

CNewDocumentDlg::CNewDocumentDlg(wxWindow* parent, CNewDocumentRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(R::kTitle)), rules_(rules) {
  const int wrap = FromDIP(420);
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* databaseBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kGroupDatabase));
  // Controls managed by a static box sizer are made children of the box itself, not of the dialog.
  wxWindow* box = databaseBox->GetStaticBox();
  auto* intro = new wxBoxSizer(wxHORIZONTAL);
  intro->Add(new wxStaticBitmap(box, wxID_ANY,
                                wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
             0, wxRIGHT, 8);
  auto* texts = new wxBoxSizer(wxVERTICAL);
  texts->Add(Paragraph(box, R::kTextIntro, wrap), 0, wxBOTTOM, 6);
  texts->Add(Paragraph(box, R::kTextPoints, wrap), 0, wxBOTTOM, 6);
  texts->Add(Paragraph(box, R::kTextEmpty, wrap), 0);
  intro->Add(texts, 1);
  databaseBox->Add(intro, 0, wxEXPAND | wxALL, 4);

  // wxRB_GROUP opens the radio group and the next button, made without the style, joins it.
  // Another radio button created between the two would become part of the same group.
  national_ = new wxRadioButton(box, wxID_ANY, ToWx(R::kRadioNational), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
  regional_ = new wxRadioButton(box, wxID_ANY, ToWx(R::kRadioRegional));
  databaseBox->Add(national_, 0, wxALL, 4);
  databaseBox->Add(regional_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);

  auto* regionBox = new wxStaticBoxSizer(wxVERTICAL, box, ToWx(R::kGroupRegions));
  wxArrayString items;
  // The items are added in the order of RegionItems, so the selection index of the control is the
  // rules' region list index without any conversion.
  for (const std::string& item : CNewDocumentRules::RegionItems()) items.Add(ToWx(item));
  regions_ =
      new wxChoice(regionBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
  regionBox->Add(regions_, 0, wxEXPAND | wxALL, 4);
  databaseBox->Add(regionBox, 0, wxEXPAND | wxALL, 4);

  empty_ = new wxCheckBox(box, wxID_ANY, ToWx(R::kCheckEmpty));
  databaseBox->Add(empty_, 0, wxALL, 4);
  top->Add(databaseBox, 1, wxEXPAND | wxALL, 8);

  auto* buttons = new wxStdDialogButtonSizer();
  auto* ok = new wxButton(this, wxID_OK, ToWx(R::kButtonOk));
  ok->SetDefault();
  buttons->AddButton(ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, ToWx(R::kButtonCancel)));
  // Realize puts the buttons in the platform's order and has to follow the last AddButton.
  buttons->Realize();
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  national_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(); });
  regional_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(); });

  SetSizerAndFit(top);
  CentreOnParent();
}

// The list is enabled here explicitly, since setting a radio button from code sends no event and
// OnRadio does not run.
bool CNewDocumentDlg::TransferDataToWindow() {
  national_->SetValue(rules_.DatabaseChoice() == R::kNational);
  regional_->SetValue(rules_.DatabaseChoice() == R::kRegional);
  regions_->SetSelection(rules_.RegionListIndex());
  empty_->SetValue(rules_.EmptyDatabase());
  regions_->Enable(rules_.RegionListEnabled());
  return true;
}

bool CNewDocumentDlg::TransferDataFromWindow() {
  rules_.SetDatabaseChoice(regional_->GetValue() ? R::kRegional : R::kNational);
  // The region is taken over with the national choice too, so a disabled list still keeps its
  // selection. With nothing selected the control gives -1, which SetRegionListIndex refuses, and
  // the earlier index stays.
  rules_.SetRegionListIndex(regions_->GetSelection());
  rules_.SetEmptyDatabase(empty_->GetValue());
  return true;
}

// Serves both buttons: it looks at the state of the regional one instead of at the sender. The
// choice must be stored before RegionListEnabled is asked, as that answer depends on it.
void CNewDocumentDlg::OnRadio() {
  rules_.SetDatabaseChoice(regional_->GetValue() ? R::kRegional : R::kNational);
  regions_->Enable(rules_.RegionListEnabled());
}

bool RunNewDocumentDialog(wxWindow* parent, CNewDocumentRules& rules) {
  // OnRadio writes into the rules while the dialog is still open, so the dialog gets a copy; after
  // a cancel the caller's object is as it was. The copy is declared before the dialog because the
  // dialog keeps a reference to it.
  CNewDocumentRules working = rules;
  CNewDocumentDlg dialog(parent, working);
  if (dialog.ShowModal() != wxID_OK) return false;
  rules = working;
  return true;
}

}  // namespace qorn
