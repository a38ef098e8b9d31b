// The PDF export windows on a meeting of the program's wiring, driven through their controls'
// events: the list's check boxes and colours, "Modifica" with the print properties, the global
// options, "Salva PDF" and "Chiudi" (pictures pdf_export_list, pdf_export_properties,
// pdf_export_global), and codes of five characters shown whole (pdf_export_codes).
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "document/wired_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "platform/profile.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using Options = CDocRend::CPdfGlobalAttributes;

template <typename T>
T* PdfExportControl(wxWindow* dialog, int id) {
  T* control = dynamic_cast<T*>(dialog->FindWindow(id));
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

// A row's check box as a click gives it: the state changes and the list reports it.
void PdfExportCheckRow(wxListCtrl* list, int row, bool on) {
  list->CheckItem(row, on);
  wxListEvent event(on ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, list->GetId());
  event.SetEventObject(list);
  event.m_itemIndex = row;
  list->ProcessWindowEvent(event);
}

void PdfExportSelectRows(wxListCtrl* list, const std::vector<int>& rows) {
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const bool on = std::find(rows.begin(), rows.end(), row) != rows.end();
    list->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  }
}

// A three-state box clicked into state.
void PdfExportClickTri(wxWindow* dialog, int id, wxCheckBoxState state) {
  auto* box = PdfExportControl<wxCheckBox>(dialog, id);
  box->Set3StateValue(state);
  wxCommandEvent event(wxEVT_CHECKBOX, id);
  event.SetEventObject(box);
  event.SetInt(state);
  box->ProcessWindowEvent(event);
}

void PdfExportFitsAndPicture(wxWindow* window, const std::string& name) {
  test::ExpectFits(window);
  EXPECT_FALSE(::test::SaveWindowPicture(window, name).empty()) << name;
}

// A renderer that renders and saves nothing, counting the saves.
class PdfExportWindowRend : public CDocRend {
 public:
  PdfExportWindowRend(CManifestazione* meeting, CSocieta* clubs, Options* options, int& saves)
      : CDocRend(meeting, clubs, options), m_saves(saves) {}
  int Render() override { return 1; }
  int Save(const std::string&) override { return ++m_saves, 1; }

 private:
  int& m_saves;
};

class PdfExportWindowTest : public test::WiredDocTest {
 protected:
  PdfExportWindowTest() : WiredDocTest("pdf_export_window.tdb", 24, "Campionati provinciali") {}

  void SetUp() override {
    WiredDocTest::SetUp();
    static const char* const kNames[] = {"Singolo Maschile Città di Pavia", "Singolo Femminile",
                                         "Doppio Maschile Veterani", "Singolo Giovanissimi"};
    static const char* const kSiglas[] = {"SMA", "SFA", "DMV", "SGG"};
    for (int i = 0; i < 4; ++i) {
      CGara* gara = test::AddGara(doc_->Meeting(), "SMN", kSiglas[i]);
      gara->SetName(kNames[i]);
      gara->SetFormula(i % 2 == 0 ? 2 : 1, 0, 0);
    }
    EnterAndDraw(doc_->Meeting().Gare().GetAt(0), 8);
  }
};

TEST_F(PdfExportWindowTest, ListPropertiesOptionsAndSave) {
  CPdfExportRules rules(doc_->Meeting(), doc_->GetClubs());
  int saves = 0;
  rules.SetRendererFactory(
      [&saves](CManifestazione* meeting, CSocieta* clubs, Options* options, const std::string&) {
        return std::make_unique<PdfExportWindowRend>(meeting, clubs, options, saves);
      });
  auto dialog = std::make_unique<CPdfExportDlg>(nullptr, rules);
  wxListCtrl* list = dialog->List();
  ASSERT_EQ(list->GetItemCount(), 4);
  EXPECT_EQ(test::Cell(list, 0, CPdfExportRules::kSiglaColumn), "SMA");
  EXPECT_EQ(test::Cell(list, 0, CPdfExportRules::kNameColumn), "Singolo Maschile Città di Pavia");
  EXPECT_EQ(test::Cell(list, 0, CPdfExportRules::kStatusColumn), "fase eliminatoria");
  EXPECT_EQ(test::Cell(list, 1, CPdfExportRules::kStatusColumn), "fase iscrizioni");
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(list->IsItemChecked(row));

  // A row's box off: grey and nothing printed; on again: black, everything.
  PdfExportCheckRow(list, 3, false);
  EXPECT_EQ(rules.Items()[3].GetFlags(), 0);
  EXPECT_EQ(list->GetItemTextColour(3), wxColour(0xC0, 0xC0, 0xC0));
  test::PressEnabledButton(dialog.get(), CPdfExportDlg::kIdSelectAll);
  EXPECT_TRUE(list->IsItemChecked(3));
  EXPECT_EQ(list->GetItemTextColour(3), wxColour(0, 0, 0));

  // "Modifica" on two rows: groups and partial ranking off, the tree cut at the semifinals.
  PdfExportSelectRows(list, {0, 1});
  bool edited = false;
  test::WhenModalOf<CPrintPropsDlg>(
      [](CPrintPropsDlg* props) {
        auto* level = PdfExportControl<wxTextCtrl>(props, CPrintPropsDlg::kIdLevel);
        EXPECT_FALSE(level->IsEnabled());
        EXPECT_EQ(FromWx(level->GetValue()), "0");
        // A mixed state on the groups' box falls back to clear.
        PdfExportClickTri(props, CPrintPropsDlg::kIdGroups, wxCHK_UNDETERMINED);
        EXPECT_EQ(PdfExportControl<wxCheckBox>(props, CPrintPropsDlg::kIdGroups)->Get3StateValue(),
                  wxCHK_UNCHECKED);
        PdfExportClickTri(props, CPrintPropsDlg::kIdPartialRanking, wxCHK_UNCHECKED);
        PdfExportClickTri(props, CPrintPropsDlg::kIdTruncate, wxCHK_CHECKED);
        EXPECT_TRUE(level->IsEnabled());
        level->SetValue("2");
        PdfExportFitsAndPicture(props, "pdf_export_properties");
        test::PressEnabledButton(props, wxID_OK);
      },
      &edited);
  test::PressEnabledButton(dialog.get(), CPdfExportDlg::kIdModify);
  ASSERT_TRUE(edited);
  for (int row : {0, 1}) {
    EXPECT_EQ(rules.Items()[row].GetFlags(), kExportEntries | kExportKnockout | kExportTopX);
    EXPECT_EQ(rules.Items()[row].GetTreeLevel(), 2);
    EXPECT_EQ(list->GetItemTextColour(row), wxColour(0x00, 0x80, 0xFF));
  }
  EXPECT_EQ(rules.Items()[2].GetFlags(), kExportAll);

  // "Impostazioni globali": the global players list off, sorted by bib number.
  bool global = false;
  test::WhenModalOf<CGlobPrintingProps>(
      [](CGlobPrintingProps* props) {
        EXPECT_EQ(PdfExportControl<wxChoice>(props, CGlobPrintingProps::kIdSort)->GetSelection(),
                  2);
        PdfExportControl<wxChoice>(props, CGlobPrintingProps::kIdGlobalSort)->SetSelection(1);
        PdfExportControl<wxCheckBox>(props, CGlobPrintingProps::kIdGlobalMemberList)
            ->SetValue(false);
        PdfExportFitsAndPicture(props, "pdf_export_global");
        test::PressEnabledButton(props, wxID_OK);
      },
      &global);
  test::PressEnabledButton(dialog.get(), CPdfExportDlg::kIdGlobalSettings);
  ASSERT_TRUE(global);
  EXPECT_EQ(rules.Options().globalSortSubscribersBy, 1);
  EXPECT_FALSE(rules.Options().includeGlobalMemberList);

  test::ExpectFits(dialog.get());
  EXPECT_FALSE(::test::SaveWindowPicture(dialog.get(), "pdf_export_list").empty());

  // "Salva PDF" with the viewer box set.
  test::SetCheckBox(dialog.get(), CPdfExportDlg::kIdViewer, true);
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, Path("meeting")).WithDefaultExtension("pdf");
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectOpen(Path("meeting.pdf"));
  test::PressEnabledButton(dialog.get(), CPdfExportDlg::kIdSavePdf);
  prompter_.Verify();
  EXPECT_EQ(saves, 1);

  // "Chiudi" ends the window; the options reach the profile when it goes.
  test::PressEnabledButton(dialog.get(), wxID_OK);
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  dialog.reset();
  EXPECT_EQ(GetProfileInt(Options::kSection, Options::kViewerAutoRun, -1), 1);
  EXPECT_EQ(GetProfileInt(Options::kSection, Options::kGlobalSortSubscribersBy, -1), 1);
  EXPECT_EQ(GetProfileInt(Options::kSection, Options::kIncludeGlobalMemberList, -1), 0);
}

// Codes of five characters, the most a code holds, show whole beside the row's tick box, as do
// the names and states (picture pdf_export_codes).
TEST_F(PdfExportWindowTest, WholeCodesShowBesideTheTickBoxes) {
  for (const char* sigla : {"TMU19", "SM5B", "WWWWW", "MMMMM"}) {
    test::AddGara(doc_->Meeting(), "SMN", sigla)->SetName("Singolo Maschile");
  }
  CPdfExportRules rules(doc_->Meeting(), doc_->GetClubs());
  CPdfExportDlg dialog(nullptr, rules);
  wxListCtrl* list = dialog.List();
  ASSERT_EQ(list->GetItemCount(), 8);
  EXPECT_EQ(test::Cell(list, 4, CPdfExportRules::kSiglaColumn), "TMU19");
  for (int column = 0; column < CPdfExportRules::kColumnCount; ++column) {
    SCOPED_TRACE(column);
    test::ExpectFits(list, column);
  }
  test::ExpectColumnsShow(list, CPdfExportRules::kStatusColumn);
  test::ExpectFits(&dialog);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "pdf_export_codes").empty());
}

}  // namespace
}  // namespace qorn
